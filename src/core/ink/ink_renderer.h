#pragma once

#include "core/ink/ink_drawing.h"

#include <QImage>
#include <QRectF>

class QPainter;

// Draws committed ink as the canvas shows it: round caps and joins, each point's nib as wide as the
// stroke's width times the point's pressure, the pen opaque, the pencil at 80 % and the marker at
// 35 % opacity of the stroke colour. Eraser strokes hold no ink and draw nothing. The colours are
// drawn as stored, whatever the desktop's colour scheme. Safe on any thread.
namespace InkRenderer {

// Larger images are drawn at a lower scale (about 128 MB of pixels).
inline constexpr qint64 maxImagePixels = 32 * 1024 * 1024;

double opacity(InkTool tool);
// The width the nib draws at one point of the stroke.
double pointWidth(const InkStroke &stroke, const InkPoint &point);
// The area the stroke's ink covers: its points grown by half their drawn width; empty for a stroke
// without ink.
QRectF bounds(const InkStroke &stroke);
// The union of the strokes' bounds; empty for a drawing without ink.
QRectF bounds(const InkDrawing &drawing);

// Draws the drawing in its own coordinates through the painter's transform.
void draw(QPainter &painter, const InkDrawing &drawing);
// The ink inside `rect` at `scale` pixels per unit, transparent where there is none: an image of
// rect's size times scale, rounded up. An image that would pass maxImagePixels is made at the largest
// scale that fits; the image's device pixel ratio is the scale it was drawn at. Null for an empty
// rectangle, a scale that is not positive, or no memory.
QImage image(const InkDrawing &drawing, const QRectF &rect, double scale);

} // namespace InkRenderer
