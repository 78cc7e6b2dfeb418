#pragma once

class Defaults;

// The calendar settings as the views use them: each read afresh and brought into its range on every
// read, so a value written by hand never reaches the arithmetic out of range.
namespace CalendarSettings {

// The first day of a week, 1 = Sunday ... 7 = Saturday: below 1 reads as 1, above 7 as 7.
int firstWeekday(const Defaults &defaults);
// The hour the time grid opens at when it does not show today, within 0 ... 23.
int dayStartHour(const Defaults &defaults);
// The length of a new event asked for without an end, in minutes; below 1 reads as unset (60).
int defaultEventMinutes(const Defaults &defaults);

} // namespace CalendarSettings
