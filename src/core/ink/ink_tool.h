#pragma once

#include <QString>
#include <array>
#include <optional>

// The drawing tools of the handwriting canvas, as stored in a stroke.
enum class InkTool { pen, pencil, marker, eraser };

namespace InkTools {

inline constexpr std::array all{InkTool::pen, InkTool::pencil, InkTool::marker, InkTool::eraser};
// "pen", "pencil", "marker", "eraser".
QString rawValue(InkTool tool);
// Exactly the four raw values; nothing for any other text.
std::optional<InkTool> fromRawValue(const QString &raw);

} // namespace InkTools
