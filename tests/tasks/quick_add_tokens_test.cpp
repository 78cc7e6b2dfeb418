/*
 * Checks the word-level steps of quick add one by one, each with a table of Korean inputs and
 * expected results. Text is tokenized and glued words are split first; the other helpers then read
 * a single token or a phrase that begins at a given index. Phrase readers return the value
 * together with the number of tokens it took, so the tables pin both. An input that is not such a
 * phrase gives nullopt, and most tables end with near misses of that kind.
 */
#include "core/tasks/quick_add_tokens.h"
#include "quick_add_test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace QuickAddTokens;

namespace {

QStringList words(const char16_t *text)
{
    // Skipping empty parts makes an empty expectation an empty list; otherwise u"" would give a
    // list holding one empty string and could not match a line without tokens.
    return QString::fromUtf16(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

TEST(QuickAddTokens, TokenizesAndSplitsGluedWords)
{
    // Splitting depends on the neighbours: "15분회의" is cut into "15분 회의" after "7시", yet stays
    // whole when it stands alone. Week words are also normalised here: "다음 다음주" becomes "다다음주",
    // and "이번 주" disappears because a bare weekday already means this week's.
    const struct
    {
        const char16_t *line;
        const char16_t *tokens; // after splitGlued, space-separated
    } cases[] = {
        {u"오늘 저녁 7시 15분회의 한시간전 알려줘", u"오늘 저녁 7시 15분 회의 한시간전 알려줘"},
        {u"저녁7시회의", u"저녁7시 회의"},
        {u"오후3시 회의 준비", u"오후3시 회의 준비"},
        {u"다음 다음주 화요일 치과", u"다다음주 화요일 치과"},
        {u"다음 주 수요일", u"다음주 수요일"},
        {u"다음 주에 수요일", u"다음주 수요일"},
        {u"다다음 주", u"다다음주"},
        {u"다음다음주에 보고", u"다다음주 보고"},
        {u"이번 주 금요일", u"금요일"},
        {u"이번주에", u""},
        {u"내일 오후 3시에 회의 있어. 1시간 전에 알려줘.", u"내일 오후 3시에 회의 있어 1시간 전에 알려줘"},
        {u"10시30분", u"10시 30분"},
        {u"3시반에 2시간 3시간전 3시부터", u"3시반에 2시간 3시간전 3시부터"},
        {u"7시 10분전에", u"7시 10분전에"},
        {u"15분회의", u"15분회의"},
        {u"!p1 !!! 알려줘! 끝~~", u"!p1 !!! 알려줘 끝"},
        {u" \t\n ., ", u""},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(splitGlued(tokenize(line)), words(c.tokens));
    }
}

TEST(QuickAddTokens, ParsesTimes)
{
    // Hours run from 0 to 23, so "24시" is refused, as are three digits, full-width digits and a
    // token that still carries "오후". "3시반" reads as 3:30.
    const struct
    {
        const char16_t *token;
        std::optional<ClockTime> time;
    } cases[] = {
        {u"9:30", ClockTime{9, 30}},
        {u"14시", ClockTime{14, 0}},
        {u"3시반", ClockTime{3, 30}},
        {u"10시30분", ClockTime{10, 30}},
        {u"0:00", ClockTime{0, 0}},
        {u"23:59", ClockTime{23, 59}},
        {u"12시", ClockTime{12, 0}},
        {u"09시", ClockTime{9, 0}},
        {u"10시75분", ClockTime{10, 75}},
        {u"24시", std::nullopt},
        {u"7:75", std::nullopt},
        {u"오후3시", std::nullopt},
        {u"３시", std::nullopt},
        {u"123시", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.token).toStdString());
        EXPECT_EQ(parseTime(QString::fromUtf16(c.token)), c.time);
    }
}

TEST(QuickAddTokens, StripsParticlesOnlyFromDayAndTimeWords)
{
    // A particle goes only when a day or time word is left over: "내일에" becomes "내일", while "회의에"
    // stays whole because "회의" is neither. A token that is nothing but a particle is kept too, so
    // no token becomes empty.
    const struct
    {
        const char16_t *token;
        const char16_t *stripped;
    } cases[] = {
        {u"내일에", u"내일"},
        {u"다다음주까지", u"다다음주"},
        {u"금요일에는", u"금요일"},
        {u"10월20일에", u"10월20일"},
        {u"3시에", u"3시"},
        {u"오후3시까지", u"오후3시"},
        {u"저녁7시에", u"저녁7시에"},
        {u"에", u"에"},
        {u"오늘에는", u"오늘"},
        {u"모레까지", u"모레"},
        {u"5/3에", u"5/3"},
        {u"9:30에", u"9:30"},
        {u"회의까지", u"회의까지"},
        {u"회의에", u"회의에"},
        {u"10월에", u"10월"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.token).toStdString());
        EXPECT_EQ(stripParticle(QString::fromUtf16(c.token)), QString::fromUtf16(c.stripped));
    }
}

TEST(QuickAddTokens, MakesDatesNotBeforeTheReference)
{
    // The year is the first one that puts the date on or after this day. 1/5 has passed and goes
    // to 2027, while 10/16 itself still counts. 2/30 runs over into March: in 2027 February has 28
    // days, so day 30 is 2 March. 2/29 waits for the leap year 2028. Months outside 1 to 12 and
    // days outside 1 to 31 give an invalid date.
    const QDateTime reference = day(2026, 10, 16);
    const struct
    {
        int month;
        int dayOfMonth;
        QDateTime date;
    } cases[] = {
        {10, 20, day(2026, 10, 20)},
        {10, 16, day(2026, 10, 16)},
        {1, 5, day(2027, 1, 5)},
        {12, 31, day(2026, 12, 31)},
        {2, 30, day(2027, 3, 2)},
        {2, 29, day(2028, 2, 29)},
        {13, 1, {}},
        {2, 0, {}},
        {0, 5, {}},
        {4, 32, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.dayOfMonth));
        EXPECT_EQ(makeDate(c.month, c.dayOfMonth, reference), c.date);
    }
    // In a year where that day lies ahead, 2월 30일 is 2 March of the same year.
    EXPECT_EQ(makeDate(2, 30, day(2026, 1, 10)), day(2026, 3, 2));
}

