#pragma once

#include "core/store/task_codes.h"

#include <QDateTime>
#include <QString>

// The arithmetic of a task's repeat rule: the type, an interval and a start date (occurrence 0).
// Dates are computed in the user's current calendar and zone; no function fails, falling back to
// the start date where the calendar cannot produce one.
namespace Repeat {

// Occurrence n of the rule starting at `from`; n <= 0 gives `from`. The interval is the step
// (1 when below 1), or for monthlyWeekday the week ordinal (1, 2, 3, or 4 for 4 and more).
// Computed directly from the start, so its cost does not grow with n.
QDateTime occurrence(RepeatType type, int n, const QDateTime &from, int every);
inline QDateTime next(RepeatType type, const QDateTime &from, int every)
{
    return occurrence(type, 1, from, every);
}

// A repeating series lists at most this many occurrences after its due date.
inline constexpr int maxOccurrences = 1500;

// The smallest n in 1...maxOccurrences whose occurrence is not earlier than `date`, found without
// walking the series; maxOccurrences + 1 when none of them reaches it.
int firstOccurrenceIndexOnOrAfter(RepeatType type, const QDateTime &from, int every, const QDateTime &date);

// The last day of the month starting at `monthStart` that falls on `weekday` (1 = Sunday ... 7);
// the month start when the calendar cannot step.
QDateTime lastWeekday(int weekday, const QDateTime &monthStart);

// "반복 안 함", "매주", "3일마다", "매월 첫째 주 화요일", "매월 N째 주" ...
QString describe(RepeatType type, int interval, const QDateTime &due);
// "일요일" ... "토요일".
QString weekdayName(const QDateTime &date);
// "첫째" ... "다섯째"; k is clamped to 1...5.
QString ordinalName(int k);

} // namespace Repeat
