#pragma once

#include <QString>
#include <array>
#include <optional>

// The sections of the settings screen, in sidebar order.
enum class SettingsSection { general, calendars, tasks, notes, focus, notifications, shortcuts, sync };

namespace SettingsSections {

inline constexpr std::array all{SettingsSection::general, SettingsSection::calendars, SettingsSection::tasks,
    SettingsSection::notes, SettingsSection::focus, SettingsSection::notifications,
    SettingsSection::shortcuts, SettingsSection::sync};

// The case name: "general", "calendars", ...
QString rawValue(SettingsSection section);
// The section whose raw value is exactly `raw`; nothing otherwise.
std::optional<SettingsSection> fromRawValue(const QString &raw);
// The sidebar title: "일반", "캘린더 계정", ...
QString title(SettingsSection section);
// Where a new screen opens: the sheet shown while signed out opens on the sign-in page.
SettingsSection initial(bool showsClose, bool signedIn);
// "v<short> (<build>)" and the platforms, with "?" for a missing part.
QString versionLine(const QString &shortVersion, const QString &build);

} // namespace SettingsSections
