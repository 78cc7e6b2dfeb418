#include "app/selftest/shape_samples.h"

#include <cmath>
#include <numbers>

namespace ShapeSamples {

QList<QPointF> path(const QList<QPointF> &corners, double step)
{
    QList<QPointF> out;
    if (corners.isEmpty())
        return out;
    for (qsizetype i = 0; i + 1 < corners.size(); ++i) {
        const QPointF a = corners[i], d = corners[i + 1] - corners[i];
        const int n = std::max(1, static_cast<int>(std::hypot(d.x(), d.y()) / step));
        for (int k = 0; k < n; ++k)
            out.append(a + d * k / n);
    }
    out.append(corners.last());
    return out;
}

double Jitter::next()
{
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return double((m_state >> 33) % 600) / 100 - 3;
}

QList<QPointF> Jitter::shaky(const QList<QPointF> &points)
{
    QList<QPointF> out;
    out.reserve(points.size());
    for (const QPointF &p : points) {
        const double dx = next();
        const double dy = next();
        out.append({p.x() + dx, p.y() + dy});
    }
    return out;
}

Samples make()
{
    const auto around = [](double rx, double ry) {
        QList<QPointF> out;
        for (int i = 0; i <= 80; ++i) {
            const double t = i / 80.0 * 2 * std::numbers::pi;
            out.append({200 + rx * std::cos(t), 200 + ry * std::sin(t)});
        }
        return out;
    };
    Jitter jitter;
    Samples samples;
    samples.line = jitter.shaky(path({{10, 10}, {300, 60}}, 4));
    samples.circle = jitter.shaky(around(100, 100));
    samples.ellipse = jitter.shaky(around(160, 70));
    samples.rectangle = jitter.shaky(path({{50, 50}, {350, 52}, {348, 250}, {52, 248}, {50, 56}}, 4));
    samples.triangle = jitter.shaky(path({{200, 40}, {340, 280}, {60, 280}, {196, 48}}, 4));
    samples.zigzag = jitter.shaky(path({{40, 300}, {200, 60}, {360, 300}}, 4));
    for (int i = 0; i <= 120; ++i) {
        const double u = i / 10.0;
        samples.scribble.append({25 * u, 100 + 30 * std::sin(2.3 * u) + 18 * std::cos(5.1 * u)});
    }
    return samples;
}

} // namespace ShapeSamples
