#pragma once

#include "core/notes/table_format.h"

#include <QList>
#include <QString>
#include <QStringView>

// The preview's own line-based reading of a note for display: one block per shown element, in text
// order. Narrower than the editor's conventions: "-" and "*" bullets only, "1." numbering only,
// headings and quotes only at the start of a line. A line that fits no kind is a paragraph, so only
// fence lines and runs of blank lines are ever left out.
namespace PreviewBlocks {

struct Block
{
    enum class Kind { heading, check, bullet, numbered, quote, code, table, paragraph, blank };
    Kind kind = Kind::blank;
    // heading: the title; check, bullet, numbered, quote: the item text; code: the lines between
    // the fences joined with "\n"; paragraph: the line as written.
    QString text;
    int level = 0; // heading: the number of "#", 1 to 3
    qsizetype line = 0; // check: its 0-based line in the whole content
    bool done = false; // check: the box is ticked
    QString source; // check: the whole line as written, so a tap can tell it still stands
    int indent = 0; // bullet: leading white-space characters divided by 2
    QString number; // numbered: the digits with their dot, as written
    qsizetype table = 0; // table: its position among TableFormat::blocks of the content
    TableFormat::Rows rows;
    bool operator==(const Block &) const = default;
};

QList<Block> read(QStringView content);

} // namespace PreviewBlocks
