#pragma once

#include <QString>

// Where the desktop sends the user for what the program cannot grant by itself.
namespace Platform {

// Calendar access is allowed in our own settings (the app shows its settings window for
// "brindlewick://settings/<pane>"). The accounts of the desktop's calendars are the folders of the
// calendar root ("$XDG_DATA_HOME/calendars", where a calendar synchroniser keeps one folder per
// account), so that link opens the root in the file manager, making it first when it is missing.
inline constexpr const char *calendarPrivacySettingsAddress = "brindlewick://settings/calendar";

// Returns at once and reports nothing.
void openCalendarPrivacySettings();
// Returns at once; false when the folder could not be made or nothing opened it (no file manager
// is installed): the caller then shows calendarFolder() for the user to open by hand.
bool openAccountsSettings();
// The calendar root, "$XDG_DATA_HOME/calendars".
QString calendarFolder();
// The notifications page of the desktop's settings, when the desktop has one we know.
void openNotificationSettings();

} // namespace Platform
