/*
 * Fixes the clock and builds dates for the quick-add tests, and gives GoogleTest a readable text
 * for a parse result, so a failed comparison names the field that differs. GoogleTest finds the
 * printer by argument-dependent lookup, so it has to stay in the namespace of the result type.
 */
#pragma once

#include "core/store/dates.h"
#include "core/tasks/quick_add_result.h"

#include <ostream>

// The fixed moment every quick-add test reads from: Friday 2026-10-16 10:00 in Asia/Seoul.
inline QDateTime fridayMorning()
{
    return Dates::make(2026, 10, 16, 10, 0);
}

inline QDateTime day(int year, int month, int dayOfMonth)
{
    return Dates::make(year, month, dayOfMonth);
}

inline void PrintTo(const QuickAddResult &r, std::ostream *os)
{
    *os << "{title \"" << r.title.toStdString() << "\", day "
        << (r.day.isValid() ? r.day.toLocalTime().toString(Qt::ISODate).toStdString() : "-") << ", time ";
    // The minute is printed only beside an hour and without padding, so 9:05 appears as 9:5.
    if (r.hour)
        *os << *r.hour << ":" << r.minute;
    else
        *os << "-";
    *os << ", project " << (r.projectName ? r.projectName->toStdString() : "-") << ", priority "
        << (r.priority ? int(*r.priority) : -1) << ", repeat " << int(r.repeatType) << "/" << r.repeatInterval
        << ", remind " << (r.remindMinutes ? *r.remindMinutes : -1) << ", span due "
        << (r.spanDue.isValid() ? r.spanDue.toUTC().toString(Qt::ISODate).toStdString() : "-") << "}";
}
