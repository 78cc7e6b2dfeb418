/*
 * Turns a freehand stroke into the clean shape it resembles, or reports none. snapped() maps the
 * control points through the stroke's transform, recognize() thins and measures them to pick a
 * shape, and outline() turns that shape back into closely spaced points for the new stroke.
 * recognize() first asks whether the ends of the stroke meet, then compares the mean errors of the
 * candidate shapes, taken relative to the drawing's size so that large and small drawings are
 * judged alike. Nothing is kept between calls.
 */
#include "core/ink/shape_snap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Compares the coordinates directly because QPointF's own operator== is approximate and would
// treat nearly equal points as the same.
bool same(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool same(const QList<QPointF> &a, const QList<QPointF> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const QPointF &p, const QPointF &q) { return same(p, q); });
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// Distance from p to the segment a–b (to a when they coincide).
double segmentDistance(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double lengthSquared = dx * dx + dy * dy;
    // Coinciding ends would make the division below 0 / 0.
    if (lengthSquared == 0)
        return distance(p, a);
    // The position of p's projection along the segment, 0 at a and 1 at b. Clamping makes a point
    // beyond an end measure to that end: for a (0,0), b (10,0) and p (13,4), t is 1.3, becomes 1,
    // and the distance is 5.
    const double t = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / lengthSquared, 0.0, 1.0);
    return distance(p, QPointF(a.x() + t * dx, a.y() + t * dy));
}

// Keeps a point when it lies at least 0.5 from the last one kept.
QList<QPointF> dedupe(const QList<QPointF> &points)
{
    QList<QPointF> kept;
    for (const QPointF &p : points) {
        // Measured from the last point kept, not the previous input point, so slow movement still
        // adds up: x values 0, 0.3 and 0.6 keep 0 and 0.6.
        if (kept.isEmpty() || distance(kept.last(), p) >= 0.5)
            kept.append(p);
    }
    return kept;
}

struct Bounds
{
    double x = 0, y = 0, w = 0, h = 0;
    QPointF middle() const { return {x + w / 2, y + h / 2}; }
};

Bounds bounds(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return {};
    double left = points.first().x(), right = left, top = points.first().y(), bottom = top;
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return {left, top, right - left, bottom - top};
}

// Ramer-Douglas-Peucker, with a closed loop (ends less than 1 apart) split at the point farthest
// from its start. Worked with a stack instead of recursion: a long stroke must not run the stack out.
QList<QPointF> rdp(const QList<QPointF> &points, double epsilon)
{
    const qsizetype n = points.size();
    if (n < 3)
        return points;
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    std::vector<std::pair<qsizetype, qsizetype>> ranges{{0, n - 1}};
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        if (last - first < 2)
            continue;
        const QPointF &a = points[first];
        const QPointF &b = points[last];
        qsizetype split = -1;
        // A chord this short gives no useful direction to measure from, so the range is split
        // whatever epsilon says. With `farthest` starting at -1, even points lying exactly on a
        // yield a split.
        if (distance(a, b) < 1) {
            double farthest = -1;
            for (qsizetype i = first + 1; i < last; ++i) {
                const double d = distance(points[i], a);
                if (d > farthest) {
                    farthest = d;
                    split = i;
                }
            }
        } else {
            double dmax = -1;
            qsizetype h = first + 1;
            for (qsizetype i = first + 1; i < last; ++i) {
                const double d = segmentDistance(points[i], a, b);
                if (d > dmax) {
                    dmax = d;
                    h = i;
                }
            }
            // When no point strays more than epsilon from the chord, the range stays unsplit and
            // everything between its ends is dropped.
            if (dmax > epsilon)
                split = h;
        }
        if (split < 0)
            continue;
        keep[split] = true;
        ranges.push_back({split, last});
        // The order of the two halves does not matter, since the kept points are collected by
        // index afterwards.
        ranges.push_back({first, split});
    }
    QList<QPointF> out;
    for (qsizetype i = 0; i < n; ++i) {
        if (keep[i])
            out.append(points[i]);
    }
    return out;
}

