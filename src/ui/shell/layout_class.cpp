/*
 * Sorts widths into four layout classes, and finds a widget's class from the nearest MonoRootView
 * at or above it.
 */
#include "ui/shell/layout_class.h"

#include "ui/shell/mono_root_view.h"

namespace LayoutClasses {

LayoutClass forWidth(double width)
{
    // Upper bounds are exclusive: 559.9 is phone, 560 is narrow.
    if (width < 560)
        return LayoutClass::phone;
    if (width < 800)
        return LayoutClass::narrow;
    if (width < 1100)
        return LayoutClass::medium;
    return LayoutClass::wide;
}

LayoutClass of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *root = qobject_cast<const MonoRootView *>(w))
            return root->layoutClass();
    }
    return LayoutClass::wide;
}

} // namespace LayoutClasses
