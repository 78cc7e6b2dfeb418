#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of the program opens on the desktop.
namespace WindowPlacement {

// The top left of a window frame of `frame` size centred over `over` (the frame of the window it
// belongs to), moved as little as it takes to lie wholly inside `room` (the screen's free area);
// a frame larger than the room keeps the room's top left on screen, where the title bar is.
QPoint centred(const QRect &over, const QSize &frame, const QRect &room);

// The inside of a window opening for the first time in `room`: `designed` bounded by the room less
// the window manager's `frame`, never below `minimum`, and its frame centred in the room (held
// by its top left where it is larger, as centred() does).
QRect firstPlace(const QSize &designed, const QSize &minimum, const QMargins &frame, const QRect &room);

// The window manager's frame around the top-level `window`, as it stands now: none before the
// window was first framed.
QMargins frameOf(const QWidget *window);

} // namespace WindowPlacement