// Drops corners closer than `minDistance` to the last one kept. The end of an open stroke stays
// where the user ended it; a closed outline does not keep a last corner next to its first.
QList<QPointF> mergeNear(const QList<QPointF> &points, bool closed, double minDistance)
{
    QList<QPointF> out;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF &p = points[i];
        if (out.isEmpty()) {
            out.append(p);
            continue;
        }
        const bool near = distance(p, out.last()) < minDistance;
        // With a minimum of 15 and x values 0, 50, 60, an open stroke gives 0, 60 because the true
        // end replaces the corner beside it, while a closed one gives 0, 50. When only the start
        // has been kept, the end is added however near it is, so the stroke still has two points.
        if (!closed && i == points.size() - 1) {
            if (out.size() == 1 || !near)
                out.append(p);
            else
                out.last() = p;
        } else if (!near) {
            out.append(p);
        }
    }
    // Needing four corners here means the removal leaves at least three.
    if (closed && out.size() >= 4 && distance(out.last(), out.first()) < minDistance)
        out.removeLast();
    return out;
}

// Removes corners where the outline runs on almost straight (more than about 160 degrees), one at a
// time, the first such first.
QList<QPointF> dropStraight(QList<QPointF> points, bool closed)
{
    // Removing a corner changes the angles at its neighbours, so the search begins again after
    // each removal. It stops at three corners for a closed outline and two points for an open one.
    for (;;) {
        const qsizetype n = points.size();
        if ((closed && n < 4) || (!closed && n < 3))
            return points;
        // The ends of an open stroke have no angle and are never candidates.
        const qsizetype from = closed ? 0 : 1;
        const qsizetype to = closed ? n : n - 1;
        qsizetype straight = -1;
        for (qsizetype i = from; i < to && straight < 0; ++i) {
            const QPointF &p = points[i];
            const QPointF &prev = points[(i - 1 + n) % n];
            const QPointF &next = points[(i + 1) % n];
            const QPointF u = prev - p, v = next - p;
            double divisor = std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y());
            // Keeps the division finite when a neighbour coincides with p; the cosine then comes
            // out as 0 and the corner stays.
            if (divisor <= 0.001)
                divisor = 0.001;
            // The cosine of the angle between the directions to both neighbours: -1 is dead
            // straight, 0 a right angle. For (0,0), (10,1), (20,0) it is -99 / 101, about -0.98,
            // so the middle point goes.
            if ((u.x() * v.x() + u.y() * v.y()) / divisor < -0.94)
                straight = i;
        }
        if (straight < 0)
            return points;
        points.removeAt(straight);
    }
}

// Mean distance of the points to the nearest side of the outline through `corners`.
double outlineError(const QList<QPointF> &points, const QList<QPointF> &corners, bool closed)
{
    // An infinite error fails the threshold in recognize(), so a missing outline is never
    // accepted.
    if (points.isEmpty() || corners.isEmpty())
        return std::numeric_limits<double>::infinity();
    const qsizetype sides = closed ? corners.size() : corners.size() - 1;
    double sum = 0;
    for (const QPointF &p : points) {
        double nearest = sides < 1 ? distance(p, corners.first()) : std::numeric_limits<double>::infinity();
        for (qsizetype i = 0; i < sides; ++i)
            nearest = std::min(nearest, segmentDistance(p, corners[i], corners[(i + 1) % corners.size()]));
        sum += nearest;
    }
    return sum / points.size();
}

// Mean relative distance from the ellipse filling the box. Dividing by the half axes turns that
// ellipse into a unit circle: with half axes 50 and 30, a point 55 to the right of the centre
// contributes 0.1. The half axes are at least 1 so that a flat box does not divide by zero. The
// points must not be empty.
double ellipseError(const QList<QPointF> &points, const Bounds &box)
{
    const QPointF c = box.middle();
    const double ax = std::max(1.0, box.w / 2), ay = std::max(1.0, box.h / 2);
    double sum = 0;
    for (const QPointF &p : points)
        sum += std::abs(std::hypot((p.x() - c.x()) / ax, (p.y() - c.y()) / ay) - 1);
    return sum / points.size();
}

