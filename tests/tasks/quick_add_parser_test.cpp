/*
 * Feeds Korean one-line task entries to QuickAddParser and checks what comes back: title, day,
 * time, project, priority, repeat and reminder. The large table goes through the parse() helper,
 * which pins the moment of reading to Friday 2026-10-16 10:00 and the project list to one name,
 * and compares whole results built by Expect. Tests that need another moment, time zone or project
 * list call QuickAddParser::parse directly and pass their own. Words the parser reads leave the
 * title and words it does not read stay there, so the title checks also show how much of a line
 * was taken.
 */
#include "core/tasks/quick_add_parser.h"
#include "quick_add_test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds the expected result field by field; unnamed fields keep their start values.
struct Expect
{
    // Each setter returns the same object by reference, so a chain works on one temporary. Ending
    // it in .r copies the result out before the temporary goes; a kept reference would dangle.
    QuickAddResult r;
    Expect &title(const char16_t *text)
    {
        r.title = QString::fromUtf16(text);
        return *this;
    }
    Expect &on(const QDateTime &date)
    {
        r.day = date;
        return *this;
    }
    Expect &at(int hour, int minute = 0)
    {
        r.hour = hour;
        r.minute = minute;
        return *this;
    }
    Expect &project(const char16_t *name)
    {
        r.projectName = QString::fromUtf16(name);
        return *this;
    }
    Expect &priority(TaskPriority priority)
    {
        r.priority = priority;
        return *this;
    }
    Expect &repeat(RepeatType type, int interval = 1)
    {
        r.repeatType = type;
        r.repeatInterval = interval;
        return *this;
    }
    Expect &remind(int minutes)
    {
        r.remindMinutes = minutes;
        return *this;
    }
    // Due `minutes` from the moment of reading.
    Expect &in(int minutes)
    {
        // Sets spanDue alone, so a span row must also chain the day and clock time it lands on:
        // 15시간 후 needs on(oct17).at(1).in(900).
        r.spanDue = fridayMorning().addSecs(60 * minutes);
        return *this;
    }
};

struct Case
{
    const char16_t *line;
    QuickAddResult expected;
};

QuickAddResult parse(const QString &line)
{
    // The single project makes #개인 match by prefix and come back as 개인금융부, while #없는프로젝트 matches
    // nothing and stays in the title.
    return QuickAddParser::parse(line, fridayMorning(), {u"개인금융부"_s});
}

} // namespace

