/*
 * Pins where a popover stands relative to its anchor, first as pure geometry and then with live
 * widgets. The table feeds rectangles to the placement function, which tries right, left, below
 * and above in that order and then keeps the result inside the window. The second test presents a
 * real frame and resizes the window to see the same rule applied again.
 */
#include "ui/design/popover_frame.h"

#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

TEST(PopoverFrame, StandsBesideItsAnchorInsideTheWindow)
{
    // A panel of 300 × 200 in a window of 1000 × 700 keeps 8 pixels from the window's edges and 6
    // from its anchor.
    const QSize panel(300, 200);
    const QRect window(0, 0, 1000, 700);
    // Right of the first anchor is 100 + 80 + 6 = 186. Left of the second is 800 - 6 - 300 = 494.
    // Below the third is 100 + 40 + 6 = 146, and above the fourth is 600 - 6 - 200 = 394. Where no
    // side has room in the 720 × 260 window, the right has 106 free and the left 86, so the right
    // is taken and x is pulled back to 720 - 8 - 300 = 412.
    const struct
    {
        const char *name;
        QRect anchor;
        QRect window;
        QPoint placed;
    } cases[] = {
        {"nominal: room on the right", QRect(100, 100, 80, 40), window, QPoint(186, 100)},
        {"nominal: no room on the right goes left", QRect(800, 400, 150, 40), window, QPoint(494, 400)},
        {"edge: too wide for either side goes below", QRect(200, 100, 600, 40), window, QPoint(200, 146)},
        {"edge: nor below goes above", QRect(200, 600, 600, 40), window, QPoint(200, 394)},
        {"edge: no side has room: the wider one, inside the window", QRect(100, 20, 500, 220),
            QRect(0, 0, 720, 260), QPoint(412, 20)},
        {"edge: an anchor near the bottom lifts the panel off the edge", QRect(100, 650, 80, 40), window,
            QPoint(186, 492)},
        {"edge: an anchor scrolled half out of sight aligns with its visible part", QRect(100, -50, 80, 100),
            window, QPoint(186, 8)},
        {"edge: an anchor wholly below the window keeps the panel at the bottom edge",
            QRect(200, 800, 600, 40), window, QPoint(200, 492)},
        {"edge: an anchor wholly above the window keeps the panel at the top edge", QRect(200, -300, 600, 40),
            window, QPoint(200, 8)},
        {"edge: an anchor right of the window keeps the panel at the right edge", QRect(1100, 100, 80, 40),
            window, QPoint(692, 100)},
        {"edge: an anchor left of the window keeps the panel at the left edge", QRect(-200, 100, 80, 40),
            window, QPoint(8, 100)},
        {"edge: the day column's event below a short window", QRect(56, 700, 664, 44), QRect(0, 0, 720, 540),
            QPoint(56, 332)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = PopoverFrame::placement(panel, c.anchor, c.window);
        EXPECT_EQ(at, c.placed);
        const QRect shown(at, panel);
        // The whole panel must lie inside the window less 8 on each side, even where that makes it
        // cover the anchor.
        EXPECT_TRUE(c.window.adjusted(8, 8, -8, -8).contains(shown));
    }
}

TEST(PopoverFrame, FollowsItsAnchorWhenTheWindowIsResized)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    // The stretch in front pushes the anchor to the right end of the row, so a change of window
    // width moves it.
    row->addStretch(1);
    auto *anchor = new QWidget(&window);
    anchor->setFixedSize(100, 40);
    row->addWidget(anchor, 0, Qt::AlignTop);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *content = new QWidget;
    content->setFixedSize(298, 198); // the frame adds a one-pixel edge all round
    PopoverFrame *frame = PopoverFrame::present(content, anchor, anchor->rect());
    EXPECT_EQ(frame->size(), QSize(300, 200));
    // Reads both positions afresh at each call, so it can be polled after the resize. The frame is
    // 300 wide and ends 6 before the anchor.
    const auto besideOnTheLeft = [&] { return frame->pos() == QPoint(anchor->x() - 6 - 300, anchor->y()); };
    EXPECT_TRUE(besideOnTheLeft()) << frame->x() << "," << frame->y();

    // The anchor moves left with the window's right edge; the panel goes with it.
    window.resize(720, 540);
    // The window system may apply the new size later, so the test waits for it before judging the
    // frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(720, 540); }));
    EXPECT_TRUE(QTest::qWaitFor(besideOnTheLeft)) << frame->x() << "," << frame->y();
    EXPECT_FALSE(frame->geometry().intersects(anchor->geometry()));
    frame->dismiss();
}
