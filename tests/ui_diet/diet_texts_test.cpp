/*
 * Checks the exact Korean texts, fractions and opacity that DietTexts derives from a diet plan, a
 * day's intake, the AI quota, workouts and meals. The tests with many cases walk a table and put
 * the row's name into SCOPED_TRACE, so a failure tells which row broke. Every date is passed in,
 * never read from the clock, so the results do not depend on the day of the run.
 */
#include "core/store/dates.h"
#include "core/store/diet_profile.h"
#include "ui/diet/diet_texts.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;
using DietTexts::Marked;

namespace {

// 70 kg to 65 kg over the 84 days from Monday 5 January 2026 (male, 1990, 170 cm, light, workouts
// on Monday, Wednesday, Friday and Saturday at 19:00).
std::unique_ptr<DietProfile> reference()
{
    // Only the dates and workout days are set here. Weights, body figures and workout time are
    // those of a new DietProfile, so changing its defaults changes the texts expected below.
    auto profile = std::make_unique<DietProfile>(Dates::make(2026, 1, 5, 9, 30));
    profile->setWorkoutDays(DietProfile::defaultWorkoutDays());
    profile->setStartDate(Dates::make(2026, 1, 5, 9, 30));
    profile->setEndDate(Dates::addingDays(profile->startDate(), 84));
    return profile;
}

AIStatus status(bool allowed, bool enabled, int used, int dailyLimit)
{
    AIStatus ai;
    ai.allowed = allowed;
    ai.enabled = enabled;
    ai.used = used;
    ai.dailyLimit = dailyLimit;
    return ai;
}

} // namespace

TEST(DietTexts, CountsDownCalendarDaysToTheEnd)
{
    const auto profile = reference();
    const QDateTime now = Dates::make(2026, 3, 30, 23, 59);
    // Calendar days count, not elapsed hours. From 30 March 23:59 an end two minutes later is
    // already D-1, while an end that passed at 09:00 the same day still reads D-DAY.
    const struct
    {
        const char *name;
        QDateTime end;
        QString text;
    } cases[] = {
        {"end earlier today", Dates::make(2026, 3, 30, 9, 0), u"D-DAY"_s},
        {"tomorrow, late at night", Dates::make(2026, 3, 31, 0, 1), u"D-1"_s},
        {"twelve days", Dates::make(2026, 4, 11), u"D-12"_s},
        {"yesterday", Dates::make(2026, 3, 29, 23, 59), u"끝남"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        profile->setEndDate(c.end);
        EXPECT_EQ(DietTexts::countdown(*profile, now), c.text);
    }
}

TEST(DietTexts, StatusLineComparesWithTheGoalLine)
{
    const auto profile = reference();
    // 42 days in, the goal line stands at 67.5 kg.
    const QDateTime midway = Dates::make(2026, 2, 16, 8, 0);
    // A gap of 67.6 - 67.5 = 0.1 kg counts as on plan, but 0.2 kg is named on either side; 0.54
    // shows as 0.5. The first-day row, at 07:00, precedes the 09:30 start and still counts as
    // begun, so the day decides, not the hour.
    const struct
    {
        const char *name;
        double current;
        QDateTime today;
        QString line;
    } cases[] = {
        {"within the band", 67.6, midway, u"오늘 목표 67.5kg · 계획대로 가고 있어요"_s},
        {"0.2 kg over is off plan", 67.7, midway, u"오늘 목표 67.5kg · 계획보다 0.2kg 무거워요"_s},
        {"0.2 kg under is off plan", 67.3, midway, u"오늘 목표 67.5kg · 계획보다 0.2kg 앞서 있어요"_s},
        {"heavier", 68.04, midway, u"오늘 목표 67.5kg · 계획보다 0.5kg 무거워요"_s},
        {"on the first day", 70, Dates::make(2026, 1, 5, 7, 0), u"오늘 목표 70.0kg · 계획대로 가고 있어요"_s},
        {"before the start", 70, Dates::make(2026, 1, 1, 12, 0), u"1월 5일 (월)에 시작해요"_s},
        {"after the end", 66, Dates::make(2026, 4, 10, 12, 0),
            u"계획 기간이 끝났어요. 목표를 다시 정해 보세요."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DietTexts::statusLine(*profile, c.current, c.today), c.line);
    }
}

TEST(DietTexts, RemainderAndWeightProgress)
{
    // Equality already reaches the goal and turns the flag in Marked to true; above it the text
    // gives the difference, 68.4 - 65 = 3.4.
    const struct
    {
        const char *name;
        double current;
        double goal;
        Marked remainder;
    } remainders[] = {
        {"above the goal", 68.4, 65, {u"3.4kg 남음"_s, false}},
        {"at the goal", 65, 65, {u"목표 달성!"_s, true}},
        {"below the goal", 64.2, 65, {u"목표 달성!"_s, true}},
    };
    for (const auto &c : remainders) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DietTexts::remainder(c.current, c.goal), c.remainder);
    }

    const auto profile = reference();
    // The fraction is (start - current) / (start - goal), so 5 / 10 = 0.5, and it may go negative:
    // -2 / 10 = -0.2. A goal equal to the start would divide by zero and a higher one would give a
    // misleading 0.2, so both expect 1.
    const struct
    {
        const char *name;
        double start;
        double goal;
        double current;
        double fraction;
    } fractions[] = {
        {"halfway", 80, 70, 75, 0.5},
        {"heavier than at the start", 80, 70, 82, -0.2},
        {"goal equal to the start", 70, 70, 68, 1},
        {"gain plan", 65, 70, 66, 1},
    };
    for (const auto &c : fractions) {
        SCOPED_TRACE(c.name);
        profile->setStartWeight(c.start);
        profile->setGoalWeight(c.goal);
        EXPECT_DOUBLE_EQ(DietTexts::weightFraction(*profile, c.current), c.fraction);
    }
}

