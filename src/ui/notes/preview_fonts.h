#pragma once

#include "core/notes/note_font_settings.h"

#include <QFont>
#include <optional>

// The measures of a preview's text: the user's note font settings, or the interface face at a size
// and line spacing of the owner's choosing. Everything the preview makes or guesses reads its sizes
// here, so a block guessed and the same block made stand alike. A plain value.
class PreviewFonts
{
public:
    // The room a nested list item moves in by, per level.
    static constexpr int indentStep = 16;

    PreviewFonts() = default;
    PreviewFonts(const std::optional<NoteFontSettings> &settings, double size, double spacing);

    const std::optional<NoteFontSettings> &settings() const { return m_settings; }

    // Base size S and line-height multiple M of body text.
    double baseSize() const;
    double lineMultiple() const;
    // The gap between the wrapped lines of one text, and the space between blocks.
    double lineGap() const { return (lineMultiple() - 1) * baseSize() * 0.5; }
    double blockSpacing() const { return baseSize() * 0.45; }
    // The point size of a heading of `level` (1 to 3), before the interface scale when no note font
    // is set; and the room above it.
    double headingSize(int level) const;
    int headingRoom(int level) const;

    QFont body(double size, QFont::Weight weight = QFont::Normal) const;
    QFont body() const { return body(baseSize()); }
    QFont mono() const;

private:
    std::optional<NoteFontSettings> m_settings;
    double m_size = 15;
    double m_spacing = 1.8;
};
