#pragma once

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
    void remove(qint64 id);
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
    void drop(const TagIDs &ids);

    QHash<qint64, TagIDs> m_byNote;
    QHash<QString, int> m_ids;
    QStringList m_names; // by id
    QList<int> m_counts; // by id
    mutable std::optional<QStringList> m_order; // every tag in the order of top(), until a count changes
};