// A quadrilateral whose sides all lie within 10 degrees of level or upright becomes the exact
// rectangle between them, listed from its top-left corner clockwise on screen.
QList<QPointF> squareUp(const QList<QPointF> &corners)
{
    if (corners.size() != 4)
        return corners;
    for (qsizetype i = 0; i < 4; ++i) {
        const QPointF d = corners[(i + 1) % 4] - corners[i];
        // The remainder within a quarter turn is near 0 or near 90 for a side close to an axis: 5
        // and 175 degrees give 5 and 85, which both pass, while 30 leaves the corners untouched.
        const double angle = std::fmod(std::abs(std::atan2(d.y(), d.x())) * 180 / std::numbers::pi, 90.0);
        if (angle >= 10 && angle <= 80)
            return corners;
    }
    double xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = corners[i].x();
        ys[i] = corners[i].y();
    }
    std::sort(xs, xs + 4);
    std::sort(ys, ys + 4);
    // After sorting, the two smallest values belong to the left side and the two largest to the
    // right. Each pair is averaged: 0, 4, 98, 102 become 2 and 100.
    const double left = (xs[0] + xs[1]) / 2, right = (xs[2] + xs[3]) / 2;
    const double top = (ys[0] + ys[1]) / 2, bottom = (ys[2] + ys[3]) / 2;
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// Each corner three times, and points `spacing` apart (evenly divided) along every side between.
QList<QPointF> sample(QList<QPointF> corners, double spacing, bool closed)
{
    if (corners.isEmpty())
        return {};
    if (closed)
        corners.append(corners.first());
    QList<QPointF> out;
    for (qsizetype i = 0; i + 1 < corners.size(); ++i) {
        const QPointF a = corners[i], b = corners[i + 1];
        const double whole = std::floor(distance(a, b) / spacing);
        // A side shorter than the spacing still gets one step. The cap is applied before the
        // conversion, as a double too large for the integer type has no defined result.
        const qsizetype steps = whole >= 1 ? qsizetype(std::min(whole, 1e7)) : 1;
        out.append(a);
        out.append(a);
        // k = 0 yields a again, its third copy. A side of length 10 with spacing 3 has 3 steps, at
        // 0, 3.33 and 6.67; b comes from the next side or from the loop below.
        for (qsizetype k = 0; k < steps; ++k)
            out.append(a + (b - a) * (double(k) / steps));
    }
    for (int i = 0; i < 3; ++i)
        out.append(corners.last());
    return out;
}

} // namespace

