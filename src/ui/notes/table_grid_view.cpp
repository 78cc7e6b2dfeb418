/*
 * Draws a whole table on one sheet widget inside a scroll area and moves a single text field over
 * the cell being edited. Rows come in through setRows and are measured, and placeRows turns the
 * measures into the positions that painting, hit tests and the field share. Edits go out as
 * complete new rows through rowsChanged; the grid keeps its own rows until setRows brings others.
 * In the always-editing mode typing is reported as it happens; otherwise it stays a draft until it
 * is committed, and new rows move or merge that draft.
 */
#include "ui/notes/table_grid_view.h"

#include "core/notes/table_grid.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/styled_format.h"
#include "ui/notes/table_add_bar.h"
#include "ui/notes/table_cell_editor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QMargins inset(10, 7, 10, 7);
// A width no cell text reaches: the line a text takes unwrapped.
constexpr qreal unwrapped = 1e6;

// The styling in use until setInline gives another, and the one an empty cell's space goes
// through.
StyledText plainText(QStringView text)
{
    StyledRun run;
    run.text = text.toString();
    return {run};
}

// A link run's characters in the laid-out text of its cell.
struct LinkSpan
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString url;
};

// The cell's text and formats for `layout`, links in the accent and highlights on the pale accent.
QList<LinkSpan> setStyled(
    QTextLayout &layout, const StyledText &styled, const QFont &font, const Theme &theme)
{
    // Spans and formats count characters in the joined text: after a run "see ", a link run "docs"
    // spans 4 to 8, the end not included.
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QList<LinkSpan> links;
    for (const StyledRun &run : styled) {
        const qsizetype start = text.size();
        text += run.text;
        // Code spans keep the cell's face, as the rest of the cell.
        const QTextCharFormat format = StyledFormat::of(run, theme, font.family());
        if (!run.link.isEmpty())
            links.append({start, text.size(), run.link});
        if (!format.isEmpty())
            formats.append({int(start), int(run.text.size()), format});
    }
    // A cell is one line of its table: whatever breaks a line in a layout shows as a space.
    text.replace(QChar::LineSeparator, u' ').replace(QChar::ParagraphSeparator, u' ');
    // Each break was swapped for one character, so the offsets counted above still fit.
    layout.setText(text);
    layout.setFont(font);
    layout.setFormats(formats);
    QTextOption option;
    // A word longer than the column breaks inside the word rather than running out of its cell.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    return links;
}

// Lays `layout` out in lines of `width`; gives the height of its lines.
int layOutLines(QTextLayout &layout, qreal width)
{
    // May run again on the same layout, as beginLayout drops the earlier lines; measureCell relies
    // on this. Heights are summed as fractions and rounded up once, so three lines of 16.5 give
    // 50.
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

} // namespace

TableGridView::TableGridView(bool alwaysEditing, QWidget *parent)
    : QWidget(parent)
    , m_alwaysEditing(alwaysEditing)
    , m_inline(plainText)
    , m_scroll(new QScrollArea(this))
    , m_sheet(new QWidget)
    , m_editor(new TableCellEditor(m_sheet))
{
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // change over a link.
    m_sheet->setMouseTracking(true);
    m_sheet->installEventFilter(this);
    m_editor->hide();
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
    connect(m_editor, &QTextEdit::textChanged, this, &TableGridView::onTyped);
    // In the always-editing mode there is no draft to commit, as onTyped reports the text while it
    // is typed.
    const auto close = [this] {
        if (!m_alwaysEditing)
            commitDraft();
    };
    connect(m_editor, &TableCellEditor::submitted, this, close);
    connect(m_editor, &TableCellEditor::focusLost, this, close);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // placeRows sets the sheet's size itself, so the scroll area must not stretch it.
    m_scroll->setWidgetResizable(false);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_scroll->viewport()->setAutoFillBackground(false);
    // From here the scroll area owns the sheet, which was made without a parent.
    m_scroll->setWidget(m_sheet);

    auto *addRowBar = new TableAddBar(Qt::Horizontal, addRowText, this);
    auto *addColumnBar = new TableAddBar(Qt::Vertical, addColumnText, this);
    connect(addRowBar, &QAbstractButton::clicked, this, &TableGridView::addRow);
    connect(addColumnBar, &QAbstractButton::clicked, this, &TableGridView::addColumn);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    left->addWidget(m_scroll);
    left->addWidget(addRowBar);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(left, 1);
    layout->addWidget(addColumnBar);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Comes before setRows, which measures with these fonts. The empty rows then run the placement
    // once, so m_tops has its leading 0 before real rows arrive.
    takeFonts();
    setRows({});
}

