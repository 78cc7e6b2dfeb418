/*
 * Paints a square button in layers: a plate, an optional outline and a tinted glyph on top. The
 * setters store a value and schedule a repaint, and the theme is looked up at each paint, so no
 * colour is kept here. The pointer handlers repaint because the plate depends on underMouse().
 */
#include "ui/design/icon_button.h"

#include "ui/design/icons.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

IconButton::IconButton(const QString &symbol, const QString &name, int side, int symbolSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
{
    setAccessibleName(name);
    setToolTip(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(side, side);
}

void IconButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void IconButton::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

void IconButton::setOutline(qreal radius)
{
    m_outline = radius;
    update();
}

void IconButton::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.35);
    if (m_outline > 0) {
        // With an outline the plate fills the whole shape and turns `sel` while pressed; without
        // one it is inset by 4 pixels and only knows `hover`.
        if (underMouse() || hasFocus() || isDown())
            Squircle::fill(painter, QRectF(rect()), m_outline, isDown() ? theme.sel : theme.hover);
        Squircle::strokeInside(painter, QRectF(rect()), m_outline, theme.line);
    } else if (underMouse() || hasFocus()) {
        Squircle::fill(painter, rect().adjusted(4, 4, -4, -4), 6, theme.hover);
    }
    const QPixmap glyph = Icons::pixmap(m_symbol, m_symbolSize, theme.*m_tone, devicePixelRatioF());
    const QSizeF size = glyph.deviceIndependentSize();
    // Centring needs the logical size, not the pixel count: a 14-pixel glyph in a 24-pixel button
    // starts at 5 at every device pixel ratio.
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), glyph);
}

void IconButton::enterEvent(QEnterEvent *)
{
    update();
}

void IconButton::leaveEvent(QEvent *)
{
    update();
}
