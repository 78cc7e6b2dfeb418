/*
 * Checks how a QuickAddResult turns its separate fields into a due date and an alert date, given
 * the current moment, and that two results differ when one field does.
 */
#include "core/tasks/quick_add_result.h"
#include "quick_add_test_support.h"

#include <gtest/gtest.h>

TEST(QuickAddResult, DerivesDueAndAlertDates)
{
    const QDateTime now = fridayMorning();
    const QDateTime tomorrow = day(2026, 10, 17);

    QuickAddResult timeOnly;
    timeOnly.hour = 15;
    EXPECT_EQ(timeOnly.dueDate(now), Dates::make(2026, 10, 16, 15, 0));
    EXPECT_TRUE(timeOnly.hasTime());

    QuickAddResult dayOnly;
    dayOnly.day = day(2026, 10, 20);
    EXPECT_EQ(dayOnly.dueDate(now), day(2026, 10, 20));
    EXPECT_FALSE(dayOnly.hasTime());
    dayOnly.remindMinutes = 1440;
    // Without a time the alert counts back from 09:00 on the due day, so 1440 minutes before 20
    // October lands on the 19th at 09:00.
    EXPECT_EQ(dayOnly.alertDate(now), Dates::make(2026, 10, 19, 9, 0));

    QuickAddResult timed;
    timed.day = tomorrow;
    timed.hour = 15;
    timed.remindMinutes = 60;
    EXPECT_EQ(timed.alertDate(now), Dates::make(2026, 10, 17, 14, 0));
    timed.remindMinutes = 0;
    EXPECT_EQ(timed.alertDate(now), timed.dueDate(now));

    QuickAddResult nothing;
    nothing.remindMinutes = 30;
    EXPECT_FALSE(nothing.dueDate(now).isValid());
    EXPECT_FALSE(nothing.alertDate(now).isValid());

    // The longest lead time still gives a real instant.
    timed.remindMinutes = std::numeric_limits<int>::max();
    // The maximum is 2147483647 minutes, roughly 4083 years, so the alert falls before year 1 and
    // the same lead time in seconds no longer fits 32 bits.
    EXPECT_TRUE(timed.alertDate(now).isValid());
    EXPECT_LT(timed.alertDate(now), timed.dueDate(now));
}

TEST(QuickAddResult, ComparesEveryField)
{
    QuickAddResult a;
    a.title = QStringLiteral("회의");
    QuickAddResult b = a;
    EXPECT_EQ(a, b);
    b.repeatInterval = 2;
    EXPECT_NE(a, b);
    b = a;
    b.minute = 5;
    EXPECT_NE(a, b);
}
