/*
 * Two flat buttons that paint themselves from the theme found at paint time, so a change of look
 * needs no more than update(), while a change of size also needs updateGeometry(). TextButton
 * works out its shown title from its current width, and painting and the tooltip both go through
 * that one method; ChipButton has a fixed size and two looks.
 */
#include "ui/notes/note_buttons.h"

#include "ui/design/design_font.h"
#include "ui/design/focus_ring.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal disabledOpacity = 0.35;

} // namespace

TextButton::TextButton(const QString &title, const QFont &font, Tone tone, QWidget *parent)
    : QAbstractButton(parent)
    , m_font(font)
    , m_tone(tone)
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

void TextButton::setFrame(QMargins padding, qreal radius)
{
    m_padding = padding;
    m_radius = radius;
    updateGeometry();
    update();
}

void TextButton::setElides(bool elides)
{
    m_elides = elides;
    // Fixed would hold the button at its sizeHint; Preferred lets a layout squeeze it down to
    // minimumSizeHint, which is when the title is cut.
    setSizePolicy(elides ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    updateToolTip();
    update();
}

QString TextButton::shownText() const
{
    if (!m_elides)
        return text();
    // The room is the current width less the padding: a button 100 wide with 10 on either side
    // leaves 80 for the title.
    return QFontMetrics(m_font).elidedText(text(), Qt::ElideRight, rect().marginsRemoved(m_padding).width());
}

QSize TextButton::sizeHint() const
{
    return QSize(DesignFont::textWidth(m_font, text()), DesignFont::lineHeight(m_font)).grownBy(m_padding);
}

QSize TextButton::minimumSizeHint() const
{
    if (!m_elides)
        return sizeHint();
    return QSize(DesignFont::textWidth(m_font, u"…"_s), DesignFont::lineHeight(m_font)).grownBy(m_padding);
}

void TextButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The width decides whether the title is cut, so the tooltip is worked out again after a
    // resize.
    updateToolTip();
}

void TextButton::updateToolTip()
{
    if (m_elides)
        setToolTip(shownText() == text() ? QString() : text());
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Theme theme = ThemeScope::of(this);
    if (!isEnabled())
        p.setOpacity(disabledOpacity);
    if (m_radius > 0) {
        if (isDown())
            Squircle::fill(p, QRectF(rect()), m_radius, theme.sel);
        Squircle::strokeInside(p, QRectF(rect()), m_radius, theme.line);
    }
    p.setFont(m_font);
    // An outlined button shows a press by its fill and keeps its tone; without an outline the
    // title itself turns muted instead.
    p.setPen(isDown() && m_radius <= 0 ? theme.muted : theme.*m_tone);
    p.drawText(rect().marginsRemoved(m_padding), Qt::AlignCenter, shownText());
    if (FocusRing::shown(this))
        FocusRing::paint(p, QRectF(rect()), std::max<qreal>(m_radius, 3), theme);
}

ChipButton::ChipButton(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChipButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QSize ChipButton::sizeHint() const
{
    const QFont font = DesignFont::mono(10);
    // 14 is 7 on both sides and 6 is 3 above and below: a title 30 wide makes a chip 44 wide.
    return QSize(DesignFont::textWidth(font, text()) + 14, DesignFont::lineHeight(font) + 6);
}

void ChipButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Theme theme = ThemeScope::of(this);
    const QRectF frame(rect());
    if (m_active)
        Squircle::fill(p, frame, 4, theme.text);
    else
        Squircle::strokeInside(p, frame, 4, theme.line);
    p.setFont(DesignFont::mono(10));
    p.setPen(m_active ? theme.bg : theme.muted);
    p.drawText(rect(), Qt::AlignCenter, text());
    if (FocusRing::shown(this))
        FocusRing::paint(p, frame, 4, theme);
}
