/*
 * Shows a DietScreen over records in the fixture's context and checks what its cards display and
 * how they follow changes. A test adds a profile, weights and meals, calls show(), which saves and
 * builds the screen, then alters the records and calls settle() so that the screen can redraw
 * before the next check. The clock stands at Wednesday 14 January 2026, 10:00, and the countdown,
 * today's target and today's workout are reckoned from it. Some expectations are computed with the
 * same Diet and DietTexts functions, so those check the display and not the formulas.
 */
#include "core/demo/demo_mode.h"
#include "core/diet/diet.h"
#include "core/diet/workout_task.h"
#include "core/store/dates.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/design/mono_button.h"
#include "ui/design/tone_label.h"
#include "ui/diet/analysis_overlay.h"
#include "ui/diet/diet_intro.h"
#include "ui/diet/diet_progress_bar.h"
#include "ui/diet/diet_screen.h"
#include "ui/diet/diet_texts.h"
#include "ui/diet/meal_row.h"
#include "ui/diet/meals_card.h"
#include "ui/diet/plan_card.h"
#include "ui/diet/week_schedule_list.h"
#include "ui/diet/weight_card.h"
#include "ui/diet/weight_chart.h"
#include "ui/diet/workout_card.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Holds the screen and the helpers that fill the context. The add functions leave saving to show()
// or to the test.
class DietScreenTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Wednesday 14 January 2026, a workout day of the reference profile.
        m_clock.setNow(Dates::make(2026, 1, 14, 10, 0));
    }
    // 70 kg to 65 kg over the 84 days from Monday 5 January 2026 (male, 1990, 170 cm, light,
    // workouts on Monday, Wednesday, Friday and Saturday at 19:00).
    DietProfile *addProfile(const QUuid &uid = Diet::profileID)
    {
        // Sets only the identity, the dates and the workout days. Weights, height and the rest
        // come from the defaults of DietProfile, so changing one of those defaults shifts many
        // numbers expected below.
        auto profile = std::make_unique<DietProfile>(m_clock.now());
        profile->setUid(uid);
        profile->setWorkoutDays(DietProfile::defaultWorkoutDays());
        profile->setStartDate(Dates::make(2026, 1, 5));
        // 84 days after 5 January is 30 March. That is 75 days from the test's today, hence the
        // countdown "D-75", and 12 weeks, hence 12 weekly targets.
        profile->setEndDate(Dates::addingDays(profile->startDate(), 84));
        return m_context->insert(std::move(profile));
    }
    // The context takes ownership; the returned pointer lets a test change or remove the record
    // later.
    DietLog *addWeight(const QDateTime &date, double kg)
    {
        auto log = std::make_unique<DietLog>(DietLog::Kind::weight, date, m_clock.now());
        log->setWeight(kg);
        return m_context->insert(std::move(log));
    }
    DietLog *addMeal(const QDateTime &date, const QString &title, int kcal)
    {
        auto log = std::make_unique<DietLog>(DietLog::Kind::meal, date, m_clock.now());
        log->setTitle(title);
        log->setKcal(kcal);
        return m_context->insert(std::move(log));
    }
    // Saves first, so the screen starts from stored records. The screen is kept in a member, so
    // the returned reference and the cards taken from it stay valid until the test ends or calls
    // show() again.
    DietScreen &show()
    {
        m_context->save();
        m_screen = std::make_unique<DietScreen>(m_environment);
        m_screen->resize(1000, 900);
        m_screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        return *m_screen;
    }
    // Lets the screen redraw what changed.
    static void settle() { QCoreApplication::processEvents(); }
    // Joins each row into one string, such as "점심 12:30 AI 김치찌개, 공깃밥 750kcal", so that a single
    // comparison covers the order, times, AI mark and calories.
    QStringList mealTitles() const
    {
        QStringList titles;
        for (const MealRow *row : m_screen->mealsCard()->rows())
            titles.append(row->kindText() + u' ' + row->timeText() + (row->showsAIMark() ? u" AI "_s : u" "_s)
                + row->titleText() + u' ' + row->kcalText());
        return titles;
    }

    std::unique_ptr<DietScreen> m_screen;
};

