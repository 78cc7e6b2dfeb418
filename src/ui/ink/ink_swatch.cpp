#include "ui/ink/ink_swatch.h"

#include "ui/design/dot.h"

#include <QPainter>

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

void InkSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Dot::paint(painter, QRectF(rect()).adjusted(2, 2, -2, -2), m_color);
    if (m_selected) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}