// Worked lines and the day and time rules, all read on Friday 2026-10-16 10:00.
TEST(QuickAddParser, ReadsLines)
{
    const QDateTime today = day(2026, 10, 16);
    const QDateTime oct17 = day(2026, 10, 17);
    // Several rows lean on the calendar around the fixed Friday. October 2026 has Fridays on 2, 9,
    // 16, 23 and 30, so the fifth and the last Friday are both the 30th, and its first Tuesday,
    // the 6th, is past, so 첫째 주 화요일 gives 3 November. Moving the fixed date means reworking these
    // rows. The row with 35791394시간 59분 sits just past a 32-bit limit: the hours make 2147483640
    // minutes, which still fit, and the 59 minutes bring the sum to 2147483699, above 2147483647.
    const Case cases[] = {
        // Whole lines.
        {u"내일 14시 출시 일정 회의 #개인금융부 !p1",
            Expect()
                .title(u"출시 일정 회의")
                .on(oct17)
                .at(14)
                .project(u"개인금융부")
                .priority(TaskPriority::high)
                .r},
        {u"보고서 제출 금요일 오후 3시반", Expect().title(u"보고서 제출").on(day(2026, 10, 23)).at(15, 30).r},
        {u"다다음주 수요일 3시 회의", Expect().title(u"회의").on(day(2026, 10, 28)).at(15).r},
        {u"다음 다음주 화요일 치과", Expect().title(u"치과").on(day(2026, 10, 27)).r},
        {u"보고서 다다음주까지", Expect().title(u"보고서").on(day(2026, 10, 30)).r},
        {u"치과 10/20 9:30", Expect().title(u"치과").on(day(2026, 10, 20)).at(9, 30).r},
        {u"물 마시기 매일 오늘",
            Expect().title(u"물 마시기").on(day(2026, 10, 16)).repeat(RepeatType::daily).r},
        {u"3시 커피 #없는프로젝트", Expect().title(u"커피 #없는프로젝트").at(15).r},
        {u"1월 5일 신년 계획", Expect().title(u"신년 계획").on(day(2027, 1, 5)).r},
        {u"내일 오후 3시에 회의 있어. 1시간 전에 알려줘.",
            Expect().title(u"회의").on(oct17).at(15).remind(60).r},
        {u"금요일에 치과 예약 10시 30분 전에 알려 줘",
            Expect().title(u"치과 예약").on(day(2026, 10, 23)).at(10).remind(30).r},
        {u"10월 20일에 엄마 생신 하루 전에 알려줘",
            Expect().title(u"엄마 생신").on(day(2026, 10, 20)).remind(1440).r},
        {u"모레 2시 팀 미팅 잡아줘 한 시간 전 알림",
            Expect().title(u"팀 미팅").on(day(2026, 10, 18)).at(14).remind(60).r},
        {u"오늘 5시에 운동 알려줘", Expect().title(u"운동").on(day(2026, 10, 16)).at(17).remind(0).r},
        {u"알림 설정 점검 회의 전에 자료 준비", Expect().title(u"알림 설정 점검 회의 전에 자료 준비").r},
        {u"오늘 저녁 7시 15분회의 한시간전 알려줘",
            Expect().title(u"회의").on(day(2026, 10, 16)).at(19, 15).remind(60).r},
        {u"내일 아침 8시반에 운동", Expect().title(u"운동").on(oct17).at(8, 30).r},
        {u"오후3시 회의 준비", Expect().title(u"회의 준비").at(15).r},
        {u"밤 10시 30분 독서 10분 전 알림", Expect().title(u"독서").at(22, 30).remind(10).r},
        {u"저녁7시회의", Expect().title(u"회의").at(19).r},
        {u"아침 운동", Expect().title(u"아침 운동").r},
        {u"다음 주 수요일 치과 예약 오후 2시 반 30분 전에 알려줘",
            Expect().title(u"치과 예약").on(day(2026, 10, 21)).at(14, 30).remind(30).r},
        {u"내일 3시 치과 예약 추가", Expect().title(u"치과 예약").on(oct17).at(15).r},
        {u"매월 첫째 주 화요일 팀회의",
            Expect().title(u"팀회의").on(day(2026, 11, 3)).repeat(RepeatType::monthlyWeekday).r},
        {u"매월 마지막주 금요일 오후 4시 월말 정산",
            Expect()
                .title(u"월말 정산")
                .on(day(2026, 10, 30))
                .at(16)
                .repeat(RepeatType::monthlyLastWeekday)
                .r},
        {u"2주마다 월요일 운동",
            Expect().title(u"운동").on(day(2026, 10, 19)).repeat(RepeatType::weekly, 2).r},
        {u"격주 금요일 청소", Expect().title(u"청소").on(day(2026, 10, 23)).repeat(RepeatType::weekly, 2).r},
        {u"3주에 한 번 화분 물주기", Expect().title(u"화분 물주기").repeat(RepeatType::weekly, 3).r},
        {u"마지막 주 금요일 회식", Expect().title(u"회식").on(day(2026, 10, 30)).r},
        {u"매월 다섯째 주 금요일 정산",
            Expect().title(u"정산").on(day(2026, 10, 30)).repeat(RepeatType::monthlyLastWeekday, 4).r},

        // Days: today's weekday means next week; a week word moves the weekday into that week.
        {u"금요일", Expect().on(day(2026, 10, 23)).r},
        {u"금 회의", Expect().title(u"금 회의").r},
        {u"월요일", Expect().on(day(2026, 10, 19)).r},
        {u"다음주 수요일", Expect().on(day(2026, 10, 21)).r},
        {u"다다음주 수요일", Expect().on(day(2026, 10, 28)).r},
        {u"다다음주", Expect().on(day(2026, 10, 30)).r},
        {u"다음주", Expect().on(day(2026, 10, 23)).r},
        {u"수요일 다음주", Expect().on(day(2026, 10, 21)).r},
        {u"첫째 주 화요일", Expect().on(day(2026, 11, 3)).r},
        {u"마지막주 금요일", Expect().on(day(2026, 10, 30)).r},
        {u"다섯째 주 금요일", Expect().on(day(2026, 10, 30)).r},
        {u"10/20", Expect().on(day(2026, 10, 20)).r},
        {u"1월 5일", Expect().on(day(2027, 1, 5)).r},
        {u"10월20일", Expect().on(day(2026, 10, 20)).r},
        {u"13/1", Expect().title(u"13/1").r},
        {u"10월", Expect().title(u"10월").r},
        // A day past the month's end carries over; that March is past, so next year's.
        {u"2월 30일 정산", Expect().title(u"정산").on(day(2027, 3, 2)).r},

        // Times: a bare 1-6 o'clock is the afternoon; a colon time is taken as written.
        {u"3시", Expect().at(15).r},
        {u"7시", Expect().at(7).r},
        {u"12시", Expect().at(12).r},
        {u"0시", Expect().at(0).r},
        {u"3:00", Expect().at(3).r},
        {u"오전 12시", Expect().at(0).r},
        {u"오후 12시", Expect().at(12).r},
        {u"밤 10시 30분", Expect().at(22, 30).r},
        {u"저녁7시", Expect().at(19).r},
        {u"오후3시", Expect().at(15).r},
        {u"2시 반", Expect().at(14, 30).r},
        {u"10시 30분 전에", Expect().at(10).remind(30).r},
        {u"10시 30분 전에는", Expect().title(u"전에는").at(10, 30).r},
        {u"10시 75분", Expect().title(u"75분").at(10).r},
        {u"아침 8시반에", Expect().at(8, 30).r},

        // Priorities, tags and command words.
        {u"보고 !!", Expect().title(u"보고").priority(TaskPriority::medium).r},
        {u"보고 !P2", Expect().title(u"보고").priority(TaskPriority::medium).r},
        {u"보고 !!!", Expect().title(u"보고").priority(TaskPriority::high).r},
        {u"보고 !3", Expect().title(u"보고").priority(TaskPriority::low).r},
        {u"예산 #개인", Expect().title(u"예산").project(u"개인금융부").r},
        {u"예산 #", Expect().title(u"예산 #").r},
        {u"추가", Expect().r},
        {u"추가 자료 준비", Expect().title(u"추가 자료 준비").r},
        {u"", Expect().r},
        {u"   \t ", Expect().r},

        // Reminder requests without a lead time remind at the due time.
        {u"운동 알려줘", Expect().title(u"운동").remind(0).r},
        {u"회의 줘", Expect().title(u"회의").remind(0).r},
        {u"발표 전날에 알려줘", Expect().title(u"발표").remind(1440).r},
        {u"발표 정각에 알려줘", Expect().title(u"발표").remind(0).r},

        // A span from now sets the due day and time.
        {u"30분 후 빨래 꺼내기 알려줘",
            Expect().title(u"빨래 꺼내기").on(today).at(10, 30).remind(0).in(30).r},
        {u"30분 뒤에 회의", Expect().title(u"회의").on(today).at(10, 30).in(30).r},
        {u"회의 30분후", Expect().title(u"회의").on(today).at(10, 30).in(30).r},
        {u"30분뒤에 회의", Expect().title(u"회의").on(today).at(10, 30).in(30).r},
        {u"한 시간 후 회의", Expect().title(u"회의").on(today).at(11).in(60).r},
        {u"한시간 뒤에 회의", Expect().title(u"회의").on(today).at(11).in(60).r},
        {u"십오분 후 전화", Expect().title(u"전화").on(today).at(10, 15).in(15).r},
        {u"십오 분 뒤 전화", Expect().title(u"전화").on(today).at(10, 15).in(15).r},
        {u"1시간 30분 후 출발", Expect().title(u"출발").on(today).at(11, 30).in(90).r},
        {u"한 시간 반 뒤에 출발", Expect().title(u"출발").on(today).at(11, 30).in(90).r},
        {u"15시간 후 공항", Expect().title(u"공항").on(oct17).at(1).in(900).r},
        {u"2시간 후에 약 먹기 10분 전에 알려줘",
            Expect().title(u"약 먹기").on(today).at(12).remind(10).in(120).r},
        {u"3시간 뒤 #개인 정산 !!",
            Expect()
                .title(u"정산")
                .on(today)
                .at(13)
                .project(u"개인금융부")
                .priority(TaskPriority::medium)
                .in(180)
                .r},

        // A lead time stays a lead time, and words that only look like a span stay words.
        {u"회의 30분 전에 알려줘", Expect().title(u"회의").remind(30).r},
        {u"회의 30분전 알림", Expect().title(u"회의").remind(30).r},
        {u"0분 후 회의", Expect().title(u"0분 후 회의").r},
        {u"뒤 베란다 청소", Expect().title(u"뒤 베란다 청소").r},
        {u"3일 후 보고", Expect().title(u"3일 후 보고").r},
        // No part of a span too long to hold is read; a part of none is read with the rest.
        {u"회의 35791394시간 59분 후", Expect().title(u"회의 35791394시간 59분 후").r},
        {u"회의 99999999999999999999분 후", Expect().title(u"회의 99999999999999999999분 후").r},
        {u"회의 0시간 5분 후", Expect().title(u"회의").on(today).at(10, 5).in(5).r},
        {u"회의 0시간 0분 후", Expect().title(u"회의 0시간 0분 후").r},
        {u"오후 3시 후기 작성", Expect().title(u"후기 작성").at(15).r},

        // A day or a time of day named wins over a span, which stays in the title; without them
        // the span gives both.
        {u"금요일 15:45 회의 10분 후 5 분 전 두 시간 전 알려줘",
            Expect().title(u"회의 10분 후").on(day(2026, 10, 23)).at(15, 45).remind(120).r},
        {u"금요일 15:45 회의 10분 후 두 시간 전 알려줘",
            Expect().title(u"회의 10분 후").on(day(2026, 10, 23)).at(15, 45).remind(120).r},
        {u"내일 회의 30분 후", Expect().title(u"회의 30분 후").on(day(2026, 10, 17)).r},
        {u"10월 23일 회의 30분 뒤에", Expect().title(u"회의 30분 뒤에").on(day(2026, 10, 23)).r},
        {u"오후 3시 회의 1시간 후", Expect().title(u"회의 1시간 후").at(15).r},
        {u"30분 후 회의 모레", Expect().title(u"30분 후 회의").on(day(2026, 10, 18)).r},
        {u"첫째 주 화요일 한 시간 반 뒤에 출발",
            Expect().title(u"한 시간 반 뒤에 출발").on(day(2026, 11, 3)).r},
        {u"15:45 회의 35791394시간 59분 후", Expect().title(u"회의 35791394시간 59분 후").at(15, 45).r},
        {u"회의 10분 후 두 시간 전 알려줘",
            Expect().title(u"회의").on(today).at(10, 10).in(10).remind(120).r},
        {u"매일 회의 10분 후",
            Expect().title(u"회의").on(today).at(10, 10).in(10).repeat(RepeatType::daily).r},
    };
    for (const Case &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        SCOPED_TRACE(line.toStdString());
        // Compares the whole result, so a field that a row leaves out of its chain is checked as
        // well: 10월 must not set a day. EXPECT rather than ASSERT lets the remaining rows run
        // after a mismatch.
        EXPECT_EQ(parse(line), c.expected);
    }
}