TableGridView::~TableGridView()
{
    // The field dies after this object's own part: losing focus then must not call back into a
    // grid that is already gone.
    m_editor->disconnect(this);
}

// Brings in new rows without losing an open draft. Where TableGrid::following finds the edited
// cell again, the field goes along with its text; otherwise the field closes, and a draft that
// committing accepts is merged into the new rows.
void TableGridView::setRows(const Rows &rows)
{
    std::optional<Rows> kept;
    if (m_editing && !m_alwaysEditing) {
        const TableGrid::Place at{m_editing->row, m_editing->column};
        if (const std::optional<TableGrid::Place> to = TableGrid::following(m_rows, rows, at)) {
            m_editing = Cell{int(to->row), int(to->column)};
        } else {
            if (TableGrid::committing(m_rows, at.row, at.column, m_draft))
                kept = TableGrid::keepingDraft(m_rows, rows, at, m_draft);
            discardField();
        }
    }
    // The merged rows go out after this, once the grid shows the new ones, since a receiver may
    // call setRows again from within the signal.
    showRows(rows);
    if (kept)
        report(*kept);
}

// Keeps `rows` as given for building edits and their normalized form for display. A different
// column count has the whole table measured; otherwise the rows are compared from both ends and
// the stretch between is measured.
void TableGridView::showRows(const Rows &rows)
{
    m_rows = rows;
    Rows shown = TableGrid::normalized(m_rows);
    const qsizetype columns = TableGrid::columns(m_rows);
    const qsizetype oldRows = m_shown.size();
    const qsizetype newRows = shown.size();
    // The column under the field is gone, or no row is left; `opening` below then puts the field
    // in the first cell if there is one.
    if (m_editing && m_alwaysEditing && (newRows == 0 || m_editing->column >= columns))
        discardField();
    if (m_editing && m_editing->row >= newRows)
        m_editing->row = int(newRows - 1);
    // In the sheet the field stands in some cell at all times, showing what the cell holds now.
    const bool opening = m_alwaysEditing && !m_editing && newRows > 0;
    const auto showField = [this] {
        if (!m_editing || !m_alwaysEditing)
            return;
        // Quiet, or setting the text would come back through onTyped as if it had been typed.
        const QSignalBlocker quiet(m_editor);
        m_editor->setText(m_shown[m_editing->row][m_editing->column]);
    };

    // A row's measures hold one entry per column, so they cannot be kept when the count differs.
    if (columns != m_columns || m_measured.isEmpty()) {
        m_shown = std::move(shown);
        m_columns = columns;
        showField();
        remeasureAll();
        if (opening)
            openField({0, 0});
        return;
    }
    // The rows alike at both ends keep their measures; those between are measured anew.
    qsizetype head = 0;
    // Going from A B C D to A X C D gives a head of 1 and a tail of 2, which leaves one row to
    // measure.
    while (head < std::min(oldRows, newRows) && m_shown[head] == shown[head])
        ++head;
    // The tail may not reach into the head: from A A to A, the head takes the one new row and the
    // tail stays 0, so one old row is removed.
    qsizetype tail = 0;
    while (
        tail < std::min(oldRows, newRows) - head && m_shown[oldRows - 1 - tail] == shown[newRows - 1 - tail])
        ++tail;
    m_shown = std::move(shown);
    const qsizetype oldMiddle = oldRows - head - tail;
    const qsizetype newMiddle = newRows - head - tail;
    m_measured.remove(head, oldMiddle);
    m_measured.insert(head, newMiddle, {});
    m_heights.remove(head, oldMiddle);
    m_heights.insert(head, newMiddle, 0);
    for (qsizetype r = head; r < head + newMiddle; ++r)
        measureRow(r);
    // A kept row that came to head the table, or stopped heading it, changes its font.
    if (head == 0 && tail > 0 && (oldMiddle == 0) != (newMiddle == 0))
        measureRow(newMiddle);
    showField();

    // Copies from before placeRows, to tell afterwards what has to be painted again.
    const QList<int> tops = m_tops;
    const QList<int> widths = m_widths;
    // One row past the new ones is placed too, for a kept row whose font changed: when X is put
    // above A and B, A becomes row 1 and is measured again. placeRows clips a bound beyond the
    // end.
    placeRows(head, head + newMiddle + 1);
    if (opening)
        openField({0, 0});
    if (widths != m_widths) {
        m_sheet->update();
        return;
    }
    // Only the changed rows are painted again, and the rows below them when they moved.
    const bool moved = oldMiddle != newMiddle || tops.value(head + oldMiddle) != m_tops[head + newMiddle];
    const int top = m_tops[head];
    const int bottom = moved ? std::max(tops.value(oldRows), m_tops[newRows]) : m_tops[head + newMiddle];
    if (bottom > top)
        m_sheet->update(QRect(0, top, m_sheet->width(), bottom - top + 1));
}

