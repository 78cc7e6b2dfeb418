#include "ui/notes/markdown_view.h"

#include "core/notes/note_pages.h"
#include "core/notes/note_text.h"
#include "core/notes/preview_actions.h"
#include "core/notes/store_link_index.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "platform/api/clock.h"
#include "ui/design/theme_scope.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

using PreviewBlocks::Block;
using Kind = Block::Kind;

MarkdownView::MarkdownView(const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_tables(this)
    , m_column(
          this, [this](qsizetype at, QWidget *host) { return viewAt(at, host); },
          [this](qsizetype at, int width) {
              // The tail stands after the blocks.
              const QList<Block> &blocks = shownBlocks();
              return at < blocks.size() ? m_guess.height(blocks[at], width) : m_guess.lineHeight();
          })
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true); // the blocks wrap: the column is as tall as its width makes it
    setSizePolicy(policy);
    connect(&m_views, &PreviewBlockViews::linkActivated, this, &MarkdownView::openLink);
    connect(&m_views, &PreviewBlockViews::checkTapped, this, &MarkdownView::tapCheck);
    connect(&m_tables, &PreviewTables::linkActivated, this, &MarkdownView::openLink);
    connect(&m_tables, &PreviewTables::rowsEdited, this, &MarkdownView::writeTable);
    connect(&m_tables, &PreviewTables::tableLost, this, &MarkdownView::restoreTable);
    rebuild();
}

void MarkdownView::setNote(Note *note)
{
    // What was typed into a table cell belongs to the note it was typed in.
    if (note != m_note)
        m_tables.commitDrafts();
    m_note = note;
    redrawAll();
}

void MarkdownView::setNotes(const QList<Note *> &notes)
{
    m_notes = notes;
    m_listIndex = LinkIndex(m_notes, m_tasks);
    redrawAll();
}

void MarkdownView::setTasks(const QList<TaskItem *> &tasks)
{
    m_tasks = tasks;
    m_listIndex = LinkIndex(m_notes, m_tasks);
    redrawAll();
}

void MarkdownView::setLinks(StoreLinkIndex *links)
{
    if (m_links)
        disconnect(m_links, nullptr, this, nullptr);
    m_links = links;
    // Links that now name another record, or none, show differently.
    if (links)
        connect(links, &StoreLinkIndex::changed, this, [this] {
            m_redrawAll = true;
            scheduleRebuild();
        });
    redrawAll();
}

void MarkdownView::setFonts(const std::optional<NoteFontSettings> &fonts, double fontSize, double lineSpacing)
{
    m_fonts = PreviewFonts(fonts, fontSize, lineSpacing);
    redrawAll();
}

void MarkdownView::setDrawingThumbnail(DrawingThumbnail make)
{
    m_drawingThumbnail = std::move(make);
    m_tailPages = -2; // the tail is made again
    rebuild();
}

void MarkdownView::refresh()
{
    rebuild();
}

void MarkdownView::redrawAll()
{
    m_redrawAll = true;
    rebuild();
}

const LinkIndex &MarkdownView::linkIndex() const
{
    return m_links ? m_links->index() : m_listIndex;
}

Note *MarkdownView::indexedNote(qsizetype position) const
{
    return m_links ? m_links->note(position) : m_notes.value(position);
}

TaskItem *MarkdownView::indexedTask(qsizetype position) const
{
    return m_links ? m_links->task(position) : m_tasks.value(position);
}

TaskItem *MarkdownView::taskOf(const Block &check) const
{
    const std::optional<QString> title = NoteText::linkedTitle(check.text);
    if (!title)
        return nullptr;
    const std::optional<qsizetype> task = linkIndex().taskNamed(*title);
    return task ? indexedTask(*task) : nullptr;
}

bool MarkdownView::isShownDone(const Block &check) const
{
    if (const TaskItem *task = taskOf(check))
        return task->status() == TaskStatus::done;
    return check.done;
}

const QList<Block> &MarkdownView::shownBlocks() const
{
    static const QList<Block> none;
    return m_showsReading ? m_reader.blocks() : none;
}

