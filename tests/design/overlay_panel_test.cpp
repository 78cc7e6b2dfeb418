/*
 * Checks a side panel that covers its parent, dims the area left of its content and asks to be
 * closed. A shared fixture builds a themed parent of 1000 × 600 with the panel shown in it. The
 * tests then resize the parent, sample its painted pixels, or send clicks and keys while a signal
 * spy keeps a running count.
 */
#include "ui/design/overlay_panel.h"
#include "ui/design/theme_scope.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The members are built in the order they stand, so `screen` exists when `panel` takes it as its
// parent. That parent also deletes the panel at the end.
struct Screen
{
    QWidget screen;
    QWidget *content = new QWidget;
    OverlayPanel *panel = new OverlayPanel(content, 300, &screen);

    explicit Screen(bool dark = false)
    {
        ThemeScope::set(&screen, Theme::make(dark, AccentChoice::green, SurfaceTheme::mono));
        screen.setAutoFillBackground(true);
        screen.resize(1000, 600);
        screen.show();
        panel->show();
    }
};

} // namespace

TEST(OverlayPanel, ThePanelKeepsItsWidthAndTheDimmedAreaTakesTheRest)
{
    Screen s;
    EXPECT_EQ(s.panel->geometry(), s.screen.rect());
    EXPECT_EQ(s.content->width(), 300);
    // The one pixel taken off is the hairline: dimming covers x 0 to 698, the line is at 699 and
    // the content starts at 700.
    EXPECT_EQ(s.panel->dimRect().width(), 1000 - 300 - 1);

    s.screen.resize(1400, 600);
    EXPECT_EQ(s.content->width(), 300);
    EXPECT_EQ(s.panel->dimRect().width(), 1400 - 300 - 1);
    EXPECT_EQ(s.content->mapTo(&s.screen, QPoint(0, 0)).x(), 1100);
}

TEST(OverlayPanel, DimmingIsBlackAtFortyPercentInDarkAndEightInLight)
{
    EXPECT_EQ(OverlayPanel::dimColor(true), QColor::fromRgbF(0, 0, 0, 0.4f));
    EXPECT_EQ(OverlayPanel::dimColor(false), QColor::fromRgbF(0, 0, 0, 0.08f));

    for (const bool dark : {false, true}) {
        Screen s(dark);
        const QColor bg = ThemeScope::of(&s.screen).bg;
        const QImage image = s.screen.grab().toImage();
        const qreal keep = dark ? 0.6 : 0.92;
        // Black at alpha 0.4 leaves 0.6 of the background, and 0.08 leaves 0.92. The tolerance of
        // 1 allows for rounding in the blend.
        EXPECT_NEAR(qRed(image.pixel(100, 300)), bg.red() * keep, 1.0) << dark;
        EXPECT_EQ(image.pixel(699, 300), ThemeScope::of(&s.screen).line.rgb()) << dark; // the hairline edge
        EXPECT_EQ(image.pixel(850, 300), bg.rgb()) << dark;
    }
}

TEST(OverlayPanel, ClicksOnTheDimmedAreaOrCloseButtonAskToCloseOnce)
{
    Screen s;
    QSignalSpy close(s.panel, &OverlayPanel::closeRequested);
    QTest::mouseClick(s.panel, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(close.count(), 1);

    QTest::mouseClick(s.content, Qt::LeftButton, {}, QPoint(150, 300));
    // In the panel's coordinates x 800 lies over the content, so a press the panel itself receives
    // there must not count as one on the dimmed area.
    QTest::mouseClick(s.panel, Qt::LeftButton, {}, QPoint(800, 300));
    EXPECT_EQ(close.count(), 1);

    QWidget *closeButton = s.panel->childAt(990, 10);
    ASSERT_NE(closeButton, nullptr);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    EXPECT_EQ(close.count(), 2);

    QTest::keyClick(s.panel, Qt::Key_Escape);
    EXPECT_EQ(close.count(), 3);
    // After three requests the panel is still shown: it emits the signal and leaves the closing to
    // its owner.
    EXPECT_TRUE(s.panel->isVisible());
}