TEST_F(DietScreenTest, InvitesToSetAGoalUntilOneExists)
{
    DietScreen &screen = show();
    EXPECT_TRUE(screen.intro()->isVisible());
    EXPECT_FALSE(screen.dashboard()->isVisible());
    EXPECT_FALSE(screen.countdownLabel()->isVisible());
    EXPECT_FALSE(screen.editGoalButton()->isVisible());

    // The goal arrives while the screen is already open: the same screen has to swap the
    // invitation for the dashboard, without being built again.
    DietProfile *profile = addProfile();
    m_context->save();
    settle();
    EXPECT_FALSE(screen.intro()->isVisible());
    EXPECT_TRUE(screen.dashboard()->isVisible());
    EXPECT_EQ(screen.countdownLabel()->text(), u"D-75"_s);
    EXPECT_TRUE(screen.editGoalButton()->isVisible());

    // Deleting the goal keeps the records and shows the invitation again.
    addWeight(m_clock.now(), 69);
    m_context->save();
    m_context->remove(profile);
    m_context->save();
    settle();
    EXPECT_TRUE(screen.intro()->isVisible());
    EXPECT_FALSE(screen.countdownLabel()->isVisible());
    EXPECT_EQ(m_context->fetch<DietLog>().size(), 1);
}

TEST_F(DietScreenTest, WorksOnTheProfileWithTheFixedIdentity)
{
    // A random identity stands in the context alone at first, so the screen falls back on it. Once
    // a profile with Diet::profileID exists, that one wins, although the other is still there.
    DietProfile *other = addProfile(QUuid::createUuid());
    other->setGoalWeight(60);
    DietScreen &screen = show();
    EXPECT_EQ(screen.profile(), other) << "without the fixed identity the first profile is used";
    EXPECT_EQ(screen.weightCard()->goalLabel()->text(), u"→ 60.0kg"_s);

    DietProfile *mine = addProfile();
    mine->setGoalWeight(64);
    m_context->save();
    settle();
    EXPECT_EQ(screen.profile(), mine);
    EXPECT_EQ(screen.weightCard()->goalLabel()->text(), u"→ 64.0kg"_s);
}

TEST_F(DietScreenTest, DashboardShowsTheDayAgainstThePlan)
{
    DietProfile *profile = addProfile();
    addWeight(Dates::make(2026, 1, 5, 7, 0), 70);
    addWeight(Dates::make(2026, 1, 13, 7, 0), 68.9);
    // Yesterday's meal must not count: today's intake is 260 + 750 = 1010, without these 900.
    addMeal(Dates::make(2026, 1, 13, 19, 0), u"어제 저녁"_s, 900);
    addMeal(Dates::make(2026, 1, 14, 8, 10), u"그릭요거트"_s, 260)->setMealRaw(0);
    DietLog *lunch = addMeal(Dates::make(2026, 1, 14, 12, 30), u"김치찌개, 공깃밥"_s, 750);
    lunch->setMealRaw(1);
    lunch->setSource(u"ai"_s);
    DietScreen &screen = show();

    const WeightCard &weight = *screen.weightCard();
    EXPECT_EQ(weight.currentLabel()->text(), u"68.9kg"_s);
    EXPECT_EQ(weight.goalLabel()->text(), u"→ 65.0kg"_s);
    // The latest weight counts, not the first: 68.9 - 65 leaves 3.9 kg.
    EXPECT_EQ(weight.remainderLabel()->text(), u"3.9kg 남음"_s);
    EXPECT_EQ(weight.remainderLabel()->tone(), ToneLabel::Tone::text);
    // The share of the way covered: (70 - 68.9) / (70 - 65) = 1.1 / 5 = 0.22. The tolerance allows
    // for floating-point error.
    EXPECT_NEAR(weight.bar()->fraction(), 0.22, 1e-9);
    // 9 of the 84 days have passed, so today's target is 70 - 5 × 9 / 84, about 69.46, shown as
    // 69.5. The weight of 68.9 is about 0.56 below it, shown as 0.6 ahead.
    EXPECT_EQ(weight.statusLabel()->text(), u"오늘 목표 69.5kg · 계획보다 0.6kg 앞서 있어요"_s);
    EXPECT_TRUE(weight.chart()->isVisible());
    EXPECT_EQ(weight.chart()->series().weights.size(), 2);

    // Uses the latest weight, as the screen has to; a plan made from the starting weight could ask
    // for another intake.
    const std::optional<Diet::Plan> plan = Diet::plan(*profile, 68.9, m_clock.now());
    ASSERT_TRUE(plan);
    const MealsCard &meals = *screen.mealsCard();
    EXPECT_EQ(meals.intakeLabel()->text(), u"1010"_s);
    EXPECT_EQ(meals.targetLabel()->text(), u"/ "_s + QString::number(plan->intake) + u" kcal"_s);
    EXPECT_EQ(meals.balanceLabel()->text(), QString::number(plan->intake - 1010) + u"kcal 남음"_s);
    EXPECT_FALSE(meals.bar()->isOver());
    EXPECT_EQ(meals.aiLabel()->text(), u"AI 분석: 동기화 계정 필요"_s);
    EXPECT_FALSE(meals.emptyHint()->isVisible());
    EXPECT_FALSE(meals.messageLabel()->isVisible());
    EXPECT_EQ(mealTitles(),
        (QStringList{u"아침 08:10 그릭요거트 260kcal"_s, u"점심 12:30 AI 김치찌개, 공깃밥 750kcal"_s}));

    const std::optional<Diet::WorkoutToday> today
        = Diet::workout(*profile, m_context->fetch<DietLog>(), m_clock.now());
    ASSERT_TRUE(today);
    const WorkoutCard &workout = *screen.workoutCard();
    EXPECT_TRUE(workout.sessionBlock()->isVisible());
    EXPECT_EQ(workout.titleLabel()->text(), DietTexts::workoutTitle(today->session));
    // 1140 is the start in minutes after midnight, 19 × 60.
    EXPECT_EQ(workout.factsLabel()->text(), DietTexts::factsLine(today->session, 1140));
    EXPECT_EQ(workout.detailLines(), today->session.details);
    EXPECT_EQ(workout.noteLabel()->text(), today->note);
    EXPECT_TRUE(workout.tasksButton()->isVisible());

    const PlanCard &card = *screen.planCard();
    EXPECT_EQ(card.gridTexts(), DietTexts::planRows(*profile, *plan));
    EXPECT_TRUE(card.warningTexts().isEmpty());
    QList<int> weekdays;
    for (const WeekScheduleRow *row : card.schedule()->rows())
        weekdays.append(row->entry().weekday);
    // Weekdays count from 1 for Sunday, so these are Monday, Wednesday, Friday and Saturday.
    EXPECT_EQ(weekdays, (QList<int>{2, 4, 6, 7}));
}