TEST(QuickAddTokens, ReadsWeekOrdinals)
{
    // The three numbers are the week (-1 for the last), the weekday counted from Sunday as 1, and
    // the tokens used. "첫째 주 화요일" is therefore {1, 3, 3}, and "둘째 월요일", which leaves out "주", is
    // {2, 2, 2}. Without a weekday at the end there is no phrase.
    const struct
    {
        const char16_t *tokens;
        std::optional<WeekOrdinal> phrase;
    } cases[] = {
        {u"첫째 주 화요일", WeekOrdinal{1, 3, 3}},
        {u"마지막주 금요일에", WeekOrdinal{-1, 6, 2}},
        {u"마지막주에 금요일", WeekOrdinal{-1, 6, 2}},
        {u"둘째 월요일", WeekOrdinal{2, 2, 2}},
        {u"다섯째 주의 금요일", WeekOrdinal{5, 6, 3}},
        {u"첫째 주 회의", std::nullopt},
        {u"첫째", std::nullopt},
        {u"첫째 주", std::nullopt},
        {u"주 화요일", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.tokens).toStdString());
        EXPECT_EQ(weekOrdinal(words(c.tokens), 0), c.phrase);
    }
}

TEST(QuickAddTokens, ReadsLeadTimes)
{
    // The numbers are minutes and tokens used: "3일 전" is 3 × 1440 = 4320 minutes from two tokens.
    // The count covers only the lead time itself, so "알려줘" after it is left out. Zero is refused
    // when written as a number, though "정각에" gives 0. Amounts too large for the result give
    // nullopt, such as 1500000000 days.
    const struct
    {
        const char16_t *tokens;
        std::optional<LeadTime> lead;
    } cases[] = {
        {u"1시간 전에 알려줘", LeadTime{60, 2}},
        {u"한 시간 전 알림", LeadTime{60, 3}},
        {u"한시간전 알려줘", LeadTime{60, 1}},
        {u"하루 전에", LeadTime{1440, 2}},
        {u"하루전에", LeadTime{1440, 1}},
        {u"전날", LeadTime{1440, 1}},
        {u"전날에", LeadTime{1440, 1}},
        {u"30분 전에", LeadTime{30, 2}},
        {u"10분전에", LeadTime{10, 1}},
        {u"3일 전", LeadTime{4320, 2}},
        {u"정각에", LeadTime{0, 1}},
        {u"십 분 전", LeadTime{10, 3}},
        {u"일곱 시간 전", LeadTime{420, 3}},
        {u"+5 분 전에는", LeadTime{5, 3}},
        {u"십분 전", std::nullopt},
        {u"십분전", std::nullopt},
        {u"일곱시간전", std::nullopt},
        {u"0분 전", std::nullopt},
        {u"-5 분 전", std::nullopt},
        {u"10분 후", std::nullopt},
        {u"스물 분 전", std::nullopt},
        {u"99999999999999999999분 전", std::nullopt},
        {u"1500000000일전", std::nullopt},
        {u"알림 설정", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.tokens).toStdString());
        EXPECT_EQ(remindOffset(words(c.tokens), 0), c.lead);
    }
}

