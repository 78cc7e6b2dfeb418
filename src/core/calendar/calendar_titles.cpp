/*
 * Builds the Korean header texts for a month, a week and a day from dates alone, keeping no state;
 * the day's text also depends on the current time passed in.
 */
#include "core/calendar/calendar_titles.h"

#include "core/store/dates.h"
#include "core/store/fmt.h"

#include <QDate>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace CalendarTitles {

QString month(const QDateTime &date)
{
    return Fmt::monthTitle(date);
}

Week week(const QDateTime &date, int firstWeekday)
{
    const QDateTime start = Dates::startOfWeek(date, std::clamp(firstWeekday, 1, 7));
    const QDateTime end = Dates::addingDays(start, 6);
    const Dates::Components s = Dates::components(start);
    const Dates::Components e = Dates::components(end);
    QString range = Fmt::monthKo(start) + u' ' + QString::number(s.day) + u"일 – "_s;
    // The month is repeated only when the week crosses into another: 2 to 8 March ends in "8일", 30
    // March to 5 April in "4월 5일".
    if (s.year != e.year || s.month != e.month)
        range += Fmt::monthKo(end) + u' ';
    range += QString::number(e.day) + u'일';
    // The ISO week of the day three days in, whichever day the week starts on.
    const Dates::Components middle = Dates::components(Dates::addingDays(start, 3));
    return {range, u"W"_s + QString::number(QDate(middle.year, middle.month, middle.day).weekNumber())};
}

Day day(const QDateTime &date, const QDateTime &now)
{
    const Dates::Components c = Dates::components(date);
    // One is added because 1 January is day 1: 5 March 2025 lies 63 days after it and gives D64.
    const QString ordinal = u"D"_s + QString::number(Dates::daysBetween(Dates::make(c.year, 1, 1), date) + 1);
    return {QString::number(c.day), Fmt::monthKo(date) + u' ' + Fmt::weekdayKo(date),
        Dates::isSameDay(date, now) ? u"TODAY · "_s + ordinal : ordinal};
}

} // namespace CalendarTitles
