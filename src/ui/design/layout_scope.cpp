/*
 * Carries the width class in a dynamic property that is written on one root and found by walking
 * up the parents of the widget that asks.
 */
#include "ui/design/layout_scope.h"

#include <QVariant>
#include <QWidget>

namespace LayoutClasses {

namespace {

constexpr char layoutProperty[] = "bwLayoutClass";

} // namespace

LayoutClass of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(layoutProperty);
        // An unset property reads as invalid, which tells a missing mark from a stored 0.
        if (value.isValid())
            return static_cast<LayoutClass>(value.toInt());
    }
    return LayoutClass::wide;
}

void mark(QWidget *root, LayoutClass layout)
{
    root->setProperty(layoutProperty, static_cast<int>(layout));
}

} // namespace LayoutClasses
