#pragma once

#include <functional>

class QLayout;
class QWidget;

// Emptying a layout that is filled anew.
namespace LayoutItems {

enum class Disposal {
    // Widgets are deleted at once.
    now,
    // Widgets are hidden at once and deleted once control returns to the event loop: one of them
    // may be running its own handler.
    later,
};

// Takes every item out of `layout` and disposes of its widgets, except those `keep` holds on to,
// which only leave the layout.
void clear(QLayout *layout, Disposal disposal, const std::function<bool(const QWidget *)> &keep = {});

} // namespace LayoutItems
