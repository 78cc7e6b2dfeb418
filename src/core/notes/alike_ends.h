#pragma once

#include <QtGlobal>
#include <algorithm>
#include <optional>

// How one sequence became another, told by the entries alike at both ends: `head` alike at the
// start, `tail` at the end, and the changed runs between them, `removed` long before and `added`
// long after. An entry of the removed run keeps its place in the added run while that run reaches
// it (an entry rewritten); those past its end were taken out. A plain value.
struct AlikeEnds
{
    qsizetype head = 0;
    qsizetype tail = 0;
    qsizetype removed = 0;
    qsizetype added = 0;

    // Where entry `i` before stands after; none for one taken out.
    std::optional<qsizetype> follow(qsizetype i) const
    {
        if (i < head + std::min(removed, added))
            return i;
        if (i >= head + removed)
            return i - removed + added;
        return std::nullopt;
    }
    // Where an entry taken out goes back: after the added run.
    qsizetype back() const { return head + added; }
    // The entry before that entry `j` after is alike to, when it is one of the ends.
    std::optional<qsizetype> alikeBefore(qsizetype j) const
    {
        if (j < head)
            return j;
        if (j >= head + added)
            return j - added + removed;
        return std::nullopt;
    }
};

// The ends alike of `before` entries and `after` entries, `alike(i, j)` telling whether entry `i`
// before is entry `j` after; the head is counted first.
template <typename Alike> AlikeEnds alikeEnds(qsizetype before, qsizetype after, Alike alike)
{
    AlikeEnds ends;
    const qsizetype common = std::min(before, after);
    while (ends.head < common && alike(ends.head, ends.head))
        ++ends.head;
    while (ends.tail < common - ends.head && alike(before - 1 - ends.tail, after - 1 - ends.tail))
        ++ends.tail;
    ends.removed = before - ends.head - ends.tail;
    ends.added = after - ends.head - ends.tail;
    return ends;
}
