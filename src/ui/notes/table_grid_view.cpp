#include "ui/notes/table_grid_view.h"

#include "core/notes/table_grid.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/styled_html.h"
#include "ui/notes/table_add_bar.h"
#include "ui/notes/table_cell_editor.h"
#include "ui/notes/table_grid_cell.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

StyledText plainText(QStringView text)
{
    StyledRun run;
    run.text = text.toString();
    return {run};
}

// The grid's top and left edges; the cells draw the right and bottom ones.
class GridFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor line = ThemeScope::of(this).line;
        p.fillRect(QRect(0, 0, width(), 1), line);
        p.fillRect(QRect(0, 0, 1, height()), line);
    }
};

} // namespace

TableGridView::TableGridView(bool alwaysEditing, QWidget *parent)
    : QWidget(parent)
    , m_alwaysEditing(alwaysEditing)
    , m_inline(plainText)
    , m_scroll(new QScrollArea(this))
    , m_grid(new GridFrame)
    , m_gridLayout(new QGridLayout(m_grid))
{
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(1, 1, 0, 0);
    // The grid takes its natural size; a table wider than the view scrolls sideways.
    m_gridLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_grid->installEventFilter(this);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_grid);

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
    rebuildCells();
}

TableGridView::~TableGridView()
{
    // The cells die after this object's own part: an open editor losing focus then must not call
    // back into a grid that is already gone.
    for (TableCellEditor *editor : findChildren<TableCellEditor *>())
        editor->disconnect(this);
}

void TableGridView::setRows(const Rows &rows)
{
    m_rows = rows;
    const Rows before = std::exchange(m_shown, TableGrid::normalized(m_rows));
    if (m_editing && (m_editing->row >= m_shown.size() || m_editing->column >= TableGrid::columns(m_rows)))
        m_editing.reset();
    if (m_shown.size() != m_shownRows || TableGrid::columns(m_rows) != m_shownColumns) {
        if (!moveRows(before))
            rebuildCells();
        return;
    }
    // Only the cells whose text changed are shown anew: an edit in one row of a long table
    // restyles that row's cells, not the table's.
    for (TableGridCell *cell : std::as_const(m_cells)) {
        const Cell at{cell->row(), cell->column()};
        if (m_alwaysEditing || m_editing == at || before[at.row][at.column] != m_shown[at.row][at.column])
            refreshCell(cell);
    }
}

void TableGridView::setFonts(const NoteFontSettings &fonts)
{
    if (fonts == m_fonts)
        return;
    m_fonts = fonts;
    for (TableGridCell *cell : std::as_const(m_cells))
        cell->setCellFont(cellFont(cell->row()));
}

void TableGridView::setInline(Inline styling)
{
    m_inline = styling ? std::move(styling) : Inline(plainText);
    for (TableGridCell *cell : std::as_const(m_cells))
        refreshCell(cell);
}

TableGridCell *TableGridView::cellAt(Cell cell) const
{
    if (cell.row < 0 || cell.column < 0 || cell.column >= m_shownColumns || cell.row >= m_shownRows)
        return nullptr;
    return m_cells.value(cell.row * m_shownColumns + cell.column);
}

QFont TableGridView::cellFont(int row) const
{
    return m_fonts.platformFont(std::max(12.0, m_fonts.size() - 2), row == 0);
}

TableGridView::Rows TableGridView::rowsWithDraft() const
{
    if (!m_editing || m_alwaysEditing)
        return m_rows;
    return TableGrid::settingCell(m_rows, m_editing->row, m_editing->column, m_draft);
}

void TableGridView::report(const Rows &rows)
{
    Q_EMIT rowsChanged(rows);
}

