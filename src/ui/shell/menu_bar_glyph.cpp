#include "ui/shell/menu_bar_glyph.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace MenuBarGlyph {

QImage image(int pixels, const QColor &color)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a grid of 558 units across the square.
    painter.scale(pixels / 558.0, pixels / 558.0);

    QPainterPath page;
    page.moveTo(95, 55);
    page.lineTo(343, 55);
    page.lineTo(463, 175);
    page.lineTo(463, 503);
    page.lineTo(95, 503);
    page.closeSubpath();
    page.moveTo(343, 55);
    page.lineTo(343, 175);
    page.lineTo(463, 175);
    painter.setPen(QPen(color, 48, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPath(page);

    // From the top of the ring (-90 degrees, y pointing down) a third of the way round, towards
    // the lower right.
    QPainterPath ring;
    const QRectF circle(271 - 112, 319 - 112, 224, 224);
    ring.arcMoveTo(circle, 90);
    ring.arcTo(circle, 90, -120);
    painter.setPen(QPen(color, 48, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(ring);

    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(331.8, 339, 72, 72));
    return image;
}

QIcon icon(const QColor &color)
{
    QIcon icon;
    for (int pixels : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(image(pixels, color)));
    return icon;
}

} // namespace MenuBarGlyph
