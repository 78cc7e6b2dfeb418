/*
 * Checks calendar arithmetic in local time: starts of days, weeks and months, steps, setting a
 * time and counting days. Expected values are mostly built with the same helper that makes the
 * inputs, so they hold in whichever zone the tests run. The last test changes the zone of the
 * whole process and puts it back, because other tests depend on it.
 */
#include "core/store/dates.h"
#include "core/store/fmt.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Dates, StartOfDayMonthAndWeek)
{
    const QDateTime wed = Dates::make(2025, 3, 5, 14, 7, 33);
    EXPECT_EQ(Dates::startOfDay(wed), Dates::make(2025, 3, 5));
    EXPECT_EQ(Dates::startOfMonth(wed), Dates::make(2025, 3, 1));

    // Weekdays count from 1 for Sunday to 7 for Saturday. With weeks from Saturday, Wednesday 5
    // March goes back four days to 1 March.
    const struct
    {
        const char *name;
        QDateTime date;
        int firstWeekday;
        QDateTime expected;
    } weeks[] = {
        {"Sunday afternoon, weeks from Monday", Dates::make(2025, 3, 9, 15), 2, Dates::make(2025, 3, 3)},
        {"Monday morning, weeks from Monday", Dates::make(2025, 3, 3, 8), 2, Dates::make(2025, 3, 3)},
        {"Saturday, weeks from Sunday", Dates::make(2025, 3, 8, 12), 1, Dates::make(2025, 3, 2)},
        {"Wednesday, weeks from Saturday", wed, 7, Dates::make(2025, 3, 1)},
    };
    for (const auto &c : weeks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Dates::startOfWeek(c.date, c.firstWeekday), c.expected);
    }
}

TEST(Dates, StepsKeepTheTimeOfDayAndClampMonths)
{
    // A day the target month lacks becomes its last day: 31 January gives 28 February, or 29 in
    // the leap year 2024.
    EXPECT_EQ(Dates::addingMonths(Dates::make(2025, 1, 31, 9, 15), 1), Dates::make(2025, 2, 28, 9, 15));
    EXPECT_EQ(Dates::addingMonths(Dates::make(2024, 1, 31, 9, 15), 1), Dates::make(2024, 2, 29, 9, 15));
    EXPECT_EQ(Dates::addingMonths(Dates::make(2025, 3, 31), -1), Dates::make(2025, 2, 28));
    EXPECT_EQ(Dates::addingDays(Dates::make(2025, 12, 31, 23, 30), 1), Dates::make(2026, 1, 1, 23, 30));
    EXPECT_EQ(Dates::addingDays(Dates::make(2025, 3, 5, 10), -5), Dates::make(2025, 2, 28, 10));
    // Across a daylight-saving change (in zones that have one) the wall-clock time stays.
    EXPECT_EQ(Dates::addingDays(Dates::make(2025, 3, 8, 12), 1), Dates::make(2025, 3, 9, 12));
    EXPECT_EQ(Dates::components(Dates::addingDays(Dates::make(2025, 3, 8, 12), 1)).hour, 12);
}

TEST(Dates, AtSetsTheTimeAndDropsSeconds)
{
    const QDateTime d = Dates::make(2025, 3, 5, 22, 1, 59);
    EXPECT_EQ(Dates::at(d, 9, 30), Dates::make(2025, 3, 5, 9, 30));
    // An hour of 24 or a minute of 60 is out of range and returns the date untouched, its seconds
    // included.
    EXPECT_EQ(Dates::at(d, 24, 0), d);
    EXPECT_EQ(Dates::at(d, 9, 60), d);
    EXPECT_FALSE(Dates::at(QDateTime(), 9, 0).isValid());
}

TEST(Dates, SkippedWallTimeMovesForward)
{
    // 9 March 2025, 02:30 does not exist in New York; elsewhere it is an ordinary time.
    const QDateTime d = Dates::at(Dates::make(2025, 3, 9), 2, 30);
    const Dates::Components c = Dates::components(d);
    // Clocks there jump from 02:00 to 03:00, and the result is the first moment after the gap,
    // 03:00, not 03:30.
    if (qgetenv("TZ") == "America/New_York") {
        EXPECT_EQ(c.hour, 3);
        EXPECT_EQ(c.minute, 0);
    } else {
        EXPECT_EQ(c.hour, 2);
        EXPECT_EQ(c.minute, 30);
    }
}

