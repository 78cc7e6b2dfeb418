/*
 * Measures and paints a button from plain values, without needing a widget. sizeFor() and paint()
 * share the font, the inset and the symbol's size, so the measured size has room for the whole
 * title. When less room is given, fitted() picks a smaller font or a cut text, and paint() draws
 * with that pair.
 */
#include "ui/design/mono_button_style.h"

#include "ui/design/design_font.h"
#include "ui/design/focus_ring.h"
#include "ui/design/icons.h"
#include "ui/design/squircle.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

QFont MonoButtonStyle::font() const
{
    if (mono)
        return DesignFont::mono(11);
    return DesignFont::body(12, filled ? QFont::DemiBold : QFont::Medium);
}

QMargins MonoButtonStyle::inset() const
{
    return compact ? QMargins(8, 3, 8, 3) : QMargins(14, 6, 14, 6);
}

namespace {

// Between a symbol and the title.
constexpr int symbolGap = 5;

// Needs a font sized in pixels: pixelSize() is -1 for one sized in points.
int symbolSide(const QFont &font)
{
    return font.pixelSize();
}

} // namespace

QSize MonoButtonStyle::sizeFor(const QString &title, const QString &symbol) const
{
    const QFont f = font();
    const int symbolWidth = symbol.isEmpty() ? 0 : symbolSide(f) + symbolGap;
    return QSize(symbolWidth + DesignFont::textWidth(f, title), DesignFont::lineHeight(f)).grownBy(inset());
}

std::pair<QFont, QString> MonoButtonStyle::fitted(const QString &title, int width) const
{
    QFont f = font();
    const int full = DesignFont::textWidth(f, title);
    // A title 100 wide in 90 pixels scales by 0.9, and a 12-pixel font becomes 10.8, floored to
    // 10. At a width of 50 the scale stops at 0.85. An empty title skips this even for a negative
    // width, which keeps `full` from dividing as zero.
    if (full > width && full > 0) {
        const qreal scale = std::max(minimumScale, qreal(width) / full);
        f.setPixelSize(std::max(1, static_cast<int>(std::floor(f.pixelSize() * scale))));
    }
    if (DesignFont::textWidth(f, title) <= width)
        return {f, title};
    return {f, QFontMetrics(f).elidedText(title, Qt::ElideRight, width)};
}

void MonoButtonStyle::paint(QPainter &painter, const QRect &rect, const QString &title, State state,
    const Theme &theme, const QString &symbol) const
{
    painter.save();
    // The opacity covers plate, outline, symbol and title until restore(). Disabled is tested
    // first, so it wins over pressed and hovered.
    if (!state.enabled)
        painter.setOpacity(0.35);
    else if (filled && state.pressed)
        painter.setOpacity(0.85);
    else if (filled && state.hovered)
        painter.setOpacity(0.92);

    if (filled)
        Squircle::fill(painter, rect, cornerRadius, theme.text);
    else if (state.enabled && state.pressed)
        Squircle::fill(painter, rect, cornerRadius, theme.sel);
    else if (state.enabled && state.hovered)
        Squircle::fill(painter, rect, cornerRadius, theme.hover);
    if (!filled)
        Squircle::strokeInside(painter, rect, cornerRadius, theme.line);

    QRect textArea = rect.marginsRemoved(inset());
    // A filled button ignores `danger` and `muted`; on an unfilled one `danger` wins when both are
    // set.
    const QColor ink = filled ? theme.bg : danger ? theme.danger : muted ? theme.muted : theme.text;
    if (!symbol.isEmpty()) {
        // Symbol and title sit together in the middle of the plate.
        const int side = symbolSide(font());
        const auto [f, shown] = fitted(title, std::max(0, textArea.width() - side - symbolGap));
        const int content = side + symbolGap + DesignFont::textWidth(f, shown);
        // Content 60 wide in an area of 100 starts 20 pixels in; the lower bound of 0 keeps wider
        // content from starting left of the area.
        const int left = textArea.left() + std::max(0, (textArea.width() - content) / 2);
        // QRect::center() falls short of the middle for even heights: with a top of 0 and a height
        // of 28 it gives 13, and adding 1 makes 14.
        Icons::paint(painter, QRectF(left, rect.center().y() + 1 - side / 2.0, side, side), symbol, ink);
        textArea.setLeft(left + side + symbolGap);
        painter.setFont(f);
        painter.setPen(ink);
        painter.drawText(QRect(textArea.left(), rect.top(), textArea.width(), rect.height()),
            Qt::AlignVCenter | Qt::AlignLeft, shown);
    } else {
        const auto [f, shown] = fitted(title, textArea.width());
        painter.setFont(f);
        painter.setPen(ink);
        // Centred on the whole plate so a cut title stays balanced.
        painter.drawText(
            QRect(textArea.left(), rect.top(), textArea.width(), rect.height()), Qt::AlignCenter, shown);
    }
    painter.restore();

    // Painted after restore(), so the ring does not take on the dimming above.
    if (state.focusRing) {
        painter.save();
        FocusRing::paint(painter, rect, cornerRadius, theme);
        painter.restore();
    }
}