void TableGridView::setFonts(const NoteFontSettings &fonts)
{
    if (fonts == m_fonts)
        return;
    m_fonts = fonts;
    takeFonts();
    remeasureAll();
}

void TableGridView::setInline(Inline styling)
{
    // An empty function falls back to plain text, so measureCell can call m_inline without a
    // check.
    m_inline = styling ? std::move(styling) : Inline(plainText);
    remeasureAll();
}

QRect TableGridView::cellRect(Cell cell) const
{
    // A cell out of range gives an invalid rect, which shownText and startEditing use as their
    // range check. The 1 added below is the grid's own top or left line: after a first column 72
    // wide, the second starts at 73.
    if (cell.row < 0 || cell.column < 0 || cell.row >= m_shown.size() || cell.column >= m_columns)
        return {};
    return QRect(1 + m_lefts[cell.column], 1 + m_tops[cell.row], m_widths[cell.column], m_heights[cell.row]);
}

std::optional<TableGridView::Cell> TableGridView::cellAt(const QPoint &pos) const
{
    // Picks the last start at or before the position. With tops 0, 34, 70, y 34 is in row 0 and y
    // 35 in row 1; y 0 gives -1 and y 71 gives 2, both outside the two rows.
    const auto row = std::upper_bound(m_tops.begin(), m_tops.end(), pos.y() - 1) - m_tops.begin() - 1;
    const auto column = std::upper_bound(m_lefts.begin(), m_lefts.end(), pos.x() - 1) - m_lefts.begin() - 1;
    if (row < 0 || row >= m_shown.size() || column < 0 || column >= m_columns)
        return std::nullopt;
    return Cell{int(row), int(column)};
}

QString TableGridView::shownText(Cell cell) const
{
    if (!cellRect(cell).isValid())
        return {};
    // The text as styled, not as stored: an empty cell gives the one space it was measured with.
    QString text;
    for (const StyledRun &run : m_measured[cell.row][cell.column].styled)
        text += run.text;
    return text;
}

const QFont &TableGridView::cellFont(qsizetype row) const
{
    return row == 0 ? m_headerFont : m_bodyFont;
}

void TableGridView::takeFonts()
{
    // Two fonts kept for every cell, so the shaping of each cell finds its font's engines at once.
    const double size = std::max(12.0, m_fonts.size() - 2);
    // A settings size of 16 gives 14 here; 13 would give 11 and is held at 12.
    m_headerFont = m_fonts.platformFont(size, true);
    m_bodyFont = m_fonts.platformFont(size, false);
}

int TableGridView::innerWidth(qsizetype column) const
{
    // Never 0, since measureCell takes 0 to mean that the width is not known yet.
    return std::max(1, m_widths[column] - inset.left() - inset.right());
}

