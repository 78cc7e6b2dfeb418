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

} // namespace NoteLines