TEST(Dates, MakeCarriesOverflowingFields)
{
    // Here a surplus day runs on into the next month, unlike a step by months, which clamps.
    // February 2025 has 28 days, so day 30 is 2 March.
    EXPECT_EQ(Dates::make(2025, 2, 30), Dates::make(2025, 3, 2));
    EXPECT_EQ(Dates::make(2024, 2, 30), Dates::make(2024, 3, 1));
    EXPECT_EQ(Dates::make(2025, 13, 1), Dates::make(2026, 1, 1));
}

TEST(Dates, WeekdayAndDayDifference)
{
    EXPECT_EQ(Dates::weekday(Dates::make(2025, 3, 9)), 1); // Sunday
    EXPECT_EQ(Dates::weekday(Dates::make(2025, 3, 5)), 4); // Wednesday
    // Midnights are counted, not hours: 23:00 to 01:00 is two hours but one day. An earlier second
    // date gives a negative count.
    EXPECT_EQ(Dates::daysBetween(Dates::make(2025, 3, 5, 23), Dates::make(2025, 3, 6, 1)), 1);
    EXPECT_EQ(Dates::daysBetween(Dates::make(2025, 3, 6), Dates::make(2025, 3, 1)), -5);
    EXPECT_TRUE(Dates::isSameDay(Dates::make(2025, 3, 5, 0), Dates::make(2025, 3, 5, 23, 59)));
    EXPECT_FALSE(Dates::isSameDay(Dates::make(2025, 3, 5, 23, 59), Dates::make(2025, 3, 6)));
}

TEST(Dates, FollowTheZoneWhenItChangesMidRun)
{
    const QByteArray saved = qgetenv("TZ");
    // 16:30 UTC on 5 March 2025: already 6 March in Seoul, still 5 March in New York.
    const QDateTime instant(QDate(2025, 3, 5), QTime(16, 30), Qt::UTC);
    // Seoul comes first and last, so a zone returned to is checked as well as a new one. It is
    // nine hours ahead: 16:30 UTC reads 01:30 on 6 March, a day that began at 15:00 UTC on the
    // 5th.
    const struct
    {
        const char *zone;
        QDateTime dayStart;
        QString isoDate;
        QString time;
    } cases[] = {
        {"Asia/Seoul", QDateTime(QDate(2025, 3, 5), QTime(15, 0), Qt::UTC), u"2025-03-06"_s, u"01:30"_s},
        {"America/New_York", QDateTime(QDate(2025, 3, 5), QTime(5, 0), Qt::UTC), u"2025-03-05"_s, u"11:30"_s},
        {":Europe/Berlin", QDateTime(QDate(2025, 3, 4), QTime(23, 0), Qt::UTC), u"2025-03-05"_s, u"17:30"_s},
        {"Asia/Seoul", QDateTime(QDate(2025, 3, 5), QTime(15, 0), Qt::UTC), u"2025-03-06"_s, u"01:30"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone);
        qputenv("TZ", c.zone);
        EXPECT_EQ(Dates::startOfDay(instant), c.dayStart);
        EXPECT_EQ(Fmt::isoDate(instant), c.isoDate);
        EXPECT_EQ(Fmt::time(instant), c.time);
        // A summer moment too, when New York and Berlin keep their summer time.
        const QDateTime summer(QDate(2025, 7, 1), QTime(23, 30), Qt::UTC);
        // TZ may begin with a colon, but QTimeZone expects the bare zone name.
        const QTimeZone zone(QByteArray(c.zone).replace(":", ""));
        // The expected start comes from an explicit zone, not from local time. 23:30 UTC on 1 July
        // is already 2 July in Berlin but still 1 July in New York.
        EXPECT_EQ(Dates::startOfDay(summer), QDateTime(summer.toTimeZone(zone).date(), QTime(0, 0), zone));
    }
    // The checks in the loop do not end the test when they fail, so this line is reached and later
    // tests get their zone back.
    qputenv("TZ", saved);
}
