#pragma once

#include "ui/state/layout_class.h"

class QWidget;

// Where a widget finds the width class it is laid out for: the main window's content marks
// itself, and everything inside it reads the mark.
namespace LayoutClasses {

// The class of the nearest marked ancestor of `widget` (itself included); wide for a widget
// outside the main window's content (sheets, the settings window, the menu-bar window).
LayoutClass of(const QWidget *widget);
// Marks `root` and what it holds as laid out for `layout`.
void mark(QWidget *root, LayoutClass layout);

} // namespace LayoutClasses
