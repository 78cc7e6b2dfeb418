#pragma once

#include "ui/design/theme.h"

#include <QAbstractButton>
#include <QFont>

// The plain-style buttons of the notes tab: no plate, a title in one of the theme's colours, the
// whole rectangle clickable, focusable by keyboard. Disabled ones are drawn faint.

// A title in a given face and theme colour, with optional padding and outline.
class TextButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Tone = QColor Theme::*;

    TextButton(const QString &title, const QFont &font, Tone tone, QWidget *parent = nullptr);

    void setTone(Tone tone);
    // Room around the title, and a `line` outline of `radius` (0: none).
    void setFrame(QMargins padding, qreal radius);
    // A title longer than the room the button is given ends in "…", and the whole title is then
    // its tooltip; without this the button is always as wide as its title.
    void setElides(bool elides);
    // The title as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();

    QFont m_font;
    Tone m_tone;
    QMargins m_padding;
    qreal m_radius = 0;
    bool m_elides = false;
};

// A filter chip: the title in mono(10), padded 7 by 3, radius 4; the active chip is a `text`
// plate with `bg` title, an idle one a `line` outline with a `muted` title.
class ChipButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ChipButton(const QString &title, QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
};
