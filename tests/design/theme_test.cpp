/*
 * Checks the colours a Theme is made of, from lightness, accent and surface. Some tests compare
 * single colours with their hexadecimal values, using rgb() to drop the alpha byte. The last one
 * walks through all combinations and measures contrast() between what is written and what lies
 * behind it, so a new palette or accent that is hard to read fails here.
 */
#include "ui/design/theme.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// QColor::rgb() puts 0xFF in the top byte; masking it off leaves a value that compares with plain
// 0xRRGGBB numbers.
QRgb rgb(const QColor &c)
{
    return c.rgb() & 0xFFFFFF;
}

// WCAG's relative luminance and contrast ratio of two opaque colours, from 1 to 21.
double luminance(const QColor &c)
{
    // Undoes the sRGB curve for a channel from 0 to 1: a straight line near black, a power above
    // it. The weights below add up to 1, so white has luminance 1 and black 0.
    const auto channel
        = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(Theme, TakesThePaletteAndTheAccentOfItsLightness)
{
    const Theme light = Theme::make(false, AccentChoice::blue, SurfaceTheme::paper);
    EXPECT_EQ(rgb(light.bg), 0xFBF8F1u);
    EXPECT_EQ(rgb(light.side), 0xF4EFE4u);
    EXPECT_EQ(rgb(light.text), 0x2B2620u);
    EXPECT_EQ(rgb(light.muted), 0x857B6Du);
    EXPECT_EQ(rgb(light.line), 0xE6DECEu);
    EXPECT_EQ(rgb(light.sel), 0xEDE6D7u);
    EXPECT_EQ(rgb(light.hover), 0xF5F0E6u);
    EXPECT_EQ(rgb(light.accent), 0x2F6FDEu);
    EXPECT_EQ(rgb(light.accentSoft), 0xE5EEFCu);
    EXPECT_EQ(rgb(light.danger), 0xD9534Fu);
    EXPECT_FALSE(light.isDark);

    // The same choices in dark: the accent, its soft variant and the danger colour change along
    // with the surface, so none of them may be shared between the two.
    const Theme dark = Theme::make(true, AccentChoice::blue, SurfaceTheme::paper);
    EXPECT_EQ(rgb(dark.bg), 0x1B1915u);
    EXPECT_EQ(rgb(dark.accent), 0x6B9BF2u);
    EXPECT_EQ(rgb(dark.accentSoft), 0x16213Au);
    EXPECT_EQ(rgb(dark.danger), 0xE86E69u);
    EXPECT_TRUE(dark.isDark);
}

// rgb() and luminance() both ignore alpha, so a translucent colour would slip through the other
// tests.
TEST(Theme, EveryColourIsOpaque)
{
    const Theme t = Theme::make(true, AccentChoice::orange, SurfaceTheme::black);
    for (const QColor &c :
        {t.bg, t.side, t.text, t.muted, t.line, t.accent, t.accentSoft, t.sel, t.hover, t.danger})
        EXPECT_EQ(c.alpha(), 255);
}

TEST(Theme, StandardIsLightGreenMono)
{
    const Theme t = Theme::standard();
    EXPECT_EQ(rgb(t.bg), 0xFFFFFFu);
    EXPECT_EQ(rgb(t.text), 0x111111u);
    EXPECT_EQ(rgb(t.accent), 0x0F8A5Fu);
    EXPECT_FALSE(t.isDark);
}

TEST(Theme, BlackDiffersFromMonoOnlyWhenDark)
{
    EXPECT_EQ(Theme::make(false, AccentChoice::green, SurfaceTheme::black),
        Theme::make(false, AccentChoice::green, SurfaceTheme::mono));
    const Theme black = Theme::make(true, AccentChoice::green, SurfaceTheme::black);
    EXPECT_EQ(rgb(black.bg), 0x000000u);
    EXPECT_EQ(rgb(black.side), 0x000000u);
    EXPECT_NE(black, Theme::make(true, AccentChoice::green, SurfaceTheme::mono));
}

// The accent takes the text colour of the mono surface, not that of the surface in use: on light
// paper it is 0x111111 although paper's own text is 0x2B2620.
TEST(Theme, MonoAccentIsTheTextColourOfEitherLightness)
{
    for (const SurfaceTheme surface : allSurfaceThemes()) {
        EXPECT_EQ(rgb(Theme::make(false, AccentChoice::mono, surface).accent), 0x111111u);
        EXPECT_EQ(rgb(Theme::make(true, AccentChoice::mono, surface).accent), 0xEDEDEDu);
    }
}

// Every palette the settings offer, with every accent, light and dark: what the views write in the
// accent, danger or secondary colour stays legible (3:1) on every surface a row or panel can have,
// and body text reads (4.5:1).
TEST(Theme, EveryPaletteKeepsItsMarksLegibleOnEverySurface)
{
    // Collects each pair that falls short, so that one run reports them all instead of stopping at
    // the first.
    QStringList faint;
    for (const SurfaceTheme surface : allSurfaceThemes()) {
        for (const AccentChoice accent : allAccentChoices()) {
            for (const bool dark : {false, true}) {
                const Theme t = Theme::make(dark, accent, surface);
                // As an example of the two limits, the muted 0x777777 of light mono on white comes
                // to about 4.48, enough for a mark at 3 but not for body text at 4.5.
                const struct
                {
                    const char *name;
                    QColor color;
                    double least;
                } marks[] = {{"text", t.text, 4.5}, {"muted", t.muted, 3}, {"accent", t.accent, 3},
                    {"danger", t.danger, 3}};
                const struct
                {
                    const char *name;
                    QColor color;
                } grounds[] = {{"bg", t.bg}, {"side", t.side}, {"sel", t.sel}, {"hover", t.hover}};
                for (const auto &mark : marks) {
                    for (const auto &ground : grounds) {
                        const double ratio = contrast(mark.color, ground.color);
                        if (ratio < mark.least) {
                            // The first call fills the five text places in one go; the second puts
                            // the ratio, with two decimals, in the sixth.
                            faint.append(QStringLiteral("%1 %2 %3: %4 on %5 %6:1")
                                             .arg(surfaceThemeLabel(surface), accentChoiceLabel(accent),
                                                 dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                 QLatin1StringView(mark.name), QLatin1StringView(ground.name))
                                             .arg(ratio, 0, 'f', 2));
                        }
                    }
                }
            }
        }
    }
    EXPECT_TRUE(faint.isEmpty()) << faint.join(u'\n').toStdString();
}
