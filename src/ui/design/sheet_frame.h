#pragma once

#include <QSize>

class QDialog;

// How a sheet (a dialog over the main window) is sized: as large as it asks, within its window less
// a margin on every side. Each sheet scrolls its body below or above buttons that stay in view, so
// it may be made smaller than it asks, down to what the smallest window has room for.
namespace SheetFrame {

// The smallest main window, and the room a sheet keeps from its window's edges.
inline constexpr QSize smallestWindow{720, 540};
inline constexpr int margin = 24;

// The least a sheet designed at `designed` is made: its design, bounded by the room over the
// smallest window.
QSize least(const QSize &designed);
// The size of a sheet asking for `asked` over a window of `window` size: `asked` bounded by the
// window less the margins, never below least(asked).
QSize fitted(const QSize &asked, const QSize &window);
// Gives `dialog` the fitted size over its parent's window (the smallest window without a parent),
// and again whenever that window is resized while the dialog lives. Call it once per dialog.
void fit(QDialog *dialog, const QSize &asked);

} // namespace SheetFrame
