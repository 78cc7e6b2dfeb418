/*
 * Checks how a day's workout is worked out from the diet profile, the meals and the weight, and
 * how Diet::ensureTodayTask keeps one task in the store in line with it. The fixture stores a
 * profile, and the tests change meals, profile or task, save, and run ensure at a chosen time. Two
 * pieces of state decide the outcome: the task found under an id derived from the day, and the
 * settings entry dietMadeWorkout, which names the last day a task was made for. Tests that make
 * the same day's task repeatedly therefore have to clear both.
 */
#include "core/diet/workout_task.h"
#include "core/store/task_item.h"
#include "diet_store.h"
#include "fixtures/refused_writes.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString brisk = u"빠르게 걷기 (시속 5.5~6km)"_s;
const QString restDay = u"쉬는 날이지만 많이 먹어서 가볍게 걸어요"_s;

} // namespace

// The diet profile of the stored plan: male, born 1990, 175 cm, 80 kg to 72 kg over the 112 days
// from 1 October 2026, sedentary, walking on Monday, Wednesday and Friday at 19:00. Its plan eats
// 1650 kcal a day and walks 60 minutes (344 kcal) on a workout day.
class WorkoutTaskTest : public DietStoreTest
{
protected:
    // The base set-up runs first because the store context used below belongs to it. The profile
    // needs the uid Diet::profileID, since ensureTodayTask ignores a profile with another one.
    void SetUp() override
    {
        DietStoreTest::SetUp();
        auto profile = referenceProfile();
        profile->setUid(Diet::profileID);
        profile->setHeightCm(175);
        profile->setStartWeight(80);
        profile->setGoalWeight(72);
        profile->setStartDate(Dates::make(2026, 10, 1));
        // 112 days after 1 October 2026 is 21 January 2027, so the case for the day after the plan
        // uses 22 January.
        profile->setEndDate(Dates::addingDays(profile->startDate(), 112));
        profile->setActivityRaw(0);
        // Weekdays count from Sunday as 1, so 2, 4 and 6 are Monday, Wednesday and Friday.
        profile->setWorkoutDays({2, 4, 6});
        // The context takes ownership, and m_profile only points at the stored object. It is
        // unusable once the profile is removed or the context closed.
        m_profile = m_context->insert(std::move(profile));
        m_context->save();
    }

    // Returns true only when the run changed the store: a task made, rewritten or removed. It
    // returns false when nothing needs doing, and also when the save is refused.
    bool ensure(const QDateTime &now) { return Diet::ensureTodayTask(*m_context, m_defaults, now); }
    // Looks the task up by its derived id rather than its title or date, so a user's similar task
    // is not mistaken for it. Gives null when the day has none.
    TaskItem *task(const QDateTime &day) const
    {
        const QUuid id = Diet::taskID(day);
        const QList<TaskItem *> found
            = m_context->fetch<TaskItem>([&](const TaskItem &t) { return t.uid() == id; });
        return found.isEmpty() ? nullptr : found.first();
    }
    qsizetype taskCount() const { return m_context->fetch<TaskItem>().size(); }
    // A change through the task screens, which stamp the time of the edit.
    static void editByUser(TaskItem &task, const QDateTime &when)
    {
        task.setTitle(u"저녁 산책"_s);
        task.setUpdatedAt(when);
    }

    DietProfile *m_profile = nullptr;
    const QDateTime friday = Dates::make(2026, 10, 16, 10); // a workout day
    // Members are initialised in the order they are declared, so this must stay below friday.
    const QDateTime today = Dates::startOfDay(friday);
    const QDateTime saturday = Dates::make(2026, 10, 17, 9); // a rest day
};

