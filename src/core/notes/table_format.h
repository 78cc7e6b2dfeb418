#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The one definition of pipe tables inside note text: which lines are table lines, how a row splits
// into cells, where the tables of a note are (fenced code excluded), and how rows are written back
// aligned by display width. Pure and total.
namespace TableFormat {

using Rows = QList<QStringList>;

// One table found in a text.
struct Block
{
    qsizetype firstLine = 0; // 0-based lines of the whole text, both included
    qsizetype lastLine = 0;
    Rows rows; // separator lines left out, "\|" read as "|"
    bool operator==(const Block &) const = default;
};

// Trimmed, begins with "```": opens or closes a fenced block, inside which no line is a table's.
bool opensFence(QStringView line);
// Trimmed, at least two characters, begins and ends with "|".
bool isTableLine(QStringView line);
// A table line made only of "|", "-", ":" and spaces, with at least one "-".
bool isSeparator(QStringView line);
// The cells of one row, trimmed, escapes resolved; never empty.
QStringList cells(QStringView line);
// The rows of a table's lines, separator lines dropped.
Rows parse(const QList<QStringView> &lines);
// The tables of a text in text order.
QList<Block> blocks(QStringView text);
// The index in blocks(text) of the table holding the line of `offset` (UTF-16 units, clamped).
std::optional<qsizetype> tableIndex(qsizetype offset, QStringView text);
// The text with table `table` rendered anew from `rows`, or removed when no row has a cell; the text
// unchanged for an index that names no table.
QString replacing(qsizetype table, const Rows &rows, QStringView text);
// The text with a table of `rows` put in as table `table`, a blank line apart from what follows: on
// the lines before the table that has that place now, or after the last line when fewer tables
// stand. The text unchanged for rows without a cell.
QString inserting(qsizetype table, const Rows &rows, QStringView text);
// The text with `rows`, edited apart from it (in the table sheet) from `loaded`, the rows of table
// `table` then, written back where that table stands now: over table `table` while it holds
// `loaded`, else over the table nearest to that place that holds them (tables were put in or taken
// out meanwhile), else, the table changed or gone meanwhile, put in at place `table` beside what
// changed, so that neither the change nor the edit is lost. None when `rows` are `loaded`.
std::optional<QString> writingBack(qsizetype table, const Rows &loaded, const Rows &rows, QStringView text);
// The aligned table text: header row, separator, data rows, no final line feed.
QString render(const Rows &rows);
// The table of pasted tab-separated text, or none when some line has no tab.
std::optional<QString> fromTSV(QStringView text);
// Columns the text takes in a monospaced face: 2 for Hangul, CJK, fullwidth forms and pictographs, 0
// for combining marks, zero-width space and variation selectors, 1 otherwise; per code point.
qsizetype displayWidth(QStringView text);

} // namespace TableFormat
