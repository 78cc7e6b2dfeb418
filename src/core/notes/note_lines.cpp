#include "core/notes/note_lines.h"

#include <algorithm>

namespace NoteLines {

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
    // units: one pass over the units, without a branch for the compiler to keep it from widening.
    const qsizetype end = std::clamp<qsizetype>(offset, 0, text.size());
    const char16_t *units = text.utf16();
    qsizetype count = end > 0 && units[0] == u'\n' ? 1 : 0;
    for (qsizetype i = 1; i < end; ++i)
        count += qsizetype(units[i] == u'\n') & qsizetype(units[i - 1] != u'\r');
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
    const qsizetype prefix
        = std::mismatch(before.cbegin(), before.cbegin() + shorter, after.cbegin()).first - before.cbegin();
    const qsizetype suffix
        = std::mismatch(before.crbegin(), before.crbegin() + (shorter - prefix), after.crbegin()).first
        - before.crbegin();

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
