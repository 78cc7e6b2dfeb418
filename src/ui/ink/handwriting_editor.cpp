/*
 * Joins the ink toolbar, the undo and redo actions and the canvas's model into one editor. Data
 * enters the model through load() and update(), and a committed change leaves through
 * dataWritten(). Tool settings live in m_tools and are copied into the model by applyTools(), so a
 * change to them has no effect on the canvas until that runs. The canvas's size follows the scroll
 * area's viewport, watched by the event filter.
 */
#include "ui/ink/handwriting_editor.h"

#include "core/notes/note_pages.h"
#include "ui/design/hairline.h"
#include "ui/ink/ink_canvas_view.h"
#include "ui/ink/ink_toolbar.h"
#include "ui/state/shortcuts.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The toolbar is built from m_tools and both actions, so those members must stay declared ahead of
// it. The canvas gets no parent here; setWidget() hands it to the scroll area.
HandwritingEditor::HandwritingEditor(Defaults &defaults, Clock &clock, const std::optional<QByteArray> &data,
    const QList<NotePage> &pages, const std::optional<QString> &positionKey, QWidget *parent)
    : QWidget(parent)
    , m_tools(defaults)
    , m_pages(pages)
    , m_undo(new QAction(u"실행 취소"_s, this))
    , m_redo(new QAction(u"다시 실행"_s, this))
    , m_toolbar(new InkToolbar(m_tools, m_undo, m_redo, this))
    , m_notice(new QLabel(unreadableNotice, this))
    , m_scroll(new QScrollArea(this))
    , m_canvas(new InkCanvasView(defaults, clock, positionKey))
{
    m_undo->setShortcut(Shortcuts::undo());
    m_redo->setShortcut(Shortcuts::redo());
    for (QAction *action : {m_undo, m_redo}) {
        action->setToolTip(action->text());
        action->setShortcutContext(Qt::WindowShortcut);
        // Off until historyChanged reports something to undo or redo.
        action->setEnabled(false);
        // A window shortcut needs a visible widget that holds its action. Adding the action to the
        // editor itself keeps the keys working while the toolbar's buttons are hidden.
        addAction(action);
    }

    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setContentsMargins(12, 6, 12, 6);
    m_notice->hide();

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area must not resize the canvas, since layoutCanvas() fixes its size.
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_canvas);
    // The viewport is watched rather than the editor because its width also changes when the
    // vertical scroll bar comes or goes.
    m_scroll->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(new Hairline(Qt::Horizontal, this));
    layout->addWidget(m_notice);
    layout->addWidget(m_scroll, 1);

    InkCanvasModel &model = m_canvas->model();
    connect(&model, &InkCanvasModel::committed, this, [this](const std::optional<QByteArray> &written) {
        updateStates();
        Q_EMIT dataWritten(written);
    });
    connect(&model, &InkCanvasModel::historyChanged, this, [this](bool canUndo, bool canRedo) {
        m_undo->setEnabled(canUndo);
        m_redo->setEnabled(canRedo);
    });
    connect(m_undo, &QAction::triggered, &model, &InkCanvasModel::undo);
    connect(m_redo, &QAction::triggered, &model, &InkCanvasModel::redo);
    connect(m_toolbar, &InkToolbar::toolsChanged, this, &HandwritingEditor::applyTools);
    connect(m_toolbar, &InkToolbar::clearRequested, this, &HandwritingEditor::confirmClear);

    m_canvas->setPages(pages);
    model.load(data);
    applyTools();
    updateStates();
}

void HandwritingEditor::setData(const std::optional<QByteArray> &data)
{
    m_canvas->model().update(data);
    updateStates();
}

void HandwritingEditor::setPages(const QList<NotePage> &pages)
{
    // Equal pages leave the canvas as it is; changed ones also need a new layout, as the height
    // depends on them.
    if (pages == m_pages)
        return;
    m_pages = pages;
    m_canvas->setPages(pages);
    layoutCanvas();
}

double HandwritingEditor::canvasHeight(const QList<NotePage> &pages, double width)
{
    if (pages.isEmpty())
        return 2400;
    // With the area twice as wide as a page and the last page ending at 1000, the height is 2 x
    // (1000 + 120) = 2240.
    return width / NotePages::pageWidth * (NotePages::bottom(pages) + 120);
}

void HandwritingEditor::confirmClear()
{
    // One question at a time: a second request while the box is open does nothing.
    if (m_confirmation)
        return;
    m_confirmation
        = new QMessageBox(QMessageBox::Warning, QString(), clearQuestion, QMessageBox::Cancel, this);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *clear = m_confirmation->addButton(u"모두 지우기"_s, QMessageBox::DestructiveRole);
    connect(clear, &QPushButton::clicked, &m_canvas->model(), &InkCanvasModel::clear);
    // The box deletes itself on closing, so the pointer must be reset here or the next request
    // would find it dangling.
    connect(m_confirmation, &QObject::destroyed, this, [this] { m_confirmation = nullptr; });
    m_confirmation->open();
}

void HandwritingEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a window being restored, and does
    // not reload the tools.
    if (event->spontaneous())
        return;
    m_tools.restore();
    applyTools();
    m_toolbar->refresh();
}

bool HandwritingEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layoutCanvas();
    return QWidget::eventFilter(watched, event);
}

void HandwritingEditor::applyTools()
{
    InkCanvasModel &model = m_canvas->model();
    model.setTool(m_tools.tool());
    model.setColor(m_tools.color());
    model.setWidth(m_tools.canvasWidth());
    model.setEraserSize(m_tools.eraserSize());
}

void HandwritingEditor::layoutCanvas()
{
    const QSize area = m_scroll->viewport()->size();
    const double wanted = canvasHeight(m_pages, area.width());
    // The canvas fills at least the viewport: without pages it is 2400 high in an area 900 high,
    // but 3000 in one 3000 high. The cap comes before the conversion to int, so a huge page stack
    // cannot overflow it.
    const int height = std::max(area.height(), int(std::ceil(std::min(wanted, double(QWIDGETSIZE_MAX)))));
    m_canvas->setFixedSize(area.width(), height);
}

void HandwritingEditor::updateStates()
{
    const InkCanvasModel &model = m_canvas->model();
    // Absent and empty data both count as nothing to clear.
    const bool hasData = model.currentData() && !model.currentData()->isEmpty();
    m_toolbar->setClearEnabled(hasData && !model.isReadOnly());
    m_notice->setVisible(model.isReadOnly());
}
