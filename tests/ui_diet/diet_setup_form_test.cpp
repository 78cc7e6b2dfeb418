/*
 * Checks DietSetupForm, the values behind the goal sheet, without any widget. A form is made with
 * defaults, loaded from a stored profile or from the weight records, edited through its fields and
 * methods, and then previewed, written into a profile, saved, or used to delete the goal. The time
 * is passed in as an argument, so the tests run on a fixed Wednesday morning. Those that save or
 * delete look into the fixture's context for the profile, the weights and the workout task.
 */
#include "core/diet/workout_task.h"
#include "core/store/dates.h"
#include "core/store/diet_profile.h"
#include "core/store/task_item.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/diet/diet_setup_form.h"

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

using Diet::Workout;

// Supplies the fixed time, a loaded form and short queries on the context; each query fetches
// anew, so it sees the state after the latest save.
class DietSetupFormTest : public ShellFixture
{
protected:
    // Wednesday 14 January 2026, mid-morning.
    const QDateTime now = Dates::make(2026, 1, 14, 10, 20);

    // Saves at once. Each record gets the same creation time, so that time cannot decide which
    // weight is the latest.
    DietLog *addWeight(double kg, int daysAgo)
    {
        auto log = std::make_unique<DietLog>(DietLog::Kind::weight, Dates::addingDays(now, -daysAgo), madeAt);
        log->setWeight(kg);
        DietLog *stored = m_context->insert(std::move(log));
        m_context->save();
        return stored;
    }
    // Follows the order the form needs: make() fills in the defaults, then load() replaces them
    // from the existing goal or, for null, from the weight records.
    DietSetupForm loaded(const DietProfile *existing = nullptr) const
    {
        DietSetupForm form = DietSetupForm::make(now);
        form.load(existing, m_context->fetch<DietLog>(), now);
        return form;
    }
    QList<DietProfile *> profiles() const { return m_context->fetch<DietProfile>(); }
    // Filters by kind, because the context keeps meals and weights as the same type of record.
    QList<DietLog *> weights() const
    {
        return m_context->fetch<DietLog>([](const DietLog &l) { return l.kind() == DietLog::Kind::weight; });
    }
};

TEST_F(DietSetupFormTest, NewGoalStartsFromTheDefaults)
{
    const DietSetupForm form = loaded();
    EXPECT_EQ(DietSetupForm::title(false), u"다이어트 목표 정하기"_s);
    EXPECT_EQ(form.sex, Diet::Sex::male);
    EXPECT_EQ(form.birthYear, 1990);
    EXPECT_EQ(form.height, 170);
    EXPECT_EQ(form.start, 70);
    EXPECT_EQ(form.goal, 65);
    // A new form keeps the time of day, 10:20; it is cut off only when the form is written into a
    // profile.
    EXPECT_EQ(form.startDate, now);
    // 84 days from 14 January lead to 8 April. The wall-clock time stays the same, which counting
    // in hours would not ensure across a clock change.
    EXPECT_EQ(form.endDate, Dates::make(2026, 4, 8, 10, 20)) << "84 calendar days on";
    EXPECT_EQ(form.activity, Diet::Activity::light);
    EXPECT_EQ(form.workout, Workout::gym);
    EXPECT_EQ(form.intensity, Diet::Intensity::moderate);
    EXPECT_EQ(form.dayOrder(), (QList<int>{2, 4, 6, 7}));
    EXPECT_TRUE(form.dayWorkouts.isEmpty());
    EXPECT_EQ(form.workoutTime, QTime(19, 0));
    // 19:00 in minutes after midnight, 19 × 60 = 1140.
    EXPECT_EQ(form.workoutStartMinute(), 1140);
    EXPECT_TRUE(form.makesTasks);
    EXPECT_FALSE(form.confirmDelete);
    EXPECT_TRUE(form.canSave());
    EXPECT_EQ(form.earliestEnd(), Dates::make(2026, 1, 21, 10, 20)) << "a week after the start";
}

TEST_F(DietSetupFormTest, NewGoalStartsFromTheLatestWeight)
{
    // The goal is proposed 5 kg below the start, in whole kilograms: 82.4 gives 77.4 and so 77,
    // and 80.5 gives 75.5 and so 76. A newer record of 0 kg is passed over in favour of the older
    // 81.0, and with no usable record the defaults 70 and 65 remain.
    const struct
    {
        const char *name;
        QList<std::pair<double, int>> weights; // kg, days ago
        double start;
        double goal;
    } cases[] = {
        {"the latest record", {{84.0, 9}, {82.4, 1}}, 82.4, 77},
        {"a half rounds away from zero", {{80.5, 2}}, 80.5, 76},
        {"records of 0 kg are no weights", {{81.0, 5}, {0, 1}}, 81.0, 76},
        {"no weight above 0", {{0, 1}}, 70, 65},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the records of the case before, which would otherwise compete for being the
        // latest weight.
        for (DietLog *log : m_context->fetch<DietLog>())
            m_context->remove(log);
        for (const auto &[kg, daysAgo] : c.weights)
            addWeight(kg, daysAgo);
        const DietSetupForm form = loaded();
        EXPECT_DOUBLE_EQ(form.start, c.start);
        EXPECT_DOUBLE_EQ(form.goal, c.goal);
    }
}