// Checks that a span is added to the moment itself and not to the wall clock, which matters when
// clocks go back. Each row carries its own zone and moment, and the due date, the alert and the
// displayed day, hour and minute are checked separately.
TEST(QuickAddParser, CountsSpansFromTheMomentOfReading)
{
    // Names moments in UTC because a local time is ambiguous on these nights: in Berlin 02:40 is
    // 00:40 UTC on the first pass, still at UTC+2, and 01:40 UTC on the second, at UTC+1.
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
    };
    const struct
    {
        const char *name;
        const char *zone;
        QDateTime now;
        const char16_t *line;
        // The sum is rounded up to a whole minute: 10:00:20 plus 30 minutes is 10:30:20 and
        // becomes 10:31, and 23:45:59 plus 90 minutes is 01:15:59 the next day and becomes 01:16.
        // Even one millisecond past the minute counts.
        QDateTime due;
        // An invalid QDateTime stands for a line with no reminder request. A lead time counts back
        // from the due moment: 00:20 less 10 minutes is 00:10.
        QDateTime alert;
    } cases[] = {
        {"across midnight", "Asia/Seoul", Dates::make(2026, 10, 16, 23, 50), u"30분 후 빨래 꺼내기 알려줘",
            Dates::make(2026, 10, 17, 0, 20), Dates::make(2026, 10, 17, 0, 20)},
        {"a lead time counts back", "Asia/Seoul", Dates::make(2026, 10, 16, 23, 50),
            u"30분 후 빨래 꺼내기 10분 전에 알려줘", Dates::make(2026, 10, 17, 0, 20),
            Dates::make(2026, 10, 17, 0, 10)},
        {"seconds round up", "Asia/Seoul", Dates::make(2026, 10, 16, 10, 0, 20),
            u"30분 후 빨래 꺼내기 알려줘", Dates::make(2026, 10, 16, 10, 31),
            Dates::make(2026, 10, 16, 10, 31)},
        {"a millisecond rounds up", "Asia/Seoul", Dates::make(2026, 10, 16, 10, 0).addMSecs(1),
            u"1분 뒤 빨래 꺼내기", Dates::make(2026, 10, 16, 10, 2), QDateTime()},
        {"into the next year", "Asia/Seoul", Dates::make(2026, 12, 31, 23, 45, 59),
            u"1시간 30분 후 빨래 꺼내기", Dates::make(2027, 1, 1, 1, 16), QDateTime()},
        // The night summer time ends, 02:00 to 03:00 comes twice in Berlin, 01:00 to 02:00 in New
        // York.
        {"the second 02:40, CET", "Europe/Berlin", utc(10, 25, 1, 40), u"10분 후 빨래 꺼내기 알려줘",
            utc(10, 25, 1, 50), utc(10, 25, 1, 50)},
        {"the first 02:40, CEST", "Europe/Berlin", utc(10, 25, 0, 40), u"10분 후 빨래 꺼내기 알려줘",
            utc(10, 25, 0, 50), utc(10, 25, 0, 50)},
        {"from the first pass into the second", "Europe/Berlin", utc(10, 25, 0, 55),
            u"10분 후 빨래 꺼내기 알려줘", utc(10, 25, 1, 5), utc(10, 25, 1, 5)},
        {"the second 01:10, EST", "America/New_York", utc(11, 1, 6, 10), u"30분 후 빨래 꺼내기 알려줘",
            utc(11, 1, 6, 40), utc(11, 1, 6, 40)},
    };
    const QByteArray saved = qgetenv("TZ");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the parse and the checks, since the expected wall clock is the one in
        // this row's zone.
        qputenv("TZ", c.zone);
        const QuickAddResult r = QuickAddParser::parse(QString::fromUtf16(c.line), c.now, {});
        EXPECT_EQ(r.title, u"빨래 꺼내기"_s);
        EXPECT_EQ(r.dueDate(c.now), c.due);
        EXPECT_EQ(r.alertDate(c.now), c.alert);
        // The wall clock shown is the due moment's.
        const Dates::Components wall = Dates::components(c.due);
        // In the row that crosses from the first pass into the second, reading starts at 02:55 and
        // the due moment, 01:05 UTC, shows as 02:05. Day, hour and minute fit two moments that
        // night, so the due date cannot be rebuilt from them; the dueDate() check above covers the
        // moment itself.
        EXPECT_EQ(r.day, Dates::startOfDay(c.due));
        EXPECT_EQ(r.hour, wall.hour);
        EXPECT_EQ(r.minute, wall.minute);
    }
    // The loop uses EXPECT checks, which do not return from the test, so a failed row still
    // reaches this line and later tests do not run in New York time.
    qputenv("TZ", saved);
}

