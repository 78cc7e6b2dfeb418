/*
 * Keeps one opaque colour in two forms: the RGB value handed out, and the hue, saturation and
 * brightness that place the marks. setColor() derives the three numbers from the RGB value, while
 * pick() turns a pointer position into numbers and those into RGB. Only pick() emits colorPicked,
 * so a listener can call setColor() without starting a loop. A press decides which part a drag
 * belongs to, and later moves keep to it.
 */
#include "ui/ink/ink_color_field.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

InkColorField::InkColorField(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setCursor(Qt::CrossCursor);
}

void InkColorField::setColor(const QColor &color)
{
    m_color = color.toRgb();
    m_color.setAlpha(255);
    const QColor hsv = m_color.toHsv();
    // Greys have no hue of their own: the one shown stays.
    if (hsv.hsvHueF() >= 0)
        m_hue = hsv.hsvHueF();
    // Black set from outside reads as saturation 0, which puts the mark in the bottom left corner.
    m_saturation = hsv.hsvSaturationF();
    m_value = hsv.valueF();
    update();
}

QRectF InkColorField::fieldRect() const
{
    return QRectF(0, 0, width(), fieldHeight);
}

QRectF InkColorField::stripRect() const
{
    return QRectF(0, fieldHeight + gap, width(), stripHeight);
}

void InkColorField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF field = fieldRect();
    QLinearGradient saturation(field.topLeft(), field.topRight());
    // White to full hue across, then transparent to black downwards over it: the mapping that
    // pick() inverts.
    saturation.setColorAt(0, Qt::white);
    saturation.setColorAt(1, QColor::fromHsvF(float(m_hue), 1, 1));
    painter.fillRect(field, saturation);
    QLinearGradient value(field.topLeft(), field.bottomLeft());
    value.setColorAt(0, Qt::transparent);
    value.setColorAt(1, Qt::black);
    painter.fillRect(field, value);

    const QRectF strip = stripRect();
    QLinearGradient hues(strip.topLeft(), strip.topRight());
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(std::min(i / 6.0f, 0.9999f), 1, 1));
    painter.fillRect(strip, hues);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // At 212 by 120, saturation 0.5 and brightness 0.75 put the mark at (106, 30).
    const QPointF mark(
        field.left() + m_saturation * field.width(), field.top() + (1 - m_value) * field.height());
    // A dark ring around a light one stays visible on any colour beneath.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(mark, 6, 6);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(mark, 4.5, 4.5);
    const double x = strip.left() + m_hue * strip.width();
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(QRectF(x - 2, strip.top() - 1, 4, strip.height() + 2));
}

void InkColorField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    // The lower half of the gap belongs to the strip: a press at y = 125 sets the hue, one at y =
    // 122 does nothing.
    m_dragging = fieldRect().contains(at)                        ? Part::field
        : stripRect().adjusted(0, -gap / 2.0, 0, 0).contains(at) ? Part::strip
                                                                 : Part::none;
    pick(at);
}

void InkColorField::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        pick(event->position());
}

void InkColorField::pick(QPointF at)
{
    // Clamped because a drag may leave the widget; y = -30 counts as the top edge.
    const auto fraction
        = [](double v, double from, double length) { return std::clamp((v - from) / length, 0.0, 1.0); };
    switch (m_dragging) {
    case Part::field: {
        const QRectF field = fieldRect();
        m_saturation = fraction(at.x(), field.left(), field.width());
        m_value = 1 - fraction(at.y(), field.top(), field.height());
        break;
    }
    case Part::strip:
        m_hue = std::min(fraction(at.x(), 0, width()), 0.9999);
        break;
    case Part::none:
        return;
    }
    // The numbers are not read back from the colour, so a pick on the black bottom edge keeps its
    // hue and saturation.
    m_color = QColor::fromHsvF(float(m_hue), float(m_saturation), float(m_value)).toRgb();
    update();
    Q_EMIT colorPicked(m_color);
}
