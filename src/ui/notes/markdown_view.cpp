#include "ui/notes/markdown_view.h"

#include "core/notes/note_pages.h"
#include "core/notes/note_text.h"
#include "core/notes/preview_actions.h"
#include "core/notes/preview_inline.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "ui/design/design_font.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/styled_html.h"
#include "ui/notes/table_grid_view.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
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

// A wrapped note text. Qt sets the gap between lines after every line, the last one too; that last
// gap is no part of the text, so the label leaves it out of its height.
class NoteTextLabel : public QLabel
{
public:
    NoteTextLabel(int trailingGap, QWidget *parent)
        : QLabel(parent)
        , m_trailingGap(trailingGap)
    { }

    int heightForWidth(int width) const override { return QLabel::heightForWidth(width) - m_trailingGap; }
    QSize sizeHint() const override { return QLabel::sizeHint() - QSize(0, m_trailingGap); }
    QSize minimumSizeHint() const override { return QLabel::minimumSizeHint() - QSize(0, m_trailingGap); }

private:
    int m_trailingGap;
};

// The bullet of an item: a dot in `muted` on the text's x-height, drawn rather than set as "•",
// which the interface face leaves blank.
class BulletMark : public QWidget
{
public:
    BulletMark(const QFont &font, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_metrics(font)
    {
        setFixedSize(m_metrics.horizontalAdvance(u'•'), m_metrics.height());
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

MarkdownView::MarkdownView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    rebuild();
}

void MarkdownView::setNote(Note *note)
{
    m_note = note;
    rebuild();
}

void MarkdownView::setNotes(const QList<Note *> &notes)
{
    m_notes = notes;
    rebuild();
}

void MarkdownView::setTasks(const QList<TaskItem *> &tasks)
{
    m_tasks = tasks;
    rebuild();
}

void MarkdownView::setFonts(const std::optional<NoteFontSettings> &fonts, double fontSize, double lineSpacing)
{
    m_fonts = fonts;
    m_fontSize = fontSize;
    m_lineSpacing = lineSpacing;
    rebuild();
}

void MarkdownView::setDrawingThumbnail(DrawingThumbnail make)
{
    m_drawingThumbnail = std::move(make);
    rebuild();
}

void MarkdownView::refresh()
{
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

LinkIndex MarkdownView::linkIndex() const
{
    QList<LinkIndex::NoteEntry> notes;
    notes.reserve(m_notes.size());
    for (const Note *note : m_notes)
        notes.append({note->uid(), note->title(), note->content()});
    QList<LinkIndex::TaskEntry> tasks;
    tasks.reserve(m_tasks.size());
    for (const TaskItem *task : m_tasks)
        tasks.append({task->title(), task->note(), task->isProject()});
    return LinkIndex(notes, tasks);
}

TaskItem *MarkdownView::taskOf(const Block &check, const LinkIndex &index) const
{
    const std::optional<QString> title = NoteText::linkedTitle(check.text);
    if (!title)
        return nullptr;
    const std::optional<qsizetype> task = index.taskNamed(*title);
    return task ? m_tasks[*task] : nullptr;
}

bool MarkdownView::isShownDone(const Block &check) const
{
    if (const TaskItem *task = taskOf(check, linkIndex()))
        return task->status() == TaskStatus::done;
    return check.done;
}

void MarkdownView::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Taps come from widgets that the redraw replaces, so it waits until their handlers are done.
    QMetaObject::invokeMethod(this, &MarkdownView::rebuild, Qt::QueuedConnection);
}

void MarkdownView::paintEvent(QPaintEvent *)
{
    // A new theme repaints every widget; the texts carry their colours, so they are made again.
    if (ThemeScope::of(this) != m_drawnTheme)
        scheduleRebuild();
}

void MarkdownView::rebuild()
{
    m_rebuildPending = false;
    m_drawnTheme = ThemeScope::of(this);
    QHash<qsizetype, TableGridView *> oldGrids = std::exchange(m_grids, {});
    m_blocks = m_note ? PreviewBlocks::read(m_note->content()) : QList<Block>();
    const LinkIndex index = linkIndex();

    // Grids of tables still there stay, with their editing state; every other view is made anew.
    LayoutItems::clear(m_layout, LayoutItems::Disposal::later, [&oldGrids](const QWidget *widget) {
        return std::find(oldGrids.cbegin(), oldGrids.cend(), widget) != oldGrids.cend();
    });
    m_layout->setSpacing(int(std::lround(blockSpacing())));
    if (!m_note)
        return;

    for (const Block &block : std::as_const(m_blocks)) {
        if (block.kind == Kind::table) {
            TableGridView *grid = oldGrids.take(block.table);
            if (!grid) {
                grid = new TableGridView(false, this);
                grid->setInline(PreviewInline::styled);
                connect(grid, &TableGridView::linkActivated, this, &MarkdownView::openLink);
                connect(grid, &TableGridView::rowsChanged, this,
                    [this, grid](const TableFormat::Rows &rows) { writeTable(m_grids.key(grid, -1), rows); });
            }
            grid->setFonts(m_fonts.value_or(NoteFontSettings{}));
            grid->setRows(block.rows);
            m_grids.insert(block.table, grid);
            m_layout->addSpacing(4);
            m_layout->addWidget(grid);
            m_layout->addSpacing(4);
            continue;
        }
        if (block.kind == Kind::heading)
            m_layout->addSpacing(block.level < 3 ? int(std::lround(baseSize() * 0.5)) : 2);
        m_layout->addWidget(blockView(block, index));
    }
    for (TableGridView *grid : std::as_const(oldGrids)) {
        grid->hide();
        grid->deleteLater();
    }

    const Theme theme = m_drawnTheme;
    if (m_note->hasPages()) {
        const qsizetype pages = NotePages::cached(m_note->uid(), *m_note->pagesData()).size();
        auto *plate = new Plate(Plate::Style::outlined, this);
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
        m_layout->addSpacing(12);
        m_layout->addWidget(plate);
    } else if (m_note->hasDrawing() && m_drawingThumbnail) {
        if (QWidget *thumbnail = m_drawingThumbnail(*m_note->drawingData())) {
            thumbnail->setParent(this);
            m_layout->addSpacing(12);
            m_layout->addWidget(thumbnail);
        }
    }
}

QWidget *MarkdownView::textLabel(
    QStringView markdown, const QFont &font, const QColor &color, double gap, bool strike)
{
    StyledText styled = PreviewInline::styled(markdown);
    if (strike)
        styled = struck(std::move(styled));
    auto *label = new NoteTextLabel(int(std::lround(gap)), this);
    label->setTextFormat(Qt::RichText);
    label->setText(StyledHtml::paragraph(styled, m_drawnTheme, monoFont().family(), color, gap));
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true); // wrapped text is as tall as its width makes it
    label->setSizePolicy(policy);
    connect(label, &QLabel::linkActivated, this, &MarkdownView::openLink);
    return label;
}

QWidget *MarkdownView::blockView(const Block &block, const LinkIndex &index)
{
    const Theme &theme = m_drawnTheme;
    const QFont body = bodyFont(baseSize());
    switch (block.kind) {
    case Kind::heading:
        return textLabel(block.text, bodyFont(headingSize(block.level), QFont::DemiBold), theme.text, 0);

    case Kind::check: {
        TaskItem *task = taskOf(block, index);
        const bool done = task ? task->status() == TaskStatus::done : block.done;
        auto *row = new QWidget(this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto *box = new MonoCheckbox(13, row);
        box->setChecked(done);
        box->setCursor(Qt::PointingHandCursor);
        connect(box, &QAbstractButton::clicked, this, [this, block, done] { toggleCheck(block, !done); });
        // The box sits on the first line: its bottom edge 2 below the text's first baseline.
        auto *boxColumn = new QVBoxLayout;
        boxColumn->setContentsMargins(0, std::max(0, QFontMetrics(body).ascent() + 2 - 13), 0, 0);
        boxColumn->addWidget(box);
        boxColumn->addStretch(1);
        layout->addLayout(boxColumn);
        layout->addWidget(textLabel(block.text, body, done ? theme.muted : theme.text, lineGap(), done), 1);
        return row;
    }

    case Kind::bullet: {
        auto *row = new QWidget(this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(block.indent * 16, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(new BulletMark(body, row), 0, Qt::AlignTop);
        layout->addWidget(textLabel(block.text, body, theme.text, lineGap()), 1);
        return row;
    }

    case Kind::numbered: {
        auto *row = new QWidget(this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto *number = new QLabel(block.number, row);
        number->setTextFormat(Qt::PlainText);
        number->setFont(monoFont());
        QPalette palette = number->palette();
        palette.setColor(QPalette::WindowText, theme.muted);
        number->setPalette(palette);
        // The number sits on the first baseline of the text.
        const int drop = QFontMetrics(body).ascent() - QFontMetrics(monoFont()).ascent();
        number->setContentsMargins(0, std::max(0, drop), 0, 0);
        number->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        number->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        layout->addWidget(number, 0, Qt::AlignTop);
        layout->addWidget(textLabel(block.text, body, theme.text, lineGap()), 1);
        return row;
    }

    case Kind::quote: {
        auto *row = new QWidget(this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(new QuoteBar(row));
        layout->addWidget(textLabel(block.text, body, theme.muted, 0), 1);
        return row;
    }

    case Kind::code: {
        auto *plate = new Plate(Plate::Style::filled, this);
        auto *code = new QLabel(block.text, plate);
        code->setTextFormat(Qt::PlainText);
        code->setFont(monoFont());
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        code->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *plateLayout = new QVBoxLayout(plate);
        plateLayout->setContentsMargins(10, 10, 10, 10);
        plateLayout->addWidget(code);
        return plate;
    }

    case Kind::paragraph:
        return textLabel(block.text, body, theme.text, lineGap());

    case Kind::table: // placed by rebuild(), which keeps grids across redraws
    case Kind::blank:
        break;
    }
    auto *spacer = new QWidget(this);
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
        Q_EMIT noteOpenRequested(m_notes[target.position]);
        return;
    case Target::task:
        Q_EMIT taskOpenRequested(m_tasks[target.position]);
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
    m_note->setUpdatedAt(QDateTime::currentDateTimeUtc());
    if (TaskItem *task = taskOf(check, linkIndex()); task && done != (task->status() == TaskStatus::done))
        Q_EMIT taskToggleRequested(task);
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
    Touchable::edit(*m_note, &Note::setContent, *written);
    Q_EMIT saveRequested();
    scheduleRebuild();
}