void TableGridView::rebuildCells()
{
    const Rows &shown = m_shown;
    const qsizetype columns = TableGrid::columns(m_rows);
    QWidget *focused = m_grid->focusWidget();
    std::optional<Cell> focusedCell;
    // The old cells are out of reach before they go, so a field losing focus as it hides commits
    // nothing: its cell no longer exists in the new shape.
    const QList<TableGridCell *> old = std::exchange(m_cells, {});
    m_editing.reset();
    m_shownRows = 0;
    m_shownColumns = 0;
    for (TableGridCell *cell : old) {
        if (focused && cell->isAncestorOf(focused))
            focusedCell = Cell{cell->row(), cell->column()};
        cell->hide();
        cell->deleteLater();
    }
    m_shownRows = shown.size();
    m_shownColumns = columns;

    for (int r = 0; r < shown.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            TableGridCell *cell = makeCell(r, c);
            m_gridLayout->addWidget(cell, r, c);
            m_cells.append(cell);
            refreshCell(cell);
        }
    }
    if (focusedCell) {
        if (TableGridCell *cell = cellAt(*focusedCell); cell && cell->editor())
            cell->editor()->setFocus();
    }
}

TableGridCell *TableGridView::makeCell(int row, int column)
{
    auto *cell = new TableGridCell(row, column, m_grid);
    cell->setCellFont(cellFont(row));
    // The cell may move to another row: it tells where it stands when it is used.
    const auto at = [cell] { return Cell{cell->row(), cell->column()}; };
    connect(cell, &TableGridCell::tapped, this, [this, at] {
        if (!m_alwaysEditing)
            startEditing(at());
    });
    connect(cell, &TableGridCell::linkActivated, this, &TableGridView::linkActivated);
    connect(cell, &TableGridCell::menuRequested, this, [this, at](const QPoint &pos) {
        QMenu menu(this);
        const QList<QAction *> actions = menuActions(at(), &menu);
        menu.addActions(actions);
        menu.exec(pos);
    });
    return cell;
}

bool TableGridView::moveRows(const Rows &before)
{
    const qsizetype columns = TableGrid::columns(m_rows);
    // Fields being typed in keep their cells only through a rebuild, which finds them again.
    if (m_alwaysEditing || m_editing || columns != m_shownColumns || before.size() != m_shownRows
        || m_shown.isEmpty() || before.isEmpty() || before.first() != m_shown.first())
        return false;
    const qsizetype oldRows = before.size();
    const qsizetype newRows = m_shown.size();
    qsizetype head = 1; // the header stays, as checked above
    while (head < std::min(oldRows, newRows) && before[head] == m_shown[head])
        ++head;
    qsizetype tail = 0;
    while (
        tail < std::min(oldRows, newRows) - head && before[oldRows - 1 - tail] == m_shown[newRows - 1 - tail])
        ++tail;
    const qsizetype oldMiddle = oldRows - head - tail;
    const qsizetype newMiddle = newRows - head - tail;
    const qsizetype kept = std::min(oldMiddle, newMiddle);

    QList<TableGridCell *> cells = m_cells.first(head * columns);
    cells.reserve(newRows * columns);
    for (qsizetype i = head * columns; i < (head + kept) * columns; ++i)
        cells.append(m_cells[i]);
    for (qsizetype r = head + kept; r < head + newMiddle; ++r) {
        for (qsizetype c = 0; c < columns; ++c)
            cells.append(makeCell(int(r), int(c)));
    }
    for (qsizetype i = (head + kept) * columns; i < (head + oldMiddle) * columns; ++i) {
        m_cells[i]->hide();
        m_cells[i]->deleteLater();
    }
    cells.append(m_cells.sliced((oldRows - tail) * columns));
    m_cells = std::move(cells);
    m_shownRows = newRows;

    // A grid layout has no room to open between its rows: every cell is placed again, taken out
    // from the end, which moves none of the others. A widget that was laid out is looked for in
    // every item of its parent's layout before it is added; these are in none now.
    for (int i = m_gridLayout->count() - 1; i >= 0; --i)
        delete m_gridLayout->takeAt(i);
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        TableGridCell *cell = m_cells[i];
        const int row = int(i / columns);
        cell->setRow(row);
        cell->setAttribute(Qt::WA_LaidOut, false);
        m_gridLayout->addWidget(cell, row, cell->column());
        if (row >= head && row < head + newMiddle)
            refreshCell(cell);
    }
    return true;
}

