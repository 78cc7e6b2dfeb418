#pragma once

#include <QString>
#include <array>
#include <optional>

// The tools of the handwriting canvas: three that draw with the ink of the same name, and the
// eraser, which removes whole strokes.
enum class InkTool { pen, pencil, marker, eraser };

// The closed range of widths a tool's width control accepts, in points.
struct WidthRange
{
    double lower = 0;
    double upper = 0;

    bool operator==(const WidthRange &) const = default;
};

namespace InkTools {

inline constexpr std::array all{InkTool::pen, InkTool::pencil, InkTool::marker, InkTool::eraser};
// "pen", "pencil", "marker", "eraser".
QString rawValue(InkTool tool);
// Exactly the four raw values (letter case counts); nothing for any other text.
std::optional<InkTool> fromRawValue(const QString &raw);
// "펜", "연필", "형광펜", "지우개".
QString label(InkTool tool);
// The name of the tool's icon: "pencil.tip", "pencil", "highlighter", "eraser".
QString symbol(InkTool tool);
// The three quick widths in points, smallest first; the middle one is the fallback width.
std::array<double, 3> presets(InkTool tool);
WidthRange range(InkTool tool);
// The width before the user picks one: pen 2.8, pencil 2.4, marker 16, eraser 20.
double startingWidth(InkTool tool);

} // namespace InkTools
