#include "ui/design/popover_frame.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(PopoverFrame, StaysBesideItsAnchorAndInsideAWindowMadeSmaller)
{
    const struct
    {
        const char *name;
        QRect anchor;
        QSize smaller;
        QPoint placed; // at 1000 × 700, the panel being 300 × 200
        QPoint after;
    } cases[] = {
        {"nominal: room on the right, still inside after", QRect(100, 100, 80, 40), QSize(720, 540),
            QPoint(185, 100), QPoint(185, 100)},
        {"edge: no room on the right goes left, then moves in with the right edge", QRect(800, 400, 150, 40),
            QSize(720, 540), QPoint(494, 400), QPoint(420, 340)},
        {"edge: a window narrower than the panel keeps its left edge in view", QRect(800, 100, 150, 40),
            QSize(200, 150), QPoint(494, 100), QPoint(0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *content = new QWidget;
        content->setFixedSize(298, 198); // the frame adds a one-pixel edge all round
        PopoverFrame *frame = PopoverFrame::present(content, &window, c.anchor);
        EXPECT_EQ(frame->size(), QSize(300, 200));
        EXPECT_EQ(frame->pos(), c.placed);
        window.resize(c.smaller);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == c.smaller; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->pos(), c.after);
        frame->dismiss();
    }
}