TEST_F(DietScreenTest, FollowsTheRecordsAsTheyChange)
{
    addProfile();
    // An empty title is shown with the general word 식사 in its place.
    DietLog *meal = addMeal(Dates::make(2026, 1, 14, 8, 0), QString(), 300);
    DietScreen &screen = show();
    EXPECT_EQ(mealTitles(), QStringList{u"아침 08:00 식사 300kcal"_s});

    // No save follows: the screen has to react to the changed record itself, not just to a save.
    meal->setKcal(450);
    settle();
    EXPECT_EQ(screen.mealsCard()->intakeLabel()->text(), u"450"_s);
    EXPECT_EQ(mealTitles(), QStringList{u"아침 08:00 식사 450kcal"_s});

    // Together with the 450 above this makes 3450 kcal, more than the plan's intake, so the bar
    // goes over and the balance turns to the danger tone.
    addMeal(Dates::make(2026, 1, 14, 9, 0), u"라면"_s, 3000);
    m_context->save();
    settle();
    EXPECT_EQ(screen.mealsCard()->rows().size(), 2);
    EXPECT_TRUE(screen.mealsCard()->bar()->isOver());
    EXPECT_EQ(screen.mealsCard()->balanceLabel()->tone(), ToneLabel::Tone::danger);

    m_context->remove(meal);
    // The fetch comes after the first removal and has to leave that record out even though nothing
    // is saved yet, so first() is the other meal.
    m_context->remove(m_context->fetch<DietLog>().first());
    m_context->save();
    settle();
    EXPECT_TRUE(screen.mealsCard()->rows().isEmpty());
    EXPECT_TRUE(screen.mealsCard()->emptyHint()->isVisible());
    EXPECT_EQ(screen.mealsCard()->emptyHint()->text(),
        u"식사 전에 사진을 찍어 두면 칼로리를 알아서 계산해 드려요."_s);
}

