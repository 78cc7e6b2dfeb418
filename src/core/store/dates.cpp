/*
 * Answers calendar questions by loading an instant into a per-thread ICU calendar set to the
 * user's zone, reading or changing its fields, and turning the outcome back into a QDateTime.
 * Apart from secondsText, the public helpers reach that calendar through calendarAt, directly or
 * by way of another helper. Because a thread's helpers share it, one that calls another must let
 * that call finish before it takes the calendar itself. Computed dates carry Qt::UTC, while a date
 * handed back on failure keeps the form it came in.
 */
#include "core/store/dates.h"

#include "core/store/local_zone.h"

#include <QLocale>
#include <memory>
#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/tztrans.h>

namespace {

// One calendar per thread, reused by every helper: making an ICU calendar costs far more than the
// arithmetic the helpers do with it. It takes the user's zone again whenever that changed. Helpers
// never nest their uses.
icu::Calendar *calendarAt(const QDateTime &date)
{
    struct Cached
    {
        std::unique_ptr<icu::Calendar> calendar;
        std::string zone;
    };
    // If ICU cannot make the calendar, the null pointer is what this thread keeps, and calendarAt
    // then returns null on each call.
    thread_local Cached cached = [] {
        Cached made;
        made.zone = LocalZone::key();
        UErrorCode status = U_ZERO_ERROR;
        // release() gives the zone up because the calendar adopts it and deletes it.
        made.calendar = std::make_unique<icu::GregorianCalendar>(
            LocalZone::make(made.zone).release(), icu::Locale::getRoot(), status);
        if (U_FAILURE(status)) {
            made.calendar.reset();
            return made;
        }
        made.calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        made.calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        return made;
    }();
    if (!cached.calendar)
        return nullptr;
    if (const std::string &zone = LocalZone::key(); zone != cached.zone) {
        cached.calendar->adoptTimeZone(LocalZone::make(zone).release());
        cached.zone = zone;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Wipes the fields left by the previous helper. For an invalid date the calendar stays
    // cleared, which make relies on: it sets nothing below the second, so the milliseconds come
    // out as 0.
    cached.calendar->clear();
    if (date.isValid())
        cached.calendar->setTime(static_cast<UDate>(date.toMSecsSinceEpoch()), status);
    return U_SUCCESS(status) ? cached.calendar.get() : nullptr;
}

// Fields changed with set() are resolved into an instant here, by getTime, so this is also where a
// skipped or repeated wall time is settled. A failure gives the caller's fallback.
QDateTime timeOf(const icu::Calendar &cal, const QDateTime &fallback)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = cal.getTime(status);
    if (U_FAILURE(status))
        return fallback;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(millis), Qt::UTC);
}

void clearTimeOfDay(icu::Calendar &cal)
{
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
}

UCalendarDateFields fieldOf(Dates::Unit unit)
{
    switch (unit) {
    case Dates::Unit::Day:
        return UCAL_DATE;
    case Dates::Unit::Week:
        return UCAL_WEEK_OF_YEAR;
    case Dates::Unit::Month:
        return UCAL_MONTH;
    case Dates::Unit::Year:
        return UCAL_YEAR;
    }
    return UCAL_DATE;
}

} // namespace

