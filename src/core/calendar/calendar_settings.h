#pragma once

#include <QString>

class Defaults;

// The settings of the calendar views, each read afresh and brought into its range on every read,
// so a value written by hand never reaches the arithmetic out of range.
namespace CalendarSettings {

// The first day of a week, 1 = Sunday ... 7 = Saturday; default 1.
inline const QString firstWeekdayKey = QStringLiteral("firstWeekday");
// The hour the time grid opens at when it does not show today; default 8.
inline const QString dayStartHourKey = QStringLiteral("dayStartHour");
// The length of a new event asked for without an end, in minutes; default 60.
inline const QString defaultEventMinutesKey = QStringLiteral("defaultEventMinutes");

// Below 1 reads as 1, above 7 as 7.
int firstWeekday(const Defaults &defaults);
// Within 0 ... 23.
int dayStartHour(const Defaults &defaults);
// Below 1 reads as unset: 60.
int defaultEventMinutes(const Defaults &defaults);

} // namespace CalendarSettings