void TableGridView::refreshCell(TableGridCell *cell)
{
    const QString text = m_shown.value(cell->row()).value(cell->column());
    const Cell at{cell->row(), cell->column()};
    if (m_alwaysEditing || m_editing == at) {
        const bool opened = !cell->isEditing();
        TableCellEditor *editor = cell->edit(m_alwaysEditing ? text : m_draft);
        if (!opened)
            return;
        if (m_alwaysEditing) {
            connect(editor, &QTextEdit::textChanged, this, [this, at, editor] {
                const QString typed = editor->text();
                if (m_shown.value(at.row).value(at.column) != TableGrid::cellText(typed))
                    report(TableGrid::settingCell(m_rows, at.row, at.column, typed));
            });
        } else {
            connect(editor, &QTextEdit::textChanged, this, [this, editor] { m_draft = editor->text(); });
            connect(editor, &TableCellEditor::submitted, this, [this, at] { commit(at); });
            connect(editor, &TableCellEditor::focusLost, this, [this, at] { commit(at); });
        }
        return;
    }
    // An empty cell shows one space, so it keeps the height of a line.
    const Theme theme = ThemeScope::of(this);
    const StyledText styled = text.isEmpty() ? plainText(u" ") : m_inline(text);
    cell->showText(StyledHtml::paragraph(styled, theme, cellFont(cell->row()).family(), theme.text, 0));
}

void TableGridView::startEditing(Cell cell)
{
    if (m_editing)
        commit(*m_editing);
    TableGridCell *target = cellAt(cell);
    if (!target)
        return;
    m_draft = m_shown[cell.row][cell.column];
    m_editing = cell;
    refreshCell(target);
    // The field exists now, but takes focus on the next turn, once it is laid out and shown.
    QTimer::singleShot(0, this, [this, cell] {
        if (m_editing != cell)
            return;
        if (TableGridCell *open = cellAt(cell); open && open->editor()) {
            open->editor()->setFocus(Qt::MouseFocusReason);
            open->editor()->moveCursor(QTextCursor::End);
        }
    });
}

void TableGridView::commit(Cell cell)
{
    if (m_editing != cell)
        return;
    const QString typed = m_draft;
    m_editing.reset();
    if (TableGridCell *shown = cellAt(cell))
        refreshCell(shown);
    if (const auto changed = TableGrid::committing(m_rows, cell.row, cell.column, typed))
        report(*changed);
}

QList<QAction *> TableGridView::menuActions(Cell cell, QObject *parent)
{
    QList<QAction *> actions;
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
    add(deleteTableText, [] { return Rows(); });
    return actions;
}

void TableGridView::addRow()
{
    report(TableGrid::addingRow(rowsWithDraft()));
}

void TableGridView::addColumn()
{
    report(TableGrid::addingColumn(rowsWithDraft()));
}

void TableGridView::fitScrollHeight()
{
    // The scroll view is as tall as the grid, plus its bar when the grid is wider than the view.
    const bool scrolls = m_grid->width() > m_scroll->width();
    const int bar = scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0;
    m_scroll->setFixedHeight(m_grid->height() + bar);
}

bool TableGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        fitScrollHeight();
    return QWidget::eventFilter(watched, event);
}

void TableGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitScrollHeight();
}

void TableGridView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Shown cells carry their colours in their text; a new theme redraws them.
    if (event->type() == QEvent::PaletteChange)
        for (TableGridCell *cell : std::as_const(m_cells))
            if (!cell->isEditing())
                refreshCell(cell);
}
