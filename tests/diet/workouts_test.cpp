/*
 * Checks the rules that turn a diet profile into workouts: minutes from energy, one session's
 * length and exercises, the gym routines over a week, and the stored choices for single days.
 * Profiles are built in memory by profileWith, which applies a Change made by gym, doing or a
 * lambda, so no store is needed. Most checks are tables of cases whose expected values are written
 * out in full.
 */
#include "core/diet/workouts.h"
#include "core/store/diet_profile.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;
using Diet::Intensity;
using Diet::Workout;

namespace {

using Change = std::function<void(DietProfile &)>;

// Workouts on Monday, Wednesday, Friday and Saturday, as a new profile has them.
std::unique_ptr<DietProfile> profileWith(const Change &change)
{
    auto profile = std::make_unique<DietProfile>(QDateTime(QDate(2026, 1, 5), QTime(9, 30)));
    // Called unconditionally, so an empty Change would throw std::bad_function_call.
    change(*profile);
    return profile;
}

Change gym(int intensity, const QList<int> &days = DietProfile::defaultWorkoutDays())
{
    // Captures by value, because the returned function is kept in a case table after the
    // parameters are gone.
    return [=](DietProfile &p) {
        p.setWorkoutRaw(static_cast<int>(Workout::gym));
        p.setIntensityRaw(intensity);
        p.setWorkoutDays(days);
    };
}

// Leaves the workout days at their default. Intensity codes are 0 for light, 1 for moderate and 2
// for hard.
Change doing(Workout workout, int intensity = 1)
{
    return [=](DietProfile &p) {
        p.setWorkoutRaw(static_cast<int>(workout));
        p.setIntensityRaw(intensity);
    };
}

QStringList titles(const QList<Diet::ScheduledSession> &week)
{
    QStringList list;
    for (const Diet::ScheduledSession &entry : week)
        list.append(entry.session.title);
    return list;
}

QStringList withScheme(const QStringList &exercises, const QString &scheme)
{
    QStringList lines;
    for (const QString &exercise : exercises)
        lines.append(exercise + u' ' + scheme);
    return lines;
}

const QString runTip = u"5분 걷기로 시작·마무리, 대화가 될 정도의 숨이 기본"_s;

} // namespace

TEST(Workouts, SizesMinutesInStepsOfFive)
{
    const struct
    {
        const char *name;
        int kcal;
        double met, kg;
        int minutes;
    } cases[] = {
        {"201 kcal walking briskly at 70 kg: 40.07 rounds up", 201, 4.3, 70, 45},
        {"an exact multiple stays", 350, 5.0, 70, 60},
        {"nothing to burn", 0, 4.3, 70, 0},
        {"negative kcal", -50, 4.3, 70, 0},
        {"no body weight", 201, 4.3, 0, 0},
        {"no MET", 201, 0, 70, 0},
        {"a huge count stays in range", std::numeric_limits<int>::max(), 1, 1e-9,
            std::numeric_limits<int>::max()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Diet::minutes(c.kcal, c.met, c.kg), c.minutes);
    }
}

TEST(Workouts, NamesEveryWorkout)
{
    const struct
    {
        Workout workout;
        const char16_t *label;
        const char *icon;
        double moderateMet;
        const char16_t *hardDetail;
    } cases[] = {
        {Workout::walk, u"걷기", "figure.walk", 4.3, u"오르막·경사 걷기"},
        {Workout::jog, u"조깅", "figure.run", 7.0, u"조금 빠르게 (시속 9km)"},
        {Workout::run, u"달리기", "figure.run", 9.8, u"시속 11~12km (1km 5분)"},
        {Workout::gym, u"헬스", "dumbbell", 5.0, u"무거운 무게 4~5세트 × 6~10회 · 휴식 2분"},
        {Workout::yoga, u"요가·필라테스", "figure.yoga", 3.0, u"파워 요가·기구 필라테스"},
        {Workout::jumpRope, u"줄넘기", "figure.jumprope", 11.8, u"빠르게·이중 뛰기"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.label).toStdString());
        EXPECT_EQ(Diet::label(c.workout), QString::fromUtf16(c.label));
        EXPECT_EQ(Diet::icon(c.workout), QString::fromLatin1(c.icon));
        // The MET values are indexed by intensity, so 1 is the moderate one.
        EXPECT_DOUBLE_EQ(Diet::mets(c.workout)[1], c.moderateMet);
        EXPECT_EQ(Diet::intensityDetail(c.workout, Intensity::hard), QString::fromUtf16(c.hardDetail));
    }
    EXPECT_EQ(Diet::allWorkouts.size(), 12u);
    EXPECT_EQ(Diet::label(Intensity::light), u"가볍게"_s);
    EXPECT_EQ(Diet::label(Intensity::moderate), u"보통"_s);
    EXPECT_EQ(Diet::label(Intensity::hard), u"힘들게"_s);
    // With twelve workouts the valid codes are 0 to 11, so 12 is the first one past the end. Codes
    // outside the range fall back to walking.
    EXPECT_EQ(Diet::workoutFromCode(12), Workout::walk);
    EXPECT_EQ(Diet::workoutFromCode(-1), Workout::walk);
}

