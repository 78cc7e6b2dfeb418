/*
 * Draws a button that is nothing but its title, with one font choice feeding both the measuring in
 * sizeHint() and the drawing in paintEvent(), so that the two stay in step.
 */
#include "ui/design/ghost_button.h"

#include "ui/design/design_font.h"
#include "ui/design/focus_ring.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

namespace {

// Room for the focus ring around the title.
constexpr int ringMargin = 2;

} // namespace

GhostButton::GhostButton(const QString &title, bool mono, QWidget *parent)
    : QAbstractButton(parent)
    , m_mono(mono)
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void GhostButton::setMono(bool mono)
{
    m_mono = mono;
    updateGeometry();
    update();
}

QFont GhostButton::font(bool mono)
{
    return mono ? DesignFont::mono(11) : DesignFont::body(12);
}

QSize GhostButton::sizeHint() const
{
    const QFont f = font(m_mono);
    return {DesignFont::textWidth(f, text()) + 2 * ringMargin, DesignFont::lineHeight(f)};
}

QSize GhostButton::minimumSizeHint() const
{
    // The width still holds the whole title, while a height of 0 lets a layout squeeze the button
    // vertically.
    return {sizeHint().width(), 0};
}

void GhostButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Theme theme = ThemeScope::of(this);
    if (!isEnabled())
        p.setOpacity(0.35);
    p.setFont(font(m_mono));
    p.setPen(isDown() ? theme.text : theme.muted);
    // The text is cut only when the button is given less width than the title needs, which the
    // size hints ask layouts not to do.
    p.drawText(rect(), Qt::AlignCenter, p.fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    if (FocusRing::shown(this))
        FocusRing::paint(p, rect(), 4, theme);
}
