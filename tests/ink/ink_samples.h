#pragma once

#include "core/ink/ink_drawing.h"

#include <QPointF>

// Strokes for the ink tests: mouse points (full opacity and force, upright) along a list of
// locations, 0.01 s apart.
inline InkStroke mouseStroke(const QList<QPointF> &locations, float width = 2, InkType ink = InkType::pen,
    const QColor &color = QColor(Qt::black).toRgb())
{
    InkStroke stroke;
    stroke.ink = ink;
    stroke.color = color;
    stroke.creationDate = 1'760'000'000'000;
    for (qsizetype i = 0; i < locations.size(); ++i) {
        InkPoint p;
        p.x = static_cast<float>(locations[i].x());
        p.y = static_cast<float>(locations[i].y());
        p.timeOffset = 0.01f * i;
        p.width = p.height = width;
        stroke.points.append(p);
    }
    return stroke;
}

// n + 1 locations from `from` to `to`, evenly spaced.
inline QList<QPointF> straight(QPointF from, QPointF to, int n)
{
    QList<QPointF> out;
    for (int i = 0; i <= n; ++i)
        out.append(from + (to - from) * (double(i) / n));
    return out;
}
