#pragma once

#include <QString>

// The texts that name the operating system or point to a settings screen of the desktop or of the
// program, worded for Linux. They live here only, so that no other text of the program names a platform.
namespace PlatformTexts {

// After the version in the settings' sidebar: " · Linux / iPadOS / iOS".
QString versionPlatforms();
// Help of the appearance row: the scheme follows the desktop or is chosen.
QString appearanceHelp();
// Help of the tray window row: it needs a desktop that shows tray icons.
QString trayWindowHelp();
// Help of the sign-up page: the devices whose data joins up.
QString signUpHelp();
// Help of the calendar pane's account row: where accounts are connected.
QString calendarAccountsHelp();
// The default-calendar line when no calendar takes new events (the program makes its own, so the
// calendar folder must be refusing it).
QString noWritableCalendar();
// After the default calendar's name when it lives on this machine only.
QString localCalendarSuffix();
// The event editor's errors: no calendar takes the new event; the chosen one is read-only.
QString noCalendarForEvent();
QString readOnlyCalendar();
// Label of the logic check that thins a pen stroke by scaling it.
QString thinPenCheck();
// Where calendar access is allowed: the calendar accounts section of the program's settings.
QString calendarAccessPlace();
// Where the desktop lets a program use the microphone, and where it picks the input in use.
QString microphoneAccessPlace();
QString soundInputPlace();

} // namespace PlatformTexts
