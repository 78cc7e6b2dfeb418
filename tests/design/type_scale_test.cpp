#include "ui/design/type_scale.h"

#include <gtest/gtest.h>

TEST(TypeScale, BodyFollowsTheMapThenTheFactor)
{
    const struct
    {
        double design;
        double size;
    } cases[] = {
        {8, 10},
        {9, 11},
        {10, 12},
        {11, 14},
        {12, 15},
        {13, 17},
        {14, 17},
        {15, 18},
        {16, 19},
        {17, 20},
        {18, 22},
        {20, 24},
        {22, 28},
        {6, 8},
        {7, 9},
        {19, 24},
        {21, 26},
        {24, 30},
        {26, 33},
        {28, 35},
        {29, 36},
        {30, 38},
        {36, 45},
        {48, 60},
        {64, 80},
        {12.5, 16},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeScale::body(c.design), c.size) << c.design;
}

TEST(TypeScale, MonoFollowsTheMapThenAFactorThatDropsAtThirty)
{
    const struct
    {
        double design;
        double size;
    } cases[] = {
        {8, 10},
        {9, 11},
        {10, 12},
        {11, 14},
        {12, 15},
        {13, 16},
        {14, 17},
        {15, 18},
        {16, 22},
        {17, 24},
        {18, 25},
        {20, 28},
        {22, 31},
        {6, 8},
        {7, 10},
        {19, 27},
        {21, 29},
        {24, 34},
        {26, 36},
        {28, 39},
        {29, 41},
        {30, 33},
        {36, 40},
        {48, 53},
        {64, 70},
        {12.5, 18},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeScale::mono(c.design), c.size) << c.design;
}
