#include "ui/state/unit_presence.h"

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
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t unit = line[i].unicode();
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
