/*
 * Pins the surface themes to the numbers stored for them: which code gives which theme, what label
 * it carries and which light and dark palettes belong to it. Five themes are compared colour by
 * colour, the labels of the whole list are checked in order, and codes outside the table must give
 * an empty optional.
 */
#include "ui/design/surface_theme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SurfaceTheme, CodesLabelsAndPalettesFollowTheTable)
{
    // The colours in a palette stand in the order bg, side, text, muted, line, sel, hover. The
    // light palette of black repeats that of mono; the two differ only in their dark colours.
    const struct
    {
        qint64 code;
        SurfaceTheme theme;
        QString label;
        SurfacePalette light;
        SurfacePalette dark;
    } cases[] = {
        {0, SurfaceTheme::mono, u"기본"_s,
            {0xFFFFFF, 0xFAFAFA, 0x111111, 0x777777, 0xE8E8E8, 0xF0F0F0, 0xF7F7F7},
            {0x0F0F0F, 0x141414, 0xEDEDED, 0x8A8A8A, 0x262626, 0x1E1E1E, 0x181818}},
        {1, SurfaceTheme::paper, u"종이"_s,
            {0xFBF8F1, 0xF4EFE4, 0x2B2620, 0x857B6D, 0xE6DECE, 0xEDE6D7, 0xF5F0E6},
            {0x1B1915, 0x211E19, 0xECE4D4, 0x9A907F, 0x36312A, 0x2A2620, 0x24211C}},
        {3, SurfaceTheme::black, u"블랙"_s,
            {0xFFFFFF, 0xFAFAFA, 0x111111, 0x777777, 0xE8E8E8, 0xF0F0F0, 0xF7F7F7},
            {0x000000, 0x000000, 0xEDEDED, 0x8A8A8A, 0x1F1F1F, 0x141414, 0x0A0A0A}},
        {5, SurfaceTheme::ocean, u"바다"_s,
            {0xF3F7FC, 0xE8F0F9, 0x13233A, 0x607089, 0xD5E1F0, 0xDDE8F5, 0xEAF1F9},
            {0x0C1420, 0x101928, 0xDDE7F5, 0x7F90AA, 0x1F2E45, 0x172338, 0x131E30}},
        {9, SurfaceTheme::nord, u"노르드"_s,
            {0xECEFF4, 0xE5E9F0, 0x2E3440, 0x6B7385, 0xD8DEE9, 0xDFE4EC, 0xE8ECF2},
            {0x2E3440, 0x333A47, 0xECEFF4, 0x9AA3B5, 0x434C5E, 0x3B4252, 0x373E4C}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(surfaceThemeFromCode(c.code), c.theme);
        EXPECT_EQ(surfaceThemeLabel(c.theme), c.label);
        EXPECT_EQ(surfacePalette(c.theme, false), c.light);
        EXPECT_EQ(surfacePalette(c.theme, true), c.dark);
    }
}

TEST(SurfaceTheme, EveryPaletteHasItsOwnLabelInCodeOrder)
{
    const QStringList labels = {u"기본"_s, u"종이"_s, u"슬레이트"_s, u"블랙"_s, u"숲"_s, u"바다"_s,
        u"라벤더"_s, u"모카"_s, u"장미"_s, u"노르드"_s};
    // Comparing whole lists catches a missing, extra or swapped theme, which a lookup by theme
    // would not show.
    QStringList seen;
    for (const SurfaceTheme theme : allSurfaceThemes())
        seen.append(surfaceThemeLabel(theme));
    EXPECT_EQ(seen, labels);
}

TEST(SurfaceTheme, CodesOutsideTheTableReadNothing)
{
    // -1 and 10 lie just outside the ends of the valid range, 0 to 9.
    for (const qint64 code : {-1LL, 10LL, 100LL})
        EXPECT_EQ(surfaceThemeFromCode(code), std::nullopt) << code;
}
