/*
 * Pins the diet calculations to worked figures: the daily plan, the goal line, the weekly targets,
 * the running period and the summaries of logged meals and weights. Most tests take
 * referenceProfile(), change a few fields and compare the results with numbers written out in a
 * table, so a row shows what one change does. Dates are passed in as arguments, which lets the
 * expected figures be fixed. The tests of the log summaries also put records in the fixture's
 * store.
 */
#include "core/diet/diet.h"
#include "diet_store.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The warnings are compared as whole texts, so a change of wording has to be made here too.
const QString sameGoal = u"목표 몸무게가 지금보다 높거나 같아요. 감량 계획 대신 유지 칼로리를 보여 드려요."_s;
// The rate comes in as text so that a row states the rounded figure itself instead of repeating
// the formatting it is meant to check.
QString tooFast(const char *weekly)
{
    return u"주 "_s + QString::fromLatin1(weekly)
        + u"kg씩 빼는 계획이에요. 주 1kg보다 빠르면 근육이 빠지고 요요가 오기 쉬워요."_s;
}
QString underweight(const char *bmi)
{
    return u"목표 몸무게의 BMI가 "_s + QString::fromLatin1(bmi)
        + u"로 저체중 범위예요. 목표를 다시 생각해 보세요."_s;
}
const QString tooLittleExercise
    = u"이 기간 안에 빼려면 운동이 너무 많이 필요해요. 기간을 늘리거나 운동하는 요일을 늘려 보세요."_s;

using Change = std::function<void(DietProfile &)>;

// Counts from the start date the profile has at that moment, so a test that moves the start must
// do so first. Zero or negative days put the end on or before the start.
void lasting(DietProfile &p, int days)
{
    p.setEndDate(Dates::addingDays(p.startDate(), days));
}

} // namespace

class DietPlanTest : public DietStoreTest
{
};

