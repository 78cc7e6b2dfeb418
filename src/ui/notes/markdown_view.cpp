#include "ui/notes/markdown_view.h"

#include "core/notes/inline_markdown.h"
#include "core/notes/note_pages.h"
#include "core/notes/note_text.h"
#include "core/notes/preview_actions.h"
#include "core/notes/preview_inline.h"
#include "core/notes/store_link_index.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/preview_text.h"
#include "ui/notes/table_grid_view.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using PreviewBlocks::Block;

namespace {

using Kind = Block::Kind;

// The bar beside a quote: 2 wide, as tall as the quoted text, in `line`.
class QuoteBar : public QWidget
{
public:
    explicit QuoteBar(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedWidth(2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeScope::of(this).line); }
};

// The bullet of an item: a dot in `muted` on the text's x-height, drawn rather than set as "•",
// which the interface face leaves blank.
class BulletMark : public QWidget
{
public:
    explicit BulletMark(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_metrics(font())
    { }

    void setMarkFont(const QFont &font)
    {
        m_metrics = QFontMetricsF(font);
        setFixedSize(int(m_metrics.horizontalAdvance(u'•')), int(m_metrics.height()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeScope::of(this).muted);
        const qreal diameter = std::max(4.0, m_metrics.xHeight() * 0.55);
        const QPointF centre(width() / 2.0, m_metrics.ascent() - m_metrics.xHeight() / 2.0);
        p.drawEllipse(centre, diameter / 2, diameter / 2);
    }

private:
    QFontMetricsF m_metrics;
};

// A rounded plate behind its children: filled with `sel` (code) or outlined in `line` (the hint).
class Plate : public QWidget
{
public:
    enum class Style { filled, outlined };

    Plate(Style style, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_style(style)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const Theme theme = ThemeScope::of(this);
        if (m_style == Style::filled)
            Squircle::fill(p, QRectF(rect()), 4, theme.sel);
        else
            Squircle::strokeInside(p, QRectF(rect()), 4, theme.line);
    }

private:
    Style m_style;
};

StyledText struck(StyledText text)
{
    for (StyledRun &run : text)
        run.strikethrough = true;
    return text;
}

// Rounds halves away from zero, as sizes are rounded everywhere.
double rounded(double value)
{
    return std::round(value);
}

} // namespace

MarkdownView::MarkdownView(const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_column(
          this, [this](qsizetype at, QWidget *host) { return viewAt(at, host); },
          [this](qsizetype at, int width) { return guessHeight(at, width); })
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true); // the blocks wrap: the column is as tall as its width makes it
    setSizePolicy(policy);
    rebuild();
}

void MarkdownView::setNote(Note *note)
{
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
    m_fonts = fonts;
    m_fontSize = fontSize;
    m_lineSpacing = lineSpacing;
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

double MarkdownView::baseSize() const
{
    return m_fonts ? m_fonts->size() : m_fontSize;
}

double MarkdownView::lineMultiple() const
{
    return m_fonts ? m_fonts->spacing() : m_lineSpacing;
}

double MarkdownView::headingSize(int level) const
{
    const double s = baseSize();
    switch (level) {
    case 1:
        return rounded(s * 1.47);
    case 2:
        return rounded(s * 1.13);
    default:
        return s;
    }
}

QFont MarkdownView::bodyFont(double size, QFont::Weight weight) const
{
    if (m_fonts)
        return m_fonts->platformFont(size, weight != QFont::Normal);
    return DesignFont::body(size, weight);
}

QFont MarkdownView::monoFont() const
{
    return DesignFont::mono(baseSize() - 2);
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
    SpareViews noSpares;
    QHash<qsizetype, TableGridView *> noGrids;
    const Block &block = shownBlocks()[at];
    QWidget *view
        = makeView(block, m_spareGrids ? *m_spareGrids : noGrids, m_spares ? *m_spares : noSpares, host);
    if (block.kind == Kind::table)
        m_grids.insert(block.table, view->findChild<TableGridView *>());
    // A table's grid is edited in place; every other view keeps the size it was made with.
    return {view, block.kind != Kind::table};
}

int MarkdownView::guessHeight(qsizetype at, int width) const
{
    const QList<Block> &blocks = shownBlocks();
    if (at >= blocks.size())
        return m_guessLine;
    const Block &block = blocks[at];
    // Wide characters take about an em, the others about half of one.
    const auto wrapped = [width](QStringView text, double em, int line, int inset) {
        double advance = 0;
        for (const QChar c : text)
            advance += c.unicode() >= 0x1100 ? em : em * 0.55;
        return line * std::max(1, int(std::ceil(advance / std::max(width - inset, 1))));
    };
    switch (block.kind) {
    case Kind::heading: {
        const double scale = headingSize(block.level) / baseSize();
        return wrapped(block.text, m_guessEm * scale, int(m_guessLine * scale), 0)
            + (block.level < 3 ? int(std::lround(baseSize() * 0.5)) : 2);
    }
    case Kind::check:
    case Kind::bullet:
    case Kind::numbered:
    case Kind::quote:
        return wrapped(block.text, m_guessEm, m_guessLine, 30 + block.indent * 16);
    case Kind::paragraph:
        return wrapped(block.text, m_guessEm, m_guessLine, 0);
    case Kind::code:
        return int(block.text.count(u'\n') + 1) * m_guessLine + 20;
    case Kind::table:
        return int(block.rows.size()) * (m_guessLine + 8) + 8;
    case Kind::blank:
        break;
    }
    return 2;
}

void MarkdownView::paintEvent(QPaintEvent *)
{
    // A new theme repaints every widget; the texts carry their colours, so they are made again.
    if (ThemeScope::of(this) != m_drawnTheme) {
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

void dispose(QWidget *view)
{
    view->hide();
    view->deleteLater();
}

// Which views can show a block: those of its kind, and for a check item those whose box shows the
// same state, so that no box ticks or unticks on its way to another line.
int spareKey(Kind kind, bool done)
{
    return int(kind) * 2 + (kind == Kind::check && done ? 1 : 0);
}

} // namespace

void MarkdownView::spare(const QList<QWidget *> &views, const QList<Kind> &kinds, SpareViews &spares)
{
    for (qsizetype i = 0; i < views.size(); ++i) {
        // A block whose view was never made leaves none.
        if (!views[i])
            continue;
        const Kind kind = i < kinds.size() ? kinds[i] : Kind::table;
        // A table's frame goes; its grid is kept apart by table.
        if (kind == Kind::table) {
            dispose(views[i]);
            continue;
        }
        const auto *box = kind == Kind::check ? views[i]->findChild<MonoCheckbox *>() : nullptr;
        spares[spareKey(kind, box && box->isChecked())][views[i]->parentWidget()].append(views[i]);
    }
}

void MarkdownView::rebuild()
{
    m_rebuildPending = false;
    m_column.setMetrics(int(std::lround(blockSpacing())), int(std::lround(baseSize() * lineMultiple())));
    const QFontMetricsF body(bodyFont(baseSize()));
    m_guessLine = std::max(1, int(std::lround(body.height() + lineGap())));
    m_guessEm = std::max(1.0, body.horizontalAdvance(u'가'));
    bool redraw = m_redrawAll || ThemeScope::of(this) != m_drawnTheme || !m_showsReading;
    // What the views shown stand for, read before the reading below replaces it.
    QList<Kind> shownKinds;
    if (redraw) {
        for (const Block &block : shownBlocks())
            shownKinds.append(block.kind);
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
    // Grids of tables in the changed run keep their editing state when their table is still there.
    QHash<qsizetype, TableGridView *> spareGrids;
    // The views taken out show new blocks of their kind instead of being made anew.
    SpareViews spares;
    if (redraw) {
        m_drawnTheme = ThemeScope::of(this);
        change = {0, {}, blocks.size()};
        spareGrids = m_grids;
        spare(m_column.take(0, m_shownCount), shownKinds, spares);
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
            && blocks[change.at].kind == Kind::table && change.removed[0].table == blocks[change.at].table) {
            if (TableGridView *grid = m_grids.value(blocks[change.at].table)) {
                ++m_blocksMade;
                grid->setRows(blocks[change.at].rows);
                m_redrawAll = false;
                rebuildTail();
                placeBlocks();
                return;
            }
        }
        QList<Kind> kinds;
        for (const Block &old : std::as_const(change.removed)) {
            kinds.append(old.kind);
            if (TableGridView *grid = old.kind == Kind::table ? m_grids.value(old.table) : nullptr)
                spareGrids.insert(old.table, grid);
        }
        spare(m_column.take(change.at, change.removed.size()), kinds, spares);
    }
    m_redrawAll = false;
    // Tables outside the run keep their places among the tables unless the run holds one.
    bool tablesMoved = !spareGrids.isEmpty();
    for (TableGridView *grid : std::as_const(spareGrids))
        grid->setParent(this);
    for (qsizetype i = change.at; i < change.at + change.added; ++i)
        tablesMoved = tablesMoved || blocks[i].kind == Kind::table;
    // Views are made as their blocks come near the screen; those made now show their blocks in the
    // views taken out.
    m_column.insert(change.at, change.added);
    m_shownCount = blocks.size();
    rebuildTail();
    m_spares = &spares;
    m_spareGrids = &spareGrids;
    // One placing for the whole run, however many blocks it holds.
    placeBlocks();
    m_spares = nullptr;
    m_spareGrids = nullptr;
    for (TableGridView *grid : std::as_const(spareGrids))
        dispose(grid);
    for (const QHash<QWidget *, QList<QWidget *>> &hosts : std::as_const(spares)) {
        for (const QList<QWidget *> &views : hosts) {
            for (QWidget *view : views)
                dispose(view);
        }
    }
    if (tablesMoved) {
        m_grids.clear();
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            if (blocks[i].kind == Kind::table && m_column.widget(i))
                m_grids.insert(blocks[i].table, m_column.widget(i)->findChild<TableGridView *>());
        }
    }
}

TableGridView *MarkdownView::gridFor(const Block &block, QHash<qsizetype, TableGridView *> &spareGrids)
{
    TableGridView *grid = spareGrids.take(block.table);
    if (!grid) {
        grid = new TableGridView(false, this);
        grid->setInline(PreviewInline::styled);
        connect(grid, &TableGridView::linkActivated, this, &MarkdownView::openLink);
        connect(grid, &TableGridView::rowsChanged, this,
            [this, grid](const TableFormat::Rows &rows) { writeTable(m_grids.key(grid, -1), rows); });
    }
    grid->setFonts(m_fonts.value_or(NoteFontSettings{}));
    grid->setRows(block.rows);
    return grid;
}

QWidget *MarkdownView::makeView(
    const Block &block, QHash<qsizetype, TableGridView *> &spareGrids, SpareViews &spares, QWidget *parent)
{
    ++m_blocksMade;
    if (block.kind == Kind::table) {
        auto *frame = new QWidget(parent);
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 4, 0, 4);
        TableGridView *grid = gridFor(block, spareGrids);
        layout->addWidget(grid);
        grid->show();
        return frame;
    }
    // One in the host the block goes to stays as it is shown; one from another host moves there.
    QHash<QWidget *, QList<QWidget *>> &alike
        = spares[spareKey(block.kind, block.kind == Kind::check && isShownDone(block))];
    QWidget *reused = nullptr;
    if (!alike.isEmpty()) {
        auto host = alike.find(parent);
        if (host == alike.end())
            host = alike.begin();
        reused = host->takeFirst();
        if (host->isEmpty())
            alike.erase(host);
    }
    if (reused && reused->parentWidget() != parent)
        reused->setParent(parent);
    QWidget *view = blockView(block, reused, parent);
    if (block.kind == Kind::heading)
        view->setContentsMargins(0, block.level < 3 ? int(std::lround(baseSize() * 0.5)) : 2, 0, 0);
    return view;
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
    const Theme theme = m_drawnTheme;
    if (pages >= 0) {
        auto *plate = new Plate(Plate::Style::outlined);
        auto *hint = new QLabel(pagesHintPrefix + QString::number(pages) + pagesHintSuffix, plate);
        hint->setTextFormat(Qt::PlainText);
        hint->setWordWrap(true);
        hint->setFont(DesignFont::body(13));
        QPalette palette = hint->palette();
        palette.setColor(QPalette::WindowText, theme.accent);
        hint->setPalette(palette);
        auto *plateLayout = new QVBoxLayout(plate);
        plateLayout->setContentsMargins(12, 10, 12, 10);
        plateLayout->addWidget(hint);
        content = plate;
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

PreviewText *MarkdownView::textLabel(PreviewText *text, QStringView markdown, const QFont &font,
    const QColor &color, double gap, QWidget *parent, bool strike)
{
    StyledText styled = PreviewInline::styled(markdown);
    if (strike)
        styled = struck(std::move(styled));
    if (text) {
        text->setText(styled, font, color, gap, m_drawnTheme, monoFont().family());
        return text;
    }
    text = new PreviewText(styled, font, color, gap, m_drawnTheme, monoFont().family(), parent);
    connect(text, &PreviewText::linkActivated, this, &MarkdownView::openLink);
    return text;
}

namespace {

// A row of a mark and a note text: `row` when one is given to show again, else a new row whose
// mark `addMark` puts in; its text comes after the mark.
QWidget *markRow(
    QWidget *row, QWidget *parent, int spacing, const std::function<void(QHBoxLayout *)> &addMark)
{
    if (row)
        return row;
    row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    addMark(layout);
    return row;
}

// The row's text: its last item, once it has one.
PreviewText *rowText(QWidget *row)
{
    QLayout *layout = row->layout();
    return layout->count() > 1 ? static_cast<PreviewText *>(layout->itemAt(layout->count() - 1)->widget())
                               : nullptr;
}

} // namespace

void MarkdownView::setRowText(
    QWidget *row, QStringView markdown, const QFont &font, const QColor &color, double gap, bool strike)
{
    PreviewText *shown = rowText(row);
    PreviewText *text = textLabel(shown, markdown, font, color, gap, row, strike);
    if (!shown)
        static_cast<QHBoxLayout *>(row->layout())->addWidget(text, 1);
}

QWidget *MarkdownView::blockView(const Block &block, QWidget *reused, QWidget *parent)
{
    const Theme &theme = m_drawnTheme;
    const QFont body = bodyFont(baseSize());
    switch (block.kind) {
    case Kind::heading:
        return textLabel(static_cast<PreviewText *>(reused), block.text,
            bodyFont(headingSize(block.level), QFont::DemiBold), theme.text, 0, parent);

    case Kind::check: {
        const bool done = isShownDone(block);
        QWidget *row = markRow(reused, parent, 10, [this](QHBoxLayout *layout) {
            QWidget *item = layout->parentWidget();
            auto *box = new MonoCheckbox(13, item);
            box->setCursor(Qt::PointingHandCursor);
            // The row may move to another line while it stays on screen, or show another line
            // later: the tap reads its block then, and the box shows the state it stands for.
            connect(box, &QAbstractButton::clicked, this, [this, item, box] {
                const QList<Block> &blocks = shownBlocks();
                for (qsizetype i = 0; i < blocks.size(); ++i) {
                    if (m_column.widget(i) == item) {
                        toggleCheck(blocks[i], !box->isChecked());
                        return;
                    }
                }
            });
            auto *boxColumn = new QVBoxLayout;
            boxColumn->addWidget(box);
            boxColumn->addStretch(1);
            layout->addLayout(boxColumn);
        });
        row->findChild<MonoCheckbox *>()->setChecked(done);
        // The box sits on the first line: its bottom edge 2 below the text's first baseline.
        row->layout()->itemAt(0)->layout()->setContentsMargins(
            0, std::max(0, QFontMetrics(body).ascent() + 2 - 13), 0, 0);
        setRowText(row, block.text, body, done ? theme.muted : theme.text, lineGap(), done);
        return row;
    }

    case Kind::bullet: {
        QWidget *row = markRow(reused, parent, 8, [](QHBoxLayout *layout) {
            layout->addWidget(new BulletMark(layout->parentWidget()), 0, Qt::AlignTop);
        });
        row->layout()->setContentsMargins(block.indent * 16, 0, 0, 0);
        static_cast<BulletMark *>(row->layout()->itemAt(0)->widget())->setMarkFont(body);
        setRowText(row, block.text, body, theme.text, lineGap());
        return row;
    }

    case Kind::numbered: {
        QWidget *row = markRow(reused, parent, 8, [](QHBoxLayout *layout) {
            auto *number = new QLabel(layout->parentWidget());
            number->setTextFormat(Qt::PlainText);
            number->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            number->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            layout->addWidget(number, 0, Qt::AlignTop);
        });
        auto *number = static_cast<QLabel *>(row->layout()->itemAt(0)->widget());
        number->setText(block.number);
        number->setFont(monoFont());
        QPalette palette = number->palette();
        palette.setColor(QPalette::WindowText, theme.muted);
        number->setPalette(palette);
        // The number sits on the first baseline of the text.
        const int drop = QFontMetrics(body).ascent() - QFontMetrics(monoFont()).ascent();
        number->setContentsMargins(0, std::max(0, drop), 0, 0);
        setRowText(row, block.text, body, theme.text, lineGap());
        return row;
    }

    case Kind::quote: {
        QWidget *row = markRow(reused, parent, 10,
            [](QHBoxLayout *layout) { layout->addWidget(new QuoteBar(layout->parentWidget())); });
        setRowText(row, block.text, body, theme.muted, 0);
        return row;
    }

    case Kind::code: {
        QWidget *plate = reused;
        if (!plate) {
            plate = new Plate(Plate::Style::filled, parent);
            auto *code = new QLabel(plate);
            code->setTextFormat(Qt::PlainText);
            code->setTextInteractionFlags(Qt::TextSelectableByMouse);
            code->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            auto *plateLayout = new QVBoxLayout(plate);
            plateLayout->setContentsMargins(10, 10, 10, 10);
            plateLayout->addWidget(code);
        }
        auto *code = static_cast<QLabel *>(plate->layout()->itemAt(0)->widget());
        code->setText(InlineMarkdown::shownCharacters(block.text));
        code->setFont(monoFont());
        return plate;
    }

    case Kind::paragraph:
        return textLabel(static_cast<PreviewText *>(reused), block.text, body, theme.text, lineGap(), parent);

    case Kind::table: // placed by rebuild(), which keeps grids across redraws
    case Kind::blank:
        break;
    }
    if (reused)
        return reused;
    auto *spacer = new QWidget(parent);
    spacer->setFixedHeight(2);
    return spacer;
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
    const std::optional<QString> written = PreviewActions::writingTable(m_note->content(), table, rows);
    if (!written)
        return;
    Touchable::edit(*m_note, &Note::setContent, *written, m_clock.now().toUTC());
    Q_EMIT saveRequested();
    scheduleRebuild();
}
