/*
 * Drives the switch with a mouse click and a key press, then reads single pixels of its grabbed
 * picture to pin the track and knob colours in both states.
 */
#include "ui/design/mono_toggle.h"
#include "ui/design/theme_scope.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(MonoToggle, AClickFlipsIt)
{
    MonoToggle toggle;
    toggle.show();
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    // One signal came from the click and one from the space key, so neither way of flipping it is
    // silent.
    EXPECT_EQ(toggled.count(), 2);
}

TEST(MonoToggle, TrackAndKnobColoursAndPlaces)
{
    const Theme theme = Theme::make(false, AccentChoice::red, SurfaceTheme::forest);
    MonoToggle toggle;
    ThemeScope::set(&toggle, theme);
    EXPECT_EQ(toggle.sizeHint(), QSize(34, 20));
    toggle.resize(34, 20);

    const QImage off = toggle.grab().toImage();
    EXPECT_EQ(off.pixel(28, 10), theme.line.rgb());
    EXPECT_EQ(off.pixel(10, 10), theme.bg.rgb()); // knob at the leading end
    EXPECT_EQ(off.pixel(1, 10), theme.line.rgb()); // the knob keeps off the edge

    toggle.setChecked(true);
    const QImage on = toggle.grab().toImage();
    // The checked picture mirrors the unchecked one in the width of 34: the knob centre goes from
    // x 10 to 24 and the track shows at 6 and 32.
    EXPECT_EQ(on.pixel(6, 10), theme.text.rgb());
    EXPECT_EQ(on.pixel(24, 10), theme.bg.rgb()); // knob at the trailing end
    EXPECT_EQ(on.pixel(32, 10), theme.text.rgb());
}
