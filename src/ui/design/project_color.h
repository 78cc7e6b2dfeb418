#pragma once

#include "ui/design/theme.h"

#include <QColor>
#include <QString>
#include <array>
#include <optional>

// The colour choices of a project. The raw value is exactly the text stored in a project's
// `colorHex`; any other stored text (written elsewhere) is still drawn by `display`, it only
// matches no choice.
enum class ProjectColor { accent, ink, blue, red, amber };

namespace ProjectColors {

// In the order every choice list shows them.
inline constexpr std::array all{
    ProjectColor::accent, ProjectColor::ink, ProjectColor::blue, ProjectColor::red, ProjectColor::amber};

// "", "#111111", "#2F6FDE", "#C8403A", "#B9742A".
QString rawValue(ProjectColor color);
// Exactly one of the raw values; nothing for any other text.
std::optional<ProjectColor> fromRawValue(const QString &raw);
// "포인트 색", "검정", "파랑", "빨강", "주황".
QString label(ProjectColor color);

// How a stored colour text is drawn: exactly "#111111" in the theme's text colour (so it follows
// light and dark), any other six-digit hex colour as itself, anything else in the accent.
QColor display(const QString &colorHex, const Theme &theme);

} // namespace ProjectColors