// 29 February means the next one that exists, counted from the day of reading. From 1 March 2097
// the answer skips 2100, which is no leap year, and is 2104. The comparison is by day and not by
// moment: at 23:00 on 29 February 2028 that same day is still the answer.
TEST(QuickAddParser, ReadsTheTwentyNinthOfFebruaryAsTheNextOne)
{
    const struct
    {
        QDateTime now;
        QDateTime day;
    } cases[] = {
        {Dates::make(2027, 6, 1, 9, 0), day(2028, 2, 29)}, // a common year: never 1 March
        {Dates::make(2027, 1, 10, 9, 0), day(2028, 2, 29)},
        {Dates::make(2028, 2, 10, 9, 0), day(2028, 2, 29)},
        {Dates::make(2028, 2, 29, 23, 0), day(2028, 2, 29)}, // today stays today
        {Dates::make(2028, 3, 1, 9, 0), day(2032, 2, 29)},
        {Dates::make(2097, 3, 1, 9, 0), day(2104, 2, 29)}, // 2100 has no 29 February
    };
    // Every spelling runs against every date, 4 by 6 pairs, because the slash, dot and 월/일 forms
    // must agree on the year. The last form has no space and carries the particle 에, which must
    // not be left in the title.
    for (const char16_t *line : {u"2/29 병원", u"2.29 병원", u"2월 29일 병원", u"2월29일에 병원"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(QString::fromUtf16(line).toStdString() + " on "
                + c.now.toLocalTime().toString(Qt::ISODate).toStdString());
            const QuickAddResult r = QuickAddParser::parse(QString::fromUtf16(line), c.now, {});
            EXPECT_EQ(r.day, c.day);
            EXPECT_EQ(r.title, u"병원"_s);
        }
    }
    // Other days past a month's end still carry into the next month.
    EXPECT_EQ(QuickAddParser::parse(u"2/30 병원"_s, Dates::make(2027, 1, 10), {}).day, day(2027, 3, 2));
}

