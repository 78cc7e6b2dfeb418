#pragma once

#include "core/notes/table_format.h"

#include <optional>

// The edits of the table grid, on rows as the grid shows them: every edit starts from the rows
// squared up (`normalized`), so the first change of a ragged table reports all rows padded. Row 0 is
// the header; inserting or removing there changes which row heads the table. Pure and total.
namespace TableGrid {

using Rows = TableFormat::Rows;

// The length of the longest row, at least 1.
qsizetype columns(const Rows &rows);
// Every row padded at its end with empty cells to `columns`.
Rows normalized(const Rows &rows);

// A row of empty cells at the end.
Rows addingRow(const Rows &rows);
// An empty cell at the end of every row.
Rows addingColumn(const Rows &rows);
// A row of empty cells placed before row `at` (0 to the row count).
Rows insertingRow(const Rows &rows, qsizetype at);
// An empty cell placed before column `at` (0 to `columns`) in every row.
Rows insertingColumn(const Rows &rows, qsizetype at);
// Row `row` removed, unless it is the only row.
Rows removingRow(const Rows &rows, qsizetype row);
// Column `column` removed from every row, unless there is only one column.
Rows removingColumn(const Rows &rows, qsizetype column);

// A cell's text as a cell holds it: a table row is one line, so line feeds become spaces.
QString cellText(QStringView typed);
// The rows with one cell set to `cellText(typed)`; the rows unchanged for a cell outside them.
Rows settingCell(const Rows &rows, qsizetype row, qsizetype column, QStringView typed);
// What closing an edited cell reports: the rows with the cell set, or none when the cell lies
// outside the rows or its text did not change.
std::optional<Rows> committing(const Rows &rows, qsizetype row, qsizetype column, QStringView typed);

// A cell's row and column.
struct Place
{
    qsizetype row = 0;
    qsizetype column = 0;
    bool operator==(const Place &) const = default;
};

// Where the cell at `at` in `before` stands in `after`, when a change made elsewhere (a sync, the
// table sheet) turned the one table into the other: the rows and columns alike at both ends keep
// their cells, and one in the changed run between them keeps its place in the run while the run
// still reaches it (a row rewritten). None when the change took its row or its column out, or when
// `at` lies outside `before`.
std::optional<Place> following(const Rows &before, const Rows &after, Place at);
// `after` with `typed` in the cell at `at` in `before`: where following() finds it, or else in its
// row or column put back where the change took it out, holding what it held in the cells that are
// still there. So text typed into a cell outlives any change made meanwhile; `after` squared up when
// `at` lies outside `before`.
Rows keepingDraft(const Rows &before, const Rows &after, Place at, QStringView typed);

} // namespace TableGrid