TEST_F(DietSetupFormTest, StoredGoalLoadsWithFallbacks)
{
    // This profile stays outside the context, since load() takes it as const and only needs to
    // read it.
    DietProfile stored(now);
    stored.setSexRaw(2);
    stored.setBirthYear(1985);
    stored.setHeightCm(181.5);
    stored.setStartWeight(92.3);
    stored.setGoalWeight(84);
    stored.setStartDate(Dates::make(2026, 1, 2));
    stored.setEndDate(Dates::make(2026, 5, 1));
    // 9 and the 12 below name no known choice. The form falls back to light activity and to
    // walking, which is not the gym a new goal starts with.
    stored.setActivityRaw(9);
    stored.setWorkoutRaw(12);
    stored.setWorkoutDays({1, 7});
    stored.setIntensityRaw(2);
    // The key is the weekday and the value the raw workout: tennis on Saturday. Sunday has no
    // entry and follows the profile's general workout.
    stored.setDayWorkoutsJSON(u"{\"7\":7}"_s);
    // 425 minutes are 7 × 60 + 5, so the form shows 07:05.
    stored.setWorkoutStart(425);
    stored.setMakesTasks(false);
    addWeight(60, 1); // a stored goal ignores the weights

    const DietSetupForm form = loaded(&stored);
    EXPECT_EQ(DietSetupForm::title(true), u"목표 수정"_s);
    EXPECT_EQ(form.sex, Diet::Sex::male) << "sexRaw 2";
    EXPECT_EQ(form.birthYear, 1985);
    EXPECT_DOUBLE_EQ(form.height, 181.5);
    EXPECT_DOUBLE_EQ(form.start, 92.3);
    EXPECT_DOUBLE_EQ(form.goal, 84);
    EXPECT_EQ(form.startDate, Dates::make(2026, 1, 2));
    EXPECT_EQ(form.endDate, Dates::make(2026, 5, 1));
    EXPECT_EQ(form.activity, Diet::Activity::light) << "activityRaw 9";
    EXPECT_EQ(form.workout, Workout::walk) << "workoutRaw 12";
    EXPECT_EQ(form.dayOrder(), (QList<int>{7, 1}));
    EXPECT_EQ(form.intensity, Diet::Intensity::hard);
    EXPECT_EQ(form.workoutOn(7), Workout::tennis);
    EXPECT_EQ(form.workoutOn(1), Workout::walk);
    EXPECT_EQ(form.workoutTime, QTime(7, 5));
    EXPECT_FALSE(form.makesTasks);

    // Only the raw value 1 is read as female here; the 2 above ended up as male.
    stored.setSexRaw(1);
    EXPECT_EQ(loaded(&stored).sex, Diet::Sex::female);
}

TEST_F(DietSetupFormTest, ChipsAndPerDayWorkouts)
{
    DietSetupForm form = loaded();
    // The defaults are 2, 4, 6 and 7. The first call takes Wednesday out and the second puts
    // Sunday in, which dayOrder() lists last although its number is the lowest.
    form.toggleDay(4);
    form.toggleDay(1);
    EXPECT_EQ(form.dayOrder(), (QList<int>{2, 6, 7, 1})) << "Monday first, Sunday last";
    for (const int day : {2, 6, 7, 1})
        form.toggleDay(day);
    EXPECT_TRUE(form.dayOrder().isEmpty());
    EXPECT_FALSE(form.canSave()) << "no weekday";

    // Sets the days directly, since the loop above has switched them all off.
    form.days = {2, 7};
    form.chooseWorkout(7, Workout::tennis);
    EXPECT_EQ(form.workoutOn(7), Workout::tennis);
    EXPECT_EQ(form.workoutOn(2), Workout::gym);
    // The swim entry has to exist first, so that choosing the default afterwards has something to
    // remove. If gym were stored as a choice, the day would not follow a later change of the
    // default.
    form.chooseWorkout(2, Workout::swim);
    form.chooseWorkout(2, Workout::gym);
    EXPECT_FALSE(form.dayWorkouts.contains(2)) << "the default removes the day's own choice";
    form.workout = Workout::run;
    EXPECT_EQ(form.workoutOn(2), Workout::run) << "and the day then follows the default";

    // A choice outlives its day being switched off and a new default; the profile keeps only what
    // differs on a workout day.
    form.days = {2};
    DietProfile profile(now);
    form.makeProfile(profile);
    // Saturday is off, so its tennis is not written, but the form still holds it.
    EXPECT_EQ(profile.dayWorkoutsJSON(), QString());
    form.days = {2, 7};
    form.makeProfile(profile);
    // With Saturday on again the kept choice returns. Once the default itself becomes tennis,
    // below, the entry no longer differs and is dropped.
    EXPECT_EQ(profile.dayWorkoutsJSON(), u"{\"7\":7}"_s);
    form.workout = Workout::tennis;
    form.makeProfile(profile);
    EXPECT_EQ(profile.dayWorkoutsJSON(), QString());
}

