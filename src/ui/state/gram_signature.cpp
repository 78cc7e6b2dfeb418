#include "ui/state/gram_signature.h"

#include "ui/state/unit_presence.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Bits each gram sets, and the bits kept for each distinct gram of a text: with these, a gram the
// text lacks finds all its bits set by others about once in thirty times.
constexpr int bitsOfGram = 3;
constexpr int bitsPerGram = 8;
// Each gram has its bits in a wide filter of 65,536 bits, which a text's signature folds down to
// the size its count of distinct grams calls for. A text of more distinct grams than a filter of
// this size serves well (some eight thousand) keeps it whole, and is read more often than it
// needs to be.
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

// The multiplicative hash of a gram, of which the wide filter takes three bits.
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

// Sets `bit` of the wide filter in the signature of the `words` at `folded`, folded down.
void setBit(quint64 *folded, qsizetype words, quint16 bit)
{
    folded[foldedWord(bit >> 6, words)] |= quint64(1) << (bit & 63);
}

// Sets the bits of the gram of `hash` in the signature of the `words` at `folded`.
void setGram(quint64 *folded, qsizetype words, quint64 hash)
{
    static_assert(bitsOfGram == 3);
    const std::array<quint16, bitsOfGram> bits = bitsOf(hash);
    setBit(folded, words, bits[0]);
    setBit(folded, words, bits[1]);
    setBit(folded, words, bits[2]);
}

// The places of a text's table of the pairs met: at least two for each unit, so that a pair is
// nearly always found where its hash puts it, and at most enough for twice the distinct grams
// that a signature counts, beyond which it keeps the widest size whatever their number.
constexpr int leastMetBits = 8;
constexpr int mostMetBits = 15;
constexpr qsizetype mostCountedPairs = (qsizetype(1) << mostMetBits) / 2;

int metBitsFor(qsizetype units)
{
    return std::clamp(int(std::bit_width(quint64(units))) + 1, leastMetBits, mostMetBits);
}

// The units at `i - 1` and `i` of `text`, read together: the first in the lower half.
quint32 pairAt(const char16_t *text, qsizetype i)
{
    quint32 pair;
    std::memcpy(&pair, text + i - 1, sizeof pair);
    return qFromLittleEndian(pair);
}

char16_t firstOf(quint32 pair)
{
    return char16_t(pair);
}

char16_t secondOf(quint32 pair)
{
    return char16_t(pair >> 16);
}

// Where a text's table of `bits` bits of places puts `pair`.
std::size_t metPlace(quint32 pair, int bits)
{
    return (pair * 0x9e3779b1U) >> (32 - bits);
}

// Where the text at `i` stops repeating that at `j`, before it, one place on at least. Each pair
// in between is one met from `j` on, before `i`, or where the two stretches overlap repeats one of
// those, so that a stretch met again (a line of a list, a word written twice) costs a comparison,
// not a look-up for each pair. Compares four units at a time.
qsizetype pastRepeat(const char16_t *text, qsizetype size, qsizetype i, qsizetype j)
{
    qsizetype alike = 0;
    for (; i + alike + 4 <= size; alike += 4) {
        quint64 at, before;
        std::memcpy(&at, text + i + alike, sizeof at);
        std::memcpy(&before, text + j + alike, sizeof before);
        if (const quint64 differ = qFromLittleEndian(at) ^ qFromLittleEndian(before))
            return i + std::max<qsizetype>(alike + std::countr_zero(differ) / 16, 1);
    }
    while (i + alike < size && text[i + alike] == text[j + alike])
        ++alike;
    return i + std::max<qsizetype>(alike, 1);
}

// A place of a text's table of the pairs met: the pair, and above it where it was first met
// (never 0, which marks a free place).
quint64 metEntry(quint32 pair, qsizetype at)
{
    return quint64(std::min<qsizetype>(at, std::numeric_limits<quint32>::max())) << 32 | pair;
}

// What a text is taken apart with, kept from one text to the next (each thread its own) and
// left cleared, so that a text costs its length and its distinct grams, not the size of these:
// the pairs met in the text, each where its hash puts it or in the first free place after, and
// the places taken; the distinct pairs in the order they were met; the marks of the units, and
// the distinct units, by which the marks are cleared.
struct Scratch
{
    std::vector<quint64> met = std::vector<quint64>(std::size_t(1) << mostMetBits);
    std::vector<quint32> taken;
    std::vector<quint32> pairs;
    std::array<quint64, wideWords> unitMarks{};
    // One more than the units there are, written and not counted once every one is met.
    std::array<char16_t, 65'537> units{};
};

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
    thread_local Scratch scratch;
    const int metBits = metBitsFor(text.size());
    const std::size_t metMask = (std::size_t(1) << metBits) - 1;
    quint64 *const met = scratch.met.data();
    std::vector<quint32> &taken = scratch.taken;
    std::vector<quint32> &pairs = scratch.pairs;
    pairs.clear();
    // The units: the first, and the second of each pair met first.
    quint64 *const marks = scratch.unitMarks.data();
    char16_t *const units = scratch.units.data();
    std::size_t distinctUnits = 0;
    const auto markUnit = [&](char16_t each) {
        quint64 &word = marks[each >> 6];
        const quint64 mask = quint64(1) << (each & 63);
        units[distinctUnits] = each;
        distinctUnits += (word & mask) == 0;
        word |= mask;
    };
    const char16_t *unit = text.utf16();
    const qsizetype size = text.size();
    markUnit(unit[0]);
    for (qsizetype i = 1; i < size;) {
        const quint32 pair = pairAt(unit, i);
        std::size_t place = metPlace(pair, metBits);
        // A pair met before is nearly always where its hash puts it, else further on.
        while (met[place] != 0 && quint32(met[place]) != pair)
            place = (place + 1) & metMask;
        if (met[place] != 0) {
            i = pastRepeat(unit, size, i, qsizetype(met[place] >> 32));
            continue;
        }
        // Past as many distinct pairs as a signature counts, the table takes in no more: those
        // met later are each noted again, which costs only their bits set twice.
        if (pairs.size() < mostCountedPairs) {
            met[place] = metEntry(pair, i);
            taken.push_back(quint32(place));
        }
        pairs.push_back(pair);
        markUnit(secondOf(pair));
        ++i;
    }
    for (const quint32 place : taken)
        met[place] = 0;
    taken.clear();
    // A pair the table no longer took in may be counted twice: only past the count at which a
    // signature has its widest size.
    const qsizetype grams = qsizetype(pairs.size() + distinctUnits);
    const qsizetype words = std::clamp<qsizetype>((grams * bitsPerGram + 63) / 64, 1, wideWords);
    m_words.fill(0, words);
    quint64 *const folded = m_words.data();
    for (const quint32 pair : pairs)
        setGram(folded, words, hashOf(pairGram(firstOf(pair), secondOf(pair))));
    for (std::size_t k = 0; k < distinctUnits; ++k) {
        marks[units[k] >> 6] = 0;
        setGram(folded, words, hashOf(unitGram(units[k])));
    }
    if (seenUnits) {
        for (const quint32 pair : pairs)
            seenUnits->addPair(firstOf(pair), secondOf(pair));
        for (std::size_t k = 0; k < distinctUnits; ++k)
            seenUnits->add(units[k]);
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
