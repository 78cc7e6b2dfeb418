/*
 * Draws its text as a link and repaints when the pointer enters or leaves, because the underline
 * is decided from underMouse() at paint time.
 */
#include "ui/design/link_button.h"

#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

LinkButton::LinkButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(DesignFont::mono(11));
    // The 4 extra pixels leave 2 on each side of the centred text. With the fixed size policy,
    // layouts keep the button at exactly this size.
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
}

void LinkButton::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter painter(this);
    QFont f = DesignFont::mono(11);
    f.setUnderline(underMouse() || hasFocus());
    painter.setFont(f);
    painter.setPen(theme.accent);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void LinkButton::enterEvent(QEnterEvent *)
{
    update();
}

void LinkButton::leaveEvent(QEvent *)
{
    update();
}
