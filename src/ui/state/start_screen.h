#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The screen the main window opens with; its code is the "startScreen" setting.
enum class StartScreen { todayTasks = 0, calendarDay = 1, calendarMonth = 2, notes = 3, focus = 4, diet = 5 };

namespace StartScreens {

inline constexpr std::array all{StartScreen::todayTasks, StartScreen::calendarDay, StartScreen::calendarMonth,
    StartScreen::notes, StartScreen::focus, StartScreen::diet};

// The screen of a code from 0 to 5; nothing otherwise.
std::optional<StartScreen> fromCode(qint64 code);
// "오늘 (할 일)", "캘린더 · 일", "캘린더 · 월", "노트", "집중", "식단".
QString label(StartScreen screen);

} // namespace StartScreens
