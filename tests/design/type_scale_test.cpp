#include "ui/design/type_scale.h"

#include <gtest/gtest.h>

TEST(TypeScale, MapsSmallSizesByTableAndLargerOnesByFactor)
{
    const struct
    {
        double design;
        double body;
        double mono;
    } cases[] = {
        // Both tables.
        {8, 10, 10},
        {9, 11, 11},
        {10, 12, 12},
        {11, 14, 14},
        {12, 15, 15},
        {13, 17, 16},
        {14, 17, 17},
        {15, 18, 18},
        // Body table only; mono by its factor of 1.4.
        {16, 19, 22},
        {17, 20, 24},
        {18, 22, 25},
        {20, 24, 28},
        {22, 28, 31},
        // Neither table: body × 1.25, mono × 1.4 below 30 and × 1.1 from 30, halves away from zero.
        {6, 8, 8},
        {7, 9, 10},
        {19, 24, 27},
        {21, 26, 29},
        {24, 30, 34},
        {26, 33, 36},
        {28, 35, 39},
        {29, 36, 41},
        {30, 38, 33},
        {36, 45, 40},
        {48, 60, 53},
        {64, 80, 70},
        // A fractional size never matches a table key.
        {12.5, 16, 18},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TypeScale::body(c.design), c.body) << c.design;
        EXPECT_EQ(TypeScale::mono(c.design), c.mono) << c.design;
    }
}
