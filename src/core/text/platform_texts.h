#pragma once

#include <QString>

// The texts that point the user to a place in the desktop's or the program's own settings, kept
// together because they name places of this system and change with it.
namespace PlatformTexts {

// Where calendar access is allowed: the calendar accounts section of the program's settings.
inline const QString calendarAccessPlace = QStringLiteral("설정 › 캘린더 계정");
// Where the desktop lets a program use the microphone, and where it picks the input in use.
inline const QString microphoneAccessPlace = QStringLiteral("데스크톱 설정 › 개인정보 › 마이크");
inline const QString soundInputPlace = QStringLiteral("데스크톱 설정 › 사운드 › 입력");

} // namespace PlatformTexts