TableGridView::Measured TableGridView::measureCell(qsizetype row, qsizetype column, int innerWidth) const
{
    // The text is laid out on one line first for its natural width, and a second time only if that
    // exceeds innerWidth. wrapWidth records the width of the second layout, so placeRows can tell
    // later whether the height still holds.
    const QString &text = m_shown[row][column];
    Measured measured;
    // An empty cell shows one space, so it keeps the height of a line.
    measured.styled = text.isEmpty() ? plainText(u" ") : m_inline(text);
    QTextLayout layout;
    // Only sizes are read from this layout, so a default theme will do; layOut builds it again
    // with the real one for painting.
    setStyled(layout, measured.styled, cellFont(row), Theme());
    measured.height = layOutLines(layout, unwrapped);
    // A styling that leaves no character leaves no line either.
    measured.natural = layout.lineCount() > 0 ? int(std::ceil(layout.lineAt(0).naturalTextWidth())) : 0;
    if (innerWidth > 0 && measured.natural > innerWidth) {
        measured.height = layOutLines(layout, innerWidth);
        measured.wrapWidth = innerWidth;
    }
    return measured;
}

void TableGridView::measureRow(qsizetype row)
{
    ++m_rowsMeasured;
    // After remeasureAll has cleared m_widths, the width passed is 0 and texts are measured on one
    // line; placeRows then wraps the long ones.
    QList<Measured> cells;
    cells.reserve(m_columns);
    for (qsizetype c = 0; c < m_columns; ++c)
        cells.append(measureCell(row, c, c < m_widths.size() ? innerWidth(c) : 0));
    m_measured[row] = std::move(cells);
}

void TableGridView::remeasureAll()
{
    m_measured = QList<QList<Measured>>(m_shown.size());
    m_heights = QList<int>(m_shown.size(), 0);
    // Without old widths, placeRows takes each column as changed and checks its cells for
    // wrapping.
    m_widths.clear();
    for (qsizetype r = 0; r < m_shown.size(); ++r)
        measureRow(r);
    placeRows(0, m_shown.size());
    m_sheet->update();
}

// Turns measures into geometry: widths first, as they decide where texts wrap, then the heights of
// rows `from` up to but not including `to`, then the tops, the sheet's size and the field. Callers
// name the rows whose height may have changed; a changed column width extends that to the whole
// table.
void TableGridView::placeRows(qsizetype from, qsizetype to)
{
    const QList<int> oldWidths = m_widths;
    QList<int> widths(m_columns, 0);
    for (const QList<Measured> &row : std::as_const(m_measured)) {
        for (qsizetype c = 0; c < m_columns; ++c)
            widths[c] = std::max(widths[c], row[c].natural);
    }
    // The field's text may not be in m_shown yet, so it counts towards its column's width
    // separately.
    if (m_editing && !m_measured.isEmpty()) {
        const int typed = m_editor->fontMetrics().horizontalAdvance(m_editor->text()) + 6;
        widths[m_editing->column] = std::max(widths[m_editing->column], typed);
    }
    for (int &width : widths)
        width = std::clamp(width + inset.left() + inset.right(), minimumCellWidth, maximumCellWidth);
    if (widths != oldWidths) {
        m_widths = std::move(widths);
        // One entry more than there are columns: widths 72 and 100 give 0, 72, 172, the last being
        // the total.
        m_lefts = {0};
        for (const int width : std::as_const(m_widths))
            m_lefts.append(m_lefts.last() + width);
        // A column of a new width lays out again the texts that wrap in it, at it or before, and
        // every row is placed anew.
        for (qsizetype c = 0; c < m_columns; ++c) {
            if (c < oldWidths.size() && oldWidths[c] == m_widths[c])
                continue;
            const int inner = innerWidth(c);
            for (qsizetype r = 0; r < m_measured.size(); ++r) {
                const Measured &measured = std::as_const(m_measured)[r][c];
                // Sets the wrap width needed now against the recorded one. When inner goes from
                // 240 to 200, a text 220 wide has 0 recorded but needs 200, so it is measured
                // again; one of 150 stays at 0 and keeps its height.
                if ((measured.natural > inner ? inner : 0) != measured.wrapWidth)
                    m_measured[r][c] = measureCell(r, c, inner);
            }
        }
        from = 0;
        to = m_measured.size();
    }
    // In the edited row the field counts beside the stored texts: texts 18 high and a field of 36
    // make 50 with the insets, unless the minimum is higher.
    const auto rowHeight = [this](qsizetype r) {
        int height = 0;
        const QList<Measured> &row = std::as_const(m_measured)[r];
        for (qsizetype c = 0; c < m_columns; ++c)
            height = std::max(height, row[c].height);
        if (m_editing && m_editing->row == r)
            height = std::max(height, m_editor->heightForWidth(innerWidth(m_editing->column)));
        return std::max(minimumCellHeight, height + inset.top() + inset.bottom());
    };
    for (qsizetype r = std::max<qsizetype>(0, from); r < std::min(to, m_measured.size()); ++r)
        m_heights[r] = rowHeight(r);
    // The rows below the first one placed move by what the rows above them grew or shrank.
    m_tops.resize(m_measured.size() + 1);
    m_tops[0] = 0;
    for (qsizetype r = std::max<qsizetype>(0, from); r < m_measured.size(); ++r)
        m_tops[r + 1] = m_tops[r] + m_heights[r];
    const QSize size(1 + m_lefts.last(), 1 + m_tops.last());
    // fitScrollHeight reads the sheet's size, so it has to follow the change.
    if (m_sheet->size() != size) {
        m_sheet->setFixedSize(size);
        fitScrollHeight();
    }
    // Comes last, since cellRect reads the positions just written.
    placeEditor();
}

