/*
 * Checks how a requested sheet size is cut down to what its window can hold, using a table of
 * sizes and then the least size against the smallest window.
 */
#include "ui/design/sheet_frame.h"

#include <gtest/gtest.h>

TEST(SheetFrame, FitsASheetInItsWindowDownToTheSmallest)
{
    // The window loses 48 each way: 900 - 48 = 852 and 720 - 48 = 672. Windows smaller than 720 ×
    // 540 count as that size, so even 0 × 0 allows a height of 492.
    const struct
    {
        const char *name;
        QSize asked;
        QSize window;
        QSize fitted;
    } cases[] = {
        {"nominal: room for all it asks", {460, 900}, {1440, 900}, {460, 852}},
        {"nominal: a small sheet keeps its size", {380, 460}, {720, 540}, {380, 460}},
        {"nominal: a tall form scrolls in the smallest window", {460, 900}, {720, 540}, {460, 492}},
        {"nominal: a wide sheet narrows", {880, 620}, {720, 540}, {672, 492}},
        {"nominal: 1000x700", {880, 620}, {1000, 700}, {880, 620}},
        {"robustness: a window below the smallest keeps the least", {880, 620}, {400, 300}, {672, 492}},
        {"robustness: no window size", {480, 600}, {0, 0}, {480, 492}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SheetFrame::fitted(c.asked, c.window), c.fitted);
    }
    // A sheet made as small as allowed fits the smallest window with its margins.
    const QSize least = SheetFrame::least({2000, 2000});
    // Asking for 2000 × 2000 makes the limit decide, not the request.
    EXPECT_EQ(least + QSize(2 * SheetFrame::margin, 2 * SheetFrame::margin), SheetFrame::smallestWindow);
}
