/*
 * Keeps table grids alive while their frames are remade: spare() lifts a grid and its open draft
 * out of the old frame, frame() seats it in a new one, and endRun() disposes of grids nobody took.
 * Grids are keyed by table place, so reports made during a run wait until the places are settled.
 * The signals go out last, when the state of the run has been cleared.
 */
#include "ui/notes/preview_tables.h"

#include "core/notes/alike_ends.h"
#include "core/notes/preview_inline.h"
#include "core/notes/table_grid.h"
#include "ui/notes/block_column.h"

#include <QVBoxLayout>
#include <algorithm>

using PreviewBlocks::Block;

namespace {

void dispose(QWidget *grid)
{
    grid->hide();
    grid->deleteLater();
}

// The rows with the draft typed in them, when it changed its cell.
std::optional<TableFormat::Rows> typedInto(const TableGridView::Draft &draft, const TableFormat::Rows &rows)
{
    // The test uses the rows the draft was typed in, not the current ones, which may have changed
    // since.
    if (!TableGrid::committing(draft.rows, draft.cell.row, draft.cell.column, draft.text))
        return std::nullopt;
    return TableGrid::keepingDraft(draft.rows, rows, {draft.cell.row, draft.cell.column}, draft.text);
}

} // namespace

PreviewTables::PreviewTables(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{ }

void PreviewTables::beginRun()
{
    m_running = true;
}

bool PreviewTables::showRows(qsizetype table, const TableFormat::Rows &rows)
{
    TableGridView *grid = m_grids.value(table);
    if (!grid)
        return false;
    grid->setRows(rows);
    return true;
}

void PreviewTables::spare(const QList<Block> &removed, const QList<Block> &added)
{
    // Tables are paired by equal rows, since places shift when text around them changes.
    const AlikeEnds ends = alikeEnds(removed.size(), added.size(),
        [&](qsizetype b, qsizetype a) { return removed[b].rows == added[a].rows; });
    for (qsizetype i = 0; i < removed.size(); ++i) {
        TableGridView *grid = m_grids.take(removed[i].table);
        if (!grid)
            continue;
        // The draft goes with the grid, which its frame no longer holds: the field's losing focus
        // must not report rows under a place the table may have left.
        Spare spare{grid, grid->draft(), {}};
        grid->discardDraft();
        // A frame deletes its children when it goes, so the grid moves to the owner first.
        grid->setParent(m_owner);
        if (const std::optional<qsizetype> to = ends.follow(i)) {
            spare.rows = added[*to].rows;
            // Filed under the new place: a grid of table 1 that now stands for table 2 waits under
            // 2, where frame() looks.
            m_spares.insert(added[*to].table, spare);
            continue;
        }
        dispose(grid);
        if (spare.draft) {
            // No table is left to merge into, hence the empty rows; a draft that changed nothing
            // puts no table back.
            if (const auto rows = typedInto(*spare.draft, {}))
                m_lost.append({removed[i].table, *rows});
        }
    }
}

QWidget *PreviewTables::frame(const Block &block, QWidget *parent)
{
    // Taking the entry out leaves endRun() only the spares that no block claimed.
    const std::optional<Spare> spare
        = m_spares.contains(block.table) ? std::optional<Spare>(m_spares.take(block.table)) : std::nullopt;
    TableGridView *grid = spare ? spare->grid : nullptr;
    if (!grid) {
        grid = new TableGridView(false, m_owner);
        grid->setInline(PreviewInline::styled);
        connect(grid, &TableGridView::linkActivated, this, &PreviewTables::linkActivated);
        connect(grid, &TableGridView::rowsChanged, this,
            [this, grid](const TableFormat::Rows &rows) { report(grid, rows); });
    }
    grid->setFonts(m_fonts);
    grid->setRows(block.rows);
    auto *frame = new QWidget(parent);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(grid);
    // Qt hides a widget when its parent changes, so a moved grid must be shown again.
    grid->show();
    m_grids.insert(block.table, grid);
    // The cell reopens last, once the grid holds the block's rows and is registered under its
    // table.
    if (spare && spare->draft)
        grid->resumeDraft(*spare->draft);
    return frame;
}

void PreviewTables::endRun(bool moved, const QList<Block> &blocks, const BlockColumn &column)
{
    m_running = false;
    QList<std::pair<qsizetype, TableFormat::Rows>> written;
    for (auto spare = m_spares.cbegin(); spare != m_spares.cend(); ++spare) {
        dispose(spare->grid);
        if (spare->draft) {
            if (const auto rows = typedInto(*spare->draft, spare->rows))
                written.append({spare.key(), *rows});
        }
    }
    m_spares.clear();
    if (moved) {
        // Places are stale after a move, so the map is rebuilt from the column; blocks without a
        // view yet have no grid to enter.
        m_grids.clear();
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            if (blocks[i].kind == Block::Kind::table && column.widget(i))
                m_grids.insert(blocks[i].table, column.widget(i)->findChild<TableGridView *>());
        }
    }
    // Places are looked up only now, after the rebuild, so an edit is told under the table's new
    // place; a grid no longer in the map gives -1.
    for (const auto &[grid, rows] : std::exchange(m_reported, {}))
        written.append({m_grids.key(grid, -1), rows});
    auto lost = std::exchange(m_lost, {});
    // Edits go before lost tables, because putting a table back shifts the places of those after
    // it.
    for (const auto &[table, rows] : written)
        Q_EMIT rowsEdited(table, rows);
    // Put back from the first, so that each goes to the place it had among those put back before.
    std::sort(lost.begin(), lost.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[table, rows] : lost)
        Q_EMIT tableLost(table, rows);
}

void PreviewTables::commitDrafts()
{
    for (TableGridView *grid : std::as_const(m_grids))
        grid->commitDraft();
}

void PreviewTables::report(TableGridView *grid, const TableFormat::Rows &rows)
{
    if (m_running)
        m_reported.append({grid, rows});
    else
        Q_EMIT rowsEdited(m_grids.key(grid, -1), rows);
}