TEST_F(DietScreenTest, WorkoutCardOnOtherDays)
{
    DietProfile *profile = addProfile();
    // Without task making the button to the tasks is hidden, though today still shows its session.
    profile->setMakesTasks(false);
    DietScreen &screen = show();
    EXPECT_TRUE(screen.workoutCard()->sessionBlock()->isVisible());
    EXPECT_FALSE(screen.workoutCard()->tasksButton()->isVisible());

    // Thursday is not among the workout days. 1 May 2026 is a Friday, which is one, but it lies
    // after the end on 30 March, so the period has to be checked before the weekday.
    const struct
    {
        const char *name;
        QDateTime now;
        QString line;
    } cases[] = {
        {"Thursday, a rest day", Dates::make(2026, 1, 15, 10, 0),
            u"오늘은 쉬는 날이에요. 가볍게 산책하면 더 좋아요."_s},
        {"after the plan", Dates::make(2026, 5, 1, 10, 0), u"계획 기간이 아니에요."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.setNow(c.now);
        // Writing to the profile after the clock has moved gives the screen a change to redraw
        // for.
        profile->setUpdatedAt(c.now);
        settle();
        EXPECT_FALSE(screen.workoutCard()->sessionBlock()->isVisible());
        EXPECT_EQ(screen.workoutCard()->restLabel()->text(), c.line);
    }
}

TEST_F(DietScreenTest, TaskButtonShowsTodaysTasks)
{
    addProfile();
    // Tab and filter start at other values than the expected ones, so that the click has to change
    // both.
    m_state->setTab(MainTab::diet);
    m_state->setTaskFilter(TaskFilter::all());
    DietScreen &screen = show();
    screen.workoutCard()->tasksButton()->click();
    EXPECT_EQ(m_state->tab(), MainTab::tasks);
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::today());
}

TEST_F(DietScreenTest, PlanCardWarnsAndOpensTheWeeklyTargets)
{
    DietProfile *profile = addProfile();
    PlanCard &card = *show().planCard();
    EXPECT_FALSE(card.showsDetail());
    EXPECT_TRUE(card.targetRows().isEmpty());

    card.detailButton()->click();
    EXPECT_EQ(card.detailButton()->text(), u"접기"_s);
    const QList<WeekTargetRow *> rows = card.targetRows();
    // 84 days make 12 rows of a week each. The first aims at 70 - 5 / 12, about 69.58 and shown as
    // 69.6, and the last reaches the goal of 65. 14 January falls in the second week, so only the
    // first row above it is dimmed.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[0]->numberText(), u"1주차"_s);
    EXPECT_EQ(rows[0]->dateText(), u"1월 5일 (월)"_s);
    EXPECT_EQ(rows[0]->weightText(), u"69.6kg"_s);
    EXPECT_EQ(rows[0]->opacity(), 0.5) << "the week before this one";
    EXPECT_EQ(rows[1]->opacity(), 1) << "this week";
    EXPECT_EQ(rows[11]->weightText(), u"65.0kg"_s);

    // 10 kg in 28 days: too fast.
    profile->setStartWeight(75);
    profile->setEndDate(Dates::addingDays(profile->startDate(), 28));
    settle();
    // There is no weight record here, so the new starting weight of 75 is also the current weight.
    const std::optional<Diet::Plan> plan = Diet::plan(*profile, 75, m_clock.now());
    ASSERT_TRUE(plan);
    ASSERT_FALSE(plan->warnings.isEmpty());
    EXPECT_EQ(card.warningTexts(), plan->warnings);
    // 28 days make 4 weeks. The list is open during the change and has to be rebuilt, not just
    // closed.
    EXPECT_EQ(card.targetRows().size(), 4) << "the open list follows the profile";

    card.detailButton()->click();
    EXPECT_EQ(card.detailButton()->text(), u"주차별 목표"_s);
    EXPECT_TRUE(card.targetRows().isEmpty());
}

TEST_F(DietScreenTest, FiguresNoPlanCanUseShowNoPlan)
{
    DietProfile *profile = addProfile();
    // A height of 0 allows no plan. What depends on one must then disappear, today's session
    // included, although it is a workout day.
    profile->setHeightCm(0);
    DietScreen &screen = show();
    EXPECT_TRUE(screen.planCard()->noPlanLabel()->isVisible());
    EXPECT_TRUE(screen.planCard()->gridTexts().isEmpty());
    EXPECT_FALSE(screen.mealsCard()->targetLabel()->isVisible());
    EXPECT_FALSE(screen.workoutCard()->sessionBlock()->isVisible());
}

