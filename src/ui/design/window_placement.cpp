/*
 * Works out window positions by rectangle arithmetic: the outer frame is fitted to the screen,
 * then the frame margins lead from its corner to the inside.
 */
#include "ui/design/window_placement.h"

#include <QWidget>
#include <algorithm>

namespace WindowPlacement {

QPoint centred(const QRect &over, const QSize &frame, const QRect &room)
{
    const QPoint centre = over.center();
    const auto fit = [](int start, int length, int roomStart, int roomLength) {
        // The lower bound is applied last and so wins: a length of 1200 in a room from 0 to 1000
        // is first held to -200, then raised to 0.
        return std::max(roomStart, std::min(start, roomStart + roomLength - length));
    };
    // Over a width of 400 from 0 the centre is 199, so a frame 200 wide starts at 199 - 99 = 100.
    return {fit(centre.x() - (frame.width() - 1) / 2, frame.width(), room.x(), room.width()),
        fit(centre.y() - (frame.height() - 1) / 2, frame.height(), room.y(), room.height())};
}

QRect firstPlace(const QSize &designed, const QSize &minimum, const QMargins &frame, const QRect &room)
{
    const QSize inside = designed.boundedTo(room.size().shrunkBy(frame)).expandedTo(minimum);
    const QPoint outer = centred(room, inside.grownBy(frame), room);
    return {outer + QPoint(frame.left(), frame.top()), inside};
}

QMargins frameOf(const QWidget *window)
{
    const QRect inside = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inside.left() - outer.left(), inside.top() - outer.top(), outer.right() - inside.right(),
        outer.bottom() - inside.bottom()};
}

} // namespace WindowPlacement
