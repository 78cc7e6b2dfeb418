#include "ui/notes/preview_tables.h"

#include "core/notes/preview_inline.h"
#include "ui/notes/block_column.h"
#include "ui/notes/table_grid_view.h"

#include <QVBoxLayout>

using PreviewBlocks::Block;

PreviewTables::PreviewTables(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{ }

bool PreviewTables::showRows(qsizetype table, const TableFormat::Rows &rows)
{
    TableGridView *grid = m_grids.value(table);
    if (!grid)
        return false;
    grid->setRows(rows);
    return true;
}

void PreviewTables::spare(qsizetype table)
{
    if (TableGridView *grid = m_grids.value(table)) {
        // Its frame goes: the grid waits in the owner.
        grid->setParent(m_owner);
        m_spares.insert(table, grid);
    }
}

void PreviewTables::spareAll()
{
    for (auto grid = m_grids.cbegin(); grid != m_grids.cend(); ++grid)
        spare(grid.key());
}

QWidget *PreviewTables::frame(const Block &block, QWidget *parent)
{
    TableGridView *grid = m_spares.take(block.table);
    if (!grid) {
        grid = new TableGridView(false, m_owner);
        grid->setInline(PreviewInline::styled);
        connect(grid, &TableGridView::linkActivated, this, &PreviewTables::linkActivated);
        connect(grid, &TableGridView::rowsChanged, this,
            [this, grid](const TableFormat::Rows &rows) { Q_EMIT rowsEdited(m_grids.key(grid, -1), rows); });
    }
    grid->setFonts(m_fonts);
    grid->setRows(block.rows);
    auto *frame = new QWidget(parent);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(grid);
    grid->show();
    m_grids.insert(block.table, grid);
    return frame;
}

void PreviewTables::endRun(bool moved, const QList<Block> &blocks, const BlockColumn &column)
{
    for (TableGridView *grid : std::as_const(m_spares)) {
        grid->hide();
        grid->deleteLater();
    }
    m_spares.clear();
    if (!moved)
        return;
    m_grids.clear();
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (blocks[i].kind == Block::Kind::table && column.widget(i))
            m_grids.insert(blocks[i].table, column.widget(i)->findChild<TableGridView *>());
    }
}
