/*
 * Turns a note's text and selection into a new text and the selection to show in it, leaving the
 * old text as it was. The commands that work on whole lines hand rewriteLines() a function from
 * old lines to new ones, and it puts the block back and places the selection; the others splice
 * through replaced() or join the pieces themselves. code() passes a selection within one line on
 * to wrap(). newline() tries a table row first, then a list item, and returns nothing when neither
 * applies.
 */
#include "core/notes/markdown_edit.h"

#include "core/notes/note_lines.h"
#include "core/notes/table_format.h"
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <QStringBuilder>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace MarkdownEdit {
namespace {

// The length is limited by what is left after the clamped location, so the slices taken later stay
// inside the text. In a text of 5 units, {3, 9} becomes {3, 2} and {7, 3} becomes {5, 0}.
Range clamped(const QString &text, Range selection)
{
    const qsizetype location = std::clamp<qsizetype>(selection.location, 0, text.size());
    return {location, std::clamp<qsizetype>(selection.length, 0, text.size() - location)};
}

// From the start of the selection's first line to the end of its last line, with that line's break;
// for a caret, the caret's line.
Range fullLineRange(const QString &text, Range selection)
{
    const qsizetype start = NoteLines::lineStart(text, selection.location);
    // The last selected unit counts, not the position after it; otherwise a selection that ends
    // just behind a line break would take in the next line too.
    const qsizetype last
        = selection.length > 0 ? selection.location + selection.length - 1 : selection.location;
    qsizetype end = NoteLines::lineEnd(text, last);
    if (NoteLines::isBreak(text, end))
        ++end;
    return {start, end - start};
}

// Rewrites every selected line with `rewrite` and selects the result: all lines of a block of
// several, or the same spot of a single line.
Result rewriteLines(
    const QString &text, Range selection, const std::function<QStringList(const QStringList &)> &rewrite)
{
    const Range s = clamped(text, selection);
    Range r = fullLineRange(text, s);
    // The closing '\n' is left out of the block, so it stays in the text behind it whatever
    // `rewrite` returns.
    if (r.length > 0 && text[r.location + r.length - 1] == u'\n')
        --r.length;
    QStringList lines;
    for (const QStringView line : NoteLines::split(QStringView(text).sliced(r.location, r.length)))
        lines.append(line.toString());
    const QString block = rewrite(lines).join(u'\n');
    const QString result = text.first(r.location) + block + text.sliced(r.location + r.length);
    if (lines.size() > 1)
        return {result, {r.location, block.size()}};
    // The selection moves by as much as the line grew or shrank, but never off the line. With "- "
    // put before "abc", a caret at 1 goes to 3; with two spaces taken off "  abc", a caret at 1
    // would go to -1 and is held at 0.
    const qsizetype location = std::clamp<qsizetype>(
        s.location + (block.size() - r.length), r.location, r.location + block.size());
    return {result, {location, std::min(s.length, result.size() - location)}};
}

// `range` must lie within `text`, as nothing is clamped here. `selection` is passed through
// untouched and counts in the new text.
Result replaced(const QString &text, Range range, const QString &with, Range selection)
{
    return {text.first(range.location) + with + text.sliced(range.location + range.length), selection};
}

QStringView skippingIndent(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    return line.sliced(i);
}

bool has(LineKind kind, QStringView line)
{
    static const TextPattern numbered(uR"(^\d+[.)] )");
    const QStringView rest = skippingIndent(line);
    switch (kind) {
    case LineKind::Checklist:
        return rest.startsWith(u"- [ ] ") || rest.startsWith(u"- [x] ") || rest.startsWith(u"- [X] ");
    case LineKind::Bullet:
        // A checklist line also starts with "- ", so without the second test "- [ ] a" would count
        // as a bullet as well.
        return (rest.startsWith(u"- ") || rest.startsWith(u"* ") || rest.startsWith(u"+ "))
            && !rest.startsWith(u"- [");
    case LineKind::Numbered:
        return numbered.matchStart(rest).has_value();
    case LineKind::Quote:
        return rest.startsWith(u"> ");
    }
    return false;
}

// The list number after `digits`, or none when it does not fit a signed 64-bit integer or is written
// in the digits of another script.
std::optional<QString> nextNumber(QStringView digits)
{
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    // The largest value is turned away because n + 1 would overflow. Leading zeros are lost on the
    // way: "09" gives "10".
    if (!ok || n == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return QString::number(n + 1);
}

} // namespace

Result wrap(const QString &text, Range selection, const QString &marker)
{
    const Range s = clamped(text, selection);
    const qsizetype m = marker.size();
    const qsizetype c = s.location;
    const qsizetype n = s.length;
    if (n == 0) {
        // The bounds are tested first because sliced() needs a range inside the text. With "**"
        // and the caret in the middle of "****", c is 2 and all four units go.
        if (c >= m && c + m <= text.size() && QStringView(text).sliced(c - m, 2 * m) == marker + marker)
            return replaced(text, {c - m, 2 * m}, QString(), {c - m, 0});
        return replaced(text, {c, 0}, marker + marker, {c + m, 0});
    }
    const QStringView selected = QStringView(text).sliced(c, n);
    // The length test keeps the two markers from sharing units: "***" starts and ends with "**",
    // but at 3 units, less than 4, it is not taken as a wrapped text.
    if (n >= 2 * m && selected.startsWith(marker) && selected.endsWith(marker)) {
        const QString inner = selected.sliced(m, n - 2 * m).toString();
        return replaced(text, s, inner, {c, inner.size()});
    }
    // The markers may also stand just outside the selection: in "**ab**" with {2, 2} selected,
    // both go and "ab" stays selected at {0, 2}.
    if (c >= m && c + n + m <= text.size() && QStringView(text).sliced(c - m, m) == marker
        && QStringView(text).sliced(c + n, m) == marker) {
        const QString result = text.first(c - m) % selected % text.sliced(c + n + m);
        return {result, {c - m, n}};
    }
    // The selection stays on the inner text without the markers, so the same command given again
    // finds them around it and takes them off.
    return replaced(text, s, marker % selected % marker, {c + m, n});
}

Result toggleLine(const QString &text, Range selection, LineKind kind)
{
    // Indentation, then any list prefix the line already has.
    static const TextPattern prefixPattern(uR"(^(\s*)(- \[[ xX]\] |[-*+] |\d+[.)] |> )?)");
    return rewriteLines(text, selection, [kind](const QStringList &lines) {
        // One line without the prefix is enough to make the command set it on all of them, so a
        // mixed selection first becomes uniform and only the next call removes the prefix.
        const bool remove
            = std::all_of(lines.begin(), lines.end(), [kind](const QString &l) { return has(kind, l); });
        QStringList result;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString &line = lines[i];
            const auto m = prefixPattern.matchStart(line);
            const QStringView indentation = m ? m->captured(line, 1) : QStringView();
            // The old prefix, of whatever kind, is left out of `rest`, so a change of kind
            // replaces it instead of stacking: "  * a" made Numbered becomes "  1. a".
            const QStringView rest = QStringView(line).sliced(m ? m->end() : 0);
            QString prefix;
            if (!remove) {
                switch (kind) {
                case LineKind::Checklist:
                    prefix = u"- [ ] "_s;
                    break;
                case LineKind::Bullet:
                    prefix = u"- "_s;
                    break;
                case LineKind::Numbered:
                    // Numbers follow the position in the selection, starting at 1, whatever
                    // numbers the lines had or stand above them.
                    prefix = QString::number(i + 1) + u". "_s;
                    break;
                case LineKind::Quote:
                    prefix = u"> "_s;
                    break;
                }
            }
            result.append(indentation % prefix % rest);
        }
        return result;
    });
}

Result cycleHeading(const QString &text, Range selection)
{
    static const TextPattern heading(uR"(^(#{1,6}) )");
    return rewriteLines(text, selection, [](const QStringList &lines) {
        QStringList result;
        for (const QString &line : lines) {
            const auto m = heading.matchStart(line);
            if (!m) {
                result.append(u"# "_s + line);
                continue;
            }
            const qsizetype marks = m->end(1) - m->start(1);
            const QString rest = line.sliced(m->end());
            // Levels 1 and 2 gain a mark, while 3 to 6 lose the heading altogether: "## a" becomes
            // "### a", and both "### a" and "##### a" become "a". Each line steps on its own, so
            // lines of different levels stay different.
            result.append(marks < 3 ? QString(marks + 1, u'#') + u' ' + rest : rest);
        }
        return result;
    });
}

Result code(const QString &text, Range selection)
{
    const Range s = clamped(text, selection);
    bool acrossLines = false;
    for (qsizetype i = s.location; i < s.location + s.length && !acrossLines; ++i)
        acrossLines = NoteLines::isBreak(text, i);
    if (!acrossLines)
        return wrap(text, s, u"`"_s);

    // A fence has to stand on lines of its own, so the selection is widened to whole lines. Line
    // breaks at either end of them are dropped, to keep blank lines out of the fence.
    const Range r = fullLineRange(text, s);
    QStringView content = QStringView(text).sliced(r.location, r.length);
    const bool endsWithBreak = content.endsWith(u'\n');
    while (content.startsWith(u'\n'))
        content = content.sliced(1);
    while (content.endsWith(u'\n'))
        content.chop(1);
    QString fence = u"```\n"_s % content % u"\n```"_s;
    // The range took the last line's break with it, so one is put back to keep the closing fence
    // apart from what follows.
    if (r.location + r.length < text.size() || endsWithBreak)
        fence += u'\n';
    // The 4 units are the three backticks and the line break. For "a\nb\nc" with {0, 3} selected,
    // the range is {0, 4}, the content "a\nb", and the new selection {4, 3}.
    return replaced(text, r, fence, {r.location + 4, content.size()});
}

// Unlike wrap(), this does not look for brackets already there, so a second call adds another
// pair.
Result link(const QString &text, Range selection)
{
    const Range s = clamped(text, selection);
    if (s.length == 0)
        return replaced(text, s, u"[["_s, {s.location + 2, 0});
    return replaced(text, s, u"[["_s % QStringView(text).sliced(s.location, s.length) % u"]]"_s,
        {s.location + 2, s.length});
}

Result indent(const QString &text, Range selection, bool outdent)
{
    return rewriteLines(text, selection, [outdent](const QStringList &lines) {
        QStringList result;
        for (const QString &line : lines) {
            // Outdenting takes the first form that fits, and a line without indentation passes
            // unchanged, so lines of different depth can be outdented together.
            if (!outdent)
                result.append(u"  "_s + line);
            else if (line.startsWith(u"  "))
                result.append(line.sliced(2));
            else if (line.startsWith(u' ') || line.startsWith(u'\t'))
                result.append(line.sliced(1));
            else
                result.append(line);
        }
        return result;
    });
}

std::optional<Result> newline(const QString &text, Range selection)
{
    const Range s = clamped(text, selection);
    if (s.length != 0)
        return std::nullopt;
    const qsizetype c = s.location;
    const qsizetype start = NoteLines::lineStart(text, c);
    const qsizetype end = NoteLines::lineEnd(text, c);
    const QStringView line = QStringView(text).sliced(start, end - start);

    if (TableFormat::isTableLine(line) && !TableFormat::isSeparator(line)) {
        const QStringList cells = TableFormat::cells(line);
        // Return on an empty last row leaves the table: the row goes, and its line is the new line
        // below the table that the caret stands on.
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString &cell) { return cell.isEmpty(); })) {
            // Only a table's last row is removed. An empty row further up finds no table ending on
            // it and goes on to get a new row below, like a filled one.
            const qsizetype row = NoteLines::lineNumber(text, start);
            for (const TableFormat::Block &table : TableFormat::blocks(text)) {
                if (table.lastLine == row)
                    return replaced(text, {start, end - start}, QString(), {start, 0});
            }
        }
        const qsizetype cellCount = std::max<qsizetype>(1, cells.size());
        const QString row = u"| "_s + QStringList(cellCount, u" "_s).join(u" | "_s) + u" |"_s;
        // The row goes in at the line's end, not at the caret, so Return in the middle of a cell
        // does not split it. Two cells give "|   |   |", and the 3 units past `end` are the line
        // break, the bar and one space.
        return replaced(text, {end, 0}, u'\n' + row, {end + 3, 0});
    }

    static const TextPattern listItem(uR"(^(\s*)(- \[[ xX]\] |[-*+] |(\d+)([.)]) |> ))");
    // Only the text up to the caret is matched, so a caret inside the marker, as at 1 in "- ab",
    // does not continue the list.
    const QStringView before = QStringView(text).sliced(start, c - start);
    const auto m = listItem.matchStart(before);
    if (!m)
        return std::nullopt;
    // With nothing but blanks between marker and caret, the marker and its indentation go and no
    // line is added. Text behind the caret stays: "- abc" with the caret at 2 becomes "abc".
    if (PlainText::trimmed(before.sliced(m->end())).isEmpty())
        return replaced(text, {start, c - start}, QString(), {start, 0});

    // Bullets and quotes are repeated as they stand, and a new checklist item starts unchecked
    // even after a checked one. A number counts on and keeps its punctuation, "9) " giving "10) ";
    // when nextNumber() has none to give, the old number is repeated.
    QString marker = m->captured(before, 2).toString();
    if (marker.startsWith(u"- ["))
        marker = u"- [ ] "_s;
    else if (m->has(3)) {
        if (const std::optional<QString> next = nextNumber(m->captured(before, 3)))
            marker = *next % m->captured(before, 4) % u' ';
    }
    const QString inserted = u'\n' % m->captured(before, 1) % marker;
    return replaced(text, {c, 0}, inserted, {c + inserted.size(), 0});
}

