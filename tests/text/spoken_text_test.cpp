/*
 * Pins the Korean sentences spoken for reminders and confirmations, and the phrases for time,
 * duration and day that recur in them. Each moment is passed in, so nothing depends on the clock:
 * a reminder counts and names the day from its alert, a confirmation from the given now. The
 * phrase tests come first and fix the limits that the sentence tables then use.
 */
#include "core/store/dates.h"
#include "core/text/spoken_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Days of December 2025 (the 16th is a Tuesday), in Seoul.
QDateTime dec(int day, int hour = 0, int minute = 0, int second = 0)
{
    // With the defaults, dec(17) is midnight, which is how the tables below give a day without a
    // time.
    return Dates::make(2025, 12, day, hour, minute, second);
}

// The word changes at 6, 12 and 18 o'clock, and both sides of the first three changes are in the
// table. Hours are said on a twelve-hour dial, so 0 becomes 12 and 19 becomes 7, and minutes are
// left out at zero.
TEST(SpokenText, TimeNamesThePartOfTheDay)
{
    const struct
    {
        int hour, minute;
        QString text;
    } cases[] = {
        {0, 0, u"새벽 12시"_s},
        {0, 5, u"새벽 12시 5분"_s},
        {5, 59, u"새벽 5시 59분"_s},
        {6, 0, u"오전 6시"_s},
        {11, 59, u"오전 11시 59분"_s},
        {12, 0, u"오후 12시"_s},
        {17, 59, u"오후 5시 59분"_s},
        {18, 0, u"저녁 6시"_s},
        {19, 15, u"저녁 7시 15분"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpokenText::time(dec(16, c.hour, c.minute)), c.text) << c.hour << ":" << c.minute;
}

// Days are used only when nothing is left over: 2880 minutes are two days, but 2881 are 48 hours
// and 1 minute, and 1500 are 25 hours.
TEST(SpokenText, DurationUsesDaysOnlyForWholeDays)
{
    const struct
    {
        int minutes;
        QString text;
    } cases[] = {
        {59, u"59분"_s},
        {60, u"1시간"_s},
        {61, u"1시간 1분"_s},
        {1439, u"23시간 59분"_s},
        {1440, u"하루"_s},
        {2880, u"2일"_s},
        {2881, u"48시간 1분"_s},
        {1500, u"25시간"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpokenText::duration(c.minutes), c.text) << c.minutes;
}

TEST(SpokenText, DayIsRelativeOnlyForTheNextTwoDays)
{
    // Late evening, so that midnight of the 17th is three hours off and still "tomorrow": dates
    // are compared, not spans of 24 hours.
    const QDateTime now = dec(16, 21, 0);
    EXPECT_EQ(SpokenText::day(dec(16, 23, 59), now), u"오늘"_s);
    EXPECT_EQ(SpokenText::day(dec(17, 0, 0), now), u"내일"_s);
    EXPECT_EQ(SpokenText::day(dec(18, 9, 0), now), u"모레"_s);
    EXPECT_EQ(SpokenText::day(dec(19, 9, 0), now), u"12월 19일 금요일"_s);
    // A past day gets its full date, even when it was yesterday.
    EXPECT_EQ(SpokenText::day(dec(15, 9, 0), now), u"12월 15일 월요일"_s);
}

TEST(SpokenText, ReminderSentences)
{
    const struct
    {
        const char *name;
        QString title;
        QDateTime due;
        // Without it the midnight in due is not read out, and the sentence takes its other form,
        // naming the day alone.
        bool hasTime;
        // The lead time is due minus alert, rounded to minutes: 30 seconds become 1 minute, 29
        // become 0. At zero or below, the opening "… 뒤," is dropped.
        QDateTime alert;
        QString text;
    } cases[] = {
        {"an hour ahead", u"회의"_s, dec(16, 19, 15), true, dec(16, 18, 15),
            u"1시간 뒤, 오늘 저녁 7시 15분에 회의 일정이 있습니다."_s},
        {"at the due time", u"회의"_s, dec(16, 15, 0), true, dec(16, 15, 0),
            u"오늘 오후 3시에 회의 일정이 있습니다."_s},
        {"30 seconds round up", u"회의"_s, dec(16, 15, 0, 30), true, dec(16, 15, 0),
            u"1분 뒤, 오늘 오후 3시에 회의 일정이 있습니다."_s},
        {"29 seconds round down", u"회의"_s, dec(16, 15, 0, 29), true, dec(16, 15, 0),
            u"오늘 오후 3시에 회의 일정이 있습니다."_s},
        {"alert after the due time", u"회의"_s, dec(16, 15, 0), true, dec(16, 15, 30),
            u"오늘 오후 3시에 회의 일정이 있습니다."_s},
        {"date only", u"엄마 생신"_s, dec(17), false, dec(16, 21, 0), u"내일 할 일 알림입니다. 엄마 생신."_s},
        {"no due date, no title", QString(), QDateTime(), false, dec(16, 21, 0),
            u"할 일 알림입니다. 제목 없는 할 일."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpokenText::reminder(c.title, c.due, c.hasTime, c.alert), c.text);
    }
}

TEST(SpokenText, ConfirmationSentences)
{
    const QDateTime now = dec(16, 9, 0);
    const struct
    {
        const char *name;
        QString title;
        QDateTime due;
        bool hasTime;
        // Empty means no reminder was asked for and adds no sentence; 0 is a reminder at the
        // moment itself.
        std::optional<int> remindMinutes;
        // Replaces the reminder sentence, but only if there is a reminder. In the row for 9:05,
        // ten minutes ahead is 8:55, before now at 9:00.
        bool alertInPast;
        QString text;
    } cases[] = {
        {"timed, ten minutes ahead", u"회의"_s, dec(16, 19, 0), true, 10, false,
            u"네, 오늘 저녁 7시 회의 등록했습니다. 10분 전에 알려 드릴게요."_s},
        {"a day ahead", u"회의"_s, dec(17, 9, 30), true, 1440, false,
            u"네, 내일 오전 9시 30분 회의 등록했습니다. 하루 전에 알려 드릴게요."_s},
        {"at the moment itself", u"회의"_s, dec(16, 19, 0), true, 0, false,
            u"네, 오늘 저녁 7시 회의 등록했습니다. 그 시각에 알려 드릴게요."_s},
        {"the alert has passed", u"회의"_s, dec(16, 9, 5), true, 10, true,
            u"네, 오늘 오전 9시 5분 회의 등록했습니다. 알림 시각은 이미 지났습니다."_s},
        {"passed without a reminder says nothing more", u"회의"_s, dec(16, 9, 5), true, std::nullopt, true,
            u"네, 오늘 오전 9시 5분 회의 등록했습니다."_s},
        {"a day without a time", u"장보기"_s, dec(18), false, std::nullopt, false,
            u"네, 모레 장보기 등록했습니다."_s},
        {"no due date, empty title kept", QString(), QDateTime(), false, std::nullopt, false,
            u"네,  등록했습니다."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            SpokenText::confirmation(c.title, c.due, c.hasTime, c.remindMinutes, c.alertInPast, now), c.text);
    }
}

} // namespace