// The profile eats 1650 kcal a day, and the excess counts from 100 kcal on, with 60% of it added
// to the workout. At 80 kg a brisk walk burns 4.3 × 80 = 344 kcal an hour. On the rest day, 2050
// eaten is 400 over, which adds 240 kcal; that is 41.9 minutes, rounded up to 45, and 45 minutes
// burn 258.
TEST_F(WorkoutTaskTest, WorksOutTheDaysWorkout)
{
    const struct
    {
        const char *name;
        QDateTime day;
        int eaten; // kcal, in one meal at noon; 0 for none
        // Null leaves the profile as planned; otherwise it is applied after the standard values
        // are set.
        std::function<void(DietProfile &)> change;
        std::optional<Diet::WorkoutToday> workout;
    } cases[] = {
        {"a workout day as planned", friday, 0, nullptr,
            Diet::WorkoutToday{{Diet::Workout::walk, Diet::Intensity::moderate, 60, 344, u"걷기"_s, {brisk}},
                0, u"계획한 운동"_s}},
        {"99 kcal over adds nothing", friday, 1749, nullptr,
            Diet::WorkoutToday{{Diet::Workout::walk, Diet::Intensity::moderate, 60, 344, u"걷기"_s, {brisk}},
                0, u"계획한 운동"_s}},
        {"100 kcal over adds 60", friday, 1750, nullptr,
            Diet::WorkoutToday{{Diet::Workout::walk, Diet::Intensity::moderate, 70, 401, u"걷기"_s, {brisk}},
                60, u"목표보다 100kcal 더 먹어서 운동을 늘렸어요"_s}},
        {"500 over stops at the walk's 90 minutes", friday, 2150, nullptr,
            Diet::WorkoutToday{{Diet::Workout::walk, Diet::Intensity::moderate, 90, 516, u"걷기"_s, {brisk}},
                300,
                u"목표보다 500kcal 더 먹었어요. 운동은 90분까지만 넣고, 나머지는 다음 식사를 조금 가볍게 해요"_s}},
        {"a rest day as planned", saturday, 0, nullptr, std::nullopt},
        {"a rest day 400 over walks it off", saturday, 2050, nullptr,
            Diet::WorkoutToday{
                {Diet::Workout::walk, Diet::Intensity::moderate, 45, 258, u"걷기"_s, {brisk, restDay}}, 240,
                u"목표보다 400kcal 더 먹어서 운동을 늘렸어요"_s}},
        {"a rest day 1000 over walks an hour at most", saturday, 2650, nullptr,
            Diet::WorkoutToday{
                {Diet::Workout::walk, Diet::Intensity::moderate, 60, 344, u"걷기"_s, {brisk, restDay}}, 600,
                u"목표보다 1000kcal 더 먹었어요. 운동은 60분까지만 넣고, 나머지는 다음 식사를 조금 가볍게 해요"_s}},
        {"the day before the plan", Dates::make(2026, 9, 30, 12), 3000, nullptr, std::nullopt},
        {"the day after the plan", Dates::make(2027, 1, 22, 12), 3000, nullptr, std::nullopt},
        {"a plan without meaning", friday, 3000, [](DietProfile &p) { p.setHeightCm(0); }, std::nullopt},
        {"keeping the weight: no workout for normal eating", friday, 2060,
            [](DietProfile &p) { p.setGoalWeight(80); }, std::nullopt},
        {"keeping the weight: 100 over sizes the day's workout to the extra alone", friday, 2160,
            [](DietProfile &p) { p.setGoalWeight(80); },
            Diet::WorkoutToday{{Diet::Workout::walk, Diet::Intensity::moderate, 20, 115, u"걷기"_s, {brisk}},
                60, u"목표보다 100kcal 더 먹어서 운동을 늘렸어요"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A separate profile for each case, never inserted into the store, so one case's change
        // cannot reach the next.
        DietProfile profile(m_profile->startDate());
        profile.setHeightCm(175);
        profile.setStartWeight(80);
        profile.setGoalWeight(72);
        profile.setStartDate(m_profile->startDate());
        profile.setEndDate(m_profile->endDate());
        profile.setActivityRaw(0);
        profile.setWorkoutDays({2, 4, 6});
        if (c.change)
            c.change(profile);
        QList<DietLog *> eaten;
        // A case with 0 kcal passes an empty list rather than a meal of no energy.
        if (c.eaten)
            eaten.append(meal(Dates::at(c.day, 12, 0), c.eaten));
        EXPECT_EQ(Diet::workout(profile, eaten, c.day), c.workout);
        // Takes the case's meal out again, so that the weight check after the loop starts without
        // it.
        for (DietLog *log : eaten)
            m_context->remove(log);
    }

    // The profile still says 80 kg, so only the weight logged on the day before can give the
    // shorter walk. At 70 kg, 65 minutes burn 4.3 × 70 × 65 / 60 = 326.08 kcal.
    weight(Dates::make(2026, 10, 15, 7), 70);
    const std::optional<Diet::WorkoutToday> lighter = Diet::workout(*m_profile, logs(), friday);
    ASSERT_TRUE(lighter);
    EXPECT_EQ(lighter->session.minutes, 65) << "the newest weight sizes the walk";
    EXPECT_EQ(lighter->session.kcal, 326);
}

TEST_F(WorkoutTaskTest, WritesTitleAndNote)
{
    // Built by hand, so the wording is checked apart from the sizing. The note is the reason, the
    // intensity and one dashed line per exercise, joined by line breaks with none at the end.
    const Diet::WorkoutToday gym{{Diet::Workout::gym, Diet::Intensity::hard, 100, 653, u"헬스 · 하체"_s,
                                     {u"스쿼트 5×6-10"_s, u"마무리 유산소: 트레드밀 경사 걷기 40분"_s}},
        0, u"계획한 운동"_s};
    EXPECT_EQ(Diet::taskTitle(gym), u"운동 · 헬스 · 하체 100분 (약 653kcal)"_s);
    EXPECT_EQ(Diet::taskNote(gym),
        u"계획한 운동\n강도: 힘들게\n- 스쿼트 5×6-10\n- 마무리 유산소: 트레드밀 경사 걷기 40분"_s);
}

TEST_F(WorkoutTaskTest, DerivesTheTaskIdFromTheDay)
{
    // Pins the literal id because devices that each make the day's task must arrive at the same
    // one. A change in how it is derived would no longer find tasks already stored.
    const QUuid id = Diet::taskID(today);
    EXPECT_EQ(id, QUuid(u"DB9690D2-A776-5D79-B5C4-7D729D8A6AA2"_s)) << "the same on every device";
    EXPECT_EQ(Diet::taskID(Dates::make(2026, 10, 16, 23, 59)), id);
    EXPECT_NE(Diet::taskID(Dates::make(2026, 10, 17)), id);
    const QString text = id.toString(QUuid::WithoutBraces);
    // In the 8-4-4-4-12 layout, character 14 is the version digit, 5 for a name-based id, and
    // character 19 holds the variant, one of 8, 9, a or b. toString writes lower case, so the
    // letters compare directly.
    EXPECT_EQ(text[14], u'5');
    EXPECT_TRUE(QStringLiteral("89ab").contains(text[19]));
}

TEST_F(WorkoutTaskTest, MakesTheTaskOnceAndKeepsItInLineWithTheMeals)
{
    ASSERT_TRUE(ensure(friday));
    TaskItem *made = task(today);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title(), u"운동 · 걷기 60분 (약 344kcal)"_s);
    EXPECT_EQ(made->note(), u"계획한 운동\n강도: 보통\n- "_s + brisk);
    EXPECT_EQ(made->dueDate(), Dates::at(today, 19, 0));
    EXPECT_TRUE(made->hasDueTime());
    EXPECT_EQ(made->blockMinutes(), 60);
    EXPECT_EQ(made->priority(), TaskPriority::none);
    EXPECT_FALSE(made->isProject());
    EXPECT_EQ(made->status(), TaskStatus::open);
    EXPECT_FALSE(made->alertDate().isValid());
    // Both stamps are the start of the day, not the 10:00 of the run, so the result does not
    // depend on when the day's first run happens.
    EXPECT_EQ(made->createdAt(), today);
    EXPECT_EQ(made->updatedAt(), today);
    // 1140 is 19:00 in minutes after midnight, added to the day's start in seconds.
    EXPECT_DOUBLE_EQ(made->sortOrder(), double(today.toSecsSinceEpoch()) + 1140);
    EXPECT_EQ(m_defaults.stringValue(Settings::dietMadeWorkout.key), u"2026-10-16"_s);
    EXPECT_FALSE(m_context->hasChanges()) << "saved";
    EXPECT_EQ(taskCount(), 1);

    // A second run with the same data must report no change, even in the day's last minute.
    EXPECT_FALSE(ensure(friday)) << "unchanged data changes nothing";
    EXPECT_FALSE(ensure(Dates::at(friday, 23, 59)));

    // 2150 kcal is 500 over the plan, which takes the walk to its limit of 90 minutes.
    DietLog *dinner = meal(Dates::at(friday, 18, 0), 2150);
    m_context->save();
    ASSERT_TRUE(ensure(Dates::at(friday, 18, 5)));
    EXPECT_EQ(task(today), made) << "rewritten in place";
    EXPECT_EQ(made->title(), u"운동 · 걷기 90분 (약 516kcal)"_s);
    EXPECT_EQ(made->blockMinutes(), 90);
    EXPECT_TRUE(made->note().startsWith(u"목표보다 500kcal 더 먹었어요."_s));
    // The stamp stays at the start of the day although the text changed. A moved stamp would make
    // the task look edited by the user, and such a task is left alone from then on.
    EXPECT_EQ(made->updatedAt(), today) << "a rewrite is not an edit";
    EXPECT_EQ(made->dueDate(), Dates::at(today, 19, 0));
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_FALSE(ensure(Dates::at(friday, 18, 6)));

    m_context->remove(dinner);
    m_context->save();
    ASSERT_TRUE(ensure(Dates::at(friday, 18, 7)));
    EXPECT_EQ(made->blockMinutes(), 60) << "a deleted meal shrinks it again";
    EXPECT_EQ(taskCount(), 1);

    // Everything was saved: a fresh load sees the task as left.
    m_context.reset();
    QString error;
    // Closing the context ended the life of its objects, so made and m_profile must not be used
    // from here on. The task is looked up afresh.
    m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
    ASSERT_TRUE(m_context) << error.toStdString();
    ASSERT_TRUE(task(today));
    EXPECT_EQ(task(today)->blockMinutes(), 60);
}

TEST_F(WorkoutTaskTest, LeavesATaskTheUserEditedOrFinished)
{
    const struct
    {
        const char *name;
        std::function<void(TaskItem &)> touch;
    } cases[] = {
        {"edited today", [this](TaskItem &t) { editByUser(t, Dates::at(friday, 11, 0)); }},
        {"done", [](TaskItem &t) { t.setStatus(TaskStatus::done, Dates::make(2026, 10, 16, 11)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ensure(friday));
        TaskItem *made = task(today);
        ASSERT_TRUE(made);
        c.touch(*made);
        m_context->save();
        // Taken after the touch, so in the first case the user's own title is what has to survive.
        const QString title = made->title();

        DietLog *dinner = meal(Dates::at(friday, 18, 0), 2150);
        m_context->save();
        EXPECT_FALSE(ensure(Dates::at(friday, 18, 5))) << "whatever is eaten";
        EXPECT_EQ(made->title(), title);
        EXPECT_EQ(made->blockMinutes(), 60);

        // Switching tasks off removes an untouched task, so this checks the other way in which a
        // user's work could be lost.
        m_profile->setMakesTasks(false);
        m_context->save();
        EXPECT_FALSE(ensure(Dates::at(friday, 18, 6))) << "nor removed when tasks go off";
        EXPECT_EQ(task(today), made);

        m_context->remove(made);
        m_context->remove(dinner);
        m_profile->setMakesTasks(true);
        m_context->save();
        // The entry still names Friday, and with the task deleted it would stop the next case from
        // making a new one.
        m_defaults.remove(Settings::dietMadeWorkout.key);
    }
}

TEST_F(WorkoutTaskTest, NeverRemakesADeletedTaskTheSameDay)
{
    ASSERT_TRUE(ensure(friday));
    m_context->remove(task(today));
    m_context->save();
    // The task is gone but dietMadeWorkout still names the day, which is how a deliberate deletion
    // is told from a day not yet handled.
    EXPECT_FALSE(ensure(Dates::at(friday, 12, 0)));
    meal(Dates::at(friday, 18, 0), 2150);
    m_context->save();
    EXPECT_FALSE(ensure(Dates::at(friday, 18, 5))) << "not even when the workout changes";
    EXPECT_EQ(taskCount(), 0);

    // The next workout day has a task of its own; the weekend in between has none.
    EXPECT_FALSE(ensure(saturday));
    EXPECT_FALSE(ensure(Dates::make(2026, 10, 18, 9)));
    const QDateTime monday = Dates::make(2026, 10, 19, 7);
    ASSERT_TRUE(ensure(monday));
    TaskItem *next = task(Dates::startOfDay(monday));
    ASSERT_TRUE(next);
    EXPECT_NE(next->uid(), Diet::taskID(today));
    EXPECT_EQ(next->dueDate(), Dates::make(2026, 10, 19, 19));
    // The entry holds a single day, so Monday's task replaces Friday's date.
    EXPECT_EQ(m_defaults.stringValue(Settings::dietMadeWorkout.key), u"2026-10-19"_s);
    EXPECT_EQ(taskCount(), 1);
}

TEST_F(WorkoutTaskTest, TheDayCountsAsMadeOnlyOnceItsTaskIsSaved)
{
    {
        // Saves are refused until this object goes out of scope at the end of the block.
        RefusedWrites refused(m_dir.filePath(u"Brindlewick.store"_s));
        // Without this, a refusal that never took hold would show up only as confusing failures
        // below.
        ASSERT_TRUE(refused.armed());
        EXPECT_FALSE(ensure(friday));
        // Recording the day before a successful save would lose its workout, since later runs
        // would take the missing task for a deleted one.
        EXPECT_EQ(m_defaults.stored(Settings::dietMadeWorkout), std::nullopt);
        // The unsaved task must leave the context as well, or a later save could write it while
        // the day still counts as not made.
        EXPECT_EQ(taskCount(), 0);
        EXPECT_FALSE(ensure(Dates::at(friday, 10, 1)));
        EXPECT_EQ(taskCount(), 0);
    }
    ASSERT_TRUE(ensure(Dates::at(friday, 10, 2)));
    EXPECT_EQ(m_defaults.stored(Settings::dietMadeWorkout), u"2026-10-16"_s);
    EXPECT_FALSE(m_context->hasChanges());
    ASSERT_TRUE(task(today));
}

TEST_F(WorkoutTaskTest, RemovesAnUntouchedTaskWhenTheWorkoutGoes)
{
    // Each change takes away Friday's workout or the wish for a task: the switch, an end date one
    // day before it, or a week without weekday 6.
    const struct
    {
        const char *name;
        std::function<void(DietProfile &)> change;
    } cases[] = {
        {"tasks switched off", [](DietProfile &p) { p.setMakesTasks(false); }},
        {"the plan ended", [](DietProfile &p) { p.setEndDate(Dates::make(2026, 10, 15)); }},
        {"no longer a workout day",
            [](DietProfile &p) {
                p.setWorkoutDays({2, 4});
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime end = m_profile->endDate();
        ASSERT_TRUE(ensure(friday));
        ASSERT_TRUE(task(today));
        c.change(*m_profile);
        m_context->save();
        // True here means the removal counts as a change; the run a minute later finds nothing
        // left to do.
        EXPECT_TRUE(ensure(Dates::at(friday, 12, 0)));
        EXPECT_FALSE(task(today));
        EXPECT_FALSE(m_context->hasChanges()) << "saved";
        EXPECT_FALSE(ensure(Dates::at(friday, 12, 1)));

        // Restores all three settings whichever one the case changed, so the next case starts from
        // the full plan.
        m_profile->setMakesTasks(true);
        m_profile->setEndDate(end);
        m_profile->setWorkoutDays({2, 4, 6});
        m_context->save();
        m_defaults.remove(Settings::dietMadeWorkout.key);
    }
}

TEST_F(WorkoutTaskTest, MakesNothingWithoutAProfileOrWithTasksOff)
{
    // Has the title and due time the made task would have, but not its id, so matching by anything
    // other than the id would touch it.
    auto other = std::make_unique<TaskItem>(u"운동 · 걷기 60분 (약 344kcal)"_s, Dates::at(today, 19, 0),
        TaskPriority::none, false, Dates::make(2026, 10, 1));
    TaskItem *mine = m_context->insert(std::move(other));

    m_profile->setMakesTasks(false);
    m_context->save();
    EXPECT_FALSE(ensure(friday));
    EXPECT_EQ(taskCount(), 1);
    // A run that makes nothing must not use up the day.
    EXPECT_FALSE(m_defaults.contains(Settings::dietMadeWorkout.key));

    m_profile->setMakesTasks(true);
    m_profile->setUid(QUuid::createUuid()); // a profile, but not the diet's one
    m_context->save();
    EXPECT_FALSE(ensure(friday));
    EXPECT_EQ(taskCount(), 1);
    EXPECT_FALSE(m_defaults.contains(Settings::dietMadeWorkout.key));

    m_context->remove(m_profile);
    m_context->save();
    EXPECT_FALSE(ensure(friday));
    // Comparing the whole list shows both that nothing was added and that the user's task is still
    // the same object.
    EXPECT_EQ(m_context->fetch<TaskItem>(), QList<TaskItem *>{mine}) << "other tasks are never touched";
    EXPECT_EQ(mine->updatedAt(), Dates::make(2026, 10, 1));
}

TEST_F(WorkoutTaskTest, DueAtTheWorkoutStartOnTheDaysClock)
{
    // 8 March 2026 is the day New York moves its clocks forward; Seoul keeps them.
    m_profile->setStartDate(Dates::make(2026, 3, 1));
    // 8 March 2026 is a Sunday, weekday 1. The start date was moved back because the fixture's
    // plan begins in October.
    m_profile->setWorkoutDays({1});
    m_profile->setWorkoutStart(1140);
    m_context->save();
    const QDateTime sunday = Dates::make(2026, 3, 8, 12);
    ASSERT_TRUE(ensure(sunday));
    TaskItem *made = task(Dates::startOfDay(sunday));
    ASSERT_TRUE(made);
    // Where the clock jumps from 2:00 to 3:00, midnight plus 1140 elapsed minutes would read
    // 20:00. The start therefore has to be set as a time of day, not added as a duration.
    EXPECT_EQ(made->dueDate(), Dates::make(2026, 3, 8, 19));
    EXPECT_EQ(made->dueDate().toLocalTime().time(), QTime(19, 0));
}
