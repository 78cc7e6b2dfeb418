#pragma once

#include <QString>

// The texts that point the user to a place in the desktop's or the program's own settings, kept
// together because they name places of this system and change with it.
namespace PlatformTexts {

// Where calendar access is allowed: the calendar accounts section of the program's settings.
inline const QString calendarAccessPlace = QStringLiteral("설정 › 캘린더 계정");

} // namespace PlatformTexts
