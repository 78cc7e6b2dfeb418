#pragma once

#include <QStringView>
#include <QtGlobal>
#include <array>

// The UTF-16 units of many texts together, one bit for each of the 65,536: whether any of the
// texts may hold a line. A line with a unit that no text has is ruled out for all of them at once,
// without a look at each. Texts are only ever added: the units of a text changed or gone stay,
// which only makes the answer "may" more often, never wrongly "no".
class UnitPresence
{
public:
    void add(char16_t unit) { m_words[unit >> 6] |= quint64(1) << (unit & 63); }
    void add(QStringView text);
    // False when no text taken in has every unit of `line`.
    bool mayHold(QStringView line) const;

private:
    std::array<quint64, 1024> m_words{};
};
