#pragma once

#include "core/notes/slot_table.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

// How many notes carry each tag, kept per note so that one note's change recounts only that note.
// Tags are counted in their compared form (PlainText::matchKey: lower case), once per note.
class TagCounts
{
public:
    // The compared forms of the text's tags, each once, in order of first appearance.
    static QStringList keysOf(QStringView text);

    // Counts `keys` (compared forms, each once) for the note `id` instead of what it had.
    void set(qint64 id, const QStringList &keys);
    // The same as set(id, keysOf(text)), without the lists: what a store's counts do at each body.
    void setText(qint64 id, QStringView text);
    void remove(qint64 id);
    // The keys counted for the note `id`, as set() takes them.
    QStringList keys(qint64 id) const;
    // Makes room for `notes` notes at once, so that counting a whole store never stops to grow the
    // table on the way.
    void reserve(qsizetype notes);
    void clear();

    // The number of notes carrying the tag (in its compared form).
    int count(const QString &key) const { return m_ids.contains(key) ? m_counts[m_ids.value(key)] : 0; }
    // The `limit` most carried tags: more notes first, equal counts by the tag's code points.
    QStringList top(qsizetype limit) const;

private:
    // Tags are numbered once, so a note keeps a short list of numbers, held in place for the few
    // tags most notes carry.
    using TagIDs = QVarLengthArray<int, 2>;
    TagIDs idsOf(const QStringList &keys);
    // The number of the tag, numbered now when it has none.
    int idOf(const QString &key);
    void setIDs(qint64 id, const TagIDs &ids);
    void drop(const TagIDs &ids);

    SlotTable<TagIDs> m_byNote;
    QHash<QString, int> m_ids;
    QStringList m_names; // by id
    QList<int> m_counts; // by id
    QList<quint64> m_seen; // by id: the last reading of a text that came to the tag (m_readings)
    quint64 m_readings = 0;
    TagIDs m_reading; // the tags of the text setText() reads, a buffer kept for the next
    // The last tag spelling read and its number: most notes of a store carry the same few tags.
    QString m_lastSpelling;
    int m_lastID = -1;
    mutable std::optional<QStringList> m_order; // every tag in the order of top(), until a count changes
};
