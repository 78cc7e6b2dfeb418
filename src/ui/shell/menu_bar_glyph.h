#pragma once

#include <QColor>
#include <QIcon>

// The program's glyph in the desktop's tray: a page with a folded corner and an open ring.
namespace MenuBarGlyph {

// The glyph drawn in `color` on a transparent square of `pixels`.
QImage image(int pixels, const QColor &color);
// The tray icon in the sizes panels ask for.
QIcon icon(const QColor &color);

} // namespace MenuBarGlyph