void TableGridView::placeEditor()
{
    if (!m_editing) {
        m_editor->hide();
        return;
    }
    // The same inset as in paintSheet, so the field lies where the cell's text would be drawn.
    m_editor->setGeometry(cellRect(*m_editing).marginsRemoved(inset));
    m_editor->show();
}

void TableGridView::layOut(QTextLayout &layout, Cell cell) const
{
    // Laid out afresh from the kept runs, with the theme of the moment, so a change of colours
    // needs no new measuring.
    setStyled(layout, m_measured[cell.row][cell.column].styled, cellFont(cell.row), ThemeScope::of(this));
    layOutLines(layout, innerWidth(cell.column));
}

QString TableGridView::linkAt(const QPoint &pos) const
{
    const std::optional<Cell> cell = cellAt(pos);
    // The field covers the edited cell's text, so links in it do not count.
    if (!cell || m_editing == cell)
        return {};
    QTextLayout layout;
    const QList<LinkSpan> links
        = setStyled(layout, m_measured[cell->row][cell->column].styled, cellFont(cell->row), Theme());
    if (links.isEmpty())
        return {};
    layOutLines(layout, innerWidth(cell->column));
    const QPointF at = pos - cellRect(*cell).marginsRemoved(inset).topLeft();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (at.y() < line.y() || at.y() >= line.y() + line.height() || at.x() > line.naturalTextWidth())
            continue;
        // Asks for the character under the point, not the nearest gap between two, so the right
        // half of a link's last letter still belongs to the link.
        const int character = line.xToCursor(at.x(), QTextLine::CursorOnCharacter);
        for (const LinkSpan &link : links) {
            if (character >= link.start && character < link.end)
                return link.url;
        }
    }
    return {};
}