TEST(DietTexts, BalanceOfTheDaysIntake)
{
    constexpr int most = std::numeric_limits<int>::max();
    // Meeting the target exactly is not over it. The last difference, 2147483647 + 10, does not
    // fit an int and needs wider arithmetic. For targets 0 and -10 the fraction is the intake
    // itself, as if divided by 1.
    const struct
    {
        const char *name;
        int intake;
        int target;
        Marked balance;
        double fraction;
    } cases[] = {
        {"left to eat", 1490, 1840, {u"350kcal 남음"_s, false}, 1490.0 / 1840},
        {"exactly the target", 1840, 1840, {u"0kcal 남음"_s, false}, 1},
        {"over", 1960, 1840, {u"120kcal 초과"_s, true}, 1960.0 / 1840},
        {"target 0", 5, 0, {u"5kcal 초과"_s, true}, 5},
        {"far apart", most, -10, {u"2147483657kcal 초과"_s, true}, most},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DietTexts::balance(c.intake, c.target), c.balance);
        EXPECT_DOUBLE_EQ(DietTexts::intakeFraction(c.intake, c.target), c.fraction);
    }
}

TEST(DietTexts, AIStatusLine)
{
    // Approval and the switch are both checked before the quota: the unapproved row has used 9 of
    // 5 and still reads as waiting. What is left never shows below zero, so 5 - 7 gives 0.
    const struct
    {
        const char *name;
        std::optional<AIStatus> ai;
        bool signedIn;
        QString line;
    } cases[] = {
        {"signed in, no status yet", std::nullopt, true, QString()},
        {"signed out", std::nullopt, false, u"AI 분석: 동기화 계정 필요"_s},
        {"not approved", status(false, true, 9, 5), true, u"AI 분석: 승인 대기 중"_s},
        {"approved, not switched on", status(true, false, 0, 5), true, u"AI 분석: 준비 중"_s},
        {"quota left", status(true, true, 2, 5), true, u"AI 분석 오늘 3번 남음"_s},
        {"quota overspent", status(true, true, 7, 5), true, u"AI 분석 오늘 0번 남음"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DietTexts::aiLine(c.ai, c.signedIn), c.line);
    }
}

