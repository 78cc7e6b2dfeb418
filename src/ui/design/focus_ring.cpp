/*
 * Decides when a widget shows a focus ring and draws it around a squircle or a capsule.
 */
#include "ui/design/focus_ring.h"

#include "ui/design/squircle.h"

#include <QPainter>
#include <QWidget>

namespace FocusRing {

bool shown(const QWidget *widget)
{
    // Qt sets this window attribute when focus moves by keyboard, so having focus is not enough by
    // itself.
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paint(QPainter &painter, const QRectF &rect, qreal radius, const Theme &theme)
{
    Squircle::strokeInside(painter, rect, radius, theme.accent, 1.5);
}

void paintCapsule(QPainter &painter, const QRectF &rect, const Theme &theme)
{
    constexpr qreal width = 1.5;
    // The pen is centred on its path; moving in by half its width, 0.75, keeps the stroke inside
    // rect.
    const QRectF ring = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.accent, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    painter.restore();
}

} // namespace FocusRing
