/*
 * Checks which texts are read as an opaque RGB colour and which give no colour at all.
 */
#include "ui/design/hex_color.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(HexColor, ReadsSixHexDigitsBetweenHashesAndSpaces)
{
    // Hashes and spaces around the digits are ignored. A leading plus takes up one of the six
    // places, so +ABCDE reads as 0ABCDE.
    const struct
    {
        QString text;
        QRgb rgb;
    } cases[] = {
        {u"#1A2B3C"_s, qRgb(26, 43, 60)},
        {u"1a2b3c"_s, qRgb(26, 43, 60)},
        {u"  ##1A2B3C# "_s, qRgb(26, 43, 60)},
        {u"#000000"_s, qRgb(0, 0, 0)},
        {u"ffffff"_s, qRgb(255, 255, 255)},
        {u"+ABCDE"_s, qRgb(0x0A, 0xBC, 0xDE)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<QColor> color = HexColor::parse(c.text);
        ASSERT_TRUE(color.has_value());
        EXPECT_EQ(color->rgba(), c.rgb);
        EXPECT_EQ(color->alpha(), 255);
    }
}

TEST(HexColor, RejectsAnythingButSixDigits)
{
    // Covers wrong lengths, an inner space, a minus sign, and a full-width digit that only
    // resembles an ASCII one.
    for (const QString &text : {u"#1A2B3"_s, u"#1A2B3C4D"_s, u"1A 2B3"_s, u"GGGGGG"_s, u""_s, u"###"_s,
             u"0x1A2B"_s, u"-1A2B3"_s, u"１A2B3C"_s})
        EXPECT_EQ(HexColor::parse(text), std::nullopt) << text.toStdString();
}