TEST(DietTexts, WorkoutLines)
{
    Diet::Session session;
    session.title = u"빠르게 걷기"_s;
    session.minutes = 45;
    session.kcal = 226;
    session.intensity = Diet::Intensity::moderate;
    EXPECT_EQ(DietTexts::workoutTitle(session), u"빠르게 걷기 45분"_s);
    EXPECT_EQ(DietTexts::sessionFigures(session), u"45분 · 226kcal"_s);
    // Start times are minutes after midnight, wrapped into a day of 1440: -30 becomes 1410, which
    // is 23:30, and 1500 becomes 60, which is 01:00.
    const struct
    {
        const char *name;
        int start;
        Diet::Intensity intensity;
        QString facts;
    } cases[] = {
        {"evening", 1140, Diet::Intensity::moderate, u"강도 보통 · 약 226kcal · 19:00 시작"_s},
        {"negative minutes", -30, Diet::Intensity::light, u"강도 가볍게 · 약 226kcal · 23:30 시작"_s},
        {"past midnight", 1500, Diet::Intensity::hard, u"강도 힘들게 · 약 226kcal · 01:00 시작"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        session.intensity = c.intensity;
        EXPECT_EQ(DietTexts::factsLine(session, c.start), c.facts);
    }
    EXPECT_EQ(DietTexts::restLine(true), u"오늘은 쉬는 날이에요. 가볍게 산책하면 더 좋아요."_s);
    EXPECT_EQ(DietTexts::restLine(false), u"계획 기간이 아니에요."_s);
}

TEST(DietTexts, PlanRows)
{
    const auto profile = reference();
    const std::optional<Diet::Plan> plan = Diet::plan(*profile, std::nullopt, Dates::make(2026, 1, 10));
    // The plan is dereferenced next, so an empty one must end the test here.
    ASSERT_TRUE(plan);
    using Rows = QList<std::pair<QString, QString>>;
    // The pace is 5 kg over 84 / 7 = 12 weeks, which is 0.4167 and rounds to 0.42.
    EXPECT_EQ(DietTexts::planRows(*profile, *plan),
        (Rows{{u"하루 섭취 목표"_s, u"1840 kcal"_s}, {u"하루 소모(예상)"_s, u"2183 kcal · 기초대사 1588"_s},
            {u"감량 속도"_s, u"주 0.42 kg · 84일"_s}, {u"운동 시각"_s, u"19:00 · 강도 보통"_s}}));

    // Only the pace row reads this hand-made plan: 0.4 must keep its second decimal. Time and
    // intensity come from the profile, where minute 1440 wraps to 00:00.
    Diet::Plan slow;
    slow.weeklyLoss = 0.4;
    slow.days = 84;
    profile->setWorkoutStart(1440);
    profile->setIntensityRaw(2);
    const Rows rows = DietTexts::planRows(*profile, slow);
    EXPECT_EQ(rows[2].second, u"주 0.40 kg · 84일"_s);
    EXPECT_EQ(rows[3].second, u"00:00 · 강도 힘들게"_s);
}

TEST(DietTexts, PastWeeksAreDimmed)
{
    // Wednesday 14 January 2026; its week began on Sunday the 11th.
    const QDateTime today = Dates::make(2026, 1, 14, 15, 0);
    // The week decides, not the distance in days: Saturday the 10th is dimmed, Sunday the 11th is
    // not. The last row's dates share the week begun on 28 December, so comparing years alone
    // would wrongly dim it.
    const struct
    {
        const char *name;
        QDateTime start;
        QDateTime today;
        double opacity;
    } cases[] = {
        {"same week, days before today", Dates::make(2026, 1, 12), today, 1},
        {"the week's Sunday", Dates::make(2026, 1, 11), today, 1},
        {"Saturday before, four days ago", Dates::make(2026, 1, 10), today, 0.5},
        {"a month ago", Dates::make(2025, 12, 15), today, 0.5},
        {"next week", Dates::make(2026, 1, 19), today, 1},
        {"same week across the year's end", Dates::make(2025, 12, 29), Dates::make(2026, 1, 1, 9, 0), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DietTexts::weekOpacity(c.start, c.today), c.opacity);
    }
    EXPECT_EQ(DietTexts::weekNumber(0), u"1주차"_s);
    EXPECT_EQ(DietTexts::weekNumber(11), u"12주차"_s);
}

TEST(DietTexts, MealLabels)
{
    EXPECT_EQ(DietTexts::mealKind(DietLog::Meal::breakfast), u"아침"_s);
    EXPECT_EQ(DietTexts::mealKind(DietLog::Meal::snack), u"간식"_s);
    // Only an empty title gets the general word; blanks are kept untrimmed.
    EXPECT_EQ(DietTexts::mealTitle(QString()), u"식사"_s);
    EXPECT_EQ(DietTexts::mealTitle(u"  "_s), u"  "_s);
}
