#pragma once

#include "core/ink/ink_point.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QTransform>
#include <functional>

// The kinds of ink a stroke is drawn with. The canvas draws with the first three; the others
// arrive in drawings made elsewhere and draw like the pen.
enum class InkType { pen, pencil, marker, monoline, fountainPen };

namespace InkTypes {

// pen 2.0, pencil 2.4, marker 7.5, every other kind as the pen: the thinnest nib the ink is drawn
// with. Thinner strokes are stored enlarged and shrunk back by their transform (InkStroke::thinned).
double baseWidth(InkType ink);

} // namespace InkTypes

// One line drawn without lifting the pen. Its path is a uniform cubic B-spline through its control
// points, pinned to the first and the last one, so a point repeated three times is a sharp corner.
struct InkStroke
{
    InkType ink = InkType::pen;
    // sRGB with alpha.
    QColor color = Qt::black;
    // Path coordinates to drawing coordinates; affine.
    QTransform transform;
    // The path's control points in drawing order.
    QList<InkPoint> points;
    // When the path was made, in milliseconds since 1970 (UTC).
    qint64 creationDate = 0;

    bool operator==(const InkStroke &) const = default;

    // Points along the drawn curve from its start, `step` apart in path units (measured along the
    // curve), every field interpolated. The end point is added unless the last step reached it.
    // One control point gives itself; none give none; `step` must be positive.
    QList<InkPoint> interpolated(double step) const;
    // The same points one at a time, without keeping them: a stroke from elsewhere may be long
    // enough to need more than memory holds. Stops when `visit` returns false, and then returns
    // false itself.
    bool interpolate(double step, const std::function<bool(const InkPoint &)> &visit) const;
    // The length of the drawn curve in path units.
    double length() const;
    // The curve as a polyline whose pieces are at most about `pieceLength` path units long (more
    // points where the control points are far apart), every field interpolated.
    QList<InkPoint> flattened(double pieceLength) const;
    // The area the drawn stroke covers, in drawing coordinates (the nib included); empty without
    // points.
    QRectF renderBounds() const;
    // The transform's linear scale: the square root of its determinant's magnitude.
    double scale() const;
    // The same stroke drawn `width` wide when that is thinner than the ink's base width: the path is
    // enlarged by base ÷ width with no point narrower than the base width, and the transform shrinks
    // it back, so every point stays where it was. Any other width (at or above the base, zero,
    // negative, not a number) gives the stroke unchanged.
    InkStroke thinned(double width) const;
};
