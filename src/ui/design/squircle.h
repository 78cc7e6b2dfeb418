#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// Rounded rectangles with continuous-curvature corners: the curve eases into each edge instead of
// meeting it as a circular arc does, so small corners look soft rather than clipped.
namespace Squircle {

// The outline of `rect` with corners of nominal `radius`. The corner curve runs about 1.53 times
// the radius along each edge; the radius shrinks on rectangles too small for that.
QPainterPath path(const QRectF &rect, qreal radius);
// Fills the rounded rectangle `rect` with `color`, antialiased.
void fill(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color);
// Strokes a `width`-pixel outline inside the edge of `rect` (so it is never clipped and stays
// crisp at whole-pixel rectangles).
void strokeInside(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, qreal width = 1);

} // namespace Squircle
