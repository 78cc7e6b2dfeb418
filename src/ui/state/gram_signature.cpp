#include "ui/state/gram_signature.h"

#include "ui/state/unit_presence.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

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

// The multiplicative hash of a gram, of which the wide filter takes three bits and a text's list
// of the pairs met one place.
quint64 hashOf(quint64 gram)
{
    return gram * 0x9e3779b97f4a7c15ULL;
}

// The bits of the gram of `hash` in the wide filter: the hash's upper three 16-bit parts, each of
// which every bit of a unit or a pair reaches.
std::array<quint16, bitsOfGram> bitsOf(quint64 hash)
{
    return {quint16(hash >> 48), quint16(hash >> 32), quint16(hash >> 16)};
}

// The word of a signature of `words` words that word `wide` of the wide filter folds into.
qsizetype foldedWord(unsigned wide, qsizetype words)
{
    return qsizetype((quint64(wide) * quint64(words)) / wideWords);
}

// The pairs a text's list of those met has room for: many more than most texts have distinct.
constexpr int metPairsBits = 11;

// The wide filter of a text's grams and the marks of its units, kept from one text to the next
// (each thread its own) with the places of the words set, so that each text clears just those;
// and the pairs met in the text, so that a pair met again costs a look-up: a text costs its length
// and its distinct grams, not the size of the filters.
struct Filters
{
    std::array<quint64, wideWords> wide{};
    std::array<quint64, wideWords> units{};
    // The places of the words set, in the order they were; one more, written and not counted
    // once every word is set.
    std::array<quint16, wideWords + 1> wideSet{};
    std::array<quint16, wideWords + 1> unitsSet{};
    // Each pair met where its hash puts it, with the text's number above it, so that those of the
    // texts before are never taken for it. Two pairs of one place take turns, which costs only the
    // work of the one met again.
    std::array<quint64, std::size_t(1) << metPairsBits> met{};
    quint32 texts = 0;
};

// Sets `bit` of `words`, noting the place of a word set first in `set` at `count`; gives the bit
// as a mask when it was not set, else zero.
quint64 mark(quint64 *words, quint16 *set, unsigned &count, unsigned bit)
{
    quint64 &word = words[bit >> 6];
    set[count] = quint16(bit >> 6);
    count += word == 0;
    const quint64 mask = quint64(1) << (bit & 63);
    const quint64 fresh = ~word & mask;
    word |= mask;
    return fresh;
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
        for (const quint16 bit : bitsOf(hashOf(gram)))
            m_bits.append(bit);
    }
}

GramSignature::GramSignature(QStringView text, UnitPresence *seenUnits)
{
    if (text.isEmpty())
        return;
    thread_local Filters filters;
    if (++filters.texts == 0) {
        filters.met.fill(0);
        filters.texts = 1;
    }
    const quint64 thisText = quint64(filters.texts) << 32;
    quint64 *const wide = filters.wide.data();
    quint16 *const wideSet = filters.wideSet.data();
    quint64 *const units = filters.units.data();
    quint16 *const unitsSet = filters.unitsSet.data();
    quint64 *const met = filters.met.data();
    unsigned wideCount = 0, unitsCount = 0;
    // Counted as they are set: a gram all of whose bits were set already goes uncounted, which
    // the wide filter, far from full, makes rare.
    qsizetype grams = 0;
    const auto set = [&](quint64 hash) {
        const std::array<quint16, bitsOfGram> bits = bitsOf(hash);
        quint64 freshBits = 0;
        for (const quint16 bit : bits)
            freshBits |= mark(wide, wideSet, wideCount, bit);
        grams += freshBits != 0;
    };
    // The units, far fewer distinct than there are, are first marked one bit each: the first, and
    // the second of each pair met first.
    const char16_t *unit = text.utf16();
    mark(units, unitsSet, unitsCount, unit[0]);
    for (qsizetype i = 1; i < text.size(); ++i) {
        const quint64 gram = pairGram(unit[i - 1], unit[i]);
        const quint64 hash = hashOf(gram);
        quint64 &place = met[hash >> (64 - metPairsBits)];
        if (place == (thisText | quint32(gram)))
            continue;
        place = thisText | quint32(gram);
        mark(units, unitsSet, unitsCount, unit[i]);
        set(hash);
        if (seenUnits)
            seenUnits->addPair(unit[i - 1], unit[i]);
    }
    for (unsigned i = 0; i < unitsCount; ++i) {
        const quint16 w = unitsSet[i];
        for (quint64 marked = std::exchange(units[w], 0); marked; marked &= marked - 1) {
            const auto each = char16_t(w * 64 + unsigned(std::countr_zero(marked)));
            set(hashOf(unitGram(each)));
            if (seenUnits)
                seenUnits->add(each);
        }
    }
    const qsizetype words = std::clamp<qsizetype>((grams * bitsPerGram + 63) / 64, 1, wideWords);
    m_words.fill(0, words);
    quint64 *folded = m_words.data();
    for (unsigned i = 0; i < wideCount; ++i) {
        const quint16 w = wideSet[i];
        folded[foldedWord(w, words)] |= std::exchange(wide[w], 0);
    }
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
