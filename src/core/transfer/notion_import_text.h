#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class TextPattern;

// The pieces of a "Markdown & CSV" export as the import reads them: decoded text, CSV rows, dates,
// names without their 32-digit ids, and page bodies cleaned of the exporter's leftovers. Pure and
// total; callable from any thread. Trimming here removes the Unicode space separators and the tab,
// never a line break.
namespace NotionImport {

// UTF-8 with U+FFFD for undecodable bytes, one leading byte-order mark dropped, "\r\n" and a lone
// "\r" read as "\n" (LineEnds).
QString text(QByteArrayView data);

// The rows of a CSV text, each a list of untrimmed fields; the first row is the header. Quotes may
// open anywhere in a field; an unclosed one runs to the end of the text. A blank line is a row of
// one empty field; a final line break gives no extra row.
QList<QStringList> parseCSV(QStringView text);

struct ParsedDate
{
    QDateTime date; // local time; midnight unless `hasTime`
    bool hasTime = false;
    bool operator==(const ParsedDate &) const = default;
};

// The start of a date cell ("2024-03-05", "2024년 3월 5일 오후 2:30", "March 5, 2024 12:15 AM",
// "A → B" reads A), or none. Every form carries its year; there are no relative dates.
std::optional<ParsedDate> parseDate(QStringView cell);

// The first match of the pattern in the text: the texts of all its groups (group 0 the whole match,
// a group that took no part empty) and the UTF-16 offset just after the match.
struct Groups
{
    QStringList texts;
    qsizetype end = 0;
};
std::optional<Groups> groups(const TextPattern &pattern, QStringView text);

// The last non-empty piece of a "/"-separated path; empty when there is none.
QStringView lastComponent(QStringView path);

// The name with percent escapes decoded (kept as it is when they are not valid), a trailing blank
// and 32-digit hexadecimal id removed, and trimmed.
QString cleanName(QStringView name);

// A page's text as a note body: the "# " title line (and what stands before it) removed, with
// `stripProperties` also the leading "name: value" lines; images as "(그림: …)", links to pages and
// tables as wiki links, eight layout tags removed (their content stays), runs of blank lines cut to
// one, no line breaks at the start and no white space at the end.
QString pageBody(QStringView text, bool stripProperties);

} // namespace NotionImport
