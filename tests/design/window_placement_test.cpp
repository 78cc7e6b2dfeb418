#include "ui/design/window_placement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, CentresOverTheWindowAndKeepsTheFrameOnScreen)
{
    const QSize settings{880, 650};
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
        const bool fits = settings.width() <= c.room.width() && settings.height() <= c.room.height();
        EXPECT_EQ(c.room.contains(QRect(at, settings)), fits) << "wholly on screen when it fits";
    }
}