// The reference row agrees with 10 × 70 + 6.25 × 170 - 5 × 36 + 5 = 1587.5, rounded to 1588, and
// 1.375 times that for 2183. Losing 5 kg at 7700 kcal each over 84 days takes 458 a day. Three
// quarters of it, 344, come off the food, which leaves 1839, rounded to 1840. The remaining 115 a
// day make 802 a week, or 201 for each of four workouts.
TEST_F(DietPlanTest, WorksOutThePlanOfAProfile)
{
    const struct
    {
        const char *name;
        Change change;
        // Empty means that no weight was logged, and the start weight is used for the rates.
        std::optional<double> weight;
        int age, bmr, tdee, intake;
        double loss;
        int days;
        double weeklyLoss;
        // sessionKcal is what a workout of sessionMinutes burns, sessionTarget what it ought to
        // burn. Where the minutes stop at 90, as with 452 against 1216, the target is out of reach
        // and the exercise warning appears.
        int sessionKcal, sessionTarget, sessionMinutes;
        QStringList warnings;
        int suggestedEndDays; // after the start date; -1 for none
    } cases[] = {
        {"reference: 45-minute walks of 226 kcal", [](DietProfile &) {}, {}, 36, 1588, 2183, 1840, 5, 84,
            5.0 / 12, 226, 201, 45, {}, -1},
        {"the current weight counts for the rates, the start weight for the loss", [](DietProfile &) {}, 68.0,
            36, 1568, 2155, 1810, 5, 84, 5.0 / 12, 219, 201, 45, {}, -1},
        {"sedentary 80 to 72 kg over 16 weeks",
            [](DietProfile &p) {
                // 8 kg in 112 days takes 550 a day: 412.5 come off 2062.5 to give 1650, and the
                // other 137.5 make 962.5 a week, or 321 for each of three workouts.
                p.setHeightCm(175);
                p.setStartWeight(80);
                p.setGoalWeight(72);
                p.setActivityRaw(0);
                p.setWorkoutDays({2, 4, 6});
                lasting(p, 112);
            },
            {}, 36, 1719, 2063, 1650, 8, 112, 0.5, 344, 321, 60, {}, -1},
        {"a male intake of 1080 is raised to 1500 and the rest moves to exercise",
            [](DietProfile &p) {
                // 10 kg in 70 days takes 1100 a day, and 1905 - 825 would leave 1080. At the floor
                // of 1500 the food saves only 405, so 695 a day are left for exercise: 4865 a
                // week, 1216 for each of four workouts.
                p.setGoalWeight(60);
                p.setActivityRaw(0);
                lasting(p, 70);
            },
            {}, 36, 1588, 1905, 1500, 10, 70, 1, 452, 1216, 90, {tooLittleExercise}, -1},
        {"a female intake of 686 is raised to 1200",
            [](DietProfile &p) {
                // 1511 - 825 = 686 is lifted to 1200, so food saves 311 of the 1100 a day and the
                // other 789 come to 1381 per workout.
                p.setSexRaw(1);
                p.setHeightCm(160);
                p.setStartWeight(60);
                p.setGoalWeight(50);
                p.setActivityRaw(0);
                lasting(p, 70);
            },
            {}, 36, 1259, 1511, 1200, 10, 70, 1, 387, 1381, 90, {tooLittleExercise}, -1},
        {"goal equal to start keeps the weight", [](DietProfile &p) { p.setGoalWeight(70); }, {}, 36, 1588,
            2183, 2180, 0, 84, 0, 0, 0, 0, {sameGoal}, -1},
        {"goal above start never warns about the goal BMI",
            [](DietProfile &p) {
                // The goal has a BMI of 65 / 2² = 16.25, lower than the 17.3 that draws a warning
                // further down, yet only the message about the goal is expected.
                p.setHeightCm(200);
                p.setStartWeight(60);
                p.setGoalWeight(65);
            },
            {}, 36, 1675, 2303, 2300, 0, 84, 0, 0, 0, 0, {sameGoal}, -1},
        {"10 kg in 4 weeks is too fast: 20 weeks suggested",
            [](DietProfile &p) {
                // The suggested end spreads the loss at half a kilogram a week: 10 / 0.5 = 20
                // weeks, or 140 days. The rows at exactly 1 kg a week get no such warning and no
                // suggestion.
                p.setStartWeight(80);
                p.setGoalWeight(70);
                lasting(p, 28);
            },
            {}, 36, 1688, 2320, 1500, 10, 28, 2.5, 516, 3377, 90, {tooFast("2.5"), tooLittleExercise}, 140},
        {"1.25 kg a week prints as printf does", [](DietProfile &p) { lasting(p, 28); }, {}, 36, 1588, 2183,
            1500, 5, 28, 1.25, 452, 1211, 90, {tooFast("1.2"), tooLittleExercise}, 70},
        {"an underweight goal",
            [](DietProfile &p) {
                // 50 / 1.7² = 17.3. The long period keeps the rate at 0.35 kg a week, so the BMI
                // warning stands alone.
                p.setGoalWeight(50);
                lasting(p, 400);
            },
            {}, 36, 1588, 2183, 1890, 20, 400, 0.35, 176, 168, 35, {underweight("17.3")}, -1},
        {"the warnings keep their order",
            [](DietProfile &p) {
                // Sets off three warnings at once: the rate first, then the BMI, then the
                // exercise. 30 kg at half a kilogram a week gives the 420 days.
                p.setStartWeight(80);
                p.setGoalWeight(50);
                lasting(p, 28);
            },
            {}, 36, 1688, 2320, 1500, 30, 28, 7.5, 516, 13002, 90,
            {tooFast("7.5"), underweight("17.3"), tooLittleExercise}, 420},
        {"an end before the start lasts 7 days", [](DietProfile &p) { lasting(p, -3); }, {}, 36, 1588, 2183,
            1500, 5, 7, 5, 452, 8430, 90, {tooFast("5.0"), tooLittleExercise}, 70},
        {"born in the future counts as 10", [](DietProfile &p) { p.setBirthYear(2030); }, {}, 10, 1718, 2362,
            2020, 5, 84, 5.0 / 12, 226, 201, 45, {}, -1},
        {"activity code 7 counts as light", [](DietProfile &p) { p.setActivityRaw(7); }, {}, 36, 1588, 2183,
            1840, 5, 84, 5.0 / 12, 226, 201, 45, {}, -1},
        {"activity code -1 counts as light", [](DietProfile &p) { p.setActivityRaw(-1); }, {}, 36, 1588, 2183,
            1840, 5, 84, 5.0 / 12, 226, 201, 45, {}, -1},
        {"sex code 5 counts as male", [](DietProfile &p) { p.setSexRaw(5); }, {}, 36, 1588, 2183, 1840, 5, 84,
            5.0 / 12, 226, 201, 45, {}, -1},
        {"no workout days: the week's exercise in one target, no minutes",
            [](DietProfile &p) { p.setWorkoutDays({}); }, {}, 36, 1588, 2183, 1840, 5, 84, 5.0 / 12, 802, 802,
            0, {}, -1},
        {"a day listed twice counts once",
            [](DietProfile &p) {
                // Two distinct days share the 802 a week, 401 each; counting the repeated day
                // would give 267.
                p.setWorkoutDays({2, 2, 4});
            },
            {}, 36, 1588, 2183, 1840, 5, 84, 5.0 / 12, 401, 401, 80, {}, -1},
    };
    // The age is the difference of the years, 2026 - 1990 = 36, so this date must stay fixed for
    // the figures to hold.
    const QDateTime today = Dates::make(2026, 1, 5, 8);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto profile = referenceProfile();
        c.change(*profile);
        const std::optional<Diet::Plan> plan = Diet::plan(*profile, c.weight, today);
        // The checks below read through the optional, so the row has to stop here if it is empty.
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->age, c.age);
        EXPECT_EQ(plan->bmr, c.bmr);
        EXPECT_EQ(plan->tdee, c.tdee);
        EXPECT_EQ(plan->intake, c.intake);
        EXPECT_DOUBLE_EQ(plan->loss, c.loss);
        EXPECT_EQ(plan->days, c.days);
        EXPECT_NEAR(plan->weeklyLoss, c.weeklyLoss, 1e-9);
        EXPECT_EQ(plan->sessionKcal, c.sessionKcal);
        EXPECT_EQ(plan->sessionTarget, c.sessionTarget);
        EXPECT_EQ(plan->sessionMinutes, c.sessionMinutes);
        EXPECT_EQ(plan->warnings, c.warnings);
        // Rows without a suggestion expect an invalid date, not the profile's own end.
        EXPECT_EQ(plan->suggestedEnd,
            c.suggestedEndDays < 0 ? QDateTime()
                                   : Dates::addingDays(profile->startDate(), c.suggestedEndDays));
    }
}

