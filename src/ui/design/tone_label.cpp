#include "ui/design/tone_label.h"

#include "ui/design/theme_scope.h"

#include <QEvent>

ToneLabel::ToneLabel(const QFont &font, Tone tone, QWidget *parent)
    : QLabel(parent)
    , m_tone(tone)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    // Inside a button a label would draw in ButtonText; this one always draws in its own colour.
    setForegroundRole(QPalette::WindowText);
    applyColor();
}

void ToneLabel::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    applyColor();
}

QColor ToneLabel::color() const
{
    return color(ThemeScope::of(this), m_tone);
}

QColor ToneLabel::color(const Theme &theme, Tone tone)
{
    switch (tone) {
    case Tone::text:
        return theme.text;
    case Tone::muted:
        return theme.muted;
    case Tone::accent:
        return theme.accent;
    case Tone::danger:
        return theme.danger;
    }
    return theme.text;
}

void ToneLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new theme arrives as a palette change from the themed window; moving into another window
    // as a parent change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColor();
}

void ToneLabel::applyColor()
{
    const QColor wanted = color();
    if (palette().color(QPalette::WindowText) == wanted)
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, wanted);
    setPalette(p);
}
