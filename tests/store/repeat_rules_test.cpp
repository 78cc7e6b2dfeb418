/*
 * Checks the date arithmetic of repeating tasks at two levels: Repeat::occurrence, which turns a
 * start and a number n into a date, and the TaskItem queries repeatDates, repeats and timeBlock,
 * which answer for a window or a day. Occurrence is held against literal dates and against a plain
 * month-by-month walk; two later tests then count with it to get their expected lists, so a
 * mistake in it shows first in Occurrences. Each test builds its own tasks, and none depends on
 * the order in which the tests run.
 */
#include "core/store/dates.h"
#include "core/store/repeat_rules.h"
#include "core/store/task_item.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

QDateTime day(int y, int m, int d, int h = 9, int min = 30)
{
    return Dates::make(y, m, d, h, min);
}

// An invalid due makes an undated task. The interval is handed over as given, so tests can pass
// ones that are zero or far out of range.
std::unique_ptr<TaskItem> repeatingTask(RepeatType type, int interval, const QDateTime &due)
{
    auto task = std::make_unique<TaskItem>(u"반복"_s, due, TaskPriority::none, false, madeAt);
    task->setRepeatType(type);
    task->setRepeatInterval(interval);
    return task;
}

} // namespace

TEST(RepeatRules, Occurrences)
{
    // Monthly and yearly dates are counted from the start each time, not from the date before: 31
    // January gives 28 February and then 31 March again. For monthlyWeekday, every is the ordinal.
    // The third Thursday of October 2026, the 15th, lies after the start on the 1st, so October
    // counts; 27 November 2026 is itself the last Friday, so that series begins in December. March
    // 2026 has a fifth Tuesday, the 31st, yet ordinal 5 gives the 24th.
    const struct
    {
        const char *name;
        RepeatType type;
        int every;
        QDateTime start;
        QList<QDateTime> expected; // occurrences 1, 2, ...
    } cases[] = {
        {"daily, interval 0 steps one day", RepeatType::daily, 0, day(2025, 3, 5), {day(2025, 3, 6)}},
        {"daily, negative interval steps one day", RepeatType::daily, -3, day(2025, 3, 5), {day(2025, 3, 6)}},
        {"daily by three", RepeatType::daily, 3, day(2025, 3, 5), {day(2025, 3, 8), day(2025, 3, 11)}},
        {"weekly by two", RepeatType::weekly, 2, day(2025, 3, 5), {day(2025, 3, 19), day(2025, 4, 2)}},
        {"monthly from 31 January", RepeatType::monthly, 1, day(2025, 1, 31),
            {day(2025, 2, 28), day(2025, 3, 31), day(2025, 4, 30), day(2025, 5, 31)}},
        {"monthly from 31 January, leap year", RepeatType::monthly, 1, day(2024, 1, 31), {day(2024, 2, 29)}},
        {"yearly from 29 February", RepeatType::yearly, 1, day(2028, 2, 29),
            {day(2029, 2, 28), day(2030, 2, 28), day(2031, 2, 28), day(2032, 2, 29)}},
        {"third Thursday, own month first", RepeatType::monthlyWeekday, 3, day(2026, 10, 1),
            {day(2026, 10, 15), day(2026, 11, 19)}},
        {"ordinal 5 means the fourth", RepeatType::monthlyWeekday, 5, day(2026, 3, 3),
            {day(2026, 3, 24), day(2026, 4, 28)}},
        {"last Friday skips its own month", RepeatType::monthlyLastWeekday, 1, day(2026, 11, 27),
            {day(2026, 12, 25), day(2027, 1, 29)}},
        {"none stays", RepeatType::none, 1, day(2025, 3, 5), {day(2025, 3, 5)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Repeat::occurrence(c.type, 0, c.start, c.every), c.start);
        for (int n = 1; n <= c.expected.size(); ++n)
            EXPECT_EQ(Repeat::occurrence(c.type, n, c.start, c.every), c.expected.at(n - 1)) << "n = " << n;
    }
}

// The month-by-month count of a weekday-of-month series, walked from the start's own month.
QDateTime walkedWeekdayOccurrence(int n, const QDateTime &start, int ordinal)
{
    const Dates::Components s = Dates::components(start);
    int count = 0;
    // A month gives one candidate, and only the start's own can fail to count, so occurrence n
    // lies in month n - 1 or n. Going on to n + 2 leaves room to spare.
    for (int i = 0; i <= n + 2; ++i) {
        const Dates::Components m
            = Dates::components(Dates::addingMonths(Dates::make(s.year, s.month, 1), i));
        const QDateTime first = Dates::make(m.year, m.month, 1);
        // The remainder is the number of days from the 1st to the first such weekday; the + 7
        // keeps it from going negative. For a Wednesday start and February 2025, whose 1st is a
        // Saturday, it is (-3 + 7) % 7 = 4, the 5th, and ordinal 3 adds 14 days to reach the 19th.
        const QDateTime candidate
            = Dates::addingDays(first, (ordinal - 1) * 7 + (s.weekday - Dates::weekday(first) + 7) % 7);
        const Dates::Components c = Dates::components(candidate);
        const QDateTime t = Dates::make(c.year, c.month, c.day, s.hour, s.minute, s.second);
        // Strictly later, so a start that is itself the wanted weekday of its month isn't counted:
        // from 1 January 2025 with ordinal 1, occurrence 1 is 5 February.
        if (t > start && ++count == n)
            return t;
    }
    return start;
}

TEST(RepeatRules, DirectWeekdayOfMonthMatchesTheWalk)
{
    // Steps of three from 1 to 31 meet all seven weekdays and put the start both before and after
    // the wanted day of its month; fourteen occurrences carry each series over a year's end.
    // Ordinals stop at 4 because occurrence treats 5 as 4, which the walk doesn't.
    for (int startDay = 1; startDay <= 31; startDay += 3)
        for (int ordinal = 1; ordinal <= 4; ++ordinal) {
            const QDateTime start = day(2025, 1, startDay, 18, 45);
            for (int n = 1; n <= 14; ++n)
                EXPECT_EQ(Repeat::occurrence(RepeatType::monthlyWeekday, n, start, ordinal),
                    walkedWeekdayOccurrence(n, start, ordinal))
                    << "day " << startDay << " ordinal " << ordinal << " n " << n;
        }
}

TEST(RepeatRules, Describe)
{
    const QDateTime tuesday = day(2026, 3, 3);
    const QDateTime friday = day(2026, 11, 27);
    // Interval 0 reads as 1, and none ignores its interval. The weekday types take the weekday's
    // name from the due date but the ordinal from the interval: 3 March 2026 is a first Tuesday,
    // yet interval 5 gives the fifth. Without a due date the weekday is left out.
    const struct
    {
        RepeatType type;
        int interval;
        QDateTime due;
        QString expected;
    } cases[] = {
        {RepeatType::none, 5, tuesday, u"반복 안 함"_s},
        {RepeatType::daily, 1, {}, u"매일"_s},
        {RepeatType::weekly, 0, {}, u"매주"_s},
        {RepeatType::monthly, 1, {}, u"매월"_s},
        {RepeatType::yearly, 1, {}, u"매년"_s},
        {RepeatType::daily, 3, {}, u"3일마다"_s},
        {RepeatType::weekly, 2, {}, u"2주마다"_s},
        {RepeatType::monthly, 6, {}, u"6개월마다"_s},
        {RepeatType::yearly, 2, {}, u"2년마다"_s},
        {RepeatType::monthlyWeekday, 2, {}, u"매월 N째 주"_s},
        {RepeatType::monthlyLastWeekday, 1, {}, u"매월 마지막 주"_s},
        {RepeatType::monthlyWeekday, 0, tuesday, u"매월 첫째 주 화요일"_s},
        {RepeatType::monthlyWeekday, 1, tuesday, u"매월 첫째 주 화요일"_s},
        {RepeatType::monthlyWeekday, 5, tuesday, u"매월 다섯째 주 화요일"_s},
        {RepeatType::monthlyLastWeekday, 1, friday, u"매월 마지막 주 금요일"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(Repeat::describe(c.type, c.interval, c.due), c.expected);
    }
    // Numbers outside the named ordinals are clamped to the nearest one, so 9 reads as the fifth
    // and -1 as the first.
    EXPECT_EQ(Repeat::ordinalName(9), u"다섯째"_s);
    EXPECT_EQ(Repeat::ordinalName(-1), u"첫째"_s);
}

TEST(RepeatRules, RepeatDatesWindow)
{
    const QDateTime due = day(2025, 3, 5);
    auto task = repeatingTask(RepeatType::daily, 1, due);
    // The due date lies in the window but isn't a repeat, and the end is exclusive: the occurrence
    // at 9:30 on 8 March is exactly the end and stays out.
    EXPECT_EQ(task->repeatDates(day(2025, 3, 1), day(2025, 3, 8, 9, 30), 10),
        (QList<QDateTime>{day(2025, 3, 6), day(2025, 3, 7)}));
    EXPECT_EQ(task->repeatDates(day(2025, 3, 1), day(2025, 4, 1), 2).size(), 2);
    EXPECT_TRUE(task->repeatDates(day(2025, 3, 1), day(2025, 4, 1), 0).isEmpty());
    EXPECT_TRUE(task->repeatDates(day(2025, 1, 1), due, 10).isEmpty());

    auto done = repeatingTask(RepeatType::daily, 1, due);
    done->setStatus(TaskStatus::done, due);
    EXPECT_TRUE(done->repeatDates(due, day(2025, 4, 1), 10).isEmpty());

    auto project = repeatingTask(RepeatType::daily, 1, due);
    project->setIsProject(true);
    EXPECT_TRUE(project->repeatDates(due, day(2025, 4, 1), 10).isEmpty());

    auto undated = repeatingTask(RepeatType::daily, 1, QDateTime());
    EXPECT_TRUE(undated->repeatDates(due, day(2025, 4, 1), 10).isEmpty());

    auto badCode = repeatingTask(RepeatType::daily, 1, due);
    badCode->setRepeatRaw(9);
    EXPECT_TRUE(badCode->repeatDates(due, day(2025, 4, 1), 10).isEmpty());
}

TEST(RepeatRules, DaysAndWeeksInAWindowAreTheSeriesOwnOccurrences)
{
    // Whatever way the window is worked out (in a zone that keeps its offset, a day is a fixed
    // number of seconds), its dates are the series' occurrences inside it.
    const struct
    {
        const char *name;
        RepeatType type;
        int interval;
        QDateTime due;
        QDateTime from, to;
        int maxCount;
    } cases[] = {
        {"daily for three years, a month page", RepeatType::daily, 1, day(2023, 2, 28, 7, 0),
            day(2026, 2, 22, 0, 0), day(2026, 4, 5, 0, 0), 10'000},
        {"every third day", RepeatType::daily, 3, day(2025, 12, 31, 23, 45), day(2026, 1, 10, 0, 0),
            day(2026, 3, 1, 0, 0), 10'000},
        {"weekly across a year's end", RepeatType::weekly, 1, day(2025, 11, 4), day(2025, 12, 20, 0, 0),
            day(2026, 1, 31, 0, 0), 10'000},
        {"every other week, the first two", RepeatType::weekly, 2, day(2024, 1, 1), day(2025, 1, 1, 0, 0),
            day(2026, 1, 1, 0, 0), 2},
        {"the window ends on an occurrence", RepeatType::daily, 1, day(2026, 3, 1), day(2026, 3, 1, 0, 0),
            day(2026, 3, 4), 10'000},
        {"near the end of the series", RepeatType::daily, 1, day(2022, 1, 1), day(2026, 1, 1, 0, 0),
            day(2026, 12, 31, 0, 0), 10'000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto task = repeatingTask(c.type, c.interval, c.due);
        QList<QDateTime> expected;
        // In the last case 1 January 2026 is occurrence 1461 of the series that starts on 1
        // January 2022, so the list ends with occurrence 1500 on 9 February, long before the
        // window does.
        for (int n = 1; n <= Repeat::maxOccurrences && expected.size() < c.maxCount; ++n) {
            const QDateTime x = Repeat::occurrence(c.type, n, c.due, c.interval);
            if (x >= c.to)
                break;
            if (x >= c.from)
                expected << x;
        }
        EXPECT_EQ(task->repeatDates(c.from, c.to, c.maxCount), expected);
        EXPECT_FALSE(expected.isEmpty());
    }
}

TEST(RepeatRules, SeriesEndsAfter1500Occurrences)
{
    // The limit includes number 1500: a series begun 1500 days ago has its last occurrence today,
    // and one begun a day earlier ended yesterday.
    const QDateTime today = day(2026, 12, 18);
    auto old = repeatingTask(RepeatType::daily, 1, Dates::addingDays(today, -2000));
    EXPECT_FALSE(old->repeats(today).isValid());
    auto recent = repeatingTask(RepeatType::daily, 1, Dates::addingDays(today, -1500));
    EXPECT_EQ(recent->repeats(today), today);
    auto tooOld = repeatingTask(RepeatType::daily, 1, Dates::addingDays(today, -1501));
    EXPECT_FALSE(tooOld->repeats(today).isValid());
}

TEST(RepeatRules, IntervalsBeyondTheCalendarGiveNoDates)
{
    // Stored intervals no quick add writes; occurrences past the calendar's range are none.
    const QDateTime due = day(2026, 6, 1);
    // Twice the largest int no longer fits an int, and a wrapped product would put a date before
    // the start or out of order, which the loop below checks. A long interval alone doesn't empty
    // the list: 4,000 years from 2026 gives 6026 and 10026, and 14026 is past the window.
    const struct
    {
        const char *name;
        RepeatType type;
        int interval;
        int inWindow; // dates before the year 12026
    } cases[] = {
        {"monthly, 1,644,225,250 months", RepeatType::monthly, 1'644'225'250, 0},
        {"monthly, the largest interval", RepeatType::monthly, std::numeric_limits<int>::max(), 0},
        {"yearly, two billion years", RepeatType::yearly, 2'000'000'000, 0},
        {"weekly, 300 million weeks", RepeatType::weekly, 300'000'000, 0},
        {"daily, the largest interval", RepeatType::daily, std::numeric_limits<int>::max(), 0},
        {"yearly, every 4,000 years", RepeatType::yearly, 4000, 2},
    };
    const QDateTime far = Dates::make(12026, 1, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto task = repeatingTask(c.type, c.interval, due);
        // The far end of what a date can hold, about 146 million years from now.
        const QDateTime end = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max() / 2);
        for (const QDateTime &to : {far, end}) {
            const QList<QDateTime> dates = task->repeatDates(Dates::addingDays(due, -1), to, 5000);
            for (qsizetype i = 0; i < dates.size(); ++i) {
                EXPECT_GT(dates[i], due);
                EXPECT_LT(dates[i], to);
                if (i > 0) {
                    EXPECT_GT(dates[i], dates[i - 1]);
                }
            }
            if (to == far) {
                EXPECT_EQ(dates.size(), c.inWindow);
            }
        }
        EXPECT_FALSE(task->repeats(due).isValid());
        EXPECT_FALSE(task->timeBlock(Dates::addingDays(due, 1)));
    }
}

TEST(RepeatRules, RepeatsOnADayMatchesTheSeries)
{
    // Walking every day of a year must find exactly the series' own occurrences.
    for (RepeatType type : {RepeatType::weekly, RepeatType::monthly, RepeatType::monthlyWeekday,
             RepeatType::monthlyLastWeekday, RepeatType::yearly}) {
        // The 2 is a step for weekly, monthly and yearly, but the ordinal for monthlyWeekday.
        // Starting on the 31st makes the monthly series use the last day of shorter months, and
        // 23:15 is later than the noon each day is asked with, so repeats must match the calendar
        // day, not the instant.
        auto task = repeatingTask(type, 2, day(2016, 1, 31, 23, 15));
        QList<QDateTime> expected;
        for (int n = 1; n <= 1500; ++n) {
            const QDateTime x = Repeat::occurrence(type, n, task->dueDate(), 2);
            if (x >= day(2027, 1, 1, 0, 0))
                break;
            if (x >= day(2026, 1, 1, 0, 0))
                expected << x;
        }
        QList<QDateTime> found;
        for (QDateTime d = day(2026, 1, 1, 12, 0); d < day(2027, 1, 1, 0, 0); d = Dates::addingDays(d, 1))
            if (const QDateTime x = task->repeats(d); x.isValid())
                found << x;
        EXPECT_EQ(found, expected) << int(type);
        EXPECT_FALSE(found.isEmpty());
    }
}

TEST(RepeatRules, TimeBlockOnADay)
{
    auto task = repeatingTask(RepeatType::daily, 1, day(2025, 3, 5, 14, 0));
    task->setHasDueTime(true);
    task->setBlockMinutes(90);
    // Any instant of the day finds the block, here 8:00 for one at 14:00. Unlike repeats,
    // timeBlock also answers for the due day itself. The length is in seconds: 90 minutes are
    // 5400.
    const auto own = task->timeBlock(day(2025, 3, 5, 8, 0));
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, (DateInterval{day(2025, 3, 5, 14, 0), 5400}));
    const auto later = task->timeBlock(day(2025, 3, 9, 1, 0));
    ASSERT_TRUE(later);
    EXPECT_EQ(*later, (DateInterval{day(2025, 3, 9, 14, 0), 5400}));
    EXPECT_FALSE(task->timeBlock(day(2025, 3, 4, 12, 0)));

    task->setRepeatType(RepeatType::none);
    EXPECT_FALSE(task->timeBlock(day(2025, 3, 9, 1, 0)));
}
