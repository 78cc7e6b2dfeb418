/*
 * Checks where windows are placed, as plain geometry without opening any. centred() puts a window
 * of known size over another one, and firstPlace() picks the size and position for a first
 * opening. Both must stay inside the room, the free area of a screen, and when the window is too
 * big for it the top left corner wins.
 */
#include "ui/design/window_placement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, CentresOverTheWindowAndKeepsTheFrameOnScreen)
{
    const QSize settings{880, 650};
    // Centring comes first, then the limits of the room. In the third row the centre gives y = 700
    // + 75 = 775, but 1080 - 650 = 430 is the lowest that fits. In the fourth, x = 400 + 200 = 600
    // is pulled back to 32 pixels of panel aside, 1366 - 880 = 486. In the last, -40 and -25
    // become 0.
    const struct
    {
        const char *name;
        QRect over;
        QRect room;
        QPoint topLeft;
    } cases[] = {
        {"nominal: centred over a main window in the middle", {320, 140, 1280, 800}, {0, 0, 1920, 1080},
            {520, 215}},
        {"nominal: on a second screen", {2000, 100, 1000, 700}, {1920, 0, 1280, 1024}, {2060, 125}},
        {"robustness: a main window hanging off the bottom left stays clear of both edges",
            {-200, 700, 1280, 800}, {0, 0, 1920, 1080}, {0, 430}},
        {"robustness: beside a top panel, near the right edge", {400, 40, 1280, 760}, {0, 32, 1366, 736},
            {486, 95}},
        {"robustness: a screen smaller than the frame keeps its title bar in reach", {0, 0, 800, 600},
            {0, 0, 800, 600}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = WindowPlacement::centred(c.over, settings, c.room);
        EXPECT_EQ(at, c.topLeft);
        // Compared in both directions: a window that is too big must not be reported as contained
        // either.
        const bool fits = settings.width() <= c.room.width() && settings.height() <= c.room.height();
        EXPECT_EQ(c.room.contains(QRect(at, settings)), fits) << "wholly on screen when it fits";
    }
}

TEST(WindowPlacement, OpensAtTheDesignedSizeWithinTheScreensFreeArea)
{
    const QSize designed{1280, 800};
    const QSize minimum{720, 540};
    // Left, top, right, bottom: the frame adds 2 to the width and 25 to the height.
    const QMargins titleBar{1, 24, 1, 1};
    // The expected rectangle excludes the frame. On 1920x1080 the framed window is 1282 by 825, so
    // it starts at 319, 127 and the inside at 320, 151. In 1000x700 the inside shrinks to 998 by
    // 675. In 720x510 that would leave 718 by 485, so the minimum of 720 by 540 holds and the
    // window runs past the bottom.
    const struct
    {
        const char *name;
        QRect room;
        QMargins frame;
        QRect inside;
    } cases[] = {
        {"nominal: a large screen keeps the designed size, centred", {0, 0, 1920, 1080}, {},
            {320, 140, 1280, 800}},
        {"nominal: the frame is centred with the window", {0, 0, 1920, 1080}, titleBar,
            {320, 151, 1280, 800}},
        {"nominal: 1440x900 below a top panel", {0, 28, 1440, 872}, titleBar, {80, 75, 1280, 800}},
        {"nominal: 1000x700 shrinks to the room less the frame", {0, 0, 1000, 700}, titleBar,
            {1, 24, 998, 675}},
        {"nominal: a second screen", {1920, 0, 1000, 700}, {}, {1920, 0, 1000, 700}},
        {"robustness: 720x540 with a panel keeps the minimum, title bar on screen", {0, 0, 720, 510},
            titleBar, {1, 24, 720, 540}},
        {"robustness: smaller than the minimum", {0, 0, 640, 480}, {}, {0, 0, 720, 540}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect inside = WindowPlacement::firstPlace(designed, minimum, c.frame, c.room);
        EXPECT_EQ(inside, c.inside);
        const QRect outer = inside.marginsAdded(c.frame);
        const bool fits = outer.width() <= c.room.width() && outer.height() <= c.room.height();
        EXPECT_EQ(c.room.contains(outer), fits) << "wholly on screen when it fits";
    }
}
