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

} // namespace Platform
