/*
 * Checks a strip of buttons that scrolls sideways: when its edges fade, how wheel turns move it
 * and how keyboard focus brings a button into sight. The tests build a Strip with buttons of fixed
 * width, so the scroll range is known to the pixel, and wait for its window to be exposed before
 * they read any state. Results are read back from the horizontal scroll bar, the fade flags or the
 * viewport's geometry.
 */
#include "ui/design/sideways_scroll.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A strip of `count` buttons 60 wide in a room 200 wide.
struct Strip
{
    // Declared before scroll, whose initialiser passes it as the parent.
    QWidget window;
    SidewaysScroll *scroll = new SidewaysScroll(&window);
    QList<QPushButton *> buttons;

    explicit Strip(int count)
    {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        // Margins or spacing would add to the 60 pixels of each button and shift the scroll range
        // the tests expect.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < count; ++i) {
            auto *button = new QPushButton(QString::number(i), row);
            button->setFixedSize(60, 30);
            layout->addWidget(button);
            buttons.append(button);
        }
        scroll->setStrip(row);
        scroll->setGeometry(0, 0, 200, 30);
        window.resize(200, 30);
        window.show();
    }

    void turnWheel(QPoint angle)
    {
        // The point is the middle of the 200 by 30 area. The pixel delta is null, so only the
        // angle tells how far the wheel turned.
        QWheelEvent wheel(QPointF(100, 15), scroll->mapToGlobal(QPointF(100, 15)), QPoint(), angle,
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the viewport, where a scroll area gets its wheel events, and handled before the
        // call returns, so the bar can be read at once.
        QCoreApplication::sendEvent(scroll->viewport(), &wheel);
    }
};

} // namespace

TEST(SidewaysScroll, FadesOnlyTheEdgesThatHaveMoreBeyondThem)
{
    // 3 × 60 = 180 fits in 200, so there is nothing beyond either edge.
    Strip fits(3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fits.window));
    EXPECT_FALSE(fits.scroll->fadesLeft());
    EXPECT_FALSE(fits.scroll->fadesRight());

    Strip longer(8); // 480 in 200
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&longer.window));
    QScrollBar *bar = longer.scroll->horizontalScrollBar();
    ASSERT_EQ(bar->maximum(), 280);
    const struct
    {
        int value;
        bool left, right;
    } cases[] = {{0, false, true}, {140, true, true}, {280, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        bar->setValue(c.value);
        EXPECT_EQ(longer.scroll->fadesLeft(), c.left);
        EXPECT_EQ(longer.scroll->fadesRight(), c.right);
    }
}

TEST(SidewaysScroll, TheWheelMovesItAlongWhicheverWayItTurns)
{
    Strip strip(8);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip.window));
    QScrollBar *bar = strip.scroll->horizontalScrollBar();
    strip.turnWheel(QPoint(0, -120)); // down
    const int afterDown = bar->value();
    EXPECT_GT(afterDown, 0);
    strip.turnWheel(QPoint(-120, 0)); // sideways, on to the right
    EXPECT_GT(bar->value(), afterDown);
    // The two upward turns add up to 480 against 240 on the way out, so the bar has to stop at its
    // minimum.
    strip.turnWheel(QPoint(0, 240)); // up, back to the start
    strip.turnWheel(QPoint(0, 240));
    EXPECT_EQ(bar->value(), 0);
}

TEST(SidewaysScroll, BringsTheFocusedControlIntoView)
{
    Strip strip(8);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip.window));
    // Widgets get the keyboard focus only in an active window.
    strip.window.activateWindow();
    strip.buttons[0]->setFocus();
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), strip.buttons[6]);
    // Button 6 spans 360 to 420 in the strip while the viewport first shows 0 to 200, so it can be
    // inside only if the focus change scrolled the strip.
    const QRect shown = strip.scroll->viewport()->rect();
    const QRect button(strip.buttons[6]->mapTo(strip.scroll->viewport(), QPoint()), strip.buttons[6]->size());
    EXPECT_TRUE(shown.contains(button));
}