TEST(Workouts, SizesOneSession)
{
    // The default week has four gym days, so Monday, the first of them, gets the first upper-body
    // routine. The order counts, as the exercise lists are compared line by line.
    const QStringList upperA{
        u"벤치프레스"_s, u"바벨 로우"_s, u"덤벨 숄더프레스"_s, u"랫풀다운"_s, u"덤벨 컬"_s};
    const struct
    {
        const char *name;
        Change change;
        int target;
        Diet::Session session;
    } cases[] = {
        {"a brisk walk for 201 kcal", doing(Workout::walk), 201,
            {Workout::walk, Intensity::moderate, 45, 226, u"걷기"_s, {u"빠르게 걷기 (시속 5.5~6km)"_s}}},
        {"nothing to burn still swims the minimum", doing(Workout::swim), 0,
            {Workout::swim, Intensity::moderate, 20, 194, u"수영"_s,
                {u"자유형 중간 속도, 25m마다 짧게 쉬기"_s, u"처음 5분은 천천히 몸 풀기, 끝나고 스트레칭"_s}}},
        {"hiking at least an hour", doing(Workout::hiking), 100,
            {Workout::hiking, Intensity::moderate, 60, 420, u"등산"_s,
                {u"보통 산행 (오르막 포함)"_s, u"물과 간식 챙기기, 내리막은 천천히"_s}}},
        {"jump rope at most half an hour", doing(Workout::jumpRope), 900,
            {Workout::jumpRope, Intensity::moderate, 30, 413, u"줄넘기"_s,
                {u"보통 (분당 100회)"_s, u"1분 뛰고 30초 쉬기를 반복, 무릎이 아프면 걷기로 바꾸기"_s}}},
        {"a hard run", doing(Workout::run, 2), 300,
            {Workout::run, Intensity::hard, 25, 321, u"달리기"_s, {u"시속 11~12km (1km 5분)"_s, runTip}}},
        {"intensity code 7 is moderate", doing(Workout::walk, 7), 201,
            {Workout::walk, Intensity::moderate, 45, 226, u"걷기"_s, {u"빠르게 걷기 (시속 5.5~6km)"_s}}},
        {"workout code 12 is walking", [](DietProfile &p) { p.setWorkoutRaw(12); }, 201,
            {Workout::walk, Intensity::moderate, 45, 226, u"걷기"_s, {u"빠르게 걷기 (시속 5.5~6km)"_s}}},
        {"light gym: 40 strength minutes and 25 of cardio", gym(0), 300,
            {Workout::gym, Intensity::light, 65, 309, u"헬스 · 상체 A"_s,
                withScheme(upperA, u"3×12-15"_s) << u"마무리 유산소: 트레드밀 경사 걷기 25분"_s}},
        {"gym below the strength block's burn: no cardio", gym(1), 100,
            {Workout::gym, Intensity::moderate, 50, 292, u"헬스 · 상체 A"_s,
                withScheme(upperA, u"4×10-12"_s)}},
        {"gym cardio stops at 40 minutes", gym(2), 2000,
            {Workout::gym, Intensity::hard, 100, 653, u"헬스 · 상체 A"_s,
                withScheme(upperA, u"5×6-10"_s) << u"마무리 유산소: 트레드밀 경사 걷기 40분"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Weekday 2 is Monday, and 70 is the body weight behind all the kcal above.
        EXPECT_EQ(Diet::session(*profileWith(c.change), 2, c.target, 70), c.session);
    }
}

// The number of distinct gym days picks the split, and each day's place in a week that starts on
// Monday picks the routine. With six days the order is 2, 3, 4, 5, 6, 1: five routines are handed
// out and Sunday gets the first again. Days outside 1 to 7 are dropped before counting.
TEST(Workouts, RotatesTheGymRoutinesOverTheWeek)
{
    const struct
    {
        const char *name;
        QList<int> days;
        QStringList titles;
    } cases[] = {
        {"one gym day", {4}, {u"헬스 · 전신 A"_s}},
        {"two alternate", {6, 2}, {u"헬스 · 전신 A"_s, u"헬스 · 전신 B"_s}},
        {"three: push, pull, legs", {2, 4, 6},
            {u"헬스 · 가슴·어깨·삼두"_s, u"헬스 · 등·이두"_s, u"헬스 · 하체"_s}},
        {"four: upper and lower", {2, 3, 5, 6},
            {u"헬스 · 상체 A"_s, u"헬스 · 하체 A"_s, u"헬스 · 상체 B"_s, u"헬스 · 하체 B"_s}},
        {"six: the sixth day starts again, Sunday last", {1, 2, 3, 4, 5, 6},
            {u"헬스 · 가슴·삼두"_s, u"헬스 · 등·이두"_s, u"헬스 · 하체"_s, u"헬스 · 어깨·복근"_s,
                u"헬스 · 전신 B"_s, u"헬스 · 가슴·삼두"_s}},
        {"repeated and impossible days count once or not at all", {2, 2, 9, 0, 4},
            {u"헬스 · 전신 A"_s, u"헬스 · 전신 B"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(Diet::weekSchedule(*profileWith(gym(1, c.days)), 80, 200)), c.titles);
    }

    // Other workouts on some days take those days out of the rotation.
    const auto mixed = profileWith(gym(1, {2, 4, 6}));
    // Swimming on Wednesday leaves two gym days, so the week changes to the two-day full-body
    // split instead of keeping push, pull and legs with a gap.
    Diet::setDayWorkouts(*mixed, {{4, Workout::swim}});
    EXPECT_EQ(titles(Diet::weekSchedule(*mixed, 80, 200)),
        (QStringList{u"헬스 · 전신 A"_s, u"수영"_s, u"헬스 · 전신 B"_s}));
    EXPECT_EQ(Diet::gymRoutine(*mixed, 4).name, u"전신 A"_s) << "not a gym day: the first routine";
    EXPECT_EQ(Diet::weekSchedule(*mixed, 80, 200).first().weekday, 2);
}

// Bad input is handled at two levels. An entry whose day or code is out of range, or whose key is
// not a number, is skipped alone: of the five in that case only "5":6 remains. A value that is not
// a whole number discards the entire object, valid entries included.
TEST(Workouts, ReadsTheDayChoices)
{
    const struct
    {
        const char *name;
        QString json;
        QMap<int, Workout> chosen;
    } cases[] = {
        {"none", u""_s, {}},
        {"Monday gym, Saturday tennis", uR"({"2":4,"7":7})"_s, {{2, Workout::gym}, {7, Workout::tennis}}},
        {"days and codes out of range are skipped", uR"({"0":4,"8":1,"3":99,"x":2,"5":6})"_s,
            {{5, Workout::run}}},
        {"a sign or leading zeros may stand before the digits", uR"({"+3":1,"-2":1,"06":2})"_s,
            {{3, Workout::jog}, {6, Workout::cycle}}},
        {"a blank in the key is not a number", uR"({" 2":4,"3":5})"_s, {{3, Workout::swim}}},
        {"a whole number written with a fraction", uR"({"2":4.0})"_s, {{2, Workout::gym}}},
        {"a fraction spoils the object", uR"({"2":4.5,"3":1})"_s, {}},
        {"a text value spoils the object", uR"({"2":"4","3":1})"_s, {}},
        {"null spoils the object", uR"({"2":null,"3":1})"_s, {}},
        {"an array is not an object", u"[4]"_s, {}},
        {"not JSON", u"gym"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto profile = profileWith([&](DietProfile &p) { p.setDayWorkoutsJSON(c.json); });
        EXPECT_EQ(Diet::dayWorkouts(*profile), c.chosen);
    }
}

TEST(Workouts, StoresOnlyTheChoicesThatDiffer)
{
    // The default workout days are 2, 4, 6 and 7. In the first case day 3 goes as a rest day and
    // day 4 because walking is the default, which leaves 2 and 7.
    const struct
    {
        const char *name;
        int workoutRaw;
        QMap<int, Workout> chosen;
        QString json;
    } cases[] = {
        {"rest days and default choices are left out", 0,
            {{2, Workout::gym}, {4, Workout::walk}, {3, Workout::swim}, {7, Workout::tennis}},
            uR"({"2":4,"7":7})"_s},
        {"nothing chosen", 0, {}, u""_s},
        {"only the default", 0, {{2, Workout::walk}, {6, Workout::walk}}, u""_s},
        {"a default code out of range is walking", 12, {{2, Workout::walk}, {4, Workout::gym}},
            uR"({"4":4})"_s},
        {"the default itself is compared", 4, {{7, Workout::tennis}, {2, Workout::gym}}, uR"({"7":7})"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Friday is a workout day and swimming is no case's default, so a leftover of this earlier
        // choice would show in the result.
        const auto profile = profileWith([&](DietProfile &p) {
            p.setWorkoutRaw(c.workoutRaw);
            p.setDayWorkoutsJSON(uR"({"6":5})"_s); // replaced, not merged
        });
        Diet::setDayWorkouts(*profile, c.chosen);
        EXPECT_EQ(profile->dayWorkoutsJSON(), c.json);
    }

    const auto profile = profileWith([](DietProfile &p) {
        p.setWorkoutRaw(static_cast<int>(Workout::gym));
        p.setWorkoutDays({2, 4, 6});
    });
    Diet::setDayWorkouts(*profile, {{6, Workout::swim}});
    EXPECT_EQ(Diet::workout(*profile, 6), Workout::swim);
    EXPECT_EQ(Diet::workout(*profile, 2), Workout::gym);
    // Rest days are filtered only when choices are written. Reading does not look at the workout
    // days, so Friday's swim is back in force if the day is chosen again.
    profile->setWorkoutDays({2, 4});
    EXPECT_EQ(Diet::workout(*profile, 6), Workout::swim) << "a stored choice outlives its workout day";
}
