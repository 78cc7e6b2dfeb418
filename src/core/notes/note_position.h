#pragma once

#include <QList>
#include <QString>
#include <optional>

class Defaults;

// Where the user had scrolled to in each note, kept across note switches and restarts as short lists
// of numbers under text keys, in the "notePositions" setting. Each owner prefixes its keys ("text." for the
// editor's vertical offset, "ink." for the handwriting canvas); the lists are not looked into here.
namespace NotePosition {

// At most this many entries are kept; each save past it drops one other entry.
inline constexpr qsizetype maxEntries = 400;

// Stores `values` under `key`; writes nothing when they are already stored. A stored value of any
// other shape than a dictionary of number lists is replaced.
void save(Defaults &defaults, const QString &key, const QList<double> &values);
// The list stored under `key`, or none.
std::optional<QList<double>> load(const Defaults &defaults, const QString &key);

} // namespace NotePosition
