#include "core/ink/ink_renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace InkRenderer {
namespace {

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

    const bool even = std::all_of(
        curve.cbegin(), curve.cend(), [&](const InkPoint &p) { return p.width == curve.first().width; });
    if (even && curve.size() > 1) {
        // One path, so that a translucent ink does not darken where its segments meet.
        if (curve.first().width > 0) {
            QPainterPath path(QPointF(curve.first().x, curve.first().y));
            for (qsizetype i = 1; i < curve.size(); ++i)
                path.lineTo(curve[i].x, curve[i].y);
            painter.strokePath(
                path, QPen(color, curve.first().width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        painter.restore();
        return;
    }
    // A nib of changing width (or a dot): a disc at every point joined by quadrilaterals, filled as
    // one shape for the same reason.
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < curve.size(); ++i) {
        const InkPoint &b = curve[i];
        const double rb = b.width / 2.0;
        if (rb > 0)
            shape.addEllipse(QPointF(b.x, b.y), rb, rb);
        if (i == 0)
            continue;
        const InkPoint &a = curve[i - 1];
        const double ra = a.width / 2.0;
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double length = std::hypot(dx, dy);
        if (!(length > 0) || (ra <= 0 && rb <= 0))
            continue;
        const double nx = -dy / length, ny = dx / length;
        shape.addPolygon(QPolygonF({QPointF(a.x + nx * ra, a.y + ny * ra), QPointF(a.x - nx * ra, a.y - ny * ra),
            QPointF(b.x - nx * rb, b.y - ny * rb), QPointF(b.x + nx * rb, b.y + ny * rb)}));
        shape.closeSubpath();
    }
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
    if (!(rect.width() > 0 && rect.height() > 0 && scale > 0) || !std::isfinite(rect.width() * rect.height() * scale))
        return {};
    double pixels = std::ceil(rect.width() * scale) * std::ceil(rect.height() * scale);
    if (pixels > double(maxImagePixels))
        scale *= std::sqrt(double(maxImagePixels) / pixels) * 0.999;
    const double width = std::ceil(rect.width() * scale);
    const double height = std::ceil(rect.height() * scale);
    if (!(width >= 1 && height >= 1 && width * height <= double(maxImagePixels)))
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    painter.setClipRect(rect);
    draw(painter, drawing);
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace InkRenderer