void MarkdownView::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Taps come from widgets that the redraw replaces, so it waits until their handlers are done.
    QMetaObject::invokeMethod(this, &MarkdownView::rebuild, Qt::QueuedConnection);
}

int MarkdownView::heightForWidth(int width) const
{
    return m_column.heightForWidth(width);
}

QSize MarkdownView::sizeHint() const
{
    // The height at the width last placed; a parent asks the height for the width it gives.
    return QSize(0, m_placed.height());
}

bool MarkdownView::event(QEvent *event)
{
    // A view shown, hidden or grown (a table edited in place) asks for its place again.
    if (event->type() == QEvent::LayoutRequest) {
        m_column.invalidate();
        placeBlocks();
        return true;
    }
    if (event->type() == QEvent::ParentChange && isVisible())
        watchParents();
    return QWidget::event(event);
}

bool MarkdownView::eventFilter(QObject *watched, QEvent *event)
{
    // A scroll moves a parent; a parent grown shows more of the view.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeBlocks();
    return QWidget::eventFilter(watched, event);
}

void MarkdownView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeBlocks();
}

void MarkdownView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBlocks();
}

void MarkdownView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchParents();
    placeBlocks();
}

void MarkdownView::watchParents()
{
    for (const QPointer<QWidget> &watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget *parent = parentWidget(); parent;
         parent = parent->isWindow() ? nullptr : parent->parentWidget()) {
        parent->installEventFilter(this);
        m_watched.append(parent);
    }
}

