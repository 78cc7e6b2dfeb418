/*
 * Shows a flat list in which a row is either a task or a caption, a caption being a row whose
 * taskAt() is null, and works out every position from two fixed row heights. The sorted caption
 * rows in m_captions are the state it rests on: rowTop() and rowAtY() turn rows into pixels and
 * back with them, and painting, hit testing, scrolling and key movement build on those two. When
 * the model changes, m_captions is corrected first and relayoutFrom() then sets the scroll range
 * and repaints. Mouse and keys change no task here; they end in signals that carry the task.
 */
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
#include <QHoverEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int dragInset = 6;
constexpr qreal dragRadius = 4;

} // namespace

TaskListView::TaskListView(TaskListModel *model, QWidget *parent)
    : QAbstractItemView(parent)
    , m_model(model)
    , m_taskHeight(TaskRowDelegate::taskRowHeight())
    , m_captionHeight(TaskRowDelegate::captionRowHeight())
{
    // The base class connects its own slots to the model here, so inserts, coming removals and
    // resets reach the overrides below. The connections made further down add what those overrides
    // leave open.
    setModel(model);
    setItemDelegate(new TaskRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    // The captions were already corrected in rowsAboutToBeRemoved(). The scroll range has to wait
    // until now, because contentHeight() asks the model for its row count.
    connect(model, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first) { relayoutFrom(first); });
    connect(model, &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
            onRowsMoved(first, last, destination);
        });
    // A layout change names no rows that moved, so the captions are searched for again from the
    // start.
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        findCaptions();
        relayoutFrom(0);
    });
    findCaptions();
}

// Scans the whole model from the top, which leaves m_captions in ascending order. The binary
// searches in the other methods depend on that order.
void TaskListView::findCaptions()
{
    m_captions.clear();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_model->taskAt(row))
            m_captions.append(row);
    }
}

// Must run once the model holds the new rows, since taskAt() is asked about them. With captions at
// 0 and 4, inserting rows 4 to 5 where the new row 4 is a caption first shifts the old 4 to 6,
// then adds 4, giving 0, 4, 6.
void TaskListView::noteInserted(int first, int last)
{
    const int count = last - first + 1;
    const qsizetype at
        = std::lower_bound(m_captions.cbegin(), m_captions.cend(), first) - m_captions.cbegin();
    for (qsizetype i = at; i < m_captions.size(); ++i)
        m_captions[i] += count;
    QList<int> added;
    for (int row = first; row <= last; ++row) {
        if (!m_model->taskAt(row))
            added.append(row);
    }
    // The new captions lie between first and last, and the shifted ones after last, so putting
    // them in at this one place keeps the list sorted.
    m_captions.insert(at, added.size(), 0);
    std::copy(added.cbegin(), added.cend(), m_captions.begin() + at);
}

// Works from row numbers alone and asks the model nothing, so it can run before the rows are gone.
// With captions at 0, 3 and 7, removing rows 3 to 5 drops the 3 and turns 7 into 4.
void TaskListView::noteRemoved(int first, int last)
{
    const int count = last - first + 1;
    const auto from = std::lower_bound(m_captions.begin(), m_captions.end(), first);
    const auto to = std::upper_bound(from, m_captions.end(), last);
    // The shift comes before the erase, which would invalidate these iterators.
    for (auto it = to; it != m_captions.end(); ++it)
        *it -= count;
    m_captions.erase(from, to);
}

// Treats a move as a removal at the old rows and an insertion at the new ones. The model counts
// the destination as it was before the move: rows 1 to 2 moved to 5 end up at 3 to 4, while a move
// upwards keeps its destination as it is.
void TaskListView::onRowsMoved(int first, int last, int destination)
{
    const int count = last - first + 1;
    const int now = destination > last ? destination - count : destination;
    noteRemoved(first, last);
    noteInserted(now, now + count - 1);
    relayoutFrom(std::min(first, now));
}

void TaskListView::reset()
{
    // The captions are renewed before the base class resets, so that anything measured on the way
    // already fits the new rows.
    findCaptions();
    QAbstractItemView::reset();
    relayoutFrom(0);
}

void TaskListView::rowsInserted(const QModelIndex &parent, int first, int last)
{
    noteInserted(first, last);
    QAbstractItemView::rowsInserted(parent, first, last);
    relayoutFrom(first);
}

void TaskListView::rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    // The base class goes first, while m_captions still matches the rows the model holds.
    QAbstractItemView::rowsAboutToBeRemoved(parent, first, last);
    noteRemoved(first, last);
}

