#pragma once

#include "ui/design/theme.h"

#include <QPalette>

class QWidget;

// Where a widget finds its theme: on itself or its nearest ancestor (across window boundaries, so
// a dialog sees the theme of the window that owns it).
namespace ThemeScope {

// The theme of `widget`; Theme::standard() when neither it nor an ancestor was given one.
Theme of(const QWidget *widget);
// Gives `root` and everything inside it `theme`: the standard widgets get a palette made from it
// and every widget inside is repainted.
void set(QWidget *root, const Theme &theme);
// The palette that standard widgets (text fields, scroll bars, menus) draw with under `theme`.
QPalette palette(const Theme &theme);

} // namespace ThemeScope
