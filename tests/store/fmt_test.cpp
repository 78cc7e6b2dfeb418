/*
 * Checks the texts the formatting functions make of dates, durations and event ranges. Tables pair
 * each input with the exact text expected, and dates are built from local time, so the results do
 * not depend on the zone of the machine. Where the current time matters it is passed in as an
 * argument, which keeps the range tests repeatable.
 */
#include "core/store/dates.h"
#include "core/store/fmt.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Wednesday, 5 March 2025, 14:07 local time.
QDateTime sample()
{
    return Dates::make(2025, 3, 5, 14, 7);
}

} // namespace

TEST(Fmt, PatternsOnAFixedDate)
{
    const struct
    {
        const char *name;
        // A plain function pointer, so a form fits this table only if it takes a date and nothing
        // else.
        QString (*form)(const QDateTime &);
        QString expected;
    } cases[] = {
        {"monthTitle", Fmt::monthTitle, u"2025년 3월"_s},
        {"monthDay", Fmt::monthDay, u"3월 5일 (수)"_s},
        {"shortDate", Fmt::shortDate, u"3/5 (수)"_s},
        {"time", Fmt::time, u"14:07"_s},
        {"dateTime", Fmt::dateTime, u"3월 5일 14:07"_s},
        {"monthDayKo", Fmt::monthDayKo, u"3월 5일 수"_s},
        {"monthKo", Fmt::monthKo, u"3월"_s},
        {"weekdayKo", Fmt::weekdayKo, u"수요일"_s},
        {"headerDate", Fmt::headerDate, u"2025-03-05 Wed"_s},
        {"isoDate", Fmt::isoDate, u"2025-03-05"_s},
        {"isoDateTime", Fmt::isoDateTime, u"2025-03-05 14:07"_s},
        {"stamp", Fmt::stamp, u"20250305-1407"_s},
        {"mmdd", Fmt::mmdd, u"03-05"_s},
        {"mmddTime", Fmt::mmddTime, u"03-05 14:07"_s},
        {"dowEn", Fmt::dowEn, u"Wed"_s},
        {"monthEn", Fmt::monthEn, u"Mar"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.form(sample()), c.expected);
    }
    // A date that is not valid gives empty text instead of a made-up day.
    EXPECT_EQ(Fmt::isoDate(QDateTime()), QString());
}

TEST(Fmt, WeekdaySymbolsStartOnSunday)
{
    EXPECT_EQ(Fmt::weekdaySymbolsEn(),
        QStringList({u"SUN"_s, u"MON"_s, u"TUE"_s, u"WED"_s, u"THU"_s, u"FRI"_s, u"SAT"_s}));
}

TEST(Fmt, ClockRoundsUpAndNeverTurnsIntoHours)
{
    const struct
    {
        double seconds;
        const char *expected;
    } cases[] = {{0, "00:00"}, {0.2, "00:01"}, {59, "00:59"}, {59.1, "01:00"}, {1500, "25:00"},
        {3600, "60:00"}, {6000, "100:00"}};
    // Part of a second counts as a whole one: 59.1 rounds up to 60 and shows as 01:00. Minutes go
    // on past 59, so 6000 seconds show as 100:00.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Fmt::clock(c.seconds), QString::fromLatin1(c.expected));
    }
}

TEST(Fmt, Minutes)
{
    const struct
    {
        int minutes;
        const char *expected;
    } cases[] = {{0, "0m"}, {59, "59m"}, {60, "1h"}, {90, "1h 30m"}, {125, "2h 5m"}, {120, "2h"}};
    // A part that is zero is left out, unless both are: 120 gives 2h, 125 gives 2h 5m, and 0 still
    // gives 0m.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(Fmt::minutes(c.minutes), QString::fromLatin1(c.expected));
    }
}

TEST(Fmt, EventRange)
{
    const struct
    {
        const char *name;
        QDateTime start, end;
        bool allDay;
        QString expected;
    } cases[] = {
        {"all day, one day", Dates::make(2025, 3, 5), Dates::make(2025, 3, 6), true,
            u"3월 5일 (수) 하루 종일"_s},
        {"all day, three days", Dates::make(2025, 3, 5), Dates::make(2025, 3, 8), true,
            u"3월 5일 (수) – 3월 7일 (금)"_s},
        {"timed, one day", Dates::make(2025, 3, 5, 14), Dates::make(2025, 3, 5, 15, 30), false,
            u"3월 5일 (수) 14:00 – 15:30"_s},
        {"timed, into the next day", Dates::make(2025, 3, 5, 23), Dates::make(2025, 3, 6), false,
            u"3월 5일 23:00 – 3월 6일 00:00"_s},
        {"no end", Dates::make(2025, 3, 5, 9), QDateTime(), false, u"3월 5일 (수) 09:00 – 09:00"_s},
        {"no start is the given now", QDateTime(), Dates::make(2025, 3, 7, 11), false,
            u"3월 7일 (금) 10:15 – 11:00"_s},
        {"neither is the given now", QDateTime(), QDateTime(), false, u"3월 7일 (금) 10:15 – 10:15"_s},
    };
    const QDateTime now = Dates::make(2025, 3, 7, 10, 15);
    // The end of an all-day event is the first day after it, so 5 March to 8 March is shown as
    // ending on the 7th. A missing start is replaced by the given now, 10:15 on 7 March, and a
    // missing end by the start, which gives 10:15 – 10:15.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fmt::eventRange(c.start, c.end, c.allDay, now), c.expected);
    }
}
