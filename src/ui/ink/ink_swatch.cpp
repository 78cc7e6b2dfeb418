/*
 * Draws the colour discs of InkSwatch and InkDot through one shared paintDisc(), which reads the
 * palette at each paint.
 */
#include "ui/ink/ink_swatch.h"

#include "ui/design/dot.h"

#include <QPainter>
#include <cmath>

InkSwatch::InkSwatch(const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void InkSwatch::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

bool InkSwatch::needsOutline(const QColor &color, const QColor &background)
{
    // Only lightness counts, not hue: pure red (0.5) on a mid grey of 0.5 is outlined, black (0)
    // on a background of 0.9 is not.
    return std::abs(color.lightnessF() - background.lightnessF()) < 0.15;
}

void InkSwatch::paintDisc(QPainter &painter, const QRectF &disc, const QColor &color, const QPalette &palette)
{
    Dot::paint(painter, disc, color);
    if (!needsOutline(color, palette.color(QPalette::Window)))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.color(QPalette::Mid), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the hairline stays inside the disc.
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void InkSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDisc(painter, QRectF(rect()).adjusted(2, 2, -2, -2), m_color, palette());
    if (m_selected) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The 2-point pen centred 1 point in covers exactly the margin left around the disc.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void InkDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(0, 0, diameter(), diameter());
    // Centred at its own diameter, so a larger widget does not stretch the dot.
    InkSwatch::paintDisc(painter, box.translated(QRectF(rect()).center() - box.center()), color(), palette());
}