Result insertBlock(
    const QString &text, Range selection, const QString &block, std::optional<qsizetype> cursorOffset)
{
    const Range s = clamped(text, selection);
    const QStringView before = QStringView(text).first(s.location);
    const QStringView after = QStringView(text).sliced(s.location + s.length);
    // Adds just the breaks that are missing for a blank line before the block, and none at the
    // start of the text.
    const QString lead = before.isEmpty() || before.endsWith(u"\n\n") ? QString()
        : before.endsWith(u'\n')                                      ? u"\n"_s
                                                                      : u"\n\n"_s;
    // The same behind the block, except that at the end of the text a single break is added.
    const QString trail = after.startsWith(u"\n\n")  ? QString()
        : after.startsWith(u'\n') || after.isEmpty() ? u"\n"_s
                                                     : u"\n\n"_s;
    const qsizetype inBlock = std::clamp<qsizetype>(cursorOffset.value_or(block.size()), 0, block.size());
    // The caret counts from the block's start, behind `lead`; without an offset it lands after the
    // block but before `trail`. Block "T" put at the end of "a" gives "a\n\nT\n" with the caret at
    // 1 + 2 + 1 = 4.
    const qsizetype caret = s.location + lead.size() + inBlock;
    return {before % lead % block % trail % after, {caret, 0}};
}

qsizetype lineIndex(qsizetype offset, const QString &text)
{
    return NoteLines::lineNumber(text, offset);
}

} // namespace MarkdownEdit
