#include "core/notes/note_lines.h"

#include <algorithm>
#include <cstring>

namespace NoteLines {

namespace {

// Every keystroke compares a note's text before and after it, hundreds of thousands of units: a
// block of units at a time, as memcmp compares them, and unit by unit only in the block that differs.
constexpr qsizetype comparedBlock = 64;

qsizetype commonPrefix(const char16_t *a, const char16_t *b, qsizetype length)
{
    qsizetype i = 0;
    while (i + comparedBlock <= length && std::memcmp(a + i, b + i, comparedBlock * sizeof(char16_t)) == 0)
        i += comparedBlock;
    while (i < length && a[i] == b[i])
        ++i;
    return i;
}

// The common suffix of the texts that end before `aEnd` and `bEnd`, at most `length` units.
qsizetype commonSuffix(const char16_t *aEnd, const char16_t *bEnd, qsizetype length)
{
    qsizetype i = 0;
    while (i + comparedBlock <= length
        && std::memcmp(aEnd - i - comparedBlock, bEnd - i - comparedBlock, comparedBlock * sizeof(char16_t))
            == 0)
        i += comparedBlock;
    while (i < length && aEnd[-i - 1] == bEnd[-i - 1])
        ++i;
    return i;
}

} // namespace

bool isBreak(QStringView text, qsizetype index)
{
    return index >= 0 && index < text.size() && text[index] == u'\n'
        && (index == 0 || text[index - 1] != u'\r');
}

QList<QStringView> split(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    // From line feed to line feed: a whole note is split when it opens.
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1)) {
        if (isBreak(text, i)) {
            lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.sliced(start));
    return lines;
}

qsizetype lineNumber(QStringView text, qsizetype offset)
{
    // Every keystroke counts the lines before the caret, in texts of hundreds of thousands of
    // units: from line feed to line feed, which the search for one finds many units at a time.
    const QStringView head = text.first(std::clamp<qsizetype>(offset, 0, text.size()));
    qsizetype count = 0;
    for (qsizetype i = head.indexOf(u'\n'); i >= 0; i = head.indexOf(u'\n', i + 1))
        count += isBreak(head, i) ? 1 : 0;
    return count;
}

qsizetype lineStart(QStringView text, qsizetype offset)
{
    qsizetype i = std::clamp<qsizetype>(offset, 0, text.size());
    while (i > 0 && !isBreak(text, i - 1))
        --i;
    return i;
}

qsizetype lineEnd(QStringView text, qsizetype offset)
{
    qsizetype i = std::clamp<qsizetype>(offset, 0, text.size());
    while (i < text.size() && !isBreak(text, i))
        ++i;
    return i;
}

Change changedLines(QStringView before, QStringView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    const qsizetype prefix = commonPrefix(before.utf16(), after.utf16(), shorter);
    const qsizetype suffix
        = commonSuffix(before.utf16() + before.size(), after.utf16() + after.size(), shorter - prefix);

    // Whether a unit is a break depends on it and the unit before it, so breaks wholly inside the
    // common prefix, or wholly inside the common suffix, are breaks in both texts.
    Change change;
    change.start = lineStart(before, prefix);
    change.firstLine = lineNumber(before, change.start);
    const qsizetype beforeTail = before.size() - suffix;
    const qsizetype afterTail = after.size() - suffix;
    if (isBreak(before, beforeTail) && isBreak(after, afterTail)) {
        change.beforeEnd = beforeTail;
        change.afterEnd = afterTail;
    } else {
        change.beforeEnd = lineEnd(before, beforeTail + 1);
        change.afterEnd = lineEnd(after, afterTail + 1);
    }
    auto breaksBetween = [](QStringView text, qsizetype from, qsizetype to) {
        qsizetype count = 0;
        for (qsizetype i = from; i < to; ++i)
            count += isBreak(text, i) ? 1 : 0;
        return count;
    };
    change.beforeCount = 1 + breaksBetween(before, change.start, change.beforeEnd);
    change.afterCount = 1 + breaksBetween(after, change.start, change.afterEnd);
    return change;
}

} // namespace NoteLines
