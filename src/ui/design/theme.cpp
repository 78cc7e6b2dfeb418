/*
 * Builds a complete Theme by merging a surface palette, the light or dark half of an accent and a
 * fixed danger red, with each colour forced opaque on the way.
 */
#include "ui/design/theme.h"

namespace {

// Dark surfaces get a lighter red, so a mark stays legible on the lighter dark palettes (nord).
constexpr QRgb dangerLight = 0xD9534F;
constexpr QRgb dangerDark = 0xE86E69;

QColor opaque(QRgb rgb)
{
    // Just the three colour bytes are taken; qRgb() sets alpha to 255, so 0xD9534F becomes
    // 0xFFD9534F.
    return QColor::fromRgb(qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb)));
}

} // namespace

Theme Theme::make(bool dark, AccentChoice accent, SurfaceTheme surface)
{
    const SurfacePalette palette = surfacePalette(surface, dark);
    const AccentColors colors = accentColors(accent);
    Theme t;
    t.bg = opaque(palette.bg);
    t.side = opaque(palette.side);
    t.text = opaque(palette.text);
    t.muted = opaque(palette.muted);
    t.line = opaque(palette.line);
    t.accent = opaque(dark ? colors.dark : colors.light);
    t.accentSoft = opaque(dark ? colors.softDark : colors.softLight);
    t.sel = opaque(palette.sel);
    t.hover = opaque(palette.hover);
    t.danger = opaque(dark ? dangerDark : dangerLight);
    t.isDark = dark;
    return t;
}

Theme Theme::standard()
{
    return make(false, AccentChoice::green, SurfaceTheme::mono);
}
