/*
 * Checks how typed text becomes a number: digits of other widths are turned into ASCII, then read
 * as a bounded whole number or as a decimal. Unreadable input gives an empty optional.
 */
#include "core/text/number_text.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

// Decimal digits of other scripts are converted, but numerals that are not decimal digits, such as
// fractions and circled numbers, are removed.
TEST(NumberText, ReadsDigitsOfEveryWidthAsAscii)
{
    const struct
    {
        const char *name;
        QString in;
        QString out;
    } cases[] = {
        {"full-width digits and point", u"７２．３"_s, u"72.3"_s},
        {"Arabic-Indic digits", u"\u0663\u0660"_s, u"30"_s},
        {"full-width minus", u"－５"_s, u"-5"_s},
        {"minus sign", u"\u22125"_s, u"-5"_s},
        {"other numerals dropped", u"1½②"_s, u"1"_s},
        {"letters stay", u"12kg"_s, u"12kg"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberText::asciiDigits(c.in), c.out);
    }
}

// A number outside the bounds is clamped, not refused: 150000 becomes 100000. Blanks around it and
// grouping commas are ignored. A lone circled numeral is dropped, which leaves nothing to read.
TEST(NumberText, TakesWholeNumbersWithinTheirBounds)
{
    const struct
    {
        const char *name;
        QString in;
        std::optional<int> out;
    } cases[] = {
        {"plain", u"420"_s, 420},
        {"blanks around", u" 42\u3000"_s, 42},
        {"full width", u"１２０"_s, 120},
        {"negative", u"-35"_s, -35},
        {"grouping", u"1,500"_s, 1500},
        {"above the bound", u"150000"_s, 100000},
        {"far below the bound", u"-99999999999999999999999999"_s, -100000},
        {"empty", u""_s, std::nullopt},
        {"sign alone", u"-"_s, std::nullopt},
        {"trailing letters", u"12a"_s, std::nullopt},
        {"inner sign", u"1-2"_s, std::nullopt},
        {"a point", u"1.5"_s, std::nullopt},
        {"only another numeral", u"①"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberText::integer(c.in, -100000, 100000), c.out);
    }
    // With the full range of int as bounds, the value must be clamped before it is narrowed, or it
    // would wrap.
    EXPECT_EQ(NumberText::integer(
                  u"99999999999"_s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
        std::numeric_limits<int>::max());
}

// Unlike whole numbers, decimals have no bounds to clamp to, so 400 nines are refused instead of
// becoming infinity. Exponents are refused too.
TEST(NumberText, TakesDecimalsWithOnePoint)
{
    const struct
    {
        const char *name;
        QString in;
        std::optional<double> out;
    } cases[] = {
        {"one decimal", u"72.3"_s, 72.3},
        {"full width", u"７２．３"_s, 72.3},
        {"whole", u"170"_s, 170},
        {"leading point", u".5"_s, 0.5},
        {"negative", u"-0.1"_s, -0.1},
        {"two points", u"1.2.3"_s, std::nullopt},
        {"exponent", u"1e5"_s, std::nullopt},
        {"point alone", u"."_s, std::nullopt},
        {"too large for a double", QString(400, u'9'), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Compared exactly, so 72.3 must parse to the same double as the literal.
        EXPECT_EQ(NumberText::decimal(c.in), c.out);
    }
}
