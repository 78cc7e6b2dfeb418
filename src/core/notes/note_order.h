#pragma once

#include "core/store/note.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Notes whose titles end in "(index/total)", such as the pieces of one long import, are kept together
// and in order wherever a list of notes is shown.
namespace NoteOrder {

struct TitlePart
{
    QString base; // the title before the "(", trimmed of blanks
    qint64 index = 0;
    qint64 total = 0;
    bool operator==(const TitlePart &) const = default;
};

// The part number a title ends in, or none.
std::optional<TitlePart> part(QStringView title);

// A title of a list that is a part, at its position in the list.
struct PartAt
{
    qsizetype position;
    TitlePart part;
};

// The order of a list of `count` titles with every set of two or more parts (same base, compared
// exactly after NFC, and same total) moved to the place of its first member and sorted by index,
// stably. `parts` are the titles that are parts, by position. Everything else keeps its relative
// order; the result holds every position exactly once, or is empty when no set has two members and
// the list keeps its order.
QList<qsizetype> groupingOrder(qsizetype count, const QList<PartAt> &parts);

// `items` reordered as groupingOrder orders their titles; `titleOf` gives an item's title. Each
// title is read once, and a list without a set of parts comes back as it is.
template <typename T, typename TitleOf> QList<T> groupingParts(const QList<T> &items, TitleOf titleOf)
{
    QList<PartAt> parts;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (std::optional<TitlePart> p = part(std::invoke(titleOf, items[i])))
            parts.append({i, std::move(*p)});
    }
    const QList<qsizetype> order = groupingOrder(items.size(), parts);
    if (order.isEmpty())
        return items;
    QList<T> result;
    result.reserve(items.size());
    for (const qsizetype i : order)
        result.append(items[i]);
    return result;
}

// Notes reordered by their titles, as every list of notes shows them.
inline QList<Note *> grouped(const QList<Note *> &notes)
{
    return groupingParts(notes, &Note::title);
}

} // namespace NoteOrder
