/*
 * Paints MonoButtonStyle into a small image and compares single pixels with colours from the
 * theme, then checks the sizes and fonts the style reports. plate() does the painting, blend()
 * works out the expected colour of a part-transparent plate, and near() allows for rounding
 * between the two. Title fitting is tested by offering fitted() less and less width.
 */
#include "ui/design/color_mix.h"
#include "ui/design/mono_button_style.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Built before main runs, so Theme::make has to work without a QApplication.
const Theme theme = Theme::make(false, AccentChoice::green, SurfaceTheme::paper);

// A button painted on the theme's background; the pixel at `at` (inside the plate, off the title).
QRgb plate(MonoButtonStyle style, MonoButtonStyle::State state, QPoint at = {3, 14})
{
    QImage image(120, 30, QImage::Format_RGB32);
    // The ground is filled first because translucent and clear plates let it show through.
    image.fill(theme.bg);
    QPainter p(&image);
    style.paint(p, image.rect(), u"저장"_s, state, theme);
    p.end();
    return image.pixel(at);
}

QRgb blend(const QColor &under, const QColor &over, qreal opacity)
{
    return ColorMix::mix(under, over, opacity).rgb();
}

// The painter and ColorMix may each round a blended channel differently, so one step of difference
// per channel is let through.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
        && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

} // namespace

TEST(MonoButtonStyle, PlatesFollowFilledPressedAndEnabledState)
{
    const MonoButtonStyle filled{.filled = true};
    const MonoButtonStyle outlined;
    // The opacities do not multiply. A disabled button that is also pressed stays at 0.35 and does
    // not drop to 0.35 × 0.85, about 0.30.
    const struct
    {
        const char *name;
        MonoButtonStyle style;
        MonoButtonStyle::State state;
        QRgb expected;
    } cases[] = {
        {"filled", filled, {}, theme.text.rgb()},
        {"filled pressed dims to 85 %", filled, {.pressed = true}, blend(theme.bg, theme.text, 0.85)},
        {"filled disabled is 35 %", filled, {.enabled = false}, blend(theme.bg, theme.text, 0.35)},
        {"disabled ignores pressing", filled, {.enabled = false, .pressed = true},
            blend(theme.bg, theme.text, 0.35)},
        {"outlined is clear", outlined, {}, theme.bg.rgb()},
        {"outlined under the pointer", outlined, {.hovered = true}, theme.hover.rgb()},
        {"outlined pressed", outlined, {.pressed = true}, theme.sel.rgb()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(plate(c.style, c.state), c.expected))
            << std::hex << plate(c.style, c.state) << " vs " << c.expected;
    }
}

TEST(MonoButtonStyle, OutlinedButtonsKeepTheirLineWhilePressed)
{
    // Column 60 is the middle of the 120-pixel button, away from the rounded corners; rows 0 and
    // 29 are its first and last. The match is exact, so the line has to fall on whole pixels and
    // be opaque.
    EXPECT_EQ(plate({}, {}, {60, 0}), theme.line.rgb());
    EXPECT_EQ(plate({}, {.pressed = true}, {60, 0}), theme.line.rgb());
    EXPECT_EQ(plate({}, {.pressed = true}, {60, 29}), theme.line.rgb());
}

TEST(MonoButtonStyle, InsetAndFontFollowCompactAndMono)
{
    EXPECT_EQ(MonoButtonStyle{}.inset(), QMargins(14, 6, 14, 6));
    EXPECT_EQ(MonoButtonStyle{.compact = true}.inset(), QMargins(8, 3, 8, 3));
    EXPECT_EQ(MonoButtonStyle{}.font().pixelSize(), 15);
    EXPECT_EQ(MonoButtonStyle{.mono = true}.font().pixelSize(), 14);
    EXPECT_EQ(MonoButtonStyle{.filled = true}.font().weight(), QFont::DemiBold);
    EXPECT_EQ(MonoButtonStyle{}.font().weight(), QFont::Medium);
}

TEST(MonoButtonStyle, LongTitlesShrinkToEightyFivePercentThenAreCut)
{
    const MonoButtonStyle style;
    const QString title = u"아주 긴 제목의 버튼입니다"_s;
    // Takes the left and right insets, 14 each, off the button's width, leaving the title's own
    // width at full size.
    const int whole = style.sizeFor(title).width() - 28;

    const auto [fits, fitsText] = style.fitted(title, whole);
    EXPECT_EQ(fits.pixelSize(), 15);
    EXPECT_EQ(fitsText, title);

    const auto [shrunk, shrunkText] = style.fitted(title, whole * 9 / 10);
    EXPECT_LT(shrunk.pixelSize(), 15);
    // The floor is 15 × 0.85 = 12.75, and the 1 taken off allows for rounding down to a whole
    // pixel size, which makes 12 the smallest that passes.
    EXPECT_GE(shrunk.pixelSize(), 15 * 0.85 - 1);

    // Half the width would need a font far below the floor, so shrinking stops and the title ends
    // in an ellipsis.
    const auto [cut, cutText] = style.fitted(title, whole / 2);
    EXPECT_GE(cut.pixelSize(), 12);
    EXPECT_TRUE(cutText.endsWith(u"…"_s));
}