QRect MarkdownView::shownArea() const
{
    // Each parent clips what it holds to its own rect; a view that is a window shows itself whole.
    QRect area = isWindow()
        ? rect()
        : QRect(QPoint(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX), QPoint(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QPoint origin; // of the parent, in the view's coordinates
    for (const QWidget *widget = this; !widget->isWindow() && widget->parentWidget();
         widget = widget->parentWidget()) {
        origin -= widget->pos();
        area &= QRect(origin, widget->parentWidget()->size());
    }
    return area;
}

bool MarkdownView::scrollBy(int dy)
{
    QScrollArea *scroll = nullptr;
    for (QWidget *parent = parentWidget(); parent && !scroll; parent = parent->parentWidget())
        scroll = qobject_cast<QScrollArea *>(parent);
    if (!scroll || !scroll->widget() || !(scroll->widget() == this || scroll->widget()->isAncestorOf(this)))
        return false;
    // The scroll area takes the column's new height first, so that its range holds the new place;
    // a column grown shorter may have pulled the bar back already.
    QScrollBar *bar = scroll->verticalScrollBar();
    const int target = bar->value() + dy;
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll, &request);
    bar->setValue(target);
    return true;
}

void MarkdownView::placeBlocks()
{
    // Blocks are measured at the width the view is given, never at the width of a view not yet
    // laid out. The scroll that keeps the shown blocks in place moves the view again, which the
    // next round places; a scroll bar stopped at its end leaves more in sight than was placed.
    if (!isVisible() || m_placing)
        return;
    m_placing = true;
    for (int round = 0; round < 3; ++round) {
        const QRect area = shownArea();
        const QSize placed(width(), m_column.place(width(), area.top(), area.bottom() + 1));
        // At a width not placed before the layout was given a guess of the height: it is told the
        // real one even when that equals the height at the last width.
        if (placed != m_placed) {
            m_placed = placed;
            updateGeometry();
        }
        if (m_column.shift() == 0 || !scrollBy(m_column.shift()))
            break;
    }
    m_placing = false;
}

BlockColumn::View MarkdownView::viewAt(qsizetype at, QWidget *host)
{
    const Block &block = shownBlocks()[at];
    ++m_blocksMade;
    if (block.kind == Kind::table)
        // A table's grid is edited in place; every other view keeps the size it was made with.
        return {m_tables.frame(block, host), false};
    return {m_views.make(block, block.kind == Kind::check && isShownDone(block), host)};
}

void MarkdownView::paintEvent(QPaintEvent *)
{
    // A new theme repaints every widget; the texts carry their colours, so they are made again.
    if (ThemeScope::of(this) != m_views.theme()) {
        m_redrawAll = true;
        scheduleRebuild();
    }
}

namespace {

// Whether a shown block still shows `block`: a check item may have moved to another line.
bool showsAlike(const Block &shown, const Block &block)
{
    if (shown.kind != block.kind || shown.line == block.line)
        return shown == block;
    Block moved = shown;
    moved.line = block.line;
    return moved == block;
}

} // namespace

void MarkdownView::rebuild()
{
    m_rebuildPending = false;
    m_column.setMetrics(int(std::lround(blockSpacing())), int(std::lround(baseSize() * lineMultiple())));
    m_guess = BlockHeightGuess(m_fonts);
    bool redraw = m_redrawAll || ThemeScope::of(this) != m_views.theme() || !m_showsReading;
    // What the views shown stand for, read before the reading below replaces it.
    QList<Kind> shownKinds;
    QList<Block> shownTables;
    if (redraw) {
        for (const Block &block : shownBlocks()) {
            shownKinds.append(block.kind);
            if (block.kind == Kind::table)
                shownTables.append(block);
        }
    }
    // The text is read again only around what changed in it since the last reading; the views of
    // blocks that read as before stay, and only the changed run between them is made anew.
    PreviewBlocks::Reader::Change change;
    if (m_note) {
        m_reader.read(m_note->content());
        m_linesRead += m_reader.linesRead();
        change = m_reader.lastChange();
    }
    m_showsReading = m_note != nullptr;
    const QList<Block> &blocks = shownBlocks();
    const auto tablesIn = [](auto from, auto to) {
        QList<Block> tables;
        std::copy_if(from, to, std::back_inserter(tables),
            [](const Block &block) { return block.kind == Kind::table; });
        return tables;
    };
    m_tables.beginRun();
    // The views taken out show new blocks of their kind instead of being made anew, and grids of
    // tables in the changed run keep their editing state when their table is still there.
    if (redraw) {
        m_views.setLook(m_fonts, ThemeScope::of(this));
        m_tables.setFonts(m_fonts.settings().value_or(NoteFontSettings{}));
        change = {0, {}, blocks.size()};
        m_tables.spare(shownTables, tablesIn(blocks.begin(), blocks.end()));
        m_views.spare(m_column.take(0, m_shownCount), shownKinds);
    } else {
        qsizetype head = 0;
        qsizetype tail = 0;
        const qsizetype common = std::min(change.removed.size(), change.added);
        while (head < common && showsAlike(change.removed[head], blocks[change.at + head]))
            ++head;
        while (tail < common - head
            && showsAlike(change.removed[change.removed.size() - 1 - tail],
                blocks[change.at + change.added - 1 - tail]))
            ++tail;
        change.removed = change.removed.mid(head, change.removed.size() - head - tail);
        change.at += head;
        change.added -= head + tail;
        // A table edited where it stands keeps its view: its grid takes the new rows in place,
        // so that neither it nor its cells are hidden, moved and shown again.
        if (change.removed.size() == 1 && change.added == 1 && change.removed[0].kind == Kind::table
            && blocks[change.at].kind == Kind::table && change.removed[0].table == blocks[change.at].table
            && m_tables.showRows(blocks[change.at].table, blocks[change.at].rows)) {
            ++m_blocksMade;
            m_redrawAll = false;
            rebuildTail();
            placeBlocks();
            m_tables.endRun(false, blocks, m_column);
            return;
        }
        QList<Kind> kinds;
        for (const Block &old : std::as_const(change.removed))
            kinds.append(old.kind);
        m_tables.spare(tablesIn(change.removed.cbegin(), change.removed.cend()),
            tablesIn(blocks.begin() + change.at, blocks.begin() + change.at + change.added));
        m_views.spare(m_column.take(change.at, change.removed.size()), kinds);
    }
    m_redrawAll = false;
    // Tables outside the run keep their places among the tables unless the run holds one.
    bool tablesMoved = m_tables.hasSpares();
    for (qsizetype i = change.at; i < change.at + change.added; ++i)
        tablesMoved = tablesMoved || blocks[i].kind == Kind::table;
    // Views are made as their blocks come near the screen; those made now show their blocks in the
    // views taken out.
    m_column.insert(change.at, change.added);
    m_shownCount = blocks.size();
    rebuildTail();
    // One placing for the whole run, however many blocks it holds.
    placeBlocks();
    m_views.disposeSpares();
    m_tables.endRun(tablesMoved, blocks, m_column);
}

void MarkdownView::rebuildTail()
{
    const qsizetype pages
        = m_note && m_note->hasPages() ? NotePages::cached(m_note->uid(), *m_note->pagesData()).size() : -1;
    const std::optional<QByteArray> drawing
        = m_note && !m_note->hasPages() && m_note->hasDrawing() ? m_note->drawingData() : std::nullopt;
    if (m_tail && pages == m_tailPages && drawing == m_tailDrawing)
        return;
    if (m_tail) {
        m_column.remove(m_column.count() - 1, 1);
        m_tail = nullptr;
    }
    m_tailPages = pages;
    m_tailDrawing = drawing;
    QWidget *content = nullptr;
    if (pages >= 0) {
        content = m_views.hintPlate(pagesHintPrefix + QString::number(pages) + pagesHintSuffix);
    } else if (drawing && m_drawingThumbnail) {
        content = m_drawingThumbnail(*drawing);
    }
    if (!content)
        return;
    // The handwriting may still change its size.
    m_column.insert(m_column.count(), 1, [this, content](QWidget *host) {
        m_tail = new QWidget(host);
        auto *layout = new QVBoxLayout(m_tail);
        layout->setContentsMargins(0, 12, 0, 0);
        content->setParent(m_tail);
        layout->addWidget(content);
        return BlockColumn::View{m_tail, false};
    });
}

void MarkdownView::tapCheck(QWidget *view, bool done)
{
    const QList<Block> &blocks = shownBlocks();
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (m_column.widget(i) == view) {
            toggleCheck(blocks[i], done);
            return;
        }
    }
}

