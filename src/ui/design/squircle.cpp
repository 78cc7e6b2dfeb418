#include "ui/design/squircle.h"

#include <QPainter>
#include <algorithm>

namespace Squircle {

namespace {

// How far along each edge the corner curve reaches, in radii.
constexpr qreal extent = 1.52866483;

struct Corner
{
    QPointF at; // the rectangle's corner
    QPointF in; // unit vector from the corner back along the edge we arrive on
    QPointF out; // unit vector from the corner along the edge we leave on
};

// Appends one corner, arriving along `in` and leaving along `out`, in units of the radius.
void addCorner(QPainterPath &p, const Corner &c, qreal r)
{
    const auto pt = [&](qreal a, qreal b) { return c.at + c.in * (a * r) + c.out * (b * r); };
    p.lineTo(pt(extent, 0));
    p.cubicTo(pt(1.08849323, 0), pt(0.86840689, 0), pt(0.66993427, 0.06549600));
    p.lineTo(pt(0.63149399, 0.07491100));
    p.cubicTo(pt(0.37282392, 0.16905899), pt(0.16906013, 0.37282401), pt(0.07491100, 0.63149399));
    p.lineTo(pt(0.06549600, 0.66993427));
    p.cubicTo(pt(0, 0.86840689), pt(0, 1.08849323), pt(0, extent));
}

} // namespace

QPainterPath path(const QRectF &rect, qreal radius)
{
    QPainterPath p;
    const qreal r = std::clamp(radius, qreal(0), std::min(rect.width(), rect.height()) / 2 / extent);
    if (r <= 0) {
        p.addRect(rect);
        return p;
    }
    p.moveTo(rect.left() + extent * r, rect.top());
    addCorner(p, {rect.topRight(), {-1, 0}, {0, 1}}, r);
    addCorner(p, {rect.bottomRight(), {0, -1}, {-1, 0}}, r);
    addCorner(p, {rect.bottomLeft(), {1, 0}, {0, -1}}, r);
    addCorner(p, {rect.topLeft(), {0, 1}, {1, 0}}, r);
    p.closeSubpath();
    return p;
}

void fill(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path(rect, radius));
    painter.restore();
}

void strokeInside(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, qreal width)
{
    const qreal half = width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path(rect.adjusted(half, half, -half, -half), std::max<qreal>(0, radius - half)));
    painter.restore();
}

} // namespace Squircle