void TableGridView::paintSheet(QPainter &painter, const QRect &exposed) const
{
    const Theme theme = ThemeScope::of(this);
    // The grid's top and left edges; each cell draws its right and bottom ones.
    painter.fillRect(QRect(0, 0, m_sheet->width(), 1), theme.line);
    painter.fillRect(QRect(0, 0, 1, m_sheet->height()), theme.line);
    if (m_shown.isEmpty())
        return;
    // Finds the row at the top of the exposed area as cellAt does; an area that starts on the
    // grid's top line gives -1, which is held at 0.
    const auto first = std::max<qsizetype>(
        0, std::upper_bound(m_tops.begin(), m_tops.end(), exposed.top() - 1) - m_tops.begin() - 1);
    painter.setPen(theme.text);
    for (qsizetype r = first; r < m_shown.size() && 1 + m_tops[r] <= exposed.bottom(); ++r) {
        for (qsizetype c = 0; c < m_columns; ++c) {
            const Cell cell{int(r), int(c)};
            const QRect rect = cellRect(cell);
            if (!rect.intersects(exposed))
                continue;
            painter.fillRect(rect, r == 0 ? theme.sel : theme.bg);
            painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), theme.line);
            painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), theme.line);
            // The field draws this cell's text; fill and lines are still painted beneath it.
            if (m_editing == cell)
                continue;
            QTextLayout layout;
            layOut(layout, cell);
            layout.draw(&painter, rect.marginsRemoved(inset).topLeft());
        }
    }
}

// Lets the menu and the add bars count in the typed text without closing the field.
TableGridView::Rows TableGridView::rowsWithDraft() const
{
    if (!m_editing || m_alwaysEditing)
        return m_rows;
    return TableGrid::settingCell(m_rows, m_editing->row, m_editing->column, m_draft);
}

// Sends the complete table and leaves m_rows alone. A receiver may call setRows before this
// returns, so callers must check m_editing again before they use it afterwards.
void TableGridView::report(const Rows &rows)
{
    Q_EMIT rowsChanged(rows);
}

void TableGridView::discardField()
{
    // Gone before the field hides, so its losing focus commits nothing.
    m_editing.reset();
    m_editor->hide();
}

void TableGridView::discardDraft()
{
    if (!m_editing || m_alwaysEditing)
        return;
    // Copied, as discardField clears m_editing. The row is then placed without the field, and the
    // sheet is painted again from there down.
    const Cell cell = *m_editing;
    discardField();
    placeRows(cell.row, cell.row + 1);
    m_sheet->update(QRect(0, m_tops.value(cell.row), m_sheet->width(), m_sheet->height()));
}

void TableGridView::onTyped()
{
    if (!m_editing || m_editor->isHidden())
        return;
    // Copies, since report may lead to setRows, which can move the field or change its text.
    const Cell at = *m_editing;
    const QString typed = m_editor->text();
    if (m_alwaysEditing) {
        // Compared after cellText, so a difference that it removes is not reported.
        if (m_shown[at.row][at.column] != TableGrid::cellText(typed))
            report(TableGrid::settingCell(m_rows, at.row, at.column, typed));
    } else {
        m_draft = typed;
    }
    // The field grows downwards with its text, and its row with it.
    if (m_editing == at) {
        placeRows(at.row, at.row + 1);
        m_sheet->update(QRect(0, m_tops[at.row], m_sheet->width(), m_sheet->height()));
    }
}

// Needs a cell inside m_shown. An earlier draft is overwritten here, not committed, which is why
// startEditing and resumeDraft call commitDraft first.
void TableGridView::openField(Cell cell)
{
    const std::optional<Cell> before = std::exchange(m_editing, cell);
    m_draft = m_shown[cell.row][cell.column];
    m_editor->setFont(cellFont(cell.row));
    {
        const QSignalBlocker quiet(m_editor);
        m_editor->setText(m_draft);
    }
    // Covers the row left behind as well, since it may shrink without the field: going from row 5
    // to row 2 places rows 2 to 5.
    placeRows(std::min(cell.row, before ? before->row : cell.row),
        std::max(cell.row, before ? before->row : cell.row) + 1);
    if (before)
        m_sheet->update(cellRect(*before));
    m_sheet->update(cellRect(cell));
}

void TableGridView::startEditing(Cell cell)
{
    // The range check follows this, as the commit may bring in new rows in which the cell no
    // longer exists.
    if (!m_alwaysEditing)
        commitDraft();
    if (!cellRect(cell).isValid())
        return;
    openField(cell);
    m_scroll->ensureWidgetVisible(m_editor, 0, 0);
    // The field takes focus on the next turn, once it is laid out and shown.
    QTimer::singleShot(0, this, [this, cell] {
        // By now another cell may have been opened, or the field closed.
        if (m_editing != cell || m_editor->isHidden())
            return;
        m_editor->setFocus(Qt::MouseFocusReason);
        m_editor->moveCursor(QTextCursor::End);
    });
}

