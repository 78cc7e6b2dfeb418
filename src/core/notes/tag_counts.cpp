#include "core/notes/tag_counts.h"

#include "core/notes/note_text.h"
#include "core/text/plain_text.h"

#include <algorithm>

QStringList TagCounts::keysOf(QStringView text)
{
    QStringList keys;
    for (const QString &tag : NoteText::tags(text)) {
        QString key = PlainText::matchKey(tag);
        if (!keys.contains(key))
            keys.append(std::move(key));
    }
    return keys;
}

void TagCounts::set(qint64 id, const QStringList &keys)
{
    const auto found = m_byNote.constFind(id);
    if (found != m_byNote.cend() && *found == keys)
        return;
    remove(id);
    if (keys.isEmpty())
        return;
    for (const QString &key : keys)
        ++m_counts[key];
    m_byNote.insert(id, keys);
    m_order.reset();
}

void TagCounts::remove(qint64 id)
{
    const auto found = m_byNote.constFind(id);
    if (found == m_byNote.cend())
        return;
    for (const QString &key : *found) {
        if (--m_counts[key] == 0)
            m_counts.remove(key);
    }
    m_byNote.erase(found);
    m_order.reset();
}

void TagCounts::clear()
{
    m_byNote.clear();
    m_counts.clear();
    m_order.reset();
}

QStringList TagCounts::top(qsizetype limit) const
{
    if (!m_order) {
        QStringList order = m_counts.keys();
        std::sort(order.begin(), order.end(), [this](const QString &a, const QString &b) {
            const int ca = m_counts.value(a);
            const int cb = m_counts.value(b);
            // Code-point order: UTF-16 order would put a character beyond the basic plane too early.
            return ca != cb ? ca > cb : a.toUcs4() < b.toUcs4();
        });
        m_order = std::move(order);
    }
    return m_order->first(std::min(limit, m_order->size()));
}
