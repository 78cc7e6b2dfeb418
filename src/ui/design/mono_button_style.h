#pragma once

#include "ui/design/theme.h"

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>

class QPainter;

// The look of the Mono buttons. Filled: a solid `text` plate with `bg` text that dims slightly
// while pressed. Not filled: a plate outlined in `line` that turns `hover` under the pointer and
// `sel` while pressed. Compact buttons have a smaller inset; mono ones a monospaced title.
struct MonoButtonStyle
{
    bool filled = false;
    bool mono = false;
    bool compact = false;
    // An unfilled button's title in `muted` instead of `text`.
    bool muted = false;
    // An unfilled button's title in `danger`: the button destroys something.
    bool danger = false;

    // What the button is doing right now.
    struct State
    {
        bool enabled = true;
        bool hovered = false;
        bool pressed = false;
        bool focusRing = false;
    };

    static constexpr qreal cornerRadius = 5;
    // A title too long for the button shrinks to this share of its size before it is cut.
    static constexpr qreal minimumScale = 0.85;

    QFont font() const;
    QMargins inset() const;
    // The size that shows `title` whole, after the symbol of Icons named `symbol` unless empty.
    QSize sizeFor(const QString &title, const QString &symbol = {}) const;
    // Paints the whole button into `rect`, the symbol (unless empty) before the title.
    void paint(QPainter &painter, const QRect &rect, const QString &title, State state, const Theme &theme,
        const QString &symbol = {}) const;
    // The font and text `title` is drawn with in a text area `width` pixels wide: shrunk by up to
    // 15 % when it does not fit, then cut with an ellipsis.
    std::pair<QFont, QString> fitted(const QString &title, int width) const;
};
