#pragma once

#include <QDateTime>

// Calendar arithmetic in the user's zone of the moment (a change of the machine's zone takes effect
// without a restart) and the Gregorian calendar, on ICU.
// An invalid QDateTime stands for "no date"; every helper gives an invalid result for one.
// Skipped wall-clock times move forward to the next valid time; repeated ones take the first.
namespace Dates {

// Weekdays are numbered 1 = Sunday ... 7 = Saturday.
struct Components
{
    int year = 0;
    int month = 0; // 1 ... 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
    bool operator==(const Components &) const = default;
};

enum class Unit { Day, Week, Month, Year };

Components components(const QDateTime &date);
// Builds a local date and time; fields out of range carry into the larger ones
// (month 2, day 30 is 1 or 2 March). Gives an invalid date when the calendar cannot.
QDateTime make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

QDateTime startOfDay(const QDateTime &date);
// n calendar units later (negative allowed), keeping the local time of day; months and years
// clamp the day to a shorter month. On failure the date comes back unchanged.
QDateTime adding(const QDateTime &date, Unit unit, int n);
QDateTime addingDays(const QDateTime &date, int n);
QDateTime addingMonths(const QDateTime &date, int n);
// The same day at hour:minute:00; an hour outside 0...23 or a minute outside 0...59 gives the
// date unchanged.
QDateTime at(const QDateTime &date, int hour, int minute);
QDateTime startOfMonth(const QDateTime &date);
// Start of the most recent day on or before the date whose weekday is firstWeekday (1...7).
QDateTime startOfWeek(const QDateTime &date, int firstWeekday);

int weekday(const QDateTime &date);
bool isSameDay(const QDateTime &a, const QDateTime &b);
// Whole calendar days from the day of `from` to the day of `to` (negative when `to` is earlier).
int daysBetween(const QDateTime &from, const QDateTime &to);
// Whether the user's zone keeps one offset from `from` to `to` (no change of offset after `from`
// and before `to`): between them a day is always 24 hours of the clock.
bool keepsOffset(const QDateTime &from, const QDateTime &to);

// Seconds since 1970 as the shortest decimal that reads back as the same double, in positional form
// and always with a fraction ("1750000000.0", "1741761000.5"); "0.0" for an invalid date. Keys and
// identifiers that name a moment use it.
QString secondsText(const QDateTime &date);

} // namespace Dates