void TaskListView::relayoutFrom(int row)
{
    // Has to come before the offset is read: a shorter list can pull the scroll value back.
    updateGeometries();
    // The rows from `row` on moved; those above it stand where they stood.
    const int top = std::max(0, rowTop(row) - verticalOffset());
    if (top < viewport()->height())
        viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

// Gives the top in content pixels, before scrolling. With tasks 30 high, captions 20 high and
// captions at rows 0 and 3, row 5 has two captions and three tasks above it, so it starts at 130.
// The row count itself is a valid argument and gives the full height.
int TaskListView::rowTop(int row) const
{
    const auto captionsAbove
        = std::lower_bound(m_captions.cbegin(), m_captions.cend(), row) - m_captions.cbegin();
    return int(row - captionsAbove) * m_taskHeight + int(captionsAbove) * m_captionHeight;
}

int TaskListView::rowHeight(int row) const
{
    return std::binary_search(m_captions.cbegin(), m_captions.cend(), row) ? m_captionHeight : m_taskHeight;
}

// The inverse of rowTop(), with y in content pixels; -1 means above the first row or below the
// last. With the same heights and captions, y = 75 is past caption 0, which ends at 20, and falls
// in the tasks that run to 80: 1 + 55 / 30 gives row 2.
int TaskListView::rowAtY(int y) const
{
    if (y < 0)
        return -1;
    // Task rows run evenly between the captions.
    int row = 0;
    int top = 0;
    for (const int caption : m_captions) {
        const int tasksEnd = top + (caption - row) * m_taskHeight;
        if (y < tasksEnd)
            return row + (y - top) / m_taskHeight;
        if (y < tasksEnd + m_captionHeight)
            return caption;
        top = tasksEnd + m_captionHeight;
        row = caption + 1;
    }
    const int found = row + (y - top) / m_taskHeight;
    return found < m_model->rowCount() ? found : -1;
}

int TaskListView::contentHeight() const
{
    return rowTop(m_model->rowCount());
}

int TaskListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void TaskListView::updateGeometries()
{
    const int page = viewport()->height();
    verticalScrollBar()->setSingleStep(m_taskHeight);
    verticalScrollBar()->setPageStep(page);
    // A list shorter than the viewport gets the range 0 to 0 and so cannot scroll.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - page));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

QRect TaskListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model || index.row() >= m_model->rowCount())
        return {};
    // In viewport coordinates and not clipped, so a row scrolled out of view gets a rectangle
    // outside the viewport.
    return {0, rowTop(index.row()) - verticalOffset(), viewport()->width(), rowHeight(index.row())};
}

QModelIndex TaskListView::indexAt(const QPoint &point) const
{
    if (point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = rowAtY(point.y() + verticalOffset());
    return row >= 0 ? m_model->index(row) : QModelIndex();
}

void TaskListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const int top = rowTop(index.row());
    const int bottom = top + rowHeight(index.row());
    const int page = viewport()->height();
    const int offset = verticalOffset();
    int value = offset;
    switch (hint) {
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = bottom - page;
        break;
    case PositionAtCenter:
        // With a page of 300 and a row 30 high at 500, the value is 500 - 135 = 365, leaving 135
        // pixels above and below the row.
        value = top - (page - (bottom - top)) / 2;
        break;
    case EnsureVisible:
        if (top < offset)
            value = top;
        else if (bottom > offset + page)
            value = std::min(top, bottom - page);
        break;
    }
    // The scroll bar clamps the value to its range, so the cases above may go past either end.
    verticalScrollBar()->setValue(value);
}

void TaskListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    const int count = m_model->rowCount();
    if (count == 0 || !selectionModel())
        return;
    const int first = std::max(0, rowAtY(std::max(0, area.top() + verticalOffset())));
    int last = rowAtY(area.bottom() + verticalOffset());
    if (last < 0)
        last = count - 1;
    selectionModel()->select(QItemSelection(m_model->index(first), m_model->index(last)), command);
}

QRegion TaskListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        const QRect top = visualRect(m_model->index(range.top()));
        const QRect bottom = visualRect(m_model->index(range.bottom()));
        // The rows of a range follow one another, so the rectangle around the first and last
        // covers those between.
        region += top.united(bottom);
    }
    return region;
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
    // A persistent index follows its row if the model changes before the release or the drag. A
    // press on a caption or empty space clears it.
    m_pressed = task ? QPersistentModelIndex(index) : QPersistentModelIndex();
    // The box answers to the left button only, and 4 pixels beyond its edge on each side.
    m_pressedOnBox = task && event->button() == Qt::LeftButton
        && TaskRowDelegate::checkboxRect(visualRect(index))
               .adjusted(-4, -4, 4, 4)
               .contains(event->position().toPoint());
    // The base class does not hear of a press on the box, so ticking a task does not make its row
    // current.
    if (m_pressedOnBox) {
        event->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

void TaskListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Letting go over another row, or over none, cancels the click.
    const bool sameRow = m_pressed.isValid() && index == m_pressed;
    // Where the press began decides: a press on the box released elsewhere in the same row still
    // toggles. The flag is cleared whatever the button or the row.
    const bool onBox = std::exchange(m_pressedOnBox, false);
    QAbstractItemView::mouseReleaseEvent(event);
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
    QAbstractItemView::currentChanged(current, previous);
    // Only keys move the current row without a click; a click selects on release.
    if (current.isValid() && state() == NoState && QGuiApplication::mouseButtons() == Qt::NoButton) {
        // Without the focus, a current row that changes for some other reason selects no task.
        if (TaskItem *task = m_model->taskAt(current.row()); task && hasFocus())
            Q_EMIT selectRequested(task);
    }
}

