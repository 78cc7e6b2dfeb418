/*
 * Makes line icons from outlines written as coordinates. path() turns a name into an outline on a
 * square grid with y pointing down, or into nothing for a name it does not know. icon() then
 * strokes that outline into one transparent pixmap per size and collects them in a single QIcon.
 * The outlines are stroked and not filled, so open lines and closed shapes can share one path.
 */
#include "ui/ink/ink_symbols.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <optional>

using namespace Qt::StringLiterals;

namespace InkSymbols {
namespace {

// The glyph's outline on a grid of 24 units across.
std::optional<QPainterPath> path(const QString &name)
{
    // Each moveTo() starts a separate line within the same path; without it the pen would draw a
    // connecting stroke from the previous point.
    QPainterPath p;
    if (name == u"pencil.tip") {
        p.moveTo(8, 3);
        p.lineTo(16, 3);
        p.lineTo(16, 10);
        p.lineTo(12, 21);
        p.lineTo(8, 10);
        p.closeSubpath();
        p.moveTo(12, 13);
        p.lineTo(12, 17);
        p.addEllipse(QPointF(12, 11.5), 1.2, 1.2);
    } else if (name == u"pencil") {
        p.moveTo(4, 20);
        p.lineTo(5.5, 15);
        p.lineTo(16, 4.5);
        p.lineTo(19.5, 8);
        p.lineTo(9, 18.5);
        p.closeSubpath();
        p.moveTo(13.5, 7);
        p.lineTo(17, 10.5);
    } else if (name == u"highlighter") {
        p.addRect(QRectF(8, 3, 8, 9));
        p.moveTo(8, 12);
        p.lineTo(9.5, 17);
        p.lineTo(14.5, 17);
        p.lineTo(16, 12);
        p.moveTo(10, 17);
        p.lineTo(10, 21);
        p.lineTo(14, 19.5);
        p.lineTo(14, 17);
    } else if (name == u"eraser") {
        p.moveTo(3.5, 15);
        p.lineTo(12, 6.5);
        p.lineTo(19.5, 14);
        p.lineTo(12.5, 21);
        p.lineTo(9.5, 21);
        p.closeSubpath();
        p.moveTo(7.5, 11);
        p.lineTo(15.5, 19);
        p.moveTo(12.5, 21);
        p.lineTo(21, 21);
    } else if (name == u"arrow.uturn.backward" || name == u"arrow.uturn.forward") {
        p.moveTo(9, 5);
        p.lineTo(4, 10);
        p.lineTo(9, 15);
        p.moveTo(4, 10);
        p.lineTo(14, 10);
        p.cubicTo(18, 10, 20, 12.5, 20, 15.5);
        p.cubicTo(20, 18.5, 18, 21, 14, 21);
        p.lineTo(11, 21);
        // The forward arrow is the backward one mirrored by x' = 24 - x: the tip moves from x = 4
        // to x = 20 while y stays.
        if (name == u"arrow.uturn.forward")
            p = QTransform(-1, 0, 0, 1, 24, 0).map(p);
    } else if (name == u"trash") {
        p.moveTo(4, 6);
        p.lineTo(20, 6);
        p.moveTo(9, 6);
        p.lineTo(9, 3.5);
        p.lineTo(15, 3.5);
        p.lineTo(15, 6);
        p.moveTo(6, 6);
        p.lineTo(7, 21);
        p.lineTo(17, 21);
        p.lineTo(18, 6);
        p.moveTo(10, 10);
        p.lineTo(10, 17);
        p.moveTo(14, 10);
        p.lineTo(14, 17);
    } else if (name == u"chevron.up") {
        p.moveTo(6, 15);
        p.lineTo(12, 9);
        p.lineTo(18, 15);
    } else if (name == u"plus.circle") {
        p.addEllipse(QPointF(12, 12), 9, 9);
        p.moveTo(12, 8);
        p.lineTo(12, 16);
        p.moveTo(8, 12);
        p.lineTo(16, 12);
    } else {
        // Told apart from an empty path, so that icon() can return a null icon instead of one made
        // of blank pixmaps.
        return std::nullopt;
    }
    return p;
}

} // namespace

QIcon icon(const QString &name, const QColor &color)
{
    const std::optional<QPainterPath> outline = path(name);
    if (!outline)
        return {};
    QIcon icon;
    for (int pixels : {16, 20, 24, 32, 48}) {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale applies to the pen as well: its 1.7 units become about 1.1 pixels at size 16
        // and 3.4 at size 48, so the glyph keeps its proportions.
        painter.scale(pixels / 24.0, pixels / 24.0);
        painter.setPen(QPen(color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(*outline);
        // Painting is finished explicitly, because the painter is still in scope when the image is
        // read on the next line.
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace InkSymbols