namespace ShapeSnap {

bool Line::operator==(const Line &other) const
{
    return same(from, other.from) && same(to, other.to);
}

bool Ellipse::operator==(const Ellipse &other) const
{
    return same(center, other.center) && rx == other.rx && ry == other.ry;
}

bool Polygon::operator==(const Polygon &other) const
{
    return same(corners, other.corners);
}

bool Polyline::operator==(const Polyline &other) const
{
    return same(points, other.points);
}

double pathLength(const QList<QPointF> &points)
{
    double length = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        length += distance(points[i - 1], points[i]);
    return length;
}

std::optional<Shape> recognize(const QList<QPointF> &points)
{
    const QList<QPointF> p = dedupe(points);
    if (p.size() < 3)
        return std::nullopt;
    const double length = pathLength(p);
    const Bounds box = bounds(p);
    const double size = std::max(box.w, box.h);
    // Written as negated comparisons so that NaN is rejected along with strokes that are too short
    // or too small.
    if (!(length >= 24) || !(size >= 12))
        return std::nullopt;
    const double gap = distance(p.first(), p.last());
    // A stroke whose ends are 95 apart over a path of 100 is a line at once; an L with equal legs
    // reaches only about 0.71 and goes on.
    if (gap / length > 0.92)
        return Line{p.first(), p.last()};
    // The tolerance is 7 for a drawing 100 across; one 40 across would get 2.8, which is raised to
    // 4.
    const QList<QPointF> simplified = rdp(p, std::max(0.07 * size, 4.0));

    // The ends count as meeting within 22 for a size of 100, and within 18 for a size of 50.
    if (gap < std::max(0.22 * size, 18.0)) {
        // The last point lies close to the first, and a closed outline joins back to its first
        // corner by itself.
        QList<QPointF> corners = simplified.sliced(0, simplified.size() - 1);
        if (corners.size() >= 4)
            corners = mergeNear(corners, true, 0.18 * size);
        corners = dropStraight(corners, true);
        const qsizetype n = corners.size();
        const double pe = n == 3 || n == 4 ? outlineError(p, corners, true) / size
                                           : std::numeric_limits<double>::infinity();
        const double ee = ellipseError(p, box);
        // The polygon must fit clearly better than the ellipse: with pe at 0.03, an ee of 0.05
        // allows it (limit 0.045), but an ee of 0.03 does not (limit 0.027).
        if (pe < 0.06 && pe <= 0.9 * ee)
            return Polygon{n == 4 ? squareUp(corners) : corners};
        if (ee < 0.16) {
            const double hx = box.w / 2, hy = box.h / 2;
            const double small = std::min(hx, hy), big = std::max(hx, hy);
            // A flat ellipse is never taken for a circle.
            const double ratio = small > 1 ? big / small : big;
            // Half axes 50 and 46 give 1.09 and become a circle of radius 48; 60 and 50 give 1.2
            // and stay an ellipse.
            if (ratio < 1.15) {
                const double r = (hx + hy) / 2;
                return Ellipse{box.middle(), r, r};
            }
            return Ellipse{box.middle(), hx, hy};
        }
        return std::nullopt;
    }

    // Merging comes first because very short sides between clustered points would give misleading
    // angles.
    QList<QPointF> corners = dropStraight(mergeNear(simplified, false, 0.15 * size), false);
    const qsizetype n = corners.size();
    if (n < 2 || n > 4)
        return std::nullopt;
    if (outlineError(p, corners, false) / size >= 0.06)
        return std::nullopt;
    if (n == 2)
        return Line{corners[0], corners[1]};
    return Polyline{corners};
}

QList<QPointF> outline(const Shape &shape, double spacing)
{
    if (!(spacing > 0))
        return {};
    if (const auto *line = std::get_if<Line>(&shape))
        return sample({line->from, line->to}, spacing, false);
    if (const auto *polygon = std::get_if<Polygon>(&shape))
        return sample(polygon->corners, spacing, true);
    if (const auto *polyline = std::get_if<Polyline>(&shape))
        return sample(polyline->points, spacing, false);
    const Ellipse &e = std::get<Ellipse>(shape);
    // The approximate circumference divided by the spacing. A circle of radius 50 with spacing 3
    // gives 104 steps and so 105 points, as the loop includes both ends.
    const double around
        = std::floor(std::sqrt((e.rx * e.rx + e.ry * e.ry) / 2) * 2 * std::numbers::pi / spacing);
    const qsizetype count = around > 24 ? qsizetype(std::min(around, 1e7)) : 24;
    QList<QPointF> out;
    out.reserve(count + 1);
    for (qsizetype i = 0; i <= count; ++i) {
        // Subtracting a quarter turn starts at the top; with y downwards, growing angles run
        // clockwise.
        const double theta = 2 * std::numbers::pi * double(i) / double(count) - std::numbers::pi / 2;
        out.append({e.center.x() + e.rx * std::cos(theta), e.center.y() + e.ry * std::sin(theta)});
    }
    return out;
}

std::optional<InkStroke> snapped(const InkStroke &stroke)
{
    if (stroke.points.size() < 3)
        return std::nullopt;
    QList<QPointF> mapped;
    mapped.reserve(stroke.points.size());
    // The points are mapped here, so the new stroke needs no transform of its own.
    for (const InkPoint &p : stroke.points)
        mapped.append(stroke.transform.map(QPointF(p.x, p.y)));
    const std::optional<Shape> shape = recognize(mapped);
    if (!shape)
        return std::nullopt;
    const InkPoint &model = stroke.points[stroke.points.size() / 2];
    const QList<QPointF> trace = outline(*shape, 3);
    InkStroke out;
    out.ink = stroke.ink;
    out.color = stroke.color;
    out.creationDate = stroke.creationDate;
    out.points.reserve(trace.size());
    for (qsizetype i = 0; i < trace.size(); ++i) {
        // Copying the whole control point carries over its other fields; only position and time
        // are replaced.
        InkPoint p = model;
        p.x = static_cast<float>(trace[i].x());
        p.y = static_cast<float>(trace[i].y());
        p.timeOffset = static_cast<float>(i * 0.004);
        out.points.append(p);
    }
    return out;
}

} // namespace ShapeSnap