namespace Dates {

Components components(const QDateTime &date)
{
    icu::Calendar *cal = calendarAt(date);
    if (!cal || !date.isValid())
        return {};
    // ICU calls do nothing once the status holds a failure, so one check after the last read
    // covers them all.
    UErrorCode status = U_ZERO_ERROR;
    Components c;
    c.year = cal->get(UCAL_YEAR, status);
    // ICU counts months from 0: January is 0 there and 1 in Components.
    c.month = cal->get(UCAL_MONTH, status) + 1;
    c.day = cal->get(UCAL_DATE, status);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal->get(UCAL_MINUTE, status);
    c.second = cal->get(UCAL_SECOND, status);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? c : Components{};
}

QDateTime make(int year, int month, int day, int hour, int minute, int second)
{
    icu::Calendar *cal = calendarAt(QDateTime());
    if (!cal)
        return {};
    // Month 13 of 2025 is passed as 12 and carries into January 2026.
    cal->set(year, month - 1, day, hour, minute, second);
    return timeOf(*cal, QDateTime());
}

// Where a change of offset skips midnight, the result is the first valid time after it, so the
// local hour need not be 0.
QDateTime startOfDay(const QDateTime &date)
{
    icu::Calendar *cal = calendarAt(date);
    if (!cal || !date.isValid())
        return date;
    clearTimeOfDay(*cal);
    return timeOf(*cal, date);
}

QDateTime adding(const QDateTime &date, Unit unit, int n)
{
    icu::Calendar *cal = calendarAt(date);
    if (!cal || !date.isValid())
        return date;
    UErrorCode status = U_ZERO_ERROR;
    // A clamped day is not remembered: 31 January 2025 plus one month is 28 February, and one more
    // month gives 28 March, while adding two months at once gives 31 March.
    cal->add(fieldOf(unit), n, status);
    return U_SUCCESS(status) ? timeOf(*cal, date) : date;
}

QDateTime addingDays(const QDateTime &date, int n)
{
    return adding(date, Unit::Day, n);
}

QDateTime addingMonths(const QDateTime &date, int n)
{
    return adding(date, Unit::Month, n);
}

QDateTime at(const QDateTime &date, int hour, int minute)
{
    icu::Calendar *cal = calendarAt(date);
    // The range check is needed because the calendar would carry an hour of 24 into the next day
    // instead of refusing it.
    if (!cal || !date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return date;
    cal->set(UCAL_HOUR_OF_DAY, hour);
    cal->set(UCAL_MINUTE, minute);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    return timeOf(*cal, date);
}

QDateTime startOfMonth(const QDateTime &date)
{
    icu::Calendar *cal = calendarAt(date);
    if (!cal || !date.isValid())
        return startOfDay(date);
    cal->set(UCAL_DATE, 1);
    clearTimeOfDay(*cal);
    // The invalid fallback makes a failure visible here, so that startOfDay can stand in. It takes
    // the calendar afresh, which is fine because this use of it is over.
    const QDateTime start = timeOf(*cal, QDateTime());
    return start.isValid() ? start : startOfDay(date);
}

QDateTime startOfWeek(const QDateTime &date, int firstWeekday)
{
    if (!date.isValid())
        return date;
    // Adding 7 keeps the remainder from going negative. With weeks starting on Monday (2), a
    // Sunday gives (1 - 2 + 7) % 7 = 6 days back and a Monday gives 7 % 7 = 0.
    const int back = (weekday(date) - firstWeekday + 7) % 7;
    return addingDays(startOfDay(date), -back);
}

int weekday(const QDateTime &date)
{
    return components(date).weekday;
}

bool isSameDay(const QDateTime &a, const QDateTime &b)
{
    // Without this check two invalid dates would compare equal, since both have all-zero
    // components.
    if (!a.isValid() || !b.isValid())
        return false;
    const Components ca = components(a);
    const Components cb = components(b);
    return ca.year == cb.year && ca.month == cb.month && ca.day == cb.day;
}

int daysBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    // Both day starts are worked out before calendarAt loads the calendar for the count, since
    // startOfDay uses the same calendar. Counting from day starts makes 23:00 to 01:00 the next
    // morning one day, though only two hours pass.
    const QDateTime target = startOfDay(to);
    icu::Calendar *cal = calendarAt(startOfDay(from));
    if (!cal)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int days = cal->fieldDifference(static_cast<UDate>(target.toMSecsSinceEpoch()), UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

bool keepsOffset(const QDateTime &from, const QDateTime &to)
{
    icu::Calendar *cal = calendarAt(from);
    // Transitions can be asked only of a BasicTimeZone; for any other kind of zone the answer is
    // false.
    const auto *zone = cal ? dynamic_cast<const icu::BasicTimeZone *>(&cal->getTimeZone()) : nullptr;
    if (!zone || !from.isValid() || !to.isValid())
        return false;
    icu::TimeZoneTransition transition;
    // The false argument leaves out a change exactly at `from`, and >= leaves out one exactly at
    // `to`. A zone with no later change keeps its offset.
    return !zone->getNextTransition(static_cast<UDate>(from.toMSecsSinceEpoch()), false, transition)
        || transition.getTime() >= static_cast<UDate>(to.toMSecsSinceEpoch());
}

QString secondsText(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("0.0");
    const double seconds = static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
    // 1750000000000 ms gives "1750000000", which then gains ".0"; 1741761000500 ms gives
    // "1741761000.5" and is left alone. QString::number ignores the locale, so the separator is a
    // point.
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace Dates
