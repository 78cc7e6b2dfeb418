/*
 * Draws a filled circle, either as a fixed-size widget or through a static function that works on
 * a caller's painter and leaves its state as it was.
 */
#include "ui/design/dot.h"

#include <QPainter>
#include <cmath>

Dot::Dot(const QColor &color, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

void Dot::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize Dot::sizeHint() const
{
    // Rounded up so the circle is not cut: a diameter of 7.5 makes an 8 by 8 widget.
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void Dot::paint(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(rect);
    painter.restore();
}

void Dot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF box(0, 0, m_size, m_size);
    // Centred, which leaves 0.25 on each side in that case.
    paint(p, box.translated(QRectF(rect()).center() - box.center()), m_color);
}
