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

// The order of `titles` with every set of two or more parts (same base, compared exactly after NFC,
// and same total) moved to the place of its first member and sorted by index, stably. Everything else
// keeps its relative order; the result holds every position exactly once.
QList<qsizetype> groupingOrder(const QStringList &titles);

// `items` reordered by groupingOrder of their titles; `titleOf` gives an item's title.
template <typename T, typename TitleOf> QList<T> groupingParts(const QList<T> &items, TitleOf titleOf)
{
    QStringList titles;
    titles.reserve(items.size());
    for (const T &item : items)
        titles.append(std::invoke(titleOf, item));
    QList<T> result;
    result.reserve(items.size());
    for (const qsizetype i : groupingOrder(titles))
        result.append(items[i]);
    return result;
}

// Notes reordered by their titles, as every list of notes shows them.
inline QList<Note *> grouped(const QList<Note *> &notes)
{
    return groupingParts(notes, &Note::title);
}

} // namespace NoteOrder
