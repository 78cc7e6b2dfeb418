#pragma once

#include <QChar>
#include <QStringView>
#include <optional>

// The marks at the start of a markdown line that decide its block look, read by plain scans: the
// editor reads them for every line it styles, so a long note opens without running a regular
// expression per line. Blanks and digits are those of the text patterns ("\s" and "\d",
// TextPattern::isSpace and TextPattern::isDigit), so each reading gives what its pattern would.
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

// Whether the line may hold an emphasis by one "*" or "_": somewhere a marker stands at the
// start or after a unit that is neither "*" nor surely part of a word, before a unit that is
// neither "*", "_" nor a blank. A line for which this is false holds none (a bold's "**", a
// snake_case name); a line for which it is true is searched.
bool mayHoldEmphasis(QStringView line);

} // namespace MarkdownLineMarks
