/*
 * Measures a header row around items of three heights, checking its minimum height, left inset and
 * vertical centring.
 */
#include "ui/design/screen_header_row.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(ScreenHeaderRow, IsAtLeastFortyEightHighPlusItsHairline)
{
    const struct
    {
        int itemHeight;
        int rowHeight;
    } cases[] = {{14, 48 + 1}, {24, 48 + 1}, {30, 54 + 1}};
    // An item of 24 just fits the minimum of 48, while 30 needs 30 + 24 = 54. The hairline adds
    // one more.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.itemHeight);
        ScreenHeaderRow header;
        auto *item = new QWidget;
        item->setFixedSize(80, c.itemHeight);
        header.addWidget(item);
        header.addStretch();
        header.resize(600, header.sizeHint().height());
        header.show();
        EXPECT_EQ(header.height(), c.rowHeight);
        EXPECT_EQ(item->x(), 20);
        // Centred vertically in the row above the hairline.
        EXPECT_EQ(item->y() + item->height() / 2, (c.rowHeight - 1) / 2);
    }
}
