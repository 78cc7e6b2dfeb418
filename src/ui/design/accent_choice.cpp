/*
 * Answers name and colour lookups from one table whose row number is the stored code. Rows and
 * enum values must therefore stay in the same order, or a saved setting would show another accent.
 * Raw codes are checked in accentChoiceFromCode; the label and colour lookups index the table
 * directly.
 */
#include "ui/design/accent_choice.h"

#include <array>

namespace {

struct AccentRow
{
    const char16_t *label;
    AccentColors colors;
};

// Indexed by code.
constexpr std::array<AccentRow, 10> rows{{
    {u"초록", {0x0F8A5F, 0x3DCB92, 0xE3F3EC, 0x15291F}},
    {u"파랑", {0x2F6FDE, 0x6B9BF2, 0xE5EEFC, 0x16213A}},
    {u"빨강", {0xC8403A, 0xE5675F, 0xF9E6E5, 0x2E1715}},
    {u"호박", {0xAC6A24, 0xE09A4C, 0xF6EDE2, 0x2C2115}},
    {u"흑백", {0x111111, 0xEDEDED, 0xEDEDED, 0x262626}},
    {u"보라", {0x7B4FD6, 0xA385F0, 0xEEE8FB, 0x211A33}},
    {u"분홍", {0xD14C86, 0xEB7BAA, 0xFBE7F0, 0x30182A}},
    {u"청록", {0x0E8A8A, 0x3CC6C3, 0xE0F3F2, 0x122A2A}},
    {u"남색", {0x3F4BB8, 0x7F8BEF, 0xE7E9F8, 0x1A1D36}},
    {u"주황", {0xC85A1A, 0xF08A4B, 0xFBEADF, 0x2F1E12}},
}};

const AccentRow &row(AccentChoice accent)
{
    // No bounds check: the value must be one of the enumerators.
    return rows[static_cast<std::size_t>(accent)];
}

} // namespace

QList<AccentChoice> allAccentChoices()
{
    QList<AccentChoice> all;
    for (std::size_t i = 0; i < rows.size(); ++i)
        all.append(static_cast<AccentChoice>(i));
    return all;
}

std::optional<AccentChoice> accentChoiceFromCode(qint64 code)
{
    // Compared as 64-bit before the cast, so a huge code cannot wrap into range: 9 gives orange,
    // 10 and -1 give nothing.
    if (code < 0 || code >= static_cast<qint64>(rows.size()))
        return std::nullopt;
    return static_cast<AccentChoice>(code);
}

QString accentChoiceLabel(AccentChoice accent)
{
    return QString::fromUtf16(row(accent).label);
}

AccentColors accentColors(AccentChoice accent)
{
    return row(accent).colors;
}
