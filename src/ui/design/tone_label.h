#pragma once

#include "ui/design/theme.h"

#include <QLabel>

// A label of plain text (never read as rich text, so outside text shows as typed) in one of the
// theme's text colours, which it follows when the theme changes.
class ToneLabel : public QLabel
{
    Q_OBJECT

public:
    enum class Tone { text, muted, accent, danger };

    explicit ToneLabel(const QFont &font, Tone tone = Tone::text, QWidget *parent = nullptr);

    Tone tone() const { return m_tone; }
    void setTone(Tone tone);
    // The colour the text is drawn in now.
    QColor color() const;
    static QColor color(const Theme &theme, Tone tone);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    Tone m_tone;
};