TEST(QuickAddParser, MatchesProjectsExactlyBeforeByPrefix)
{
    // 개인 금융부 stands before 개인 and also starts with it, so taking the first prefix match would give
    // the wrong project for #개인. Exact matches have to be tried over the whole list first.
    const QStringList projects{u"개인 금융부"_s, u"개인"_s, u"Work Stuff"_s};
    EXPECT_EQ(QuickAddParser::parse(u"#개인 정리"_s, fridayMorning(), projects).projectName, u"개인"_s);
    // Spaces are ignored in the comparison, and the result carries the name as listed, not the tag
    // as typed. The next check shows the same for letter case.
    EXPECT_EQ(QuickAddParser::parse(u"#개인금융부 정리"_s, fridayMorning(), projects).projectName,
        u"개인 금융부"_s);
    EXPECT_EQ(
        QuickAddParser::parse(u"#workstuff 정리"_s, fridayMorning(), projects).projectName, u"Work Stuff"_s);
    EXPECT_EQ(QuickAddParser::parse(u"#개인 정리"_s, fridayMorning(), {}).title, u"#개인 정리"_s);
}

TEST(QuickAddParser, AlertOfParsedLines)
{
    const QDateTime now = fridayMorning();
    // A day without a time counts its lead time back from 09:00: 20 October 09:00 less 1440
    // minutes is 19 October 09:00. The second line has a time, so 60 minutes come off 15:00.
    EXPECT_EQ(
        parse(u"10월 20일에 엄마 생신 하루 전에 알려줘"_s).alertDate(now), Dates::make(2026, 10, 19, 9, 0));
    EXPECT_EQ(parse(u"내일 오후 3시에 회의 있어. 1시간 전에 알려줘."_s).alertDate(now),
        Dates::make(2026, 10, 17, 14, 0));
}