TEST(QuickAddTokens, ReadsSpansFromNow)
{
    // Two kinds of failure are kept apart here. A plain nullopt means the words are no span, while
    // a span with empty minutes means the phrase was recognised but its length does not fit an
    // int, and the token count is still given. The limit is exact: 35791394 × 60 + 7 = 2147483647
    // fits, and one minute more does not. A zero part is fine as long as the total is above zero,
    // so "0시간 5분 후" is 5.
    const struct
    {
        const char16_t *tokens;
        std::optional<RelativeSpan> span;
    } cases[] = {
        {u"30분 후 빨래", RelativeSpan{30, 2}},
        {u"30분 뒤에", RelativeSpan{30, 2}},
        {u"30분후에 빨래", RelativeSpan{30, 1}},
        {u"30 분 뒤", RelativeSpan{30, 3}},
        {u"한 시간 후", RelativeSpan{60, 3}},
        {u"한시간 뒤에", RelativeSpan{60, 2}},
        {u"십오분 후", RelativeSpan{15, 2}},
        {u"십오 분 뒤", RelativeSpan{15, 3}},
        {u"십 분 후", RelativeSpan{10, 3}},
        {u"3시간뒤", RelativeSpan{180, 1}},
        {u"1시간 30분 후", RelativeSpan{90, 3}},
        {u"1 시간 30 분 후에", RelativeSpan{90, 5}},
        {u"두 시간 반 뒤", RelativeSpan{150, 4}},
        {u"1시간반후", RelativeSpan{90, 1}},
        {u"30분 전에", std::nullopt},
        {u"30분전", std::nullopt},
        {u"0분 후", std::nullopt},
        {u"반 후", std::nullopt},
        {u"30분 후에는", std::nullopt},
        {u"3시 후", std::nullopt},
        {u"후 30분", std::nullopt},
        {u"오후 3시", std::nullopt},
        {u"3일 후", std::nullopt},
        {u"스물 분 뒤", std::nullopt},
        {u"0시간 5분 후", RelativeSpan{5, 3}},
        {u"0시간 0분 후", std::nullopt},
        {u"99999999999999999999분 후", RelativeSpan{std::nullopt, 2}},
        {u"35791394시간 7분 후", RelativeSpan{2147483647, 3}},
        {u"35791394시간 8분 후", RelativeSpan{std::nullopt, 3}},
        {u"2147483648시간 후", RelativeSpan{std::nullopt, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.tokens).toStdString());
        EXPECT_EQ(relativeSpan(words(c.tokens), 0), c.span);
    }
}
