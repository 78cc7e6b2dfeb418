#pragma once

#include <QString>

// The settings of how every window looks, written by the settings screen and the palette and
// followed by the theme provider; all three hold integers.
namespace AppearanceSettings {

inline const QString appearanceKey = QStringLiteral("appearance"); // 0 system, 1 light, 2 dark
inline const QString accentChoiceKey = QStringLiteral("accentChoice"); // an AccentChoice code
inline const QString surfaceThemeKey = QStringLiteral("surfaceTheme"); // a SurfaceTheme code

} // namespace AppearanceSettings
