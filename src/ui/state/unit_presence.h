#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <vector>

// The UTF-16 units of many texts together, one bit for each of the 65,536, and the pairs of
// adjacent units, each hashed to one bit of a million: whether any of the texts may hold a line. A
// line with a unit or a pair that no text has is ruled out for all of them at once, without a look
// at each, though every one of its characters stands somewhere. Texts are only ever added: the
// units of a text changed or gone stay, which only makes the answer "may" more often, never
// wrongly "no".
class UnitPresence
{
public:
    void add(char16_t unit) { m_words[unit >> 6] |= quint64(1) << (unit & 63); }
    void addPair(char16_t first, char16_t second)
    {
        const quint32 bit = pairBit(first, second);
        m_pairs[bit >> 6] |= quint64(1) << (bit & 63);
    }
    // Its units and pairs.
    void add(QStringView text);
    // What it holds, as bytes; and what bytes() gave, taken in beside what it holds (false for
    // bytes that are not that, which leave it as it was).
    QByteArray bytes() const;
    bool addBytes(QByteArrayView bytes);
    // False when no text taken in has every unit of `line`, or one of its pairs.
    bool mayHold(QStringView line) const;

private:
    static constexpr int pairBits = 20;
    static quint32 pairBit(char16_t first, char16_t second)
    {
        return ((quint32(first) << 16 | second) * 0x9E3779B1u) >> (32 - pairBits);
    }

    std::array<quint64, 1024> m_words{};
    std::vector<quint64> m_pairs = std::vector<quint64>(std::size_t(1) << pairBits >> 6);
};
