#pragma once

#include <QHashFunctions>
#include <QString>

// The filter of the notes list: one tag (without "#"), all notes, pinned ones or daily ones.
struct NoteFilter
{
    enum class Kind { tag, all, pinned, daily };

    Kind kind = Kind::all;
    QString tag; // only for `tag`

    static NoteFilter byTag(const QString &tag) { return {Kind::tag, tag}; }
    static NoteFilter all() { return {Kind::all, {}}; }
    static NoteFilter pinned() { return {Kind::pinned, {}}; }
    static NoteFilter daily() { return {Kind::daily, {}}; }

    bool operator==(const NoteFilter &) const = default;
};

inline size_t qHash(const NoteFilter &filter, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(filter.kind), filter.tag);
}
