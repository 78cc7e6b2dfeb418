#pragma once

#include "core/notes/note_lines.h"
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
    int indent = 0; // bullet, check: leading white-space characters divided by 2
    QString number; // numbered: the digits with their dot, as written
    qsizetype table = 0; // table: its position among TableFormat::blocks of the content
    TableFormat::Rows rows;
    bool operator==(const Block &) const = default;
};

QList<Block> read(QStringView content);

// Reads one text after another (a note as it is edited) and gives what read() gives for each.
// After the first, only the lines an edit touched are read again, from the last line before them
// where the reading starts afresh (no fence, table or run of blank lines open) to the first such
// line after them; the blocks around come from the last reading. An edit that leaves table lines
// inside a table reads only those lines: the table's other rows are kept as they were read.
class Reader
{
public:
    // What the last read() changed: the blocks from `at` that it took out (as they were), and how
    // many it put in their place. Every block after them is the one that stood after the removed
    // ones, its line (check) or table number (table) moved with the text.
    struct Change
    {
        qsizetype at = 0;
        QList<Block> removed;
        qsizetype added = 0;
    };

    // The blocks of `content`; the list is updated in place while no copy of it is held.
    const QList<Block> &read(const QString &content);
    const QList<Block> &blocks() const { return m_blocks; }
    const Change &lastChange() const { return m_change; }
    // How many lines the last read() read (for measurements).
    qsizetype linesRead() const { return m_linesRead; }

    // Where line `line` starts; whether the reading starts afresh there; the blocks and tables read
    // before it; the table lines (outside fences) running up to it, and how many of those are rows
    // rather than separators. One per line, and one more for the end of the text.
    struct Boundary
    {
        qsizetype start = 0;
        bool fresh = true;
        qsizetype blocks = 0;
        qsizetype tables = 0;
        qsizetype runLines = 0;
        qsizetype runRows = 0;
    };

private:
    // Follows an edit that replaced table lines with table lines inside one table, the line above
    // them one of its own: the changed rows are read, the others kept. False, having done nothing,
    // for any other edit.
    bool followTableEdit(const QString &content, const NoteLines::Change &change);

    QString m_content;
    bool m_read = false;
    QList<Block> m_blocks;
    QList<Boundary> m_boundaries;
    Change m_change;
    qsizetype m_linesRead = 0;
};

} // namespace PreviewBlocks
