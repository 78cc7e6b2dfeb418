#pragma once

#include <QString>
#include <array>
#include <optional>

// The five tabs of the main window, in the order of the header and the menu.
enum class MainTab { calendar, tasks, notes, focus, diet };

namespace MainTabs {

inline constexpr std::array all{
    MainTab::calendar, MainTab::tasks, MainTab::notes, MainTab::focus, MainTab::diet};

// "calendar", "tasks", "notes", "focus", "diet".
QString rawValue(MainTab tab);
// Exactly the five raw values; nothing for any other text.
std::optional<MainTab> fromRawValue(const QString &raw);
// "캘린더", "할 일", "노트", "집중", "식단".
QString label(MainTab tab);
// The digit of the tab's shortcut: its position in `all` plus one.
int shortcut(MainTab tab);

} // namespace MainTabs
