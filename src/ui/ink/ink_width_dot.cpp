/*
 * Draws one dot with palette colours read at paint time, and setSelected() asks for a repaint just
 * when the flag changes.
 */
#include "ui/ink/ink_width_dot.h"

#include "ui/design/dot.h"

#include <QPainter>

InkWidthDot::InkWidthDot(double diameter, QWidget *parent)
    : QAbstractButton(parent)
    , m_diameter(diameter)
{
    setFixedSize(sizeHint());
}

void InkWidthDot::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void InkWidthDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    if (m_selected) {
        QColor plate = secondary;
        plate.setAlphaF(0.2f);
        painter.fillRect(rect(), plate);
    }
    // QRect's own centre is integral and would give 11 in a 24-point square; through QRectF it is
    // 12, so a diameter of 6 spans 9 to 15.
    const QPointF centre = QRectF(rect()).center();
    const double r = m_diameter / 2;
    Dot::paint(painter, QRectF(centre.x() - r, centre.y() - r, m_diameter, m_diameter),
        m_selected ? palette().color(QPalette::WindowText) : secondary);
}
