#pragma once

#include <QString>
#include <optional>

// Facts about how the program runs on this desktop.
namespace Platform {

// True when the program runs as the installed application: its executable lies in
// "<prefix>/bin" and "<prefix>/share/brindlewick/installed" exists. A build-tree binary and every
// test run as the bare executable. Notifications and the briefing are only scheduled when true.
bool isInstalledApp();
// Tests fix the answer; std::nullopt returns to looking at the executable.
void setInstalledAppOverride(std::optional<bool> installed);

// The marker `cmake --install` writes, relative to the prefix.
inline constexpr const char *installMarker = "share/brindlewick/installed";

// Where the user is sent for what the program cannot grant by itself. Calendar access is allowed
// in our own settings (the app shows its settings window for "brindlewick://settings/<pane>").
// The accounts of the desktop's calendars are the folders of the calendar root
// ("$XDG_DATA_HOME/calendars", where a calendar synchroniser keeps one folder per account), so
// that link opens the root in the file manager; without the folder it does nothing.
inline constexpr const char *calendarPrivacySettingsAddress = "brindlewick://settings/calendar";

// Both return at once and report nothing.
void openCalendarPrivacySettings();
void openAccountsSettings();

} // namespace Platform
