/*
 * Stores lists of numbers in a single settings dictionary that is read and written as a whole.
 * stored() checks the shape of every entry, and one that does not fit makes the entire dictionary
 * count as missing. load() then finds nothing, while save() starts again from an empty map.
 */
#include "core/notes/note_position.h"

#include "core/store/defaults.h"

#include <QVariantList>
#include <QVariantMap>

namespace NotePosition {
namespace {

std::optional<QList<double>> numbers(const QVariant &value)
{
    // The type is checked exactly, with no conversion, so a single number or a string is not taken
    // for a list.
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<double> list;
    for (const QVariant &item : value.toList()) {
        // Whole numbers held as integers are accepted and widened to double; any other type, such
        // as a string, fails the list.
        switch (item.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            list.append(item.toDouble());
            break;
        default:
            return std::nullopt;
        }
    }
    return list;
}

// The stored dictionary read as key -> numbers; none when it is missing or any entry has another shape.
std::optional<QMap<QString, QList<double>>> stored(const Defaults &defaults)
{
    const std::optional<QVariantMap> map = defaults.stored(Settings::notePositions);
    if (!map)
        return std::nullopt;
    QMap<QString, QList<double>> positions;
    for (auto it = map->cbegin(); it != map->cend(); ++it) {
        std::optional<QList<double>> list = numbers(it.value());
        if (!list)
            return std::nullopt;
        positions.insert(it.key(), *list);
    }
    return positions;
}

} // namespace

void save(Defaults &defaults, const QString &key, const QList<double> &values)
{
    QMap<QString, QList<double>> positions = stored(defaults).value_or(QMap<QString, QList<double>>());
    const auto current = positions.constFind(key);
    // Spares the setting a write when the same position is saved again.
    if (current != positions.cend() && *current == values)
        return;
    positions.insert(key, values);
    if (positions.size() > maxEntries) {
        // The dictionary's own order, not recency, picks the entry that goes.
        auto victim = positions.begin();
        // The map is sorted by key, so its first entry has the smallest one. If that is the entry
        // just saved, the second goes instead; there is one, as the size is above maxEntries.
        if (victim.key() == key)
            ++victim;
        positions.erase(victim);
    }
    QVariantMap map;
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        QVariantList list;
        for (const double v : it.value())
            list.append(v);
        map.insert(it.key(), list);
    }
    defaults.set(Settings::notePositions, map);
}

std::optional<QList<double>> load(const Defaults &defaults, const QString &key)
{
    const std::optional<QMap<QString, QList<double>>> positions = stored(defaults);
    // Asks for the key first, so that a stored empty list is told apart from a missing entry.
    if (!positions || !positions->contains(key))
        return std::nullopt;
    return positions->value(key);
}

} // namespace NotePosition