TEST_F(DietSetupFormTest, WritesTheFormIntoAProfile)
{
    // The days come from an unordered set and are stored by ascending number, Sunday first, unlike
    // the Monday-first order on screen. 06:45 becomes 6 × 60 + 45 = 405, and an invalid time
    // becomes 1140.
    const struct
    {
        const char *name;
        QSet<int> days;
        QList<int> stored;
        QTime time;
        int minute;
    } cases[] = {
        {"Saturday, Monday, Wednesday", {7, 2, 4}, {2, 4, 7}, QTime(6, 45), 405},
        {"Sunday and Monday", {2, 1}, {1, 2}, QTime(19, 0), 1140},
        {"no time counts as 19:00", {3}, {3}, QTime(), 1140},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DietSetupForm form = loaded();
        form.sex = Diet::Sex::female;
        form.height = 162.5;
        form.startDate = Dates::make(2026, 1, 14, 15, 30);
        form.endDate = Dates::make(2026, 4, 30, 23, 10);
        form.activity = Diet::Activity::active;
        form.intensity = Diet::Intensity::light;
        form.days = c.days;
        form.workoutTime = c.time;
        form.makesTasks = false;
        DietProfile profile(now);
        // Taken before the form is written, to show that makeProfile() leaves the identity alone.
        const QUuid uid = profile.uid();
        form.makeProfile(profile);
        EXPECT_EQ(profile.workoutDays(), c.stored);
        EXPECT_EQ(profile.workoutStart(), c.minute);
        EXPECT_EQ(profile.sexRaw(), 1);
        EXPECT_DOUBLE_EQ(profile.heightCm(), 162.5);
        // 15:30 on the first day and 23:10 on the last are both cut to midnight, so the plan runs
        // over whole days.
        EXPECT_EQ(profile.startDate(), Dates::make(2026, 1, 14)) << "the start of the day";
        EXPECT_EQ(profile.endDate(), Dates::make(2026, 4, 30));
        EXPECT_EQ(profile.activityRaw(), 3);
        EXPECT_EQ(profile.workoutRaw(), static_cast<int>(Workout::gym));
        EXPECT_EQ(profile.intensityRaw(), 0);
        EXPECT_FALSE(profile.makesTasks());
        EXPECT_EQ(profile.uid(), uid) << "the identity is not the form's";
    }
}

