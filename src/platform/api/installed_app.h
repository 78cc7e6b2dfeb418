#pragma once

#include <optional>

// How the program was started on this machine.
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
