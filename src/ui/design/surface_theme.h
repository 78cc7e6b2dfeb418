#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <optional>

// The user's surface palette: the seven neutral colours of every screen. The integer codes are
// stored in the "surfaceTheme" setting and never change.
enum class SurfaceTheme : int {
    mono = 0,
    paper = 1,
    slate = 2,
    black = 3,
    forest = 4,
    ocean = 5,
    lavender = 6,
    mocha = 7,
    rose = 8,
    nord = 9,
};

// The seven colours of one palette as 0xRRGGBB, in token order.
struct SurfacePalette
{
    QRgb bg = 0;
    QRgb side = 0;
    QRgb text = 0;
    QRgb muted = 0;
    QRgb line = 0;
    QRgb sel = 0;
    QRgb hover = 0;

    bool operator==(const SurfacePalette &) const = default;
};

// Every palette in code order, as the settings screen lists them.
QList<SurfaceTheme> allSurfaceThemes();
// The palette of a stored code; nothing for a code outside 0 to 9.
std::optional<SurfaceTheme> surfaceThemeFromCode(qint64 code);
// The Korean name shown in settings ("기본", "종이", ...).
QString surfaceThemeLabel(SurfaceTheme theme);
// The palette's colours for light or dark drawing.
SurfacePalette surfacePalette(SurfaceTheme theme, bool dark);
