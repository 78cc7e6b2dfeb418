/*
 * Finds pipe tables in note text, turns them into rows of plain cells and writes rows back as
 * aligned markdown. The text is the only state: blocks() scans it afresh on each call, and a table
 * is known only by its place in that scan, counted from 0, so an index may point elsewhere once
 * the text has changed. writingBack() copes with this by looking for the rows that were loaded,
 * then hands over to replacing() or inserting(). Both of these, like fromTSV(), get their markdown
 * from render(), which escapes what cells() later unescapes.
 */
#include "core/notes/table_format.h"

#include "core/notes/note_lines.h"
#include "core/text/plain_text.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace TableFormat {
namespace {

// Pads by displayWidth() rather than by character count, so wide characters still line up.
// `widths` needs an entry for each cell.
QString rowLine(const QStringList &cells, const QList<qsizetype> &widths)
{
    QStringList padded;
    for (qsizetype c = 0; c < cells.size(); ++c)
        padded.append(cells[c] + QString(widths[c] - displayWidth(cells[c]), u' '));
    QString line = u"| "_s + padded.join(u" | "_s) + u" |"_s;
    // Cells of only "-", ":" and spaces would make the row read back as a separator and vanish. A
    // no-break space in place of the first space is a blank that cells() trims away but that no
    // separator holds, so the row keeps its place and its width.
    if (isSeparator(line))
        line[1] = QChar::Nbsp;
    return line;
}

} // namespace

bool opensFence(QStringView line)
{
    return PlainText::trimmed(line).startsWith(u"```");
}

bool isTableLine(QStringView line)
{
    const QStringView t = PlainText::trimmed(line);
    // The size check keeps a lone "|", which both starts and ends with a pipe, from counting as a
    // row.
    return t.size() > 1 && t.startsWith(u'|') && t.endsWith(u'|');
}

bool isSeparator(QStringView line)
{
    const QStringView t = PlainText::trimmed(line);
    if (!isTableLine(t) || !t.contains(u'-'))
        return false;
    return std::all_of(
        t.begin(), t.end(), [](QChar c) { return c == u'|' || c == u'-' || c == u':' || c == u' '; });
}

// Splits at unescaped pipes and trims each piece: `| a\|b | c |` gives "a|b" and "c". A backslash
// before anything but a pipe stays as text. The result has at least one cell, even for a blank
// line.
QStringList cells(QStringView line)
{
    QStringView s = PlainText::trimmed(line);
    if (s.startsWith(u'|'))
        s = s.sliced(1);
    // A final `\|` belongs to the last cell, so it is not taken off as the closing border.
    if (s.endsWith(u'|') && !s.endsWith(u"\\|"))
        s.chop(1);

    QStringList result;
    QString cell;
    bool escaped = false;
    for (const QChar c : s) {
        if (escaped) {
            if (c != u'|')
                cell += u'\\';
            cell += c;
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (c == u'|') {
            result.append(PlainText::trimmed(cell).toString());
            cell.clear();
        } else {
            cell += c;
        }
    }
    if (escaped)
        cell += u'\\';
    result.append(PlainText::trimmed(cell).toString());
    return result;
}

Rows parse(const QList<QStringView> &lines)
{
    Rows rows;
    for (const QStringView line : lines) {
        if (!isSeparator(line))
            rows.append(cells(line));
    }
    return rows;
}

QList<Block> blocks(QStringView text)
{
    const QList<QStringView> lines = NoteLines::split(text);
    QList<Block> found;
    std::optional<qsizetype> runStart;
    const auto close = [&](qsizetype end) {
        if (runStart && end - *runStart >= 2)
            found.append({*runStart, end - 1, parse(lines.mid(*runStart, end - *runStart))});
        runStart.reset();
    };
    bool inFence = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (opensFence(lines[i])) {
            close(i);
            // The same test opens and closes a fence, so after an unclosed one no further table is
            // found.
            inFence = !inFence;
        } else if (inFence) {
            close(i);
        } else if (isTableLine(lines[i])) {
            if (!runStart)
                runStart = i;
        } else {
            close(i);
        }
    }
    close(lines.size());
    return found;
}

std::optional<qsizetype> tableIndex(qsizetype offset, QStringView text)
{
    const qsizetype line = NoteLines::lineNumber(text, offset);
    const QList<Block> found = blocks(text);
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found[i].firstLine <= line && line <= found[i].lastLine)
            return i;
    }
    return std::nullopt;
}