void TableGridView::commit(Cell cell)
{
    if (m_editing != cell || m_alwaysEditing)
        return;
    const QString typed = m_draft;
    // Closed before the report, so that losing focus cannot commit a second time and rows set in
    // answer find no open draft.
    discardDraft();
    if (const auto changed = TableGrid::committing(m_rows, cell.row, cell.column, typed))
        report(*changed);
}

std::optional<TableGridView::Draft> TableGridView::draft() const
{
    if (!m_editing || m_alwaysEditing)
        return std::nullopt;
    // The rows go with the draft, so resumeDraft can find the cell even if the table has changed
    // since.
    return Draft{*m_editing, m_draft, m_editor->textCursor().position(), m_rows, m_editor->hasFocus()};
}

void TableGridView::commitDraft()
{
    if (m_editing)
        commit(*m_editing);
}

void TableGridView::resumeDraft(const Draft &draft)
{
    if (m_alwaysEditing)
        return;
    // A draft still open goes first; its report may change m_rows, which the lookup below then
    // uses.
    commitDraft();
    const TableGrid::Place at{draft.cell.row, draft.cell.column};
    const std::optional<TableGrid::Place> to = TableGrid::following(draft.rows, m_rows, at);
    // As in setRows, a draft whose cell is gone is merged into the present rows, provided it
    // changed its old cell.
    if (!to) {
        if (TableGrid::committing(draft.rows, at.row, at.column, draft.text))
            report(TableGrid::keepingDraft(draft.rows, m_rows, at, draft.text));
        return;
    }
    const Cell cell{int(to->row), int(to->column)};
    openField(cell);
    {
        // openField has put in the stored text. The draft replaces it quietly, so onTyped does not
        // run and m_draft has to be set by hand.
        const QSignalBlocker quiet(m_editor);
        m_editor->setText(draft.text);
    }
    m_draft = draft.text;
    QTextCursor caret = m_editor->textCursor();
    // Kept within the text: a caret at 12 in a text of 8 characters goes to 8.
    caret.setPosition(std::clamp(draft.caret, 0, int(draft.text.size())));
    m_editor->setTextCursor(caret);
    // openField sized the row for the stored text; the draft may need more or less.
    placeRows(cell.row, cell.row + 1);
    if (!draft.focused)
        return;
    // As after a tap: the field takes focus once it is shown again.
    QTimer::singleShot(0, this, [this, cell] {
        if (m_editing == cell && m_editor->isVisible())
            m_editor->setFocus(Qt::OtherFocusReason);
    });
}

void TableGridView::showMenu(Cell cell, const QPoint &globalPos)
{
    // The actions are the menu's children and go with it when this returns; exec waits until the
    // menu closes.
    QMenu menu(this);
    const QList<QAction *> actions = menuActions(cell, &menu);
    menu.addActions(actions);
    menu.exec(globalPos);
}

QList<QAction *> TableGridView::menuActions(Cell cell, QObject *parent)
{
    QList<QAction *> actions;
    // makeRows runs when the action is triggered, not when the menu is built, so it takes the rows
    // and the draft as they are then.
    auto add = [&](const QString &text, auto makeRows) {
        auto *action = new QAction(text, parent);
        connect(action, &QAction::triggered, this, [this, makeRows] { report(makeRows()); });
        actions.append(action);
    };
    const int r = cell.row;
    const int c = cell.column;
    add(rowAboveText, [this, r] { return TableGrid::insertingRow(rowsWithDraft(), r); });
    add(rowBelowText, [this, r] { return TableGrid::insertingRow(rowsWithDraft(), r + 1); });
    add(columnLeftText, [this, c] { return TableGrid::insertingColumn(rowsWithDraft(), c); });
    add(columnRightText, [this, c] { return TableGrid::insertingColumn(rowsWithDraft(), c + 1); });
    auto *separator = new QAction(parent);
    separator->setSeparator(true);
    actions.append(separator);
    add(deleteRowText, [this, r] { return TableGrid::removingRow(rowsWithDraft(), r); });
    add(deleteColumnText, [this, c] { return TableGrid::removingColumn(rowsWithDraft(), c); });
    // Deleting the table is reported as no rows at all, with the draft left out.
    add(deleteTableText, [] { return Rows(); });
    return actions;
}

