#pragma once

#include "ui/design/theme.h"

#include <QAbstractButton>
#include <QFont>
#include <functional>

// The plain-style buttons of the notes tab: no plate, a title or a glyph in one of the theme's
// colours, the whole rectangle clickable, focusable by keyboard. Disabled ones are drawn faint.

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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    Tone m_tone;
    QMargins m_padding;
    qreal m_radius = 0;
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

// A drawn glyph in a fixed square or frame, optionally outlined.
class GlyphButton : public QAbstractButton
{
    Q_OBJECT

public:
    // Draws the glyph into the rectangle in the colour.
    using Glyph = std::function<void(QPainter &, const QRectF &, const QColor &)>;

    GlyphButton(Glyph glyph, QSize size, QWidget *parent = nullptr);

    void setGlyph(Glyph glyph);
    void setTone(TextButton::Tone tone);
    // A `line` outline of `radius` around the whole frame (0: none).
    void setOutline(qreal radius);
    // How much of the frame the glyph takes, centred (default 11 by 11).
    void setGlyphSize(QSizeF size);

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

    // Glyphs of the notes tab, drawn with the pen colour.
    static void plus(QPainter &p, const QRectF &r, const QColor &c);
    static void microphone(QPainter &p, const QRectF &r, const QColor &c);
    static void stop(QPainter &p, const QRectF &r, const QColor &c);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    QSize m_size;
    QSizeF m_glyphSize{11, 11};
    TextButton::Tone m_tone = &Theme::text;
    qreal m_radius = 0;
};
