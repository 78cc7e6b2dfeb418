/*
 * Draws a text button whose kind decides weight, colour and outline once, at construction. The
 * title takes its colour from color() at each paint, but the main kind's outline stores it and is
 * set again when the palette or style changes.
 */
#include "ui/voice/voice_button.h"

#include "ui/design/design_font.h"
#include "ui/design/mono_border.h"
#include "ui/design/theme_scope.h"

#include <QEvent>
#include <QPainter>

// A plain button has no border object, so m_border may be used only after checking the kind. Its
// padding is dropped as well, whatever the caller passes.
VoiceButton::VoiceButton(const QString &text, Kind kind, QSize padding, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_padding(kind == Kind::plain ? QSize(0, 0) : padding)
    , m_border(kind == Kind::plain ? nullptr : MonoBorder::apply(this, 4))
{
    setText(text);
    setFont(DesignFont::mono(11, kind == Kind::main ? QFont::DemiBold : QFont::Normal));
    setCursor(Qt::PointingHandCursor);
    if (m_kind == Kind::main)
        m_border->setColor(color());
}

QColor VoiceButton::color() const
{
    const Theme theme = ThemeScope::of(this);
    switch (m_kind) {
    case Kind::main:
        return theme.accent;
    case Kind::secondary:
        return theme.text;
    case Kind::plain:
        break;
    }
    // Reached by the plain kind, which breaks out of the switch.
    return theme.muted;
}

QSize VoiceButton::sizeHint() const
{
    // Padding counts on both sides: QSize(8, 3) adds 16 to the text's width and 6 to its line
    // height.
    return QSize(DesignFont::textWidth(font(), text()), DesignFont::lineHeight(font())) + m_padding * 2;
}

void VoiceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.4);
    painter.setPen(color());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void VoiceButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The secondary outline follows the theme's line colour by itself.
    if (m_kind == Kind::main
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        m_border->setColor(color());
}
