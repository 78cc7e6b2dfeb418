#pragma once

#include <QList>
#include <QStringView>
#include <QtGlobal>

class UnitPresence;

// What a text holds, kept in far less room than the text: its grams (every UTF-16 unit and every
// pair of adjacent units) set as bits of a small filter, about a byte per distinct gram. It
// answers whether the text may hold a line: never "no" for a line the text holds; "yes" for one
// it does not hold when the text has every gram of the line, or by a chance of about one in
// thirty for each gram it lacks. Compares unit for unit, so both sides come folded alike.
class GramSignature
{
public:
    // The grams of a line, looked up in many signatures: made once per line.
    class Probe
    {
    public:
        // The grams of `line` that are looked up: those of its pairs, the last first (the unit
        // typed last is the likeliest to be missing), then those of its units, at most eight.
        explicit Probe(QStringView line);

    private:
        friend class GramSignature;
        QList<quint16> m_bits; // a few for each gram, in the order they are looked up
    };

    // The signature of the empty text, which holds the empty line alone.
    GramSignature() = default;
    // `seenUnits`, when given, takes in every unit and every pair of the text besides.
    explicit GramSignature(QStringView text, UnitPresence *seenUnits = nullptr);
    // The signature whose words() are `words`.
    static GramSignature fromWords(QList<quint64> words);

    // False when the text surely does not hold the probe's line.
    bool mayHold(const Probe &probe) const { return mayHold(m_words.constData(), m_words.size(), probe); }
    // The same of the signature whose words are the `size` at `words`, kept elsewhere (many
    // signatures one after another are read faster than as many apart).
    static bool mayHold(const quint64 *words, qsizetype size, const Probe &probe);
    // What the signature is made of: a few 64-bit words, none for the empty text.
    const QList<quint64> &words() const { return m_words; }

    bool operator==(const GramSignature &) const = default;

private:
    QList<quint64> m_words; // shared by the copies
};
