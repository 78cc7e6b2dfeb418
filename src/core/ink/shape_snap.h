#pragma once

#include "core/ink/ink_stroke.h"

#include <QList>
#include <QPointF>
#include <optional>
#include <variant>

// The clean shapes a stroke ended by holding the pen still can turn into: what the points look
// like (a straight line, an ellipse or circle, a closed outline of three or four corners, an open
// one of three or four), and the replacement stroke that traces it. Handwriting is left alone.
// Coordinates are drawing coordinates, y downwards. Points compare exactly.
namespace ShapeSnap {

struct Line
{
    QPointF from;
    QPointF to;
    bool operator==(const Line &other) const;
};

// Axis-aligned; rx equals ry for a circle.
struct Ellipse
{
    QPointF center;
    double rx = 0;
    double ry = 0;
    bool operator==(const Ellipse &other) const;
};

// Closed through 3 or 4 corners: the last joins the first.
struct Polygon
{
    QList<QPointF> corners;
    bool operator==(const Polygon &other) const;
};

// Open through 3 or 4 points.
struct Polyline
{
    QList<QPointF> points;
    bool operator==(const Polyline &other) const;
};

using Shape = std::variant<Line, Ellipse, Polygon, Polyline>;

// The shape the points (in drawing order) form, or none.
std::optional<Shape> recognize(const QList<QPointF> &points);
// Points tracing the shape, evenly spaced about `spacing` apart, each corner given three times so
// the drawn curve turns sharply there. An ellipse runs clockwise from its top back to the top, with
// at least 25 points. A `spacing` that is not positive gives none.
QList<QPointF> outline(const Shape &shape, double spacing);
// The summed distances between consecutive points; 0 for fewer than two.
double pathLength(const QList<QPointF> &points);
// The stroke redrawn as the shape its points form, in the same ink, with the identity transform:
// every outline point 3 apart, 0.004 s after the one before, with the size, opacity, force and
// tilt of the stroke's middle control point. None for fewer than 3 control points or no shape.
std::optional<InkStroke> snapped(const InkStroke &stroke);

} // namespace ShapeSnap
