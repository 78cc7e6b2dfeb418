#pragma once

#include <QString>
#include <array>
#include <optional>

// The calendar tab's views.
enum class CalendarMode { day, week, month };

namespace CalendarModes {

inline constexpr std::array all{CalendarMode::day, CalendarMode::week, CalendarMode::month};

// "day", "week", "month".
QString rawValue(CalendarMode mode);
std::optional<CalendarMode> fromRawValue(const QString &raw);
// "일", "주", "월".
QString label(CalendarMode mode);

} // namespace CalendarModes
