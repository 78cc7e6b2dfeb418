#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <array>
#include <optional>

class Defaults;

// The ink settings and the colour texts of the handwriting toolbar. Tool, colour and widths are
// remembered for every note alike.
namespace InkPrefs {

// Near-black, blue, red and green, opaque sRGB.
std::array<QColor, 4> basePalette();

// Stores the tool unless it is "eraser", the colour when given, and the widths in place of the
// stored ones.
void save(Defaults &defaults, const QString &tool, const std::optional<QString> &colorHex,
    const QMap<QString, double> &widths);
// False only when the settings hold the boolean false under "ink.shapeSnap"; a text or number
// there leaves snapping on.
bool shapeSnap(const Defaults &defaults);

// "#RRGGBB" of the colour in sRGB, each component clamped to 0…1 and rounded half up; a colour that
// cannot be converted counts as black. Alpha is left out.
QString hex(const QColor &color);
// The opaque colour of a text: its first character dropped, the rest read as a hexadecimal number
// of at most 32 bits whose low 24 bits are RRGGBB. None when nothing is left or it does not read.
std::optional<QColor> color(const QString &hex);

} // namespace InkPrefs