QString replacing(qsizetype table, const Rows &rows, QStringView text)
{
    const QList<Block> found = blocks(text);
    if (table < 0 || table >= found.size())
        return text.toString();
    const Block &block = found[table];

    QStringList lines;
    for (const QStringView line : NoteLines::split(text))
        lines.append(line.toString());
    QStringList replacement;
    // Rows without a single cell delete the table's lines; a row holding one empty cell still
    // counts as content.
    if (std::any_of(rows.begin(), rows.end(), [](const QStringList &row) { return !row.isEmpty(); }))
        replacement = render(rows).split(u'\n');
    QStringList result = lines.mid(0, block.firstLine);
    result += replacement;
    result += lines.mid(block.lastLine + 1);
    return result.join(u'\n');
}

QString inserting(qsizetype table, const Rows &rows, QStringView text)
{
    if (std::none_of(rows.begin(), rows.end(), [](const QStringList &row) { return !row.isEmpty(); }))
        return text.toString();
    const QString rendered = render(rows);
    const QList<Block> found = blocks(text);
    if (table >= 0 && table < found.size()) {
        // The split lines are views into `text`, so the pointer difference is the line's offset in
        // it.
        const qsizetype at = NoteLines::split(text)[found[table].firstLine].data() - text.data();
        QString put = text.first(at).toString();
        put += rendered + u"\n\n"_s;
        put += text.sliced(at);
        return put;
    }
    if (text.isEmpty())
        return rendered;
    // Either way a blank line parts the new table from what precedes it; directly under another
    // table's lines, blocks() would read both as one.
    return text.toString() + (text.endsWith(u'\n') ? u"\n"_s : u"\n\n"_s) + rendered;
}

std::optional<QString> writingBack(qsizetype table, const Rows &loaded, const Rows &rows, QStringView text)
{
    if (rows == loaded)
        return std::nullopt;
    const QList<Block> found = blocks(text);
    std::optional<qsizetype> holding;
    for (qsizetype i = 0; i < found.size(); ++i) {
        // Among equal tables the nearest to the old index wins, and the earlier on a tie: for
        // index 2 with matches at 1 and 3, 1 is kept.
        if (found[i].rows == loaded && (!holding || std::abs(i - table) < std::abs(*holding - table)))
            holding = i;
    }
    return holding ? replacing(*holding, rows, text) : inserting(table, rows, text);
}

// The first row becomes the header above the dashes, and short rows are filled with empty cells.
// {"a","b"} and {"long"} give widths 4 and 3, hence `| a    | b   |`, `| ---- | --- |` and `| long
// |     |`. No rows at all give one empty cell.
QString render(const Rows &rows)
{
    qsizetype columns = 1;
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    Rows table = rows.isEmpty() ? Rows{QStringList(columns, QString())} : rows;
    QList<qsizetype> widths(columns, 3);
    for (QStringList &row : table) {
        row.resize(columns);
        for (qsizetype c = 0; c < columns; ++c) {
            // Done before measuring, since the added backslash takes up width: "a|b" counts as 4.
            // A line break left in a cell would split the row.
            row[c].replace(u'\n', u' ').replace(u"|"_s, u"\\|"_s);
            widths[c] = std::max(widths[c], displayWidth(row[c]));
        }
    }

    QStringList dashes;
    for (const qsizetype width : widths)
        dashes.append(QString(width, u'-'));
    QStringList lines{rowLine(table.first(), widths), u"| "_s + dashes.join(u" | "_s) + u" |"_s};
    for (qsizetype r = 1; r < table.size(); ++r)
        lines.append(rowLine(table[r], widths));
    return lines.join(u'\n');
}

std::optional<QString> fromTSV(QStringView text)
{
    QString plain = text.toString();
    // The pair goes first, or each "\r\n" would turn into two line breaks.
    plain.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QStringList lines = plain.split(u'\n');
    while (!lines.isEmpty() && PlainText::trimmed(lines.last()).isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return std::nullopt;
    Rows rows;
    for (const QString &line : std::as_const(lines)) {
        // One line without a tab, even a blank one in the middle, means the text is not taken as a
        // table.
        if (!line.contains(u'\t'))
            return std::nullopt;
        QStringList row;
        for (const QStringView piece : QStringView(line).split(u'\t'))
            row.append(PlainText::trimmed(piece).toString());
        rows.append(row);
    }
    return render(rows);
}

qsizetype displayWidth(QStringView text)
{
    qsizetype width = 0;
    // Counting code points makes a surrogate pair one character: an emoji at U+1F600 is 2 wide,
    // and "e" with a combining U+0301 is 1.
    for (const char32_t c : text.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF)
            || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
            || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF);
        const bool zero = (c >= 0x0300 && c <= 0x036F) || c == 0x200B || (c >= 0xFE00 && c <= 0xFE0F);
        width += wide ? 2 : zero ? 0 : 1;
    }
    return width;
}

} // namespace TableFormat
