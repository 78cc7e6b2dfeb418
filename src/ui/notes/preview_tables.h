#pragma once

#include "core/notes/note_font_settings.h"
#include "core/notes/preview_blocks.h"
#include "core/notes/table_format.h"
#include "ui/notes/table_grid_view.h"

#include <QHash>
#include <QObject>
#include <optional>

class BlockColumn;
class QWidget;

// The grids of a preview's tables, edited in place, by the table's place among the note's tables.
// Each grid sits in a frame made for the column; a grid outlives its frame, so that a redraw, or a
// change of the text around a table, shows the same table in the same grid, and a cell being typed
// in stays open with what was typed, wherever its table went.
//
// A change of the note runs from beginRun() to endRun(), without a return to the event loop in
// between: showRows() a table whose rows changed where it stands, or spare() the grids of the tables
// taken out, each with the draft of its open cell, then frame() the table blocks as they come near
// the screen (each takes the spared grid of the table it became, which opens its cell again), then
// endRun(), which disposes of the grids not taken and, when tables moved, finds each grid's table
// again in the column. No draft is dropped on the way: what a grid reports during a run, and the
// drafts of grids not shown again, are told at endRun().
//
// rowsEdited comes once for each edit made in a grid, with the table's place and all its rows: at
// once while no run goes on (within the grid's handler), else at endRun(). tableLost comes at
// endRun() for a table that the change took out while one of its cells held a draft. linkActivated
// comes for a link tapped in a cell. Main thread.
class PreviewTables : public QObject
{
    Q_OBJECT

public:
    // Spared grids wait in `owner`, which must outlive the tables.
    explicit PreviewTables(QWidget *owner);

    // The fonts of the grids framed from now on.
    void setFonts(const NoteFontSettings &fonts) { m_fonts = fonts; }

    void beginRun();
    // Shows `rows` in the grid of `table`, where it stands; false when no grid shows that table.
    bool showRows(qsizetype table, const TableFormat::Rows &rows);
    // Keeps the grids of `removed` (table blocks as they stood, in order) to show the tables among
    // `added` (table blocks as they stand now, in order): a grid goes to the table alike at either
    // end of the run by its rows, else to the one at its place in the run. Grids left without a
    // table go, their drafts kept for endRun().
    void spare(const QList<PreviewBlocks::Block> &removed, const QList<PreviewBlocks::Block> &added);
    bool hasSpares() const { return !m_spares.isEmpty(); }
    // The frame of table block `block`, a child of `parent`, holding the grid of its table: a spared
    // one or a new one.
    QWidget *frame(const PreviewBlocks::Block &block, QWidget *parent);
    // Ends the run: the spared grids no block took go, their drafts written into their tables;
    // when `moved`, each grid is found again by the table its frame in `column` shows among
    // `blocks`. Then come the reports held back.
    void endRun(bool moved, const QList<PreviewBlocks::Block> &blocks, const BlockColumn &column);
    // Closes every open cell, reporting what was typed there: before the grids show another note.
    void commitDrafts();

Q_SIGNALS:
    void rowsEdited(qsizetype table, const TableFormat::Rows &rows);
    // `rows`, a draft in one of their cells, are to be put back as table `table`.
    void tableLost(qsizetype table, const TableFormat::Rows &rows);
    void linkActivated(const QString &url);

private:
    struct Spare
    {
        TableGridView *grid = nullptr; // a child of m_owner
        std::optional<TableGridView::Draft> draft;
        TableFormat::Rows rows; // of the table it stands for now
    };

    void report(TableGridView *grid, const TableFormat::Rows &rows);

    QWidget *m_owner;
    NoteFontSettings m_fonts;
    QHash<qsizetype, TableGridView *> m_grids; // children of their frames, by table
    QHash<qsizetype, Spare> m_spares; // during a run, by the table they stand for now
    bool m_running = false;
    // Held back during a run: the rows a grid reported, and the tables to put back.
    QList<std::pair<TableGridView *, TableFormat::Rows>> m_reported;
    QList<std::pair<qsizetype, TableFormat::Rows>> m_lost;
};