TEST_F(DietSetupFormTest, SaveNeedsAPlausibleBodyAndAWeekday)
{
    // Each failing case breaks one limit and leaves the other values acceptable. The limits
    // themselves pass, 100 cm and 20 kg, and so does a goal equal to the current weight.
    const struct
    {
        const char *name;
        double height;
        double start;
        double goal;
        bool saves;
    } cases[] = {
        {"height 99.9", 99.9, 70, 65, false},
        {"height 100", 100, 70, 65, true},
        {"current weight 19.9", 170, 19.9, 65, false},
        {"goal weight 19.9", 170, 70, 19.9, false},
        {"both weights 20", 170, 20, 20, true},
        {"negative height", -170, 70, 65, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DietSetupForm form = loaded();
        form.height = c.height;
        form.start = c.start;
        form.goal = c.goal;
        EXPECT_EQ(form.canSave(), c.saves);
    }
}

TEST_F(DietSetupFormTest, PreviewShowsThePlanOfTheValues)
{
    DietSetupForm form = loaded();
    DietSetupForm::Preview preview = form.preview(now);
    ASSERT_TRUE(preview.plan);
    EXPECT_EQ(
        preview.headline, u"하루 "_s + QString::number(preview.plan->intake) + u"kcal 먹기 · 주 4번 운동"_s);
    EXPECT_EQ(preview.schedule.size(), 4);
    EXPECT_TRUE(preview.figures.startsWith(u"기초대사 "_s)) << preview.figures.toStdString();
    // 5 kg over 12 weeks is about 0.417 kg a week, shown as 0.42.
    EXPECT_TRUE(preview.figures.endsWith(u" · 주 0.42kg 감량"_s)) << preview.figures.toStdString();
    EXPECT_TRUE(preview.warnings.isEmpty());
    EXPECT_FALSE(preview.suggestedEnd);

    // Tuesday is not among the default days, so this adds a fifth.
    form.toggleDay(3);
    EXPECT_TRUE(form.preview(now).headline.endsWith(u" · 주 5번 운동"_s)) << "a chip counts at once";

    // 15 kg in 12 weeks is too fast: the preview offers 30 weeks from the start.
    form.goal = 55;
    preview = form.preview(now);
    ASSERT_FALSE(preview.warnings.isEmpty());
    ASSERT_TRUE(preview.suggestedEnd);
    // 30 weeks are 210 days, which leads from 14 January to 12 August at 0.5 kg a week. The
    // offered end is a midnight, although the form's start still carries 10:20.
    EXPECT_EQ(*preview.suggestedEnd, Dates::make(2026, 8, 12));
    EXPECT_EQ(preview.suggestedEndLabel, u"권장 기간으로 바꾸기 (8월 12일 (수)까지)"_s);

    form.height = 0;
    EXPECT_FALSE(form.preview(now).plan) << "no plan, and no failure, for a height of 0";
}

TEST_F(DietSetupFormTest, FirstSaveMakesTheGoalAndItsFirstWeight)
{
    DietSetupForm form = loaded();
    form.start = 82.4;
    form.goal = 77;
    // Null stands for a goal that does not exist yet. save() then creates the profile under the
    // fixed identity, records the starting weight and adds today's workout task, and it leaves
    // nothing unsaved.
    form.save(*m_context, m_defaults, nullptr, now);
    ASSERT_EQ(profiles().size(), 1);
    DietProfile *profile = profiles().first();
    EXPECT_EQ(profile->uid(), Diet::profileID);
    EXPECT_EQ(profile->updatedAt(), now);
    EXPECT_DOUBLE_EQ(profile->startWeight(), 82.4);
    ASSERT_EQ(weights().size(), 1);
    EXPECT_DOUBLE_EQ(weights().first()->weight(), 82.4);
    EXPECT_EQ(weights().first()->date(), now);
    EXPECT_FALSE(m_context->hasChanges());
    // The identity of the task is derived from the date, so the test can look up exactly today's
    // task.
    const QUuid todaysTask = Diet::taskID(now);
    EXPECT_EQ(m_context->fetch<TaskItem>([&](const TaskItem &t) { return t.uid() == todaysTask; }).size(), 1)
        << "today, a Wednesday, gets its workout task";

    // Saving the stored goal again changes the same row and adds no weight.
    DietSetupForm again = loaded(profile);
    again.goal = 75;
    const QDateTime later = now.addSecs(600);
    // With the stored profile passed in, the same row is changed and gets the later time. The
    // weight count has to stay at 1, or each edit of the goal would add a record.
    again.save(*m_context, m_defaults, profile, later);
    EXPECT_EQ(profiles().size(), 1);
    EXPECT_DOUBLE_EQ(profiles().first()->goalWeight(), 75);
    EXPECT_EQ(profiles().first()->updatedAt(), later);
    EXPECT_EQ(weights().size(), 1);
}

TEST_F(DietSetupFormTest, DeletingTakesTwoPressesAndKeepsTheRecords)
{
    DietSetupForm first = loaded();
    first.save(*m_context, m_defaults, nullptr, now);
    DietProfile *profile = profiles().first();
    // Today is a workout day, so the first save has made one task; the check at the end shows that
    // it survives the deletion.
    ASSERT_EQ(m_context->fetch<TaskItem>().size(), 1);

    {
        SCOPED_TRACE("one press, then cancel: the next sheet asks again");
        DietSetupForm form = loaded(profile);
        // The first press only sets confirmDelete and returns false. The flag lives in the form,
        // so a newly loaded one starts without it.
        EXPECT_FALSE(form.pressDelete(*m_context, m_defaults, profile, now));
        EXPECT_TRUE(form.confirmDelete);
        EXPECT_EQ(profiles().size(), 1);
        EXPECT_FALSE(loaded(profile).confirmDelete);
    }
    DietSetupForm form = loaded(profile);
    EXPECT_FALSE(form.pressDelete(*m_context, m_defaults, profile, now));
    // Both presses go to the same form, and an hour between them does not undo the first. The
    // profile is gone after this call, so its pointer must not be used again.
    EXPECT_TRUE(form.pressDelete(*m_context, m_defaults, profile, now.addSecs(3600)));
    EXPECT_TRUE(profiles().isEmpty());
    EXPECT_EQ(weights().size(), 1) << "the weight records stay";
    EXPECT_EQ(m_context->fetch<TaskItem>().size(), 1) << "without a goal the workout task is left alone";
    EXPECT_FALSE(m_context->hasChanges());
}
