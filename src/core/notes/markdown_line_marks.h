#pragma once

#include <QChar>
#include <QList>
#include <QStringView>
#include <optional>
#include <utility>

// The marks of a markdown line that decide its look (those at its start that make it a heading,
// a checklist item, a list item or a quote, and its emphases), read by plain scans: the editor
// reads them for every line it styles, so a long note opens without running a regular expression
// per line. Blanks, digits and word characters are those of the text patterns ("\s", "\d" and
// "\w" of TextPattern), so each reading gives what its pattern would.
namespace MarkdownLineMarks {

// A heading's marks, "#" one to three times and at least one blank (the pattern "(#{1,3})\s+"):
// the number of "#" and where the title after the blanks starts.
struct Heading
{
    qsizetype marks = 0;
    qsizetype end = 0;
    bool operator==(const Heading &) const = default;
};
std::optional<Heading> heading(QStringView line);

// A checklist box, "\s*[-*]\s+\[([ xX])\]\s?": what stands in the box and where the item's text
// starts.
struct Box
{
    QChar mark;
    qsizetype end = 0;
    bool operator==(const Box &) const = default;
};
std::optional<Box> checklistBox(QStringView line);

// Where the text of a list item starts after its marker, "\s*([-*+]|\d+[.)])\s+".
std::optional<qsizetype> listMarker(QStringView line);

// Where a quote's text starts after its ">" and one blank, ">\s?".
std::optional<qsizetype> quoteMarker(QStringView line);

// The emphases by one "*" or "_" of the line, left to right, as the pattern
// "(^|[^*\w])([*_])([^*_\s][^*_\n]*?)\2(?=[^*\w]|$)" finds them, each search going on where the
// last one ended: [start, end) of each, from its opening mark to past its closing one.
QList<std::pair<qsizetype, qsizetype>> emphases(QStringView line);

} // namespace MarkdownLineMarks
