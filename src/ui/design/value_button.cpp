/*
 * Draws a flat clickable value, an optional dot followed by text, and opens a menu under it on a
 * click. The size hint and the painting use the same constants and must stay in step, or the text
 * is clipped. Colours are resolved from the theme at paint time.
 */
#include "ui/design/value_button.h"

#include "ui/design/design_font.h"
#include "ui/design/dot.h"
#include "ui/design/focus_ring.h"
#include "ui/design/project_color.h"
#include "ui/design/theme_scope.h"

#include <QMenu>
#include <QPainter>

namespace {

constexpr int dotSize = 6;
constexpr int dotGap = 6;
constexpr int padding = 2;

} // namespace

ValueButton::ValueButton(const QFont &font, QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The menu is looked up at each click, so it can be set or replaced after construction.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_menu)
            m_menu->popup(mapToGlobal(QPoint(0, height())));
    });
}

void ValueButton::setValue(const QString &text, ToneLabel::Tone tone, std::optional<QString> dot)
{
    if (text == this->text() && tone == m_tone && dot == m_dot)
        return;
    // Compared before the members are overwritten. A new tone, or another colour for a dot already
    // there, leaves the size alone and needs just a repaint.
    const bool resized = text != this->text() || dot.has_value() != m_dot.has_value();
    setText(text);
    m_tone = tone;
    m_dot = dot;
    if (resized)
        updateGeometry();
    update();
}

std::optional<QColor> ValueButton::dot() const
{
    if (!m_dot)
        return std::nullopt;
    return ProjectColors::display(*m_dot, ThemeScope::of(this));
}

void ValueButton::setMenu(QMenu *menu)
{
    // No ownership is taken, so the menu must stay alive while this button can be clicked.
    m_menu = menu;
}

QSize ValueButton::sizeHint() const
{
    // A dot adds 6 + 6 = 12 pixels, the same shift that paintEvent() gives the text.
    const int dot = m_dot ? dotSize + dotGap : 0;
    return {dot + DesignFont::textWidth(font(), text()) + 2 * padding,
        DesignFont::lineHeight(font()) + 2 * padding};
}

void ValueButton::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    int x = padding;
    if (m_dot) {
        Dot::paint(p, QRectF(x, (height() - dotSize) / 2.0, dotSize, dotSize),
            ProjectColors::display(*m_dot, theme));
        x += dotSize + dotGap;
    }
    p.setFont(font());
    QColor color = ToneLabel::color(theme, m_tone);
    if (isDown())
        color.setAlphaF(0.6);
    p.setPen(color);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    // The half-pixel inset runs the ring's path through the centres of the outermost pixels.
    if (FocusRing::shown(this))
        FocusRing::paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, theme);
}