TEST_F(DietPlanTest, GivesNoPlanForFiguresWithoutMeaning)
{
    // NaN fails every ordering comparison, so a check that only rejects values too small or too
    // large would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char *name;
        Change change;
        std::optional<double> weight;
    } cases[] = {
        {"height 0", [](DietProfile &p) { p.setHeightCm(0); }, {}},
        {"negative height", [](DietProfile &p) { p.setHeightCm(-170); }, {}},
        {"height NaN", [nan](DietProfile &p) { p.setHeightCm(nan); }, {}},
        {"height of 10 m", [](DietProfile &p) { p.setHeightCm(1e6); }, {}},
        {"infinite start weight", [infinity](DietProfile &p) { p.setStartWeight(infinity); }, {}},
        {"huge goal weight", [](DietProfile &p) { p.setGoalWeight(1e308); }, {}},
        {"current weight NaN", [](DietProfile &) {}, nan},
        {"current weight of 5 t", [](DietProfile &) {}, 5000.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto profile = referenceProfile();
        c.change(*profile);
        EXPECT_FALSE(Diet::plan(*profile, c.weight, profile->startDate()));
    }
}

TEST_F(DietPlanTest, OutsideValuesStayWithinRange)
{
    const auto profile = referenceProfile();
    // 2026 minus the smallest int does not fit in an int. The age has to stop at the largest
    // value, and the basal rate, which falls by 5 for each year of age, at the smallest.
    profile->setBirthYear(std::numeric_limits<int>::min());
    const std::optional<Diet::Plan> plan = Diet::plan(*profile, {}, profile->startDate());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->age, std::numeric_limits<int>::max());
    EXPECT_EQ(plan->bmr, std::numeric_limits<int>::min());
    EXPECT_EQ(plan->intake, 1500) << "the floor still holds";

    const QDateTime day = Dates::make(2026, 1, 6);
    // The second meal already passes the limit, so the running total is held at the maximum before
    // the -5 is added. Clamping only the final sum would give the maximum itself.
    meal(Dates::at(day, 8, 0), std::numeric_limits<int>::max());
    meal(Dates::at(day, 12, 0), std::numeric_limits<int>::max());
    meal(Dates::at(day, 18, 0), -5);
    EXPECT_EQ(Diet::intake(day, logs()), std::numeric_limits<int>::max() - 5)
        << "the sum saturates on the way";
}