void TaskListView::focusInEvent(QFocusEvent *event)
{
    // Coming to the list selects no task: the base class makes the first row current on any focus
    // but a click's. The arrow keys pick the first task from there.
    QFocusEvent entered(event->type(), Qt::MouseFocusReason);
    QAbstractItemView::focusInEvent(&entered);
}

void TaskListView::focusOutEvent(QFocusEvent *event)
{
    // The rows draw nothing of the keyboard's focus, so the list is not repainted when the focus
    // leaves it (for the quick-add line, say): the base classes would repaint every row in view.
    event->accept();
}

bool TaskListView::viewportEvent(QEvent *event)
{
    // The row under the pointer is drawn lit; the base class repaints the rows it leaves and enters.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hovered = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        // An invalid index equals no row in paintEvent(), so none is drawn lit.
        m_hovered = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

QModelIndex TaskListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int page = viewport()->height();
    int row = 0;
    int step = 1;
    // With no current row, any key starts at the top, and the loop below goes on to the first
    // task.
    if (!current.isValid()) {
        row = 0;
    } else {
        switch (action) {
        case MoveUp:
        case MovePrevious:
            row = current.row() - 1;
            step = -1;
            break;
        case MoveDown:
        case MoveNext:
            row = current.row() + 1;
            break;
        case MovePageUp:
            row = std::max(0, rowAtY(std::max(0, rowTop(current.row()) - page)));
            step = -1;
            break;
        case MovePageDown: {
            const int below = rowAtY(rowTop(current.row()) + page);
            // Less than a page below the current row, rowAtY() finds nothing and the last row is
            // taken.
            row = below < 0 ? count - 1 : below;
            break;
        }
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = count - 1;
            step = -1;
            break;
        case MoveLeft:
        case MoveRight:
            return current;
        }
    }
    // Captions are stepped over in the direction of travel; past the ends the current row stays.
    for (row = std::clamp(row, 0, count - 1); !m_model->taskAt(row); row += step) {
        if (row + step < 0 || row + step >= count)
            return current;
    }
    return m_model->index(row);
}

QPixmap TaskListView::dragPicture(const TaskItem &task) const
{
    const QFont font = DesignFont::body(12);
    const QString title = task.title();
    const QSize size(
        DesignFont::textWidth(font, title) + 2 * dragInset, DesignFont::lineHeight(font) + 2 * dragInset);
    const qreal ratio = devicePixelRatioF();
    // The size is in logical pixels and the pixmap in device pixels. A title 100 wide and 16 high
    // gives 112 by 28 with the insets, and so 224 by 56 at a ratio of 2.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels, and the rounded shape leaves the corners uncovered.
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
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    drag->setPixmap(dragPicture(*task));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TaskListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The viewport does not fill its own background, so this does it, also below the last row.
    // Painting is clipped to the region being updated.
    painter.fillRect(viewport()->rect(), ThemeScope::of(this).bg);
    const QRect area = event->rect();
    const int count = m_model->rowCount();
    int first = rowAtY(area.top() + verticalOffset());
    // rowAtY() gives -1 on both sides of the content. Above it, painting starts at row 0; below
    // it, first becomes the row count and the loop draws nothing.
    if (first < 0)
        first = area.top() + verticalOffset() < 0 ? 0 : count;
    int last = rowAtY(area.bottom() + verticalOffset());
    if (last < 0)
        last = count - 1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State base = option.state;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row);
        option.rect = visualRect(index);
        // Each row starts again from the common state, so a lit or disabled row does not pass its
        // flags on to the next.
        option.state = base;
        if (m_model->flags(index).testFlag(Qt::ItemIsEnabled))
            option.state |= QStyle::State_Enabled;
        else
            option.state &= ~QStyle::State_Enabled;
        if (index == m_hovered)
            option.state |= QStyle::State_MouseOver;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}
