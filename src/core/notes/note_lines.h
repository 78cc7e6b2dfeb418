#pragma once

#include <QList>
#include <QStringView>

// The one line model of note text. Lines are the pieces between line feeds, empty ones included, so a
// text with k breaks has k + 1 lines. A carriage return followed by a line feed is a single character
// that is not a line feed: it never separates lines, and every count of lines agrees on that.
namespace NoteLines {

// True when the unit at `index` is a line feed that separates two lines.
bool isBreak(QStringView text, qsizetype index);

// The lines of the text, numbered from 0; the views point into `text`.
QList<QStringView> split(QStringView text);

// The 0-based line that holds `offset` (clamped to 0..length): the number of breaks before it.
qsizetype lineNumber(QStringView text, qsizetype offset);

// Start of the line that holds `offset` (clamped), in UTF-16 units.
qsizetype lineStart(QStringView text, qsizetype offset);

// End of the line that holds `offset` (clamped), before its break if it has one.
qsizetype lineEnd(QStringView text, qsizetype offset);

// The lines an edit touched: lines [firstLine, firstLine + beforeCount) of the text before it became
// lines [firstLine, firstLine + afterCount) of the text after it. Every other line is the same text
// in both; those after the change moved by afterCount - beforeCount. The changed lines start at
// `start` in both texts and end (before their break) at `beforeEnd` and `afterEnd`. Equal texts
// give one line, the line of their end, as changed.
struct Change
{
    qsizetype firstLine = 0;
    qsizetype beforeCount = 1;
    qsizetype afterCount = 1;
    qsizetype start = 0;
    qsizetype beforeEnd = 0;
    qsizetype afterEnd = 0;
    bool operator==(const Change &) const = default;
};
Change changedLines(QStringView before, QStringView after);

} // namespace NoteLines
