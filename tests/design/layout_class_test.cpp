/*
 * Pins the widths at which the layout class changes, and the class reported for a widget that has
 * no root view around it.
 */
#include "ui/design/layout_scope.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(LayoutClass, FollowsTheWidth)
{
    // Each class starts exactly at its lower bound: 560, 800 and 1100. The width is not rounded
    // first, since 559.5 still counts as phone.
    const struct
    {
        double width;
        LayoutClass layout;
    } cases[] = {
        {0, LayoutClass::phone},
        {559, LayoutClass::phone},
        {559.5, LayoutClass::phone},
        {560, LayoutClass::narrow},
        {799, LayoutClass::narrow},
        {800, LayoutClass::medium},
        {1099, LayoutClass::medium},
        {1100, LayoutClass::wide},
        {2560, LayoutClass::wide},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayoutClasses::forWidth(c.width), c.layout) << c.width;
}

TEST(LayoutClass, WidgetsOutsideTheRootViewReadWide)
{
    QWidget lonely;
    EXPECT_EQ(LayoutClasses::of(&lonely), LayoutClass::wide);
    // A null widget is accepted and gets the same answer as a widget standing alone.
    EXPECT_EQ(LayoutClasses::of(nullptr), LayoutClass::wide);
}
