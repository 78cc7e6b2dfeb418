/*
 * Edits and compares tables held as lists of rows, working on copies and leaving the input
 * untouched. Plain edits square the rows up first, then clamp or ignore places outside the table.
 * following and keepingDraft both have matchingTables pair the rows and columns of two versions,
 * then carry a cell's place, or the text typed into it, from the older to the newer.
 */
#include "core/notes/table_grid.h"

#include "core/notes/alike_ends.h"

#include <algorithm>

namespace TableGrid {

namespace {

// How the columns and then the rows of `before` became those of `after`, both squared up. Columns
// compare whole while the rows stay as many, else by the header row; rows compare by the cells of
// the columns alike at both ends, or whole while the columns stay as many.
std::pair<AlikeEnds, AlikeEnds> matchingTables(const Rows &before, const Rows &after)
{
    // Rows pair up by number only while their count is the same; otherwise the header row alone
    // decides whether columns match, and an emptied `after` leaves nothing to compare. `before`
    // must hold at least one row, which both callers ensure by checking `at.row`.
    const qsizetype rows
        = before.size() == after.size() ? before.size() : std::min<qsizetype>(1, after.size());
    const qsizetype beforeColumns = columns(before);
    const qsizetype afterColumns = columns(after);
    AlikeEnds columnEnds{beforeColumns, 0, 0, 0};
    if (beforeColumns != afterColumns) {
        columnEnds = alikeEnds(beforeColumns, afterColumns, [&](qsizetype b, qsizetype a) {
            for (qsizetype r = 0; r < rows; ++r) {
                if (before[r][b] != after[r][a])
                    return false;
            }
            return true;
        });
    }
    // A column without a counterpart is left out, so a row still matches after a column was added:
    // A, B against A, X, B compares only A and B.
    const AlikeEnds rowEnds = alikeEnds(before.size(), after.size(), [&](qsizetype b, qsizetype a) {
        for (qsizetype c = 0; c < afterColumns; ++c) {
            const std::optional<qsizetype> from = columnEnds.alikeBefore(c);
            if (from && before[b][*from] != after[a][c])
                return false;
        }
        return true;
    });
    return {columnEnds, rowEnds};
}

} // namespace

qsizetype columns(const Rows &rows)
{
    qsizetype widest = 1;
    for (const QStringList &row : rows)
        widest = std::max(widest, row.size());
    return widest;
}

Rows normalized(const Rows &rows)
{
    const qsizetype width = columns(rows);
    Rows result = rows;
    for (QStringList &row : result) {
        while (row.size() < width)
            row.append(QString());
    }
    return result;
}

Rows addingRow(const Rows &rows)
{
    return insertingRow(rows, rows.size());
}

Rows addingColumn(const Rows &rows)
{
    return insertingColumn(rows, columns(rows));
}

Rows insertingRow(const Rows &rows, qsizetype at)
{
    Rows result = normalized(rows);
    result.insert(std::clamp<qsizetype>(at, 0, result.size()), QStringList(columns(rows), QString()));
    return result;
}

Rows insertingColumn(const Rows &rows, qsizetype at)
{
    Rows result = normalized(rows);
    for (QStringList &row : result)
        row.insert(std::clamp<qsizetype>(at, 0, row.size()), QString());
    return result;
}

Rows removingRow(const Rows &rows, qsizetype row)
{
    Rows result = normalized(rows);
    if (result.size() > 1 && row >= 0 && row < result.size())
        result.removeAt(row);
    return result;
}

Rows removingColumn(const Rows &rows, qsizetype column)
{
    Rows result = normalized(rows);
    if (columns(rows) < 2 || column < 0 || column >= columns(rows))
        return result;
    for (QStringList &row : result)
        row.removeAt(column);
    return result;
}

QString cellText(QStringView typed)
{
    return typed.toString().replace(u'\n', u' ');
}

Rows settingCell(const Rows &rows, qsizetype row, qsizetype column, QStringView typed)
{
    Rows result = normalized(rows);
    if (row >= 0 && row < result.size() && column >= 0 && column < result[row].size())
        result[row][column] = cellText(typed);
    return result;
}

std::optional<Rows> committing(const Rows &rows, qsizetype row, qsizetype column, QStringView typed)
{
    const Rows shown = normalized(rows);
    if (row < 0 || row >= shown.size() || column < 0 || column >= shown[row].size())
        return std::nullopt;
    // Compared with the squared-up cell: for rows {a, b} and {c}, closing cell (1, 1) with nothing
    // typed reports none, though the second row has no such cell yet.
    if (shown[row][column] == cellText(typed))
        return std::nullopt;
    return settingCell(rows, row, column, typed);
}

std::optional<Place> following(const Rows &before, const Rows &after, Place at)
{
    const Rows from = normalized(before);
    if (at.row < 0 || at.row >= from.size() || at.column < 0 || at.column >= columns(from))
        return std::nullopt;
    const auto [columnEnds, rowEnds] = matchingTables(from, normalized(after));
    const std::optional<qsizetype> row = rowEnds.follow(at.row);
    const std::optional<qsizetype> column = columnEnds.follow(at.column);
    if (!row || !column)
        return std::nullopt;
    return Place{*row, *column};
}

Rows keepingDraft(const Rows &before, const Rows &after, Place at, QStringView typed)
{
    const Rows from = normalized(before);
    Rows result = normalized(after);
    if (at.row < 0 || at.row >= from.size() || at.column < 0 || at.column >= columns(from))
        return result;
    // A table emptied comes back whole.
    if (result.isEmpty())
        return settingCell(from, at.row, at.column, typed);
    // Both pairings number rows and columns as they stood in `after`, so the column is filled in
    // below before a row is inserted, which would shift the row numbers.
    const auto [columnEnds, rowEnds] = matchingTables(from, result);
    // The column first, filled in the rows that are still there; then the row, whose cells come
    // from their columns before, the column put back among them.
    std::optional<qsizetype> column = columnEnds.follow(at.column);
    const bool columnBack = !column;
    // Say A B, 1 2, 3 4 became A, 1, 3 while x was typed over the 2: the second column returns
    // with B, 2, 4, and the last step turns the 2 into x.
    if (columnBack) {
        column = columnEnds.back();
        result = insertingColumn(result, *column);
        for (qsizetype r = 0; r < from.size(); ++r) {
            if (const std::optional<qsizetype> to = rowEnds.follow(r))
                result[*to][*column] = from[r][at.column];
        }
    }
    std::optional<qsizetype> row = rowEnds.follow(at.row);
    if (!row) {
        row = rowEnds.back();
        result = insertingRow(result, *row);
        for (qsizetype c = 0; c < from[at.row].size(); ++c) {
            std::optional<qsizetype> to = c == at.column ? column : columnEnds.follow(c);
            // The pairing does not count the column just put back, so columns at or after it move
            // one on: when B of A, B, C returns at 1, C goes from 1 to 2.
            if (to && c != at.column && columnBack && *to >= *column)
                ++*to;
            if (to && *to < result[*row].size())
                result[*row][*to] = from[at.row][c];
        }
    }
    // The typed text goes in last because the steps above may have put the old text back into this
    // very cell.
    return settingCell(result, *row, *column, typed);
}

} // namespace TableGrid
