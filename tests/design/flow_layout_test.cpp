/*
 * Checks a layout that sets items side by side and wraps them into rows, first as a pure
 * calculation on sizes and then on real widgets.
 */
#include "ui/design/flow_layout.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(FlowLayout, Arrangement)
{
    const int unlimited = std::numeric_limits<int>::max();
    const struct
    {
        const char *name;
        QList<QSize> sizes;
        int width;
        QList<QRect> frames;
        QSize size;
    } cases[] = {
        {"no items", {}, 100, {}, {0, 0}},
        {"two share a row, the third wraps", {{40, 20}, {50, 20}, {30, 20}}, 100,
            {{0, 0, 40, 20}, {46, 0, 50, 20}, {0, 26, 30, 20}}, {96, 46}},
        {"exactly filling the width stays", {{40, 20}, {54, 20}}, 100, {{0, 0, 40, 20}, {46, 0, 54, 20}},
            {100, 20}},
        {"one wider than the room stands alone", {{150, 10}, {20, 10}}, 100,
            {{0, 0, 150, 10}, {0, 16, 20, 10}}, {150, 26}},
        {"width 0: a row each", {{30, 10}, {40, 12}}, 0, {{0, 0, 30, 10}, {0, 16, 40, 12}}, {40, 28}},
        {"unlimited: one row, top-aligned", {{30, 10}, {40, 12}}, unlimited,
            {{0, 0, 30, 10}, {36, 0, 40, 12}}, {76, 12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With a gap of 6, items of 40 and 50 end at 40 + 6 + 50 = 96. A third of 30 would reach
        // 132, past 100, so it starts a row at y = 20 + 6 = 26. The reported width is that of the
        // widest row, even beyond the room given.
        const FlowLayout::Arrangement arrangement = FlowLayout::arrange(c.sizes, 6, c.width);
        EXPECT_EQ(arrangement.frames, c.frames);
        EXPECT_EQ(arrangement.size, c.size);
    }
}

TEST(FlowLayout, PlacesWidgetsInItsRect)
{
    QWidget host;
    auto *flow = new FlowLayout(6, &host);
    QList<QWidget *> chips;
    for (const int width : {40, 50, 30}) {
        auto *chip = new QWidget(&host);
        chip->setFixedSize(width, 20);
        flow->addWidget(chip);
        chips.append(chip);
    }
    EXPECT_EQ(flow->heightForWidth(100), 46);
    // The same three sizes as above, now shifted by the origin (10, 5): 46 becomes 56 and 26
    // becomes 31.
    flow->setGeometry(QRect(10, 5, 100, 46));
    EXPECT_EQ(chips[0]->geometry(), QRect(10, 5, 40, 20));
    EXPECT_EQ(chips[1]->geometry(), QRect(56, 5, 50, 20));
    EXPECT_EQ(chips[2]->geometry(), QRect(10, 31, 30, 20));
}
