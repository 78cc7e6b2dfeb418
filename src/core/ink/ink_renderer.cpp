#include "core/ink/ink_renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace InkRenderer {
namespace {

bool hasInk(const InkStroke &stroke)
{
    return stroke.tool != InkTool::eraser && !stroke.points.isEmpty();
}

QPen nib(const QColor &color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawStroke(QPainter &painter, const InkStroke &stroke)
{
    QColor color = stroke.color;
    color.setAlphaF(float(color.alphaF() * opacity(stroke.tool)));
    const QList<InkPoint> &points = stroke.points;
    if (points.size() == 1) {
        // A click leaves a dot as wide as the nib.
        const double width = pointWidth(stroke, points.first());
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(points.first().x, points.first().y), width / 2, width / 2);
        return;
    }
    const bool even = std::all_of(points.cbegin(), points.cend(),
        [&](const InkPoint &p) { return p.pressure == points.first().pressure; });
    painter.setBrush(Qt::NoBrush);
    if (even) {
        // One path, so that a translucent ink does not darken where its segments meet.
        QPainterPath path(QPointF(points.first().x, points.first().y));
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points[i].x, points[i].y);
        painter.setPen(nib(color, pointWidth(stroke, points.first())));
        painter.drawPath(path);
        return;
    }
    // Pressure changes the width along the stroke: each segment takes the width of its end point.
    for (qsizetype i = 1; i < points.size(); ++i) {
        painter.setPen(nib(color, pointWidth(stroke, points[i])));
        painter.drawLine(QPointF(points[i - 1].x, points[i - 1].y), QPointF(points[i].x, points[i].y));
    }
}

} // namespace

double opacity(InkTool tool)
{
    switch (tool) {
    case InkTool::marker:
        return 0.35;
    case InkTool::pencil:
        return 0.8;
    case InkTool::pen:
    case InkTool::eraser:
        break;
    }
    return 1.0;
}

double pointWidth(const InkStroke &stroke, const InkPoint &point)
{
    return stroke.width * std::clamp(point.pressure, 0.05, 1.0);
}

QRectF bounds(const InkStroke &stroke)
{
    if (!hasInk(stroke))
        return {};
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const InkPoint &point : stroke.points) {
        const double half = pointWidth(stroke, point) / 2;
        left = std::min(left, point.x - half);
        top = std::min(top, point.y - half);
        right = std::max(right, point.x + half);
        bottom = std::max(bottom, point.y + half);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF bounds(const InkDrawing &drawing)
{
    QRectF all;
    for (const InkStroke &stroke : drawing.strokes) {
        const QRectF rect = bounds(stroke);
        if (!rect.isNull())
            all = all.isNull() ? rect : all.united(rect);
    }
    return all;
}

void draw(QPainter &painter, const InkDrawing &drawing)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Strokes outside the area being painted are skipped, which matters for page-sized slices of a
    // long drawing.
    const QRectF visible = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    for (const InkStroke &stroke : drawing.strokes) {
        if (!hasInk(stroke))
            continue;
        if (!visible.isNull() && !bounds(stroke).intersects(visible))
            continue;
        drawStroke(painter, stroke);
    }
    painter.restore();
}

QImage image(const InkDrawing &drawing, const QRectF &rect, double scale)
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
