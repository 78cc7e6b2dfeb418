#include "core/notes/table_grid.h"

#include <algorithm>

namespace TableGrid {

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
    if (shown[row][column] == cellText(typed))
        return std::nullopt;
    return settingCell(rows, row, column, typed);
}

} // namespace TableGrid
