#include "ui/tasks/task_list_view.h"

#include "core/store/task_item.h"
#include "ui/design/design_font.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/tasks/task_list_model.h"
#include "ui/tasks/task_row_delegate.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int dragInset = 6;
constexpr qreal dragRadius = 4;

} // namespace

TaskListView::TaskListView(TaskListModel *model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
{
    setModel(model);
    setItemDelegate(new TaskRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

TaskItem *TaskListView::taskAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? m_model->taskAt(index.row()) : nullptr;
}

void TaskListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    TaskItem *task = index.isValid() ? m_model->taskAt(index.row()) : nullptr;
    m_pressed = task ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_pressedOnBox = task && event->button() == Qt::LeftButton
        && TaskRowDelegate::checkboxRect(visualRect(index))
               .adjusted(-4, -4, 4, 4)
               .contains(event->position().toPoint());
    if (m_pressedOnBox) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void TaskListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool sameRow = m_pressed.isValid() && index == m_pressed;
    const bool onBox = std::exchange(m_pressedOnBox, false);
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !sameRow)
        return;
    if (TaskItem *task = m_model->taskAt(index.row())) {
        if (onBox)
            Q_EMIT toggleRequested(task);
        else
            Q_EMIT selectRequested(task);
    }
}

void TaskListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (TaskItem *task = taskAt(event->pos()); task && !task->isDeleted())
        Q_EMIT menuRequested(task, event->globalPos());
}

void TaskListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // Only keys move the current row without a click; a click selects on release.
    if (current.isValid() && state() == NoState && QGuiApplication::mouseButtons() == Qt::NoButton) {
        if (TaskItem *task = m_model->taskAt(current.row()); task && hasFocus())
            Q_EMIT selectRequested(task);
    }
}

void TaskListView::focusInEvent(QFocusEvent *event)
{
    // Coming to the list selects no task: the base class makes the first row current on any focus
    // but a click's. The arrow keys pick the first task from there.
    QFocusEvent entered(event->type(), Qt::MouseFocusReason);
    QListView::focusInEvent(&entered);
}

void TaskListView::focusOutEvent(QFocusEvent *event)
{
    // The rows draw nothing of the keyboard's focus, so the list is not repainted when the focus
    // leaves it (for the quick-add line, say): the base classes would repaint every row in view.
    event->accept();
}

QModelIndex TaskListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex next = QListView::moveCursor(action, modifiers);
    // Captions are stepped over in the direction of travel.
    const int step = action == MoveUp || action == MovePageUp || action == MoveHome ? -1 : 1;
    for (int row = next.row(); next.isValid() && !m_model->taskAt(row);) {
        row += step;
        if (row < 0 || row >= m_model->rowCount()) {
            next = currentIndex();
            break;
        }
        next = m_model->index(row);
    }
    return next;
}

QPixmap TaskListView::dragPicture(const TaskItem &task) const
{
    const QFont font = DesignFont::body(12);
    const QString title = task.title();
    const QSize size(
        DesignFont::textWidth(font, title) + 2 * dragInset, DesignFont::lineHeight(font) + 2 * dragInset);
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    const Theme theme = ThemeScope::of(this);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    Squircle::fill(painter, QRectF(QPointF(0, 0), QSizeF(size)), dragRadius, theme.sel);
    painter.setFont(font);
    painter.setPen(theme.text);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, title);
    return picture;
}

void TaskListView::startDrag(Qt::DropActions)
{
    // The list has no selection of its own: the row pressed is the one dragged.
    if (!m_pressed.isValid())
        return;
    TaskItem *task = m_model->taskAt(m_pressed.row());
    QMimeData *mime = m_model->mimeData({QModelIndex(m_pressed)});
    if (!task || !mime)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(dragPicture(*task));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TaskListView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), ThemeScope::of(this).bg);
    }
    QListView::paintEvent(event);
}
