#include "core/ink/ink_renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace InkRenderer {

InkDrawing onDarkBackground(InkDrawing drawing)
{
    for (InkStroke &stroke : drawing.strokes) {
        const QColor hsl = stroke.color.toHsl();
        stroke.color
            = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), 1 - hsl.lightnessF(), hsl.alphaF())
                  .toRgb();
    }
    return drawing;
}
namespace {

// The stroke as one shape, filled once so that a translucent ink is laid down evenly even where
// the stroke crosses itself: a band along the curve whose sides lie half the nib out, discs for the
// round ends, and discs at turns sharp enough for the band's cut corner to show. Much cheaper than
// stroking with round joins at every point.
void drawStroke(QPainter &painter, const InkStroke &stroke)
{
    painter.save();
    painter.setTransform(stroke.transform, true);
    const QTransform device = painter.deviceTransform();
    double scale = std::sqrt(std::abs(device.m11() * device.m22() - device.m12() * device.m21()));
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    // Pieces of about a device pixel and a half look smooth at any zoom.
    const QList<InkPoint> curve = stroke.flattened(1.5 / scale);
    QColor color = stroke.color;
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity(stroke.ink)));

    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    // A disc as a polygon with as many sides as keep its edge within 0.05 device pixels of the
    // circle, its corners a little outside and its sides' middles a little inside. Filling it is
    // much cheaper than an ellipse's curves, which the rasterizer would cut into lines again.
    // Wound like the band, so that where they overlap the ink is laid down once.
    const auto disc = [&](const InkPoint &p) {
        const double r = p.width / 2.0;
        if (!(r > 0) || !std::isfinite(r))
            return;
        const double sides = std::ceil(std::numbers::pi / (2 * std::atan(std::sqrt(0.05 / (r * scale)))));
        const int n = static_cast<int>(std::clamp(sides, 6.0, 4096.0));
        const double corner = 2 * r / (1 + std::cos(std::numbers::pi / n));
        shape.moveTo(p.x + corner, p.y);
        for (int k = 1; k < n; ++k) {
            const double angle = 2 * std::numbers::pi * k / n;
            shape.lineTo(p.x + corner * std::cos(angle), p.y + corner * std::sin(angle));
        }
        shape.closeSubpath();
    };
    QPolygonF right, left;
    right.reserve(2 * curve.size());
    left.reserve(2 * curve.size());
    double px = 0, py = 0; // the direction of the piece before, once there is one
    bool turning = false;
    for (qsizetype i = 1; i < curve.size(); ++i) {
        const InkPoint &a = curve[i - 1];
        const InkPoint &b = curve[i];
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double length = std::sqrt(dx * dx + dy * dy); // floats' differences: no overflow
        if (!(length > 0))
            continue;
        const double ux = dx / length, uy = dy / length;
        const double ra = a.width / 2.0;
        bool joined = false;
        if (turning) {
            // How far the band's cut corner falls short of a round one, in device pixels.
            const double cosine = std::clamp(ux * px + uy * py, -1.0, 1.0);
            const double mx = px + ux, my = py + uy, mid = std::sqrt(mx * mx + my * my);
            if (ra * scale * (1 - std::sqrt((1 + cosine) / 2)) > 0.2 || !(mid > 1e-9)) {
                disc(a);
            } else {
                // A gentle turn: the sides meet at one corner, beside the point across the middle
                // direction, which strays from a round join less than the cut corner does.
                const double bx = mx / mid, by = my / mid;
                right.last() = QPointF(a.x + by * ra, a.y - bx * ra);
                left.last() = QPointF(a.x - by * ra, a.y + bx * ra);
                joined = true;
            }
        }
        px = ux;
        py = uy;
        turning = true;
        if (!joined) {
            right << QPointF(a.x + uy * ra, a.y - ux * ra);
            left << QPointF(a.x - uy * ra, a.y + ux * ra);
        }
        const double rb = b.width / 2.0;
        right << QPointF(b.x + uy * rb, b.y - ux * rb);
        left << QPointF(b.x - uy * rb, b.y + ux * rb);
    }
    if (!right.isEmpty()) {
        // One side out, the other back: wound the same way as the discs, so overlaps add up.
        std::reverse(left.begin(), left.end());
        shape.addPolygon(right + left);
        shape.closeSubpath();
    }
    disc(curve.first());
    if (curve.size() > 1)
        disc(curve.last());
    painter.fillPath(shape, color);
    painter.restore();
}

} // namespace

double opacity(InkType ink)
{
    switch (ink) {
    case InkType::marker:
        return 0.35;
    case InkType::pencil:
        return 0.8;
    case InkType::pen:
    case InkType::monoline:
    case InkType::fountainPen:
        break;
    }
    return 1.0;
}

void draw(QPainter &painter, const InkDrawing &drawing)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Strokes outside the area being painted are skipped, which matters for page-sized slices and
    // tiles of a long drawing.
    const QRectF visible = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    for (const InkStroke &stroke : drawing.strokes) {
        if (stroke.points.isEmpty())
            continue;
        if (!visible.isNull() && !stroke.renderBounds().intersects(visible))
            continue;
        drawStroke(painter, stroke);
    }
    painter.restore();
}

QImage image(const InkDrawing &drawing, const QRectF &rect, double scale)
{
    return strip(drawing, rect, scale, 0, geometry(rect, scale).size.height());
}

ImageGeometry geometry(const QRectF &rect, double scale)
{
    if (!(rect.width() > 0 && rect.height() > 0 && scale > 0)
        || !std::isfinite(rect.width() * rect.height() * scale))
        return {};
    double pixels = std::ceil(rect.width() * scale) * std::ceil(rect.height() * scale);
    if (pixels > double(maxImagePixels))
        scale *= std::sqrt(double(maxImagePixels) / pixels) * 0.999;
    const double width = std::ceil(rect.width() * scale);
    const double height = std::ceil(rect.height() * scale);
    if (!(width >= 1 && height >= 1 && width * height <= double(maxImagePixels)))
        return {};
    return {QSize(int(width), int(height)), scale};
}

QImage strip(const InkDrawing &drawing, const QRectF &rect, double scale, int top, int rows)
{
    const ImageGeometry whole = geometry(rect, scale);
    if (whole.size.isEmpty() || top < 0 || rows < 1 || rows > whole.size.height() - top)
        return {};
    QImage image(whole.size.width(), rows, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The whole image's transform shifted up by whole device rows, which keeps every pixel as it is.
    painter.translate(0, -top);
    painter.scale(whole.scale, whole.scale);
    painter.translate(-rect.topLeft());
    painter.setClipRect(rect);
    // A pixel more on each side than the strip holds, so that rounding cannot cut a row of it; the
    // image's own edges clip the rest.
    painter.setClipRect(
        QRectF(rect.left(), rect.top() + (top - 1) / whole.scale, rect.width(), (rows + 2) / whole.scale),
        Qt::IntersectClip);
    draw(painter, drawing);
    painter.end();
    image.setDevicePixelRatio(whole.scale);
    return image;
}

} // namespace InkRenderer