TEST_F(DietScreenTest, WeekScheduleOpensOneRowAtATime)
{
    DietProfile *profile = addProfile();
    WeekScheduleList &list = *show().planCard()->schedule();
    // A copy taken before any change, so that detailsOf() keeps comparing with the original
    // sessions.
    const QList<Diet::ScheduledSession> schedule = list.schedule();
    ASSERT_EQ(schedule.size(), 4);
    // Builds the lines the list should show for one weekday, each with the bullet that the list
    // puts before it. A weekday without a session gives an empty list.
    const auto detailsOf = [&](int weekday) {
        for (const Diet::ScheduledSession &entry : schedule) {
            if (entry.weekday != weekday)
                continue;
            QStringList lines;
            for (const QString &detail : entry.session.details)
                lines.append(u"· "_s + detail);
            return lines;
        }
        return QStringList();
    };

    // Row 1 is Wednesday, weekday 4. A click on a row has the same effect as toggle() with its
    // weekday.
    list.rows()[1]->click();
    EXPECT_EQ(list.openWeekday(), 4);
    EXPECT_EQ(list.shownDetails(), detailsOf(4));
    EXPECT_TRUE(list.rows()[1]->isOpen());
    // Opening Monday closes Wednesday, since a single weekday is remembered. The second toggle(2)
    // closes Monday and leaves openWeekday() empty.
    list.toggle(2);
    EXPECT_EQ(list.shownDetails(), detailsOf(2));
    EXPECT_FALSE(list.rows()[1]->isOpen());
    list.toggle(2);
    EXPECT_FALSE(list.openWeekday());
    EXPECT_TRUE(list.shownDetails().isEmpty());

    // An open weekday that is no longer scheduled shows nothing.
    list.toggle(7);
    // Saturday is open when Tuesday becomes the one workout day. Its details must go, and the new
    // row must not open in its place.
    profile->setWorkoutDays({3});
    settle();
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows()[0]->entry().weekday, 3);
    EXPECT_TRUE(list.shownDetails().isEmpty());

    profile->setWorkoutDays({});
    settle();
    EXPECT_TRUE(list.rows().isEmpty());
}

TEST_F(DietScreenTest, ProgressBarClampsItsFill)
{
    DietProgressBar bar;
    bar.resize(200, DietProgressBar::barHeight);
    // On a bar 200 wide, 0.5 fills 100, while -0.2 and 1.7 stop at 0 and 200. NaN needs its own
    // case: comparisons with it are false, so a plain clamp would let it through.
    const struct
    {
        double fraction;
        int fill;
    } cases[] = {{-0.2, 0}, {0.5, 100}, {1.7, 200}, {std::nan(""), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fraction);
        bar.setValue(c.fraction, false);
        EXPECT_EQ(bar.fillWidth(), c.fill);
    }
}

TEST_F(DietScreenTest, DemoScrollsToTodaysWorkout)
{
    addProfile();
    // Both settings are written before show(), so the screen finds them when it is built.
    m_defaults.set(Settings::bwDemo, true);
    m_defaults.set(Settings::bwDietPlan, true);
    DietScreen &screen = show();
    // A height of 400 makes the content taller than the view; without overflow there would be
    // nothing to scroll.
    screen.resize(1000, 400);
    settle();
    QScrollBar *bar = screen.scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    // The scroll waits for the fixture's clock, so the bar is still at 0 before this step.
    m_clock.advance(500ms);
    const int anchor = screen.workoutAnchor()->mapTo(screen.scrollArea()->widget(), QPoint()).y();
    EXPECT_GT(anchor, 0);
    // The anchor is measured within the scrolled content. Near its end the bar cannot go that far
    // and stops at its maximum.
    EXPECT_EQ(bar->value(), std::min(anchor, bar->maximum()));
}

TEST_F(DietScreenTest, AnalysisOverlayCountsSecondsFromTheStart)
{
    addProfile();
    DietScreen &screen = show();
    AnalysisOverlay &overlay = *screen.analysisOverlay();
    EXPECT_FALSE(overlay.isVisible());
    // A start two seconds in the past shows that the count comes from the given time and not from
    // the moment of the call: 2 at once, and 5 after 3 more seconds.
    overlay.start(m_clock.now().addSecs(-2));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.geometry(), screen.rect());
    EXPECT_EQ(overlay.secondsLabel()->text(), u"2초"_s);
    m_clock.advance(3s);
    EXPECT_EQ(overlay.secondsLabel()->text(), u"5초"_s);

    int cancelled = 0;
    // The lambda holds a reference to a local variable while the overlay lives on with the screen,
    // so the signal must not fire after the test body has ended.
    QObject::connect(&overlay, &AnalysisOverlay::cancelRequested, &overlay, [&cancelled] { ++cancelled; });
    overlay.cancelButton()->click();
    EXPECT_EQ(cancelled, 1);
    // The click is checked as a signal; it is stop() that has to hide the overlay.
    overlay.stop();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_NEAR(AnalysisOverlay::dimColor(true).alphaF(), 0.5, 0.01);
    EXPECT_NEAR(AnalysisOverlay::dimColor(false).alphaF(), 0.15, 0.01);
}
