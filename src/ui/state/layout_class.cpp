/*
 * Sorts a width into its class by rising limits, so 560 itself is already narrow.
 */
#include "ui/state/layout_class.h"

namespace LayoutClasses {

LayoutClass forWidth(double width)
{
    if (width < 560)
        return LayoutClass::phone;
    if (width < 800)
        return LayoutClass::narrow;
    if (width < 1100)
        return LayoutClass::medium;
    return LayoutClass::wide;
}

} // namespace LayoutClasses
