#pragma once

#include <QList>
#include <QPointF>

// The hand-drawn-looking strokes the shape checks feed the recogniser: a few corner points walked
// at a fixed step and shaken by a seeded jitter, so every run draws the same points.
namespace ShapeSamples {

// Points `step` apart along the corners, in order, ending on the last corner; `step` > 0.
QList<QPointF> path(const QList<QPointF> &corners, double step);

// The shaking, a 64-bit linear congruential generator (Knuth's MMIX constants) started at 7.
class Jitter
{
public:
    // Each coordinate moved by ((state >> 33) mod 600) ÷ 100 − 3 of a fresh state: −3 to 2.99.
    QList<QPointF> shaky(const QList<QPointF> &points);
    double next();

private:
    quint64 m_state = 7;
};

struct Samples
{
    QList<QPointF> line;
    QList<QPointF> circle;
    QList<QPointF> ellipse;
    QList<QPointF> rectangle;
    QList<QPointF> triangle;
    QList<QPointF> zigzag;
    QList<QPointF> scribble;
};

// The seven samples in check order, all six shaken ones drawing from one jitter.
Samples make();

} // namespace ShapeSamples
