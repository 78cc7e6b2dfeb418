/*
 * Pins the table that ties each accent's numeric code to its enum value, Korean label and four
 * colours. Five of the ten codes are compared in full, while the order and number of choices are
 * checked over the whole list.
 */
#include "ui/design/accent_choice.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AccentChoice, CodesLabelsAndColoursFollowTheTable)
{
    const struct
    {
        qint64 code;
        AccentChoice accent;
        QString label;
        AccentColors colors;
    } cases[] = {
        {0, AccentChoice::green, u"초록"_s, {0x0F8A5F, 0x3DCB92, 0xE3F3EC, 0x15291F}},
        {1, AccentChoice::blue, u"파랑"_s, {0x2F6FDE, 0x6B9BF2, 0xE5EEFC, 0x16213A}},
        {4, AccentChoice::mono, u"흑백"_s, {0x111111, 0xEDEDED, 0xEDEDED, 0x262626}},
        {6, AccentChoice::pink, u"분홍"_s, {0xD14C86, 0xEB7BAA, 0xFBE7F0, 0x30182A}},
        {9, AccentChoice::orange, u"주황"_s, {0xC85A1A, 0xF08A4B, 0xFBEADF, 0x2F1E12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Stops at a wrong code, since label and colours would then be looked up for an accent the
        // code does not give.
        ASSERT_EQ(accentChoiceFromCode(c.code), c.accent);
        EXPECT_EQ(accentChoiceLabel(c.accent), c.label);
        EXPECT_EQ(accentColors(c.accent), c.colors);
    }
}

TEST(AccentChoice, AllChoicesComeInCodeOrder)
{
    const QList<AccentChoice> all = allAccentChoices();
    ASSERT_EQ(all.size(), 10);
    // The enum value equals the position in the list, so inserting a choice in the middle would
    // shift the codes after it.
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(static_cast<int>(all[i]), i);
    EXPECT_EQ(accentChoiceLabel(all.last()), u"주황"_s);
}

TEST(AccentChoice, CodesOutsideTheTableReadNothing)
{
    // -1 and 10 are the nearest neighbours of the valid range 0 to 9.
    for (const qint64 code : {-1LL, 10LL, 42LL})
        EXPECT_EQ(accentChoiceFromCode(code), std::nullopt) << code;
}