TEST_F(DietPlanTest, FollowsTheGoalLine)
{
    // 80 kg to 72 kg over 112 days from 1 October 2026.
    const auto profile = referenceProfile();
    profile->setStartWeight(80);
    profile->setGoalWeight(72);
    // A start late in the evening tells calendar days from elapsed time: midnight of day 56 is
    // only 55 days and 3 hours later, yet the target must be 76 to within 1e-9.
    profile->setStartDate(Dates::make(2026, 10, 1, 21));
    lasting(*profile, 112);
    const struct
    {
        const char *name;
        int day;
        double weight;
    } cases[] = {
        {"a week before the start", -7, 80},
        {"the first day", 0, 80},
        {"eight weeks in", 56, 76},
        {"the last day", 112, 72},
        {"after the end", 200, 72},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(
            Diet::targetWeight(*profile, Dates::addingDays(Dates::startOfDay(profile->startDate()), c.day)),
            c.weight, 1e-9);
    }

    // With start and end on the same day the line counts as one day long, from 80 that day to 72
    // the next; a length of zero could not be divided by.
    profile->setEndDate(profile->startDate());
    EXPECT_DOUBLE_EQ(Diet::targetWeight(*profile, profile->startDate()), 80)
        << "a one-day plan still divides";
    EXPECT_DOUBLE_EQ(Diet::targetWeight(*profile, Dates::addingDays(profile->startDate(), 1)), 72);
}

TEST_F(DietPlanTest, ListsTheWeeklyTargets)
{
    // A started week counts as a whole one, so 8 days make 2, and the list ends at 104 weeks. The
    // cap shortens the list but not the line: after 728 of 1825 days the weight is down by 3.19,
    // to 76.81, not at the goal.
    const struct
    {
        const char *name;
        int days;
        qsizetype weeks;
        double lastWeight;
    } cases[] = {
        {"16 weeks", 112, 16, 72},
        {"a week and a day makes two weeks", 8, 2, 72},
        {"an end on the start day is one week at the start weight", 0, 1, 80},
        {"an end before the start is one week", -10, 1, 80},
        {"five years stop at two years", 5 * 365, 104, 80 - 8.0 * 728 / 1825},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto profile = referenceProfile();
        profile->setStartWeight(80);
        profile->setGoalWeight(72);
        lasting(*profile, c.days);
        const QList<Diet::WeeklyTarget> targets = Diet::weeklyTargets(*profile);
        // Has to stop the test on a mismatch, since last() below needs a list that is not empty.
        ASSERT_EQ(targets.size(), c.weeks);
        const QDateTime first = Dates::startOfDay(profile->startDate());
        for (qsizetype i = 0; i < targets.size(); ++i)
            EXPECT_EQ(targets[i].start, Dates::addingDays(first, 7 * int(i)));
        EXPECT_NEAR(targets.last().weight, c.lastWeight, 1e-9);
    }

    const auto profile = referenceProfile();
    profile->setStartWeight(80);
    profile->setGoalWeight(72);
    lasting(*profile, 112);
    // One week in: 80 - 8 × 7 / 112 = 79.5. A target carries the weight for the end of its week,
    // not for its start.
    EXPECT_NEAR(Diet::weeklyTargets(*profile).first().weight, 79.5, 1e-9)
        << "the goal line at the first week's end";
}