void TableGridView::addRow()
{
    // The field stays open; when rows come back, setRows decides whether it moves along or closes.
    report(TableGrid::addingRow(rowsWithDraft()));
}

void TableGridView::addColumn()
{
    report(TableGrid::addingColumn(rowsWithDraft()));
}

void TableGridView::fitScrollHeight()
{
    // The scroll view is as tall as the grid, plus its bar when the grid is wider than the view.
    const bool scrolls = m_sheet->width() > m_scroll->width();
    // The vertical bar is off, so without this extra height a horizontal bar would take room from
    // the last row. A sheet 500 wide in a view of 400 needs it.
    const int bar = scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0;
    m_scroll->setFixedHeight(m_sheet->height() + bar);
}

bool TableGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sheet) {
        switch (event->type()) {
        // The sheet is a plain widget painted from here; returning true keeps its own handler from
        // running.
        case QEvent::Paint: {
            QPainter painter(m_sheet);
            paintSheet(painter, static_cast<QPaintEvent *>(event)->rect());
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Remembered so that a release counts only in the cell where the press came down;
                // dragging to another cell does nothing.
                m_pressedCell = cellAt(mouse->position().toPoint());
                m_pressedLink = linkAt(mouse->position().toPoint());
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return true;
            const QPoint pos = mouse->position().toPoint();
            const std::optional<Cell> cell = cellAt(pos);
            const std::optional<Cell> pressed = std::exchange(m_pressedCell, std::nullopt);
            const QString pressedLink = std::exchange(m_pressedLink, QString());
            if (!cell || cell != pressed)
                return true;
            // A release on the link the press came down on opens it; anywhere else it is a tap.
            if (const QString link = linkAt(pos); !link.isEmpty() && link == pressedLink)
                Q_EMIT linkActivated(link);
            else
                startEditing(*cell);
            return true;
        }
        case QEvent::MouseMove: {
            const bool onLink = !linkAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isEmpty();
            if (onLink)
                m_sheet->setCursor(Qt::PointingHandCursor);
            else
                m_sheet->unsetCursor();
            return true;
        }
        case QEvent::ContextMenu: {
            const auto *menu = static_cast<QContextMenuEvent *>(event);
            if (const std::optional<Cell> cell = cellAt(menu->pos()))
                showMenu(*cell, menu->globalPos());
            return true;
        }
        default:
            break;
        }
    }
    // The cell's menu, not the field's own, wherever in the field the right click lands.
    if (watched == m_editor->viewport() && event->type() == QEvent::ContextMenu && m_editing) {
        showMenu(*m_editing, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    // In the sheet Tab and Shift+Tab go through the cells, row by row; past either end the focus
    // leaves the grid.
    if (watched == m_editor && event->type() == QEvent::KeyPress && m_alwaysEditing && m_editing) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        // Shift+Tab may arrive as Backtab or as Tab with Shift held.
        const bool backward = key->key() == Qt::Key_Backtab
            || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (forward || backward) {
            // Cells are numbered row by row: with 3 columns, row 1 column 2 is 5, and Tab leads to
            // 6, which is row 2 column 0. Shift+Tab in the first cell gives -1, so the key goes on
            // to its usual handling.
            const qsizetype at = m_editing->row * m_columns + m_editing->column + (forward ? 1 : -1);
            if (at >= 0 && at < m_shown.size() * m_columns) {
                startEditing({int(at / m_columns), int(at % m_columns)});
                // Done at once, as startEditing moves the cursor only on the next turn.
                m_editor->moveCursor(QTextCursor::End);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TableGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can bring the horizontal bar in or make it needless, and the height follows.
    fitScrollHeight();
}

void TableGridView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cells take their colours from the theme as they are painted.
    if (event->type() == QEvent::PaletteChange)
        m_sheet->update();
}
