#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <optional>

// The user's accent colour. The integer codes are stored in the "accentChoice" setting and never
// change.
enum class AccentChoice : int {
    green = 0,
    blue = 1,
    red = 2,
    amber = 3,
    mono = 4,
    purple = 5,
    pink = 6,
    teal = 7,
    indigo = 8,
    orange = 9,
};

// The four colours of one accent as 0xRRGGBB: the accent for light and dark drawing and the pale
// accent used as a background for light and dark drawing.
struct AccentColors
{
    QRgb light = 0;
    QRgb dark = 0;
    QRgb softLight = 0;
    QRgb softDark = 0;

    bool operator==(const AccentColors &) const = default;
};

// Every accent in code order, as the settings screen lists them.
QList<AccentChoice> allAccentChoices();
// The accent of a stored code; nothing for a code outside 0 to 9.
std::optional<AccentChoice> accentChoiceFromCode(qint64 code);
// The Korean name shown in settings ("초록", "파랑", ...).
QString accentChoiceLabel(AccentChoice accent);
AccentColors accentColors(AccentChoice accent);
