/*
 * Draws a flat button with a plus sign that stretches along one axis and keeps a fixed thickness
 * across it. The orientation given at construction settles the size policy and the size hint.
 * Painting reads the theme afresh and takes its colours from the button's pressed and hover state.
 */
#include "ui/notes/table_add_bar.h"

#include "ui/design/focus_ring.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

namespace {

constexpr qreal radius = 4;

} // namespace

TableAddBar::TableAddBar(Qt::Orientation orientation, const QString &accessibleName, QWidget *parent)
    : QAbstractButton(parent)
    , m_orientation(orientation)
{
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Has Qt repaint when the pointer enters or leaves, which the plus needs as its colour depends
    // on underMouse().
    setAttribute(Qt::WA_Hover);
    if (orientation == Qt::Horizontal) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(thickness);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setFixedWidth(thickness);
        setMinimumHeight(34);
    }
}

QSize TableAddBar::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(72, thickness) : QSize(thickness, 34);
}

QSize TableAddBar::minimumSizeHint() const
{
    return sizeHint();
}

void TableAddBar::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    Squircle::fill(p, box, radius, isDown() ? theme.sel : theme.hover);
    // The plus of an 11-point semibold glyph, drawn as two strokes so it stays crisp.
    const qreal arm = 4.5;
    // In a bar 72 wide and 22 high the centre is (36, 11), so the level stroke runs from x 31.5 to
    // 40.5.
    const QPointF c = box.center();
    p.setPen(QPen(underMouse() ? theme.text : theme.muted, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    // Painted last, so that the fill does not cover the ring.
    if (FocusRing::shown(this))
        FocusRing::paint(p, box, radius, theme);
}
