#include "ui/state/gram_signature.h"

#include "ui/state/unit_presence.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Bits each gram sets, and the bits kept for each distinct gram of a text: with these, a gram the
// text lacks finds all its bits set by others about once in thirty times.
constexpr int bitsOfGram = 3;
constexpr int bitsPerGram = 8;
// A text's grams are first set in a filter of 65,536 bits, which counts them, and then folded
// down to the size that count calls for. A text of more distinct grams than a filter of this size
// serves well (some eight thousand) keeps it whole, and is read more often than it needs to be.
constexpr int wideWords = 1024;
constexpr qsizetype lineGrams = 8;

quint64 unitGram(char16_t unit)
{
    return unit;
}

// Set apart from the units by bit 32.
quint64 pairGram(char16_t first, char16_t second)
{
    return quint64(1) << 32 | quint64(first) << 16 | second;
}

// The bits of `gram` in the wide filter: the upper three 16-bit parts of a multiplicative hash
// of it, each of which every bit of a unit or a pair reaches.
std::array<quint16, bitsOfGram> bitsOf(quint64 gram)
{
    gram *= 0x9e3779b97f4a7c15ULL;
    return {quint16(gram >> 48), quint16(gram >> 32), quint16(gram >> 16)};
}

// The word of a signature of `words` words that word `wide` of the wide filter folds into.
qsizetype foldedWord(unsigned wide, qsizetype words)
{
    return qsizetype((quint64(wide) * quint64(words)) / wideWords);
}

} // namespace

GramSignature::Probe::Probe(QStringView line)
{
    QList<quint64> grams;
    const auto add = [&grams](quint64 gram) {
        if (grams.size() < lineGrams && !grams.contains(gram))
            grams.append(gram);
    };
    for (qsizetype i = line.size() - 1; i > 0; --i)
        add(pairGram(line[i - 1].unicode(), line[i].unicode()));
    for (qsizetype i = line.size() - 1; i >= 0; --i)
        add(unitGram(line[i].unicode()));
    m_bits.reserve(grams.size() * bitsOfGram);
    for (const quint64 gram : std::as_const(grams)) {
        for (const quint16 bit : bitsOf(gram))
            m_bits.append(bit);
    }
}

GramSignature::GramSignature(QStringView text, UnitPresence *seenUnits)
{
    if (text.isEmpty())
        return;
    std::array<quint64, wideWords> wide{};
    // Counted as they are set: a gram all of whose bits were set already goes uncounted, which
    // the wide filter, far from full, makes rare.
    qsizetype grams = 0;
    const auto set = [&wide, &grams](quint64 gram) {
        quint64 fresh = 0;
        for (const quint16 bit : bitsOf(gram)) {
            const quint64 mask = quint64(1) << (bit & 63);
            fresh |= ~wide[bit >> 6] & mask;
            wide[bit >> 6] |= mask;
        }
        grams += fresh != 0;
    };
    // The units, far fewer distinct than there are, are first marked one bit each.
    std::array<quint64, wideWords> units{};
    const char16_t *unit = text.utf16();
    units[unit[0] >> 6] |= quint64(1) << (unit[0] & 63);
    for (qsizetype i = 1; i < text.size(); ++i) {
        units[unit[i] >> 6] |= quint64(1) << (unit[i] & 63);
        set(pairGram(unit[i - 1], unit[i]));
        if (seenUnits)
            seenUnits->addPair(unit[i - 1], unit[i]);
    }
    for (unsigned w = 0; w < wideWords; ++w) {
        for (quint64 marked = units[w]; marked; marked &= marked - 1) {
            const auto each = char16_t(w * 64 + unsigned(std::countr_zero(marked)));
            set(unitGram(each));
            if (seenUnits)
                seenUnits->add(each);
        }
    }
    const qsizetype words = std::clamp<qsizetype>((grams * bitsPerGram + 63) / 64, 1, wideWords);
    m_words.fill(0, words);
    quint64 *folded = m_words.data();
    for (unsigned w = 0; w < wideWords; ++w)
        folded[foldedWord(w, words)] |= wide[w];
}

GramSignature GramSignature::fromWords(QList<quint64> words)
{
    GramSignature signature;
    signature.m_words = std::move(words);
    return signature;
}

bool GramSignature::mayHold(const quint64 *words, qsizetype size, const Probe &probe)
{
    if (size == 0)
        return probe.m_bits.isEmpty();
    for (const quint16 bit : probe.m_bits) {
        if (!(words[foldedWord(bit >> 6, size)] >> (bit & 63) & 1))
            return false;
    }
    return true;
}
