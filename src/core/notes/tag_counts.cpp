#include "core/notes/tag_counts.h"

#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <QSet>
#include <algorithm>

QStringList TagCounts::keysOf(QStringView text)
{
    // A note writes few tags, most of them more than once: each spelling is read once.
    QStringList keys;
    QSet<QStringView> spellings;
    QSet<QString> seen;
    qsizetype from = 0;
    for (QStringView tag = TextPattern::nextTagName(text, from); !tag.isEmpty();
         tag = TextPattern::nextTagName(text, from)) {
        if (spellings.contains(tag))
            continue;
        spellings.insert(tag);
        if (PlainText::isAllNumbers(tag))
            continue;
        QString key = PlainText::matchKey(tag);
        if (!seen.contains(key)) {
            seen.insert(key);
            keys.append(std::move(key));
        }
    }
    return keys;
}

int TagCounts::idOf(const QString &key)
{
    auto found = m_ids.constFind(key);
    if (found == m_ids.cend()) {
        found = m_ids.insert(key, int(m_names.size()));
        m_names.append(key);
        m_counts.append(0);
        m_seen.append(0);
    }
    return *found;
}

TagCounts::TagIDs TagCounts::idsOf(const QStringList &keys)
{
    TagIDs ids;
    ids.reserve(keys.size());
    for (const QString &key : keys)
        ids.append(idOf(key));
    return ids;
}

void TagCounts::drop(const TagIDs &ids)
{
    for (const int id : ids)
        --m_counts[id];
}

void TagCounts::set(qint64 id, const QStringList &keys)
{
    setIDs(id, idsOf(keys));
}

void TagCounts::setText(qint64 id, QStringView text)
{
    // What keysOf() reads, each tag taken by its number: a reading of its own tells a tag the text
    // came to already, however many tags it carries.
    const quint64 reading = ++m_readings;
    m_reading.clear();
    QStringView previous;
    qsizetype from = 0;
    for (QStringView tag = TextPattern::nextTagName(text, from); !tag.isEmpty();
         tag = TextPattern::nextTagName(text, from)) {
        if (tag == previous)
            continue;
        previous = tag;
        if (tag != m_lastSpelling) {
            if (PlainText::isAllNumbers(tag))
                continue;
            m_lastSpelling = tag.toString();
            m_lastID = idOf(PlainText::matchKey(m_lastSpelling));
        }
        if (std::exchange(m_seen[m_lastID], reading) != reading)
            m_reading.append(m_lastID);
    }
    setIDs(id, m_reading);
}

QStringList TagCounts::keys(qint64 id) const
{
    QStringList keys;
    if (const TagIDs *ids = m_byNote.find(id)) {
        for (const int tag : *ids)
            keys.append(m_names[tag]);
    }
    return keys;
}

void TagCounts::setIDs(qint64 id, const TagIDs &ids)
{
    if (ids.isEmpty()) {
        remove(id);
        return;
    }
    // One look-up finds the note's numbers or makes room for them: most notes set are new.
    bool made = false;
    TagIDs &placed = m_byNote.findOrMake(id, made);
    if (!made) {
        if (placed == ids)
            return;
        drop(placed);
    }
    for (const int tag : ids)
        ++m_counts[tag];
    // Copied onto the note's old numbers, never moved: Qt 6.4 loses the room an array held outside
    // itself when another such array is moved onto it.
    placed = ids;
    m_order.reset();
}

void TagCounts::reserve(qsizetype notes)
{
    m_byNote.reserve(notes);
}

void TagCounts::remove(qint64 id)
{
    const TagIDs *found = m_byNote.find(id);
    if (!found)
        return;
    drop(*found);
    m_byNote.remove(id);
    m_order.reset();
}

void TagCounts::clear()
{
    m_byNote.clear();
    m_ids.clear();
    m_names.clear();
    m_counts.clear();
    m_seen.clear();
    m_lastSpelling.clear();
    m_lastID = -1;
    m_order.reset();
}

QStringList TagCounts::top(qsizetype limit) const
{
    if (!m_order) {
        QList<int> order;
        for (int id = 0; id < m_counts.size(); ++id) {
            if (m_counts[id] > 0)
                order.append(id);
        }
        std::sort(order.begin(), order.end(), [this](int a, int b) {
            // Code-point order: UTF-16 order would put a character beyond the basic plane too early.
            return m_counts[a] != m_counts[b] ? m_counts[a] > m_counts[b]
                                              : m_names[a].toUcs4() < m_names[b].toUcs4();
        });
        QStringList names;
        names.reserve(order.size());
        for (const int id : order)
            names.append(m_names[id]);
        m_order = std::move(names);
    }
    return m_order->first(std::min(limit, m_order->size()));
}
