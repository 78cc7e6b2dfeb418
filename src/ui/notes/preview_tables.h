#pragma once

#include "core/notes/note_font_settings.h"
#include "core/notes/preview_blocks.h"
#include "core/notes/table_format.h"

#include <QHash>
#include <QObject>

class BlockColumn;
class QWidget;
class TableGridView;

// The grids of a preview's tables, edited in place, by the table's place among the note's tables.
// Each grid sits in a frame made for the column; a grid outlives its frame, so that a redraw, or a
// change of the text around a table, shows the same table in the same grid and the cell being
// edited stays open.
//
// A change runs as in PreviewBlockViews, without a return to the event loop in between: spare() the
// grids of the tables taken out (they wait, hidden, in the owner), frame() the table blocks as they
// come near the screen (each takes the spared grid of its table first), then endRun(), which
// disposes of the grids not taken and, when tables moved, finds each grid's table again in the
// column. A table whose rows changed where it stands takes them in place through showRows().
//
// rowsEdited comes once for each edit made in a grid, with the table's place and all its rows,
// while the grid's handler runs; linkActivated for a link tapped in a cell. Main thread.
class PreviewTables : public QObject
{
    Q_OBJECT

public:
    // Spared grids wait in `owner`, which must outlive the tables.
    explicit PreviewTables(QWidget *owner);

    // The fonts of the grids framed from now on.
    void setFonts(const NoteFontSettings &fonts) { m_fonts = fonts; }

    // Shows `rows` in the grid of `table`, where it stands; false when no grid shows that table.
    bool showRows(qsizetype table, const TableFormat::Rows &rows);
    // Keeps the grid of `table`, or every grid, to show its table again until endRun().
    void spare(qsizetype table);
    void spareAll();
    bool hasSpares() const { return !m_spares.isEmpty(); }
    // The frame of table block `block`, a child of `parent`, holding the grid of its table: a spared
    // one or a new one.
    QWidget *frame(const PreviewBlocks::Block &block, QWidget *parent);
    // The spared grids no block took go; when `moved`, each grid is found again by the table its
    // frame in `column` shows among `blocks`.
    void endRun(bool moved, const QList<PreviewBlocks::Block> &blocks, const BlockColumn &column);

Q_SIGNALS:
    void rowsEdited(qsizetype table, const TableFormat::Rows &rows);
    void linkActivated(const QString &url);

private:
    QWidget *m_owner;
    NoteFontSettings m_fonts;
    QHash<qsizetype, TableGridView *> m_grids; // children of their frames, by table
    QHash<qsizetype, TableGridView *> m_spares; // children of m_owner, by table, during a run
};
