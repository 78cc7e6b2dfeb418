#include "ui/state/unit_presence.h"

void UnitPresence::add(QStringView text)
{
    for (const QChar c : text)
        add(c.unicode());
}

bool UnitPresence::mayHold(QStringView line) const
{
    for (const QChar c : line) {
        if (!(m_words[c.unicode() >> 6] >> (c.unicode() & 63) & 1))
            return false;
    }
    return true;
}