void MarkdownView::openLink(const QString &url)
{
    using Target = PreviewActions::LinkTarget::Kind;
    const PreviewActions::LinkTarget target = PreviewActions::resolve(url, linkIndex());
    switch (target.kind) {
    case Target::none:
        return;
    case Target::note:
        if (Note *note = indexedNote(target.position))
            Q_EMIT noteOpenRequested(note);
        return;
    case Target::task:
        if (TaskItem *task = indexedTask(target.position))
            Q_EMIT taskOpenRequested(task);
        return;
    case Target::newNote:
        Q_EMIT noteCreationRequested(target.name);
        return;
    case Target::tag:
        Q_EMIT tagFilterRequested(target.name);
        return;
    case Target::audio:
        Q_EMIT voiceMemoToggleRequested(target.name);
        return;
    case Target::external:
        QDesktopServices::openUrl(QUrl(target.name));
        return;
    }
}

void MarkdownView::toggleCheck(const Block &check, bool done)
{
    if (!m_note)
        return;
    const std::optional<QString> ticked
        = PreviewActions::ticking(m_note->content(), check.line, check.source, done);
    if (!ticked) {
        // The note changed since it was drawn: show it as it is now instead of ticking another line.
        scheduleRebuild();
        return;
    }
    // Stamped even when the text stays (a task item whose box already reads the new state).
    m_note->setContent(*ticked);
    m_note->setUpdatedAt(m_clock.now().toUTC());
    if (TaskItem *task = taskOf(check); task && done != (task->status() == TaskStatus::done)) {
        Q_EMIT taskToggleRequested(task);
        // The task's other items read its new state.
        m_redrawAll = true;
    }
    Q_EMIT saveRequested();
    scheduleRebuild();
}

void MarkdownView::writeTable(qsizetype table, const TableFormat::Rows &rows)
{
    if (!m_note || table < 0)
        return;
    if (const std::optional<QString> written = PreviewActions::writingTable(m_note->content(), table, rows))
        writeContent(*written);
}

void MarkdownView::restoreTable(qsizetype table, const TableFormat::Rows &rows)
{
    if (m_note)
        writeContent(TableFormat::inserting(table, rows, m_note->content()));
}

void MarkdownView::writeContent(const QString &content)
{
    Touchable::edit(*m_note, &Note::setContent, content, m_clock.now().toUTC());
    Q_EMIT saveRequested();
    scheduleRebuild();
}