TEST(QuickAddParser, ReadsComposedAndDecomposedHangulAlike)
{
    const QString decomposed = u"내일 3시 회의"_s.normalized(QString::NormalizationForm_D);
    // Form D splits each Hangul syllable into its letters. This guard stops the test if both
    // strings turn out equal, because the comparison below would then pass without testing
    // anything.
    ASSERT_NE(decomposed, u"내일 3시 회의"_s);
    EXPECT_EQ(parse(decomposed), parse(u"내일 3시 회의"_s));
}

TEST(QuickAddParser, AnyLineGivesAResult)
{
    // Lead times too long for the minute count are no lead times, never a wrong date.
    const QuickAddResult overflow = parse(u"내일 점검 99999999999999999999분 전 알려줘"_s);
    EXPECT_EQ(overflow.title, u"점검 99999999999999999999분 전"_s);
    // 알려줘 without a usable lead time asks for a reminder at the due time, hence 0. The next line
    // has no 알려줘, so its reminder stays unset as nullopt, which is a different state from 0.
    EXPECT_EQ(overflow.remindMinutes, 0);
    const QuickAddResult hours = parse(u"점검 3000000000시간 전"_s);
    EXPECT_EQ(hours.remindMinutes, std::nullopt);
    EXPECT_EQ(hours.title, u"점검 3000000000시간 전"_s);

    const QString longLine = QString(u"회의 "_s).repeated(2500);
    EXPECT_EQ(parse(longLine).title, longLine.trimmed());

    // The emoji and 가 are two characters, too short to lose the 가 before 있어.
    const QuickAddResult mixed = parse(u"Review 내일 3시 العربية !p9 😀가 있어"_s);
    EXPECT_EQ(mixed.title, u"Review العربية !p9 😀가"_s);
    EXPECT_EQ(mixed.hour, 15);
}

// A command counts when it closes the line, after trailing marks such as ! or . are passed over;
// 추가 at the front of 추가 자료 준비 does not. 저장 해줘 and 알려 줘 show that a command may be split by a
// space. 해줘 on its own gives false, as does a line of nothing but marks.
TEST(QuickAddParser, EndsWithCommand)
{
    const struct
    {
        const char16_t *line;
        bool ends;
    } cases[] = {
        {u"오늘 저녁 7시 회의 10분전에 알려줘!", true},
        {u"내일 3시 치과 예약 추가.", true},
        {u"모레 장보기 저장 해줘", true},
        {u"회의 알려 줘", true},
        {u"추가 자료 준비", false},
        {u"내일 3시 회의", false},
        {u"해줘", false},
        {u"", false},
        {u" ?! 。", false},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(QuickAddParser::endsWithCommand(line), c.ends);
    }
}
