#pragma once

#include "core/ink/ink_drawing.h"

#include <QImage>
#include <QRectF>

class QPainter;

// Draws committed ink as the canvas shows it: each stroke along its curve with round ends and
// joins, the nib following the points' widths, under the stroke's own transform; the pen opaque,
// the pencil at 80 % and the marker at 35 % of the stroke colour, laid down once where the stroke
// crosses itself. The colours are drawn as stored, whatever the desktop's colour scheme. Safe on any
// thread.
namespace InkRenderer {

// Larger images are drawn at a lower scale (about 128 MB of pixels).
inline constexpr qint64 maxImagePixels = 32 * 1024 * 1024;

// The drawing as a dark background shows it: each stroke's colour with its lightness turned over
// and its hue, saturation and alpha kept, so black ink reads white and a mid blue stays blue.
InkDrawing onDarkBackground(InkDrawing drawing);

// The opacity an ink is laid down with over its colour's own alpha.
double opacity(InkType ink);

// Draws the drawing in its own coordinates through the painter's transform. Strokes outside the
// painter's clip are skipped.
void draw(QPainter &painter, const InkDrawing &drawing);
// The ink inside `rect` at `scale` pixels per unit, transparent where there is none: an image of
// rect's size times scale, rounded up. An image that would pass maxImagePixels is made at the largest
// scale that fits; the image's device pixel ratio is the scale it was drawn at. Null for an empty
// rectangle, a scale that is not positive, or no memory.
QImage image(const InkDrawing &drawing, const QRectF &rect, double scale);

// The size of image(drawing, rect, scale) and the scale it is drawn at; an empty size where it is
// null for its rectangle or scale.
struct ImageGeometry
{
    QSize size;
    double scale = 0;
};
ImageGeometry geometry(const QRectF &rect, double scale);
// Rows `top` to `top + rows` of image(drawing, rect, scale), drawn alone with the same pixels, so
// that a tall image can be made a strip at a time (and on several threads); strokes that miss the
// strip are skipped. Null where image() is, for rows outside it, or with no memory.
QImage strip(const InkDrawing &drawing, const QRectF &rect, double scale, int top, int rows);

} // namespace InkRenderer
