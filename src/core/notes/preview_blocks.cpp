#include "core/notes/preview_blocks.h"

#include "core/notes/note_lines.h"
#include "core/notes/note_text.h"
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace PreviewBlocks {
namespace {

using Kind = Block::Kind;

const TextPattern &bulletPattern()
{
    static const TextPattern pattern(uR"((\s*)[-*]\s+(.+))");
    return pattern;
}

const TextPattern &numberedPattern()
{
    static const TextPattern pattern(uR"(\s*(\d+\.)\s+(.+))");
    return pattern;
}

const TextPattern &quotePattern()
{
    static const TextPattern pattern(uR"(>\s?(.*))");
    return pattern;
}

Block lineBlock(QStringView line, qsizetype number)
{
    Block block;
    if (const auto m = NoteText::headingPattern().matchWhole(line)) {
        block.kind = Kind::heading;
        block.level = int(m->end(1) - m->start(1));
        block.text = m->captured(line, 2).toString();
    } else if (const auto m = NoteText::checklistPattern().matchWhole(line)) {
        block.kind = Kind::check;
        block.line = number;
        block.done = m->captured(line, 1) != u" ";
        block.source = line.toString();
        block.text = m->captured(line, 2).toString();
    } else if (const auto m = bulletPattern().matchWhole(line)) {
        block.kind = Kind::bullet;
        // Count characters, not UTF-16 units: every white-space character is one, a tab included.
        block.indent = int(m->captured(line, 1).toUcs4().size() / 2);
        block.text = m->captured(line, 2).toString();
    } else if (const auto m = numberedPattern().matchWhole(line)) {
        block.kind = Kind::numbered;
        block.number = m->captured(line, 1).toString();
        block.text = m->captured(line, 2).toString();
    } else if (const auto m = quotePattern().matchWhole(line)) {
        block.kind = Kind::quote;
        block.text = m->captured(line, 1).toString();
    } else {
        block.kind = Kind::paragraph;
        block.text = line.toString();
    }
    return block;
}

} // namespace

QList<Block> read(QStringView content)
{
    const QList<TableFormat::Block> tables = TableFormat::blocks(content);
    const QList<QStringView> lines = NoteLines::split(content);
    QList<Block> result;
    std::optional<QStringList> code; // the lines of an open fenced block

    auto closeCode = [&] {
        Block block;
        block.kind = Kind::code;
        block.text = code->join(u'\n');
        result.append(block);
        code.reset();
    };

    qsizetype nextTable = 0; // tables come in line order, so one pass over them serves
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        while (nextTable < tables.size() && tables[nextTable].lastLine < i)
            ++nextTable;
        if (nextTable < tables.size() && tables[nextTable].firstLine <= i) {
            if (i == tables[nextTable].firstLine) {
                Block block;
                block.kind = Kind::table;
                block.table = nextTable;
                block.rows = tables[nextTable].rows;
                result.append(block);
            }
            continue;
        }
        if (line.startsWith(u"```")) {
            if (code)
                closeCode();
            else
                code.emplace();
            continue;
        }
        if (code) {
            code->append(line.toString());
            continue;
        }
        if (PlainText::trimmed(line).isEmpty()) {
            if (result.isEmpty() || result.back().kind != Kind::blank)
                result.append(Block{});
            continue;
        }
        result.append(lineBlock(line, i));
    }
    if (code)
        closeCode();
    return result;
}

} // namespace PreviewBlocks
