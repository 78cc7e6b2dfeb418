#pragma once

#include <QDateTime>
#include <QString>

// The titles of the calendar tab's header for the shown period.
namespace CalendarTitles {

// "2025년 3월".
QString month(const QDateTime &date);

struct Week
{
    QString range; // "3월 2일 – 8일", "3월 30일 – 4월 5일"
    QString number; // "W10": the ISO week of the week's Thursday-or-so, three days after its start
    bool operator==(const Week &) const = default;
};
// The week of `date` starting on `firstWeekday` (1 = Sunday ... 7, clamped).
Week week(const QDateTime &date, int firstWeekday);

struct Day
{
    QString number; // "5"
    QString name; // "3월 수요일"
    QString ordinal; // "TODAY · D64" on today, else "D64"
    bool operator==(const Day &) const = default;
};
Day day(const QDateTime &date, const QDateTime &now);

} // namespace CalendarTitles
