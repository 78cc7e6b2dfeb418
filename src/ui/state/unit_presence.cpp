/*
 * Keeps two bit sets, of the UTF-16 units and of the adjacent pairs in the texts added, to tell
 * early that a line is in none of them. Bits are only ever set here, so sets saved as bytes can be
 * merged.
 */
#include "ui/state/unit_presence.h"

#include <QtEndian>

void UnitPresence::add(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        add(text[i].unicode());
        if (i > 0)
            addPair(text[i - 1].unicode(), text[i].unicode());
    }
}

bool UnitPresence::mayHold(QStringView line) const
{
    // Texts "ab" and "bc" let "abc" pass though neither holds it, so true is no proof; an empty
    // line passes too.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t unit = line[i].unicode();
        // Unit 65 ('A') is bit 1 of word 1.
        if (!(m_words[unit >> 6] >> (unit & 63) & 1))
            return false;
        if (i == 0)
            continue;
        const quint32 bit = pairBit(line[i - 1].unicode(), unit);
        if (!(m_pairs[bit >> 6] >> (bit & 63) & 1))
            return false;
    }
    return true;
}

QByteArray UnitPresence::bytes() const
{
    QByteArray bytes(qsizetype(m_words.size() + m_pairs.size()) * 8, Qt::Uninitialized);
    qToLittleEndian<quint64>(m_words.data(), qsizetype(m_words.size()), bytes.data());
    qToLittleEndian<quint64>(
        m_pairs.data(), qsizetype(m_pairs.size()), bytes.data() + qsizetype(m_words.size()) * 8);
    return bytes;
}

bool UnitPresence::addBytes(QByteArrayView bytes)
{
    // A wrong size is refused before any word changes.
    if (bytes.size() != qsizetype(m_words.size() + m_pairs.size()) * 8)
        return false;
    const auto orInto = [](const char *from, quint64 *into, std::size_t count) {
        for (std::size_t at = 0; at < count; ++at)
            into[at] |= qFromLittleEndian<quint64>(from + at * 8);
    };
    orInto(bytes.data(), m_words.data(), m_words.size());
    orInto(bytes.data() + m_words.size() * 8, m_pairs.data(), m_pairs.size());
    return true;
}
