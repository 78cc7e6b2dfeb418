#include "ui/notes/note_buttons.h"

#include "ui/design/design_font.h"
#include "ui/design/focus_ring.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QPainter>
#include <QPainterPath>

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

QSize TextButton::sizeHint() const
{
    return QSize(DesignFont::textWidth(m_font, text()), DesignFont::lineHeight(m_font)).grownBy(m_padding);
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
    p.setPen(isDown() && m_radius <= 0 ? theme.muted : theme.*m_tone);
    p.drawText(rect().marginsRemoved(m_padding), Qt::AlignCenter, text());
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

GlyphButton::GlyphButton(Glyph glyph, QSize size, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(std::move(glyph))
    , m_size(size)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GlyphButton::setGlyph(Glyph glyph)
{
    m_glyph = std::move(glyph);
    update();
}

void GlyphButton::setTone(TextButton::Tone tone)
{
    m_tone = tone;
    update();
}

void GlyphButton::setOutline(qreal radius)
{
    m_radius = radius;
    update();
}

void GlyphButton::setGlyphSize(QSizeF size)
{
    m_glyphSize = size;
    update();
}

void GlyphButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme theme = ThemeScope::of(this);
    if (!isEnabled())
        p.setOpacity(disabledOpacity);
    const QRectF frame(rect());
    if (isDown())
        Squircle::fill(p, frame, std::max<qreal>(m_radius, 4), theme.sel);
    if (m_radius > 0)
        Squircle::strokeInside(p, frame, m_radius, theme.line);
    QRectF glyph(QPointF(0, 0), m_glyphSize);
    glyph.moveCenter(frame.center());
    if (m_glyph)
        m_glyph(p, glyph, theme.*m_tone);
    if (FocusRing::shown(this))
        FocusRing::paint(p, frame, std::max<qreal>(m_radius, 4), theme);
}

void GlyphButton::plus(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.center().x(), r.top() + 1), QPointF(r.center().x(), r.bottom() - 1));
    p.drawLine(QPointF(r.left() + 1, r.center().y()), QPointF(r.right() - 1, r.center().y()));
}

void GlyphButton::microphone(QPainter &p, const QRectF &r, const QColor &c)
{
    // A capsule, the cradle under it and the stand.
    const qreal w = r.width();
    const qreal h = r.height();
    const QRectF capsule(r.center().x() - w * 0.19, r.top(), w * 0.38, h * 0.62);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(capsule, capsule.width() / 2, capsule.width() / 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 1.2, Qt::SolidLine, Qt::RoundCap));
    const QRectF cradle(r.center().x() - w * 0.33, r.top() + h * 0.22, w * 0.66, h * 0.58);
    p.drawArc(cradle, 180 * 16, 180 * 16);
    p.drawLine(QPointF(r.center().x(), cradle.bottom()), QPointF(r.center().x(), r.bottom()));
}

void GlyphButton::stop(QPainter &p, const QRectF &r, const QColor &c)
{
    QRectF square(QPointF(0, 0), r.size() * 0.72);
    square.moveCenter(r.center());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(square, 1.5, 1.5);
}
