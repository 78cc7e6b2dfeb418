/*
 * Gives the sizes and fonts of preview text from the note font settings when they are set, else
 * from the stored size and spacing; headings and their room scale from the same base size.
 */
#include "ui/notes/preview_fonts.h"

#include "ui/design/design_font.h"

#include <cmath>

PreviewFonts::PreviewFonts(const std::optional<NoteFontSettings> &settings, double size, double spacing)
    : m_settings(settings)
    , m_size(size)
    , m_spacing(spacing)
{ }

double PreviewFonts::baseSize() const
{
    return m_settings ? m_settings->size() : m_size;
}

double PreviewFonts::lineMultiple() const
{
    return m_settings ? m_settings->spacing() : m_spacing;
}

double PreviewFonts::headingSize(int level) const
{
    // Halves round away from zero, as sizes are rounded everywhere.
    const double s = baseSize();
    switch (level) {
    case 1:
        // At base size 15, level 1 gives 22.05, so 22, and level 2 gives 16.95, so 17.
        return std::round(s * 1.47);
    case 2:
        return std::round(s * 1.13);
    default:
        return s;
    }
}

int PreviewFonts::headingRoom(int level) const
{
    return level < 3 ? int(std::lround(baseSize() * 0.5)) : 2;
}

QFont PreviewFonts::body(double size, QFont::Weight weight) const
{
    // Note font settings learn only whether the weight differs from normal, so DemiBold and Bold
    // come out alike.
    if (m_settings)
        return m_settings->platformFont(size, weight != QFont::Normal);
    return DesignFont::body(size, weight);
}

QFont PreviewFonts::mono() const
{
    return DesignFont::mono(baseSize() - 2);
}