TEST_F(DietPlanTest, RunsFromTheFirstToTheLastDay)
{
    const auto profile = referenceProfile(); // 5 January 09:30 to 30 March 09:30
    // Only the calendar day counts: midnight on 5 January is already running although the profile
    // starts at 09:30, and so is 23:59 on the last day.
    const struct
    {
        const char *name;
        QDateTime date;
        bool running;
    } cases[] = {
        {"the evening before", Dates::make(2026, 1, 4, 23, 59), false},
        {"the first day, before the start time", Dates::make(2026, 1, 5, 0, 0), true},
        {"the last day, after the end time", Dates::make(2026, 3, 30, 23, 59), true},
        {"the day after", Dates::make(2026, 3, 31, 0, 0), false},
        {"no date", QDateTime(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Diet::isRunning(*profile, c.date), c.running);
    }
}

TEST_F(DietPlanTest, SummarisesTheLogOfRecordsStillInTheStore)
{
    const QDateTime day = Dates::make(2026, 1, 6);
    // Inserted before the earlier weights, so the sorted result below cannot come from insertion
    // order.
    DietLog *late = weight(Dates::at(day, 21, 0), 69.0);
    DietLog *first = weight(Dates::at(day, 7, 0), 69.8);
    // Shares its time with the record before it; the two are expected to keep their order in the
    // list.
    DietLog *sameTime = weight(Dates::at(day, 7, 0), 69.7);
    weight(Dates::at(day, 8, 0), 0); // an empty weight
    // The latest weight of the day, so counting removed records would change the current weight to
    // 68.
    DietLog *gone = weight(Dates::at(day, 23, 0), 68.0);
    // The pointer is still used after this: the list below holds the removed record to show that
    // it is skipped.
    m_context->remove(gone);
    // Never inserted. At 22:00 it would come after the 21:00 weight and give 67 if it were
    // counted.
    DietLog detached(DietLog::Kind::weight, Dates::at(day, 22, 0), day);
    detached.setWeight(67.0);
    DietLog *breakfast = meal(Dates::at(day, 7, 30), 400);
    DietLog *midnight = meal(Dates::at(day, 23, 59), 200);
    meal(Dates::addingDays(day, 1), 900); // 00:00 belongs to the next day
    DietLog *deletedMeal = meal(Dates::at(day, 12, 0), 700);
    m_context->remove(deletedMeal);
    DietLog *snack = meal(Dates::at(day, 15, 0), 150);
    auto oddKind = std::make_unique<DietLog>(DietLog::Kind::weight, Dates::at(day, 10, 0), day);
    oddKind->setKindRaw(7); // any code but 1 is a weight record
    oddKind->setWeight(69.5);
    DietLog *odd = m_context->insert(std::move(oddKind));

    QList<DietLog *> all{
        late, first, sameTime, gone, &detached, breakfast, midnight, deletedMeal, snack, odd};
    // Adds the records that no variable holds, the empty weight and the next day's meal, so that
    // leaving them out is checked as well.
    for (DietLog *log : logs()) {
        if (!all.contains(log))
            all.append(log);
    }
    EXPECT_EQ(Diet::weights(all), (QList<DietLog *>{first, sameTime, odd, late}));
    EXPECT_DOUBLE_EQ(Diet::currentWeight(*referenceProfile(), all), 69.0);
    EXPECT_EQ(Diet::meals(day, all), (QList<DietLog *>{breakfast, snack, midnight}));
    // 400 + 150 + 200 = 750; the removed lunch of 700 and the 900 at the next midnight stay out.
    EXPECT_EQ(Diet::intake(day, all), 750);
    EXPECT_EQ(Diet::intake(Dates::at(day, 23, 59), all), 750) << "any time of the day names the day";

    EXPECT_DOUBLE_EQ(Diet::currentWeight(*referenceProfile(), {gone, &detached, breakfast}), 70)
        << "no weight left: the start weight";
}
