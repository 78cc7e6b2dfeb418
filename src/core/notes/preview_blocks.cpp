#include "core/notes/preview_blocks.h"

#include "core/notes/note_lines.h"
#include "core/notes/note_text.h"
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <algorithm>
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

// How deep a list item is nested: the white space before its marker ("-" or "*"), in characters
// rather than UTF-16 units (every white-space character is one, a tab included), two to a level.
int leadingLevel(QStringView line)
{
    qsizetype marker = 0;
    while (marker < line.size() && line[marker] != u'-' && line[marker] != u'*')
        ++marker;
    return int(line.first(marker).toUcs4().size() / 2);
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
        block.indent = leadingLevel(line);
        block.line = number;
        block.done = m->captured(line, 1) != u" ";
        block.source = line.toString();
        block.text = m->captured(line, 2).toString();
    } else if (const auto m = bulletPattern().matchWhole(line)) {
        block.kind = Kind::bullet;
        block.indent = leadingLevel(line);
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

// Reads `text`, whole lines from a place where the reading starts afresh, as read() reads them
// within the whole content: its lines numbered from `firstLine`, its tables from `firstTable`.
// Appends the blocks to `result` and, with `boundaries`, the boundary after each line, its start
// counted from `offset` and its blocks and tables counted within `text`.
void readLines(QStringView text, qsizetype offset, qsizetype firstLine, qsizetype firstTable,
    QList<Block> &result, QList<Reader::Boundary> *boundaries)
{
    const QList<TableFormat::Block> tables = TableFormat::blocks(text);
    const QList<QStringView> lines = NoteLines::split(text);
    const qsizetype blocksBefore = result.size();
    std::optional<QStringList> code; // the lines of an open fenced block
    bool tableFence = false; // inside a fence as tables see fences

    auto closeCode = [&] {
        Block block;
        block.kind = Kind::code;
        block.text = code->join(u'\n');
        result.append(block);
        code.reset();
    };

    qsizetype nextTable = 0; // tables come in line order, so one pass over them serves
    qsizetype tablesRead = 0;
    const auto readLine = [&](qsizetype i) {
        const QStringView line = lines[i];
        while (nextTable < tables.size() && tables[nextTable].lastLine < i)
            ++nextTable;
        if (nextTable < tables.size() && tables[nextTable].firstLine <= i) {
            if (i == tables[nextTable].firstLine) {
                Block block;
                block.kind = Kind::table;
                block.table = firstTable + nextTable;
                block.rows = tables[nextTable].rows;
                result.append(block);
                ++tablesRead;
            }
            return;
        }
        if (line.startsWith(u"```")) {
            if (code)
                closeCode();
            else
                code.emplace();
            return;
        }
        if (code) {
            code->append(line.toString());
            return;
        }
        if (PlainText::trimmed(line).isEmpty()) {
            if (result.size() == blocksBefore || result.back().kind != Kind::blank)
                result.append(Block{});
            return;
        }
        result.append(lineBlock(line, firstLine + i));
    };

    qsizetype runLines = 0; // table lines outside fences up to the current one
    qsizetype runRows = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        readLine(i);
        if (TableFormat::opensFence(lines[i])) {
            tableFence = !tableFence;
            runLines = runRows = 0;
        } else if (tableFence || !TableFormat::isTableLine(lines[i])) {
            runLines = runRows = 0;
        } else {
            ++runLines;
            runRows += TableFormat::isSeparator(lines[i]) ? 0 : 1;
        }
        if (!boundaries)
            continue;
        // Afresh: no fence open, no run of table lines that the next line may go on, and no blank
        // block that a blank next line would join.
        Reader::Boundary next;
        next.start = offset + (lines[i].data() - text.data()) + lines[i].size() + 1;
        next.fresh = !tableFence && !code && !TableFormat::isTableLine(lines[i])
            && (result.size() == blocksBefore || result.back().kind != Kind::blank);
        next.blocks = result.size() - blocksBefore;
        next.tables = tablesRead;
        next.runLines = runLines;
        next.runRows = runRows;
        boundaries->append(next);
    }
    if (code) {
        closeCode();
        if (boundaries)
            boundaries->last().blocks = result.size() - blocksBefore;
    }
}

} // namespace

QList<Block> read(QStringView content)
{
    QList<Block> result;
    readLines(content, 0, 0, 0, result, nullptr);
    return result;
}

