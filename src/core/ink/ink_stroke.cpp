#include "core/ink/ink_stroke.h"

#include <algorithm>
#include <cmath>

namespace {

// a + (b - a) × f for every field; exact where a and b agree.
InkPoint mix(const InkPoint &a, const InkPoint &b, double f)
{
    const auto lerp = [f](float u, float v) { return u == v ? u : static_cast<float>(u + (v - u) * f); };
    return {lerp(a.x, b.x), lerp(a.y, b.y), lerp(a.timeOffset, b.timeOffset), lerp(a.width, b.width),
        lerp(a.height, b.height), lerp(a.opacity, b.opacity), lerp(a.force, b.force),
        lerp(a.azimuth, b.azimuth), lerp(a.altitude, b.altitude)};
}

// One segment of the uniform cubic B-spline over q0…q3 at t in [0, 1]. Written around q1 so that
// equal control values give exactly that value.
InkPoint evaluate(const InkPoint &q0, const InkPoint &q1, const InkPoint &q2, const InkPoint &q3, double t)
{
    const double u = 1 - t;
    const double b0 = u * u * u / 6;
    const double b2 = (((-3 * t + 3) * t + 3) * t + 1) / 6;
    const double b3 = t * t * t / 6;
    const auto blend = [&](float v0, float v1, float v2, float v3) {
        if (v0 == v1 && v2 == v1 && v3 == v1)
            return v1;
        return static_cast<float>(v1 + b0 * (v0 - v1) + b2 * (v2 - v1) + b3 * (v3 - v1));
    };
    return {blend(q0.x, q1.x, q2.x, q3.x), blend(q0.y, q1.y, q2.y, q3.y),
        blend(q0.timeOffset, q1.timeOffset, q2.timeOffset, q3.timeOffset),
        blend(q0.width, q1.width, q2.width, q3.width), blend(q0.height, q1.height, q2.height, q3.height),
        blend(q0.opacity, q1.opacity, q2.opacity, q3.opacity), blend(q0.force, q1.force, q2.force, q3.force),
        blend(q0.azimuth, q1.azimuth, q2.azimuth, q3.azimuth),
        blend(q0.altitude, q1.altitude, q2.altitude, q3.altitude)};
}

double distance(const InkPoint &a, const InkPoint &b)
{
    // Differences of floats squared stay far inside a double's range, so this needs none of
    // hypot's slower care against overflow.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

namespace InkTypes {

double baseWidth(InkType ink)
{
    switch (ink) {
    case InkType::pencil:
        return 2.4;
    case InkType::marker:
        return 7.5;
    case InkType::pen:
    case InkType::monoline:
    case InkType::fountainPen:
        break;
    }
    return 2.0;
}

} // namespace InkTypes

QList<InkPoint> InkStroke::flattened(double pieceLength) const
{
    const qsizetype n = points.size();
    if (n < 2)
        return points;
    // The control points padded with two copies of each end, so the curve starts and ends on them.
    const auto control
        = [&](qsizetype i) -> const InkPoint & { return points[std::clamp<qsizetype>(i - 2, 0, n - 1)]; };
    QList<InkPoint> out;
    out.reserve(n * 2);
    out.append(points.first());
    for (qsizetype j = 0; j <= n; ++j) {
        const InkPoint &q0 = control(j);
        const InkPoint &q1 = control(j + 1);
        const InkPoint &q2 = control(j + 2);
        const InkPoint &q3 = control(j + 3);
        // The span is the Bézier curve (q0 + 4q1 + q2)/6, (2q1 + q2)/3, (q1 + 2q2)/3, (q1 + 4q2 + q3)/6,
        // which is no longer than its control polygon: a bound far closer to the curve's length than
        // the B-spline's own control points give where they zigzag.
        const double reach = distance(q0, q2) / 6 + distance(q1, q2) / 3 + distance(q1, q3) / 6;
        if (!(reach > 0) || !std::isfinite(reach))
            continue;
        const double count = reach / pieceLength;
        const int pieces = count >= 64 ? 64 : count > 1 ? static_cast<int>(std::ceil(count)) : 1;
        for (int k = 1; k <= pieces; ++k)
            out.append(evaluate(q0, q1, q2, q3, double(k) / pieces));
    }
    return out;
}

bool InkStroke::interpolate(double step, const std::function<bool(const InkPoint &)> &visit) const
{
    const QList<InkPoint> curve = flattened(step / 4);
    if (curve.isEmpty())
        return true;
    if (!visit(curve.first()))
        return false;
    double carried = 0; // arc length since the last point given out
    InkPoint previous = curve.first();
    for (qsizetype i = 1; i < curve.size(); ++i) {
        const InkPoint &next = curve[i];
        const double piece = distance(previous, next);
        if (!(piece > 0) || !std::isfinite(piece)) {
            previous = next;
            continue;
        }
        double used = 0;
        while (carried + (piece - used) >= step) {
            used += step - carried;
            carried = 0;
            if (!visit(mix(previous, next, used / piece)))
                return false;
        }
        carried += piece - used;
        previous = next;
    }
    // The end, unless the last step landed on it.
    if (carried > step * 1e-6)
        return visit(curve.last());
    return true;
}

QList<InkPoint> InkStroke::interpolated(double step) const
{
    QList<InkPoint> out;
    interpolate(step, [&out](const InkPoint &p) {
        out.append(p);
        return true;
    });
    return out;
}

double InkStroke::length() const
{
    const QList<InkPoint> curve = flattened(1);
    double total = 0;
    for (qsizetype i = 1; i < curve.size(); ++i)
        total += distance(curve[i - 1], curve[i]);
    return total;
}

QRectF InkStroke::renderBounds() const
{
    if (points.isEmpty())
        return {};
    // The curve stays inside its control points' hull, so their box grown by the widest nib holds
    // the whole stroke.
    float left = points.first().x, right = left, top = points.first().y, bottom = top, nib = 0;
    for (const InkPoint &p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        nib = std::max({nib, p.width, p.height});
    }
    const double half = nib / 2.0;
    return transform.mapRect(QRectF(QPointF(left - half, top - half), QPointF(right + half, bottom + half)));
}

double InkStroke::scale() const
{
    return std::sqrt(std::abs(transform.m11() * transform.m22() - transform.m12() * transform.m21()));
}

InkStroke InkStroke::thinned(double width) const
{
    const double base = InkTypes::baseWidth(ink);
    const double f = width / base;
    if (!(f > 0 && f < 1))
        return *this;
    InkStroke out = *this;
    for (InkPoint &p : out.points) {
        p.x = static_cast<float>(p.x / f);
        p.y = static_cast<float>(p.y / f);
        const double w = p.width / f;
        p.width = p.height = static_cast<float>(w <= base ? base : w);
    }
    // Scale first, then map as before.
    out.transform = QTransform::fromScale(f, f) * transform;
    return out;
}
