#pragma once

#include <QColor>
#include <QStringView>
#include <QtGlobal>
#include <functional>
#include <initializer_list>

class QPainter;
class QPoint;
class QSize;

// Marks drawn from a picture made once and kept: a list repaints many rows at a time, and
// antialiased outlines cost more to draw than to copy.
namespace KeptPicture {

// Draws what `draw` paints in a box of `size` at `topLeft` from a picture drawn once per `name`
// and `parts`. `name` says what is drawn; `parts` are everything the drawing depends on but its
// size, `ground` and the device pixel ratio, as numbers, so that finding the picture again costs
// no formatting of text. The picture is transparent where nothing is drawn, or filled with an
// opaque `ground` that the mark stands on: a translucent picture as tall as a scroll bar's handle
// is blended by other threads of the raster engine at every paint, an opaque one is copied at once.
void draw(QPainter &painter, const QPoint &topLeft, const QSize &size, QStringView name,
    std::initializer_list<quint64> parts, const std::function<void(QPainter &)> &draw,
    const QColor &ground = Qt::transparent);

} // namespace KeptPicture