const QList<Block> &Reader::read(const QString &content)
{
    if (m_read && content == m_content) {
        m_linesRead = 0;
        m_change = {};
        return m_blocks;
    }
    if (!m_read) {
        m_blocks.clear();
        m_boundaries = {Boundary{}};
        readLines(content, 0, 0, 0, m_blocks, &m_boundaries);
        m_linesRead = m_boundaries.size() - 1;
        m_content = content;
        m_read = true;
        m_change = {0, {}, m_blocks.size()};
        return m_blocks;
    }

    const NoteLines::Change change = NoteLines::changedLines(m_content, content);
    if (followTableEdit(content, change)) {
        m_content = content;
        return m_blocks;
    }
    // Old lines [first, end) become new lines [first, end + shift); both ends start afresh.
    const qsizetype oldLines = m_boundaries.size() - 1;
    const qsizetype shift = change.afterCount - change.beforeCount;
    const qsizetype grown = content.size() - m_content.size();
    qsizetype first = change.firstLine;
    while (!m_boundaries[first].fresh)
        --first;
    const Boundary from = m_boundaries[first];
    qsizetype end = change.firstLine + change.beforeCount;
    QList<Block> middle;
    QList<Boundary> after; // the boundaries after the lines read again
    for (;; ++end) {
        while (end < oldLines && !m_boundaries[end].fresh)
            ++end;
        const qsizetype stop = end == oldLines ? content.size() : m_boundaries[end].start + grown - 1;
        middle.clear();
        after.clear();
        readLines(QStringView(content).sliced(from.start, stop - from.start), from.start, first, from.tables,
            middle, &after);
        // Where the new lines end afresh too, every later line reads as it did.
        if (end == oldLines || after.last().fresh)
            break;
    }
    m_linesRead = after.size();

    const qsizetype blocksEnd = end == oldLines ? m_blocks.size() : m_boundaries[end].blocks;
    const qsizetype blockShift = from.blocks + middle.size() - blocksEnd;
    const qsizetype tableShift = from.tables + after.last().tables - m_boundaries[end].tables;
    // The blocks read again replace their old ones in place; those around stay where they are, so
    // a keystroke copies none of the note's other blocks.
    m_change = {from.blocks, m_blocks.mid(from.blocks, blocksEnd - from.blocks), middle.size()};
    const qsizetype kept = std::min(middle.size(), blocksEnd - from.blocks);
    std::move(middle.begin(), middle.begin() + kept, m_blocks.begin() + from.blocks);
    if (middle.size() > kept)
        m_blocks.insert(from.blocks + kept, middle.size() - kept, Block());
    else
        m_blocks.remove(from.blocks + kept, blocksEnd - from.blocks - kept);
    std::move(middle.begin() + kept, middle.end(), m_blocks.begin() + from.blocks + kept);
    if (shift != 0 || tableShift != 0) {
        for (auto block = m_blocks.begin() + from.blocks + middle.size(); block != m_blocks.end(); ++block) {
            if (block->kind == Kind::check)
                block->line += shift;
            else if (block->kind == Kind::table)
                block->table += tableShift;
        }
    }
    QList<Boundary> boundaries = m_boundaries.first(first + 1);
    boundaries.reserve(m_boundaries.size() + shift);
    for (Boundary boundary : std::as_const(after)) {
        boundary.blocks += from.blocks;
        boundary.tables += from.tables;
        boundaries.append(boundary);
    }
    for (qsizetype line = end + 1; line <= oldLines; ++line) {
        Boundary boundary = m_boundaries[line];
        boundary.start += grown;
        boundary.blocks += blockShift;
        boundary.tables += tableShift;
        boundaries.append(boundary);
    }
    m_boundaries = std::move(boundaries);
    m_content = content;
    return m_blocks;
}

bool Reader::followTableEdit(const QString &content, const NoteLines::Change &change)
{
    const Boundary &above = m_boundaries[change.firstLine];
    if (above.runLines == 0)
        return false;
    const QList<QStringView> oldLines
        = NoteLines::split(QStringView(m_content).sliced(change.start, change.beforeEnd - change.start));
    const QList<QStringView> newLines
        = NoteLines::split(QStringView(content).sliced(change.start, change.afterEnd - change.start));
    const auto tableLine = [](QStringView line) { return TableFormat::isTableLine(line); };
    if (!std::all_of(oldLines.begin(), oldLines.end(), tableLine)
        || !std::all_of(newLines.begin(), newLines.end(), tableLine))
        return false;
    // The line above is unchanged and so are the lines below, so the run keeps its ends and stays
    // the one table it was: its block is the last one read before the line above ended.
    const qsizetype at = above.blocks - 1;
    if (at < 0 || m_blocks[at].kind != Kind::table)
        return false;

    const qsizetype shift = newLines.size() - oldLines.size();
    const qsizetype grown = content.size() - m_content.size();
    const TableFormat::Rows rows = TableFormat::parse(newLines);
    const qsizetype oldRows = std::count_if(
        oldLines.begin(), oldLines.end(), [](QStringView line) { return !TableFormat::isSeparator(line); });
    const qsizetype rowShift = rows.size() - oldRows;

    m_change = {at, {m_blocks[at]}, 1};
    TableFormat::Rows &shown = m_blocks[at].rows;
    const qsizetype kept = std::min(oldRows, rows.size());
    std::copy(rows.begin(), rows.begin() + kept, shown.begin() + above.runRows);
    if (rows.size() > kept)
        shown.insert(above.runRows + kept, rows.size() - kept, QStringList());
    else
        shown.remove(above.runRows + kept, oldRows - kept);
    std::copy(rows.begin() + kept, rows.end(), shown.begin() + above.runRows + kept);
    if (shift != 0) {
        for (auto block = m_blocks.begin() + at + 1; block != m_blocks.end(); ++block) {
            if (block->kind == Kind::check)
                block->line += shift;
        }
    }

    // The boundaries after the changed lines, in place of the old ones.
    QList<Boundary> changed;
    Boundary next = above;
    for (const QStringView line : newLines) {
        next.start = change.start + (line.data() - newLines.first().data()) + line.size() + 1;
        next.fresh = false;
        ++next.runLines;
        next.runRows += TableFormat::isSeparator(line) ? 0 : 1;
        changed.append(next);
    }
    m_boundaries.remove(change.firstLine + 1, oldLines.size());
    m_boundaries.insert(change.firstLine + 1, changed.size(), Boundary());
    std::copy(changed.begin(), changed.end(), m_boundaries.begin() + change.firstLine + 1);
    bool inRun = true;
    for (auto boundary = m_boundaries.begin() + change.firstLine + newLines.size() + 1;
         boundary != m_boundaries.end(); ++boundary) {
        boundary->start += grown;
        inRun = inRun && boundary->runLines > 0;
        if (inRun) {
            boundary->runLines += shift;
            boundary->runRows += rowShift;
        }
    }
    m_linesRead = newLines.size();
    return true;
}

} // namespace PreviewBlocks
