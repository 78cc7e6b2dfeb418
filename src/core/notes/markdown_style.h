#pragma once

#include "core/notes/note_font_settings.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// How raw markdown looks while it is edited: headings grow, bold turns semibold, links and tags take
// the accent, and the markers stay visible but faded. It never changes a character. A plain value
// built from the theme's colours and the note font settings; styleLine() is a pure function of one
// line and the state the line above left, so the editor restyles only the lines an edit touches.
class MarkdownStyle
{
public:
    // The theme colours the styling uses.
    struct Palette
    {
        QColor text;
        QColor muted;
        QColor accent;
        QColor accentSoft;
        QColor selection; // the background of code
        bool operator==(const Palette &) const = default;
    };

    enum class Color { Text, Muted, Faded, Accent, AccentSoft, CodeBackground };

    // A face of the note font: `size` in points, semibold or regular, or the monospaced face.
    struct FontSpec
    {
        double size = 0;
        bool semibold = false;
        bool mono = false;
        bool operator==(const FontSpec &) const = default;
    };

    // The look of a run of characters, everything resolved.
    struct Attributes
    {
        FontSpec font;
        Color foreground = Color::Text;
        std::optional<Color> background;
        bool strike = false;
        bool oblique = false;
        bool operator==(const Attributes &) const = default;
    };

    // A run of one line that differs from the base look; `start` and `length` are UTF-16 units.
    struct Span
    {
        qsizetype start = 0;
        qsizetype length = 0;
        Attributes attributes;
        bool operator==(const Span &) const = default;
    };

    // What styleLine gives: non-overlapping spans in line order, and the state the next line starts
    // in. States: outsideFence (also any negative value, as for the first line) or insideFence.
    struct LineStyle
    {
        QList<Span> spans;
        int endState = 0;
        bool operator==(const LineStyle &) const = default;
    };
    static constexpr int outsideFence = 0;
    static constexpr int insideFence = 1;

    MarkdownStyle(const Palette &palette, const NoteFontSettings &fonts);

    const Palette &palette() const { return m_palette; }
    const NoteFontSettings &fonts() const { return m_fonts; }
    // The base point size B of body text.
    double baseSize() const { return m_fonts.size(); }
    // The line-height multiple.
    double spacing() const { return m_fonts.spacing(); }

    // The note font at `size`, semibold or regular.
    QFont font(double size, bool semibold) const;
    // The platform font of a font description.
    QFont font(const FontSpec &face) const;
    // The colour of a role; Faded is the muted colour at alpha 0.45.
    QColor color(Color role) const;
    // The look of unstyled text: the note font at B, regular, in the text colour; also what new
    // input is typed in.
    Attributes baseAttributes() const;
    // Changes whenever the look changes: the text and accent colours, the font choice, B and the
    // line spacing.
    QString signature() const;

    // The spans of one line (without its terminator) after a line that ended in `previousState`.
    LineStyle styleLine(QStringView line, int previousState) const;
    // The height of that line in points: its paragraph height (B, or for a heading the larger of
    // its size and B) times the line spacing. Tables and code, in the smaller monospaced face,
    // keep the body's height.
    double lineHeight(QStringView line, int previousState) const;

private:
    // The point size of a heading of one to three marks.
    double headingSize(qsizetype marks) const;

    Palette m_palette;
    NoteFontSettings m_fonts;
};
