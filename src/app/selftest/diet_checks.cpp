/*
 * Checks the diet calculations and the daily workout task against fixed expected values for
 * made-up profiles. The first profile goes into a throw-away store and carries the plan, the
 * target weight and then the life of one task: created, lengthened after a large meal, deleted.
 * Those task steps build on each other and must keep their order. The later checks use profiles
 * that are never stored, for the gym splits, workouts set per weekday and intensity. Without a
 * store, the checks that need one fail while the pure calculations still run.
 */
#include "app/selftest/logic_checks.h"
#include "core/diet/workout_task.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"

#include <QFile>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the schedule, so comparing the list checks both which sessions were planned
// and on which day they fall.
QStringList titles(const QList<Diet::ScheduledSession> &week)
{
    QStringList list;
    for (const Diet::ScheduledSession &entry : week)
        list.append(entry.session.title);
    return list;
}

// The item stays owned by the context. No context and no match both give null, so a task that was
// not created becomes a failed check below instead of a crash.
TaskItem *taskWithID(const ModelContext *context, const QUuid &id)
{
    if (!context)
        return nullptr;
    const QList<TaskItem *> found
        = context->fetch<TaskItem>([&id](const TaskItem &t) { return t.uid() == id; });
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

namespace LogicChecks {

void dietPlan(LogicSelfTest::Run &run)
{
    // A store and settings of the group's own, so the user's records and "diet.madeWorkout" stay
    // untouched; both go when the group ends.
    const QString base = run.scratchDirectory + u"/diet-selftest-"_s + UuidText::format(QUuid::createUuid());
    const QString storePath = base + u".store"_s;
    const QString settingsPath = base + u".json"_s;
    QString error;
    // Settings exist exactly when the store opened. The later checks rely on this: they test only
    // `context` before they dereference `defaults`.
    std::unique_ptr<ModelContext> context
        = run.scratchDirectory.isEmpty() ? nullptr : ModelContext::open(storePath, &error);
    std::unique_ptr<Defaults> defaults = context ? std::make_unique<Defaults>(settingsPath) : nullptr;

    const QDateTime start = Dates::make(2026, 10, 1);
    auto profileA = std::make_unique<DietProfile>(run.now);
    profileA->setUid(Diet::profileID);
    profileA->setSexRaw(0);
    profileA->setBirthYear(1990);
    profileA->setHeightCm(175);
    profileA->setStartWeight(80);
    profileA->setGoalWeight(72);
    profileA->setStartDate(start);
    // 112 days are 16 weeks, so going from 80 to 72 kg means 0.5 kg a week, the pace checked
    // below.
    profileA->setEndDate(Dates::addingDays(start, 112));
    profileA->setActivityRaw(0);
    // Weekdays count from Sunday as 1, so these are Monday, Wednesday and Friday; run.now falls on
    // a Friday, which makes today a workout day.
    profileA->setWorkoutDays({2, 4, 6});
    profileA->setWorkoutRaw(static_cast<int>(Diet::Workout::walk));
    // Minutes after midnight: 1140 / 60 = 19, hence the 19:00 due time expected of the task.
    profileA->setWorkoutStart(1140);
    // Taken before the move, so it points at the profile whether the context or the unique_ptr
    // owns it. It must not be used once the context is reset at the end.
    const DietProfile *a = profileA.get();
    if (context)
        context->insert(std::move(profileA));

    const std::optional<Diet::Plan> planned = Diet::plan(*a, std::nullopt, run.now);
    // An empty plan stands in when none was made, so the labels can still print numbers; `planned`
    // in each condition makes the check fail.
    const Diet::Plan p = planned.value_or(Diet::Plan{});
    run.check(planned && p.bmr == 1719 && p.tdee == 2063,
        u"기초대사·소모: "_s + Printed::of(p.bmr) + u' ' + Printed::of(p.tdee));
    run.check(
        planned && p.intake == 1650, u"하루 섭취 목표 2062.5 - 550×0.75 ≈ 1650: "_s + Printed::of(p.intake));
    run.check(
        planned && std::abs(p.weeklyLoss - 0.5) < 0.001 && p.warnings.isEmpty(), u"주 0.5kg · 경고 없음"_s);
    run.check(planned && p.sessionMinutes == 60, u"운동 한 번 60분: "_s + Printed::of(p.sessionMinutes));

    // 56 days are half of the 112, so half of the 8 kg should be gone: 80 - 4 = 76.
    run.check(
        std::abs(Diet::targetWeight(*a, Dates::addingDays(start, 56)) - 76) < 0.01, u"8주 뒤 목표 76kg"_s);

    DietProfile b(run.now);
    b.setStartWeight(80);
    b.setGoalWeight(70);
    b.setHeightCm(175);
    b.setStartDate(start);
    b.setEndDate(Dates::addingDays(start, 28));
    const std::optional<Diet::Plan> fast = Diet::plan(b, std::nullopt, run.now);
    const Diet::Plan q = fast.value_or(Diet::Plan{});
    // 10 kg in 28 days is 2.5 kg a week, and the warning has to name that pace.
    const bool warnsPace = std::any_of(
        q.warnings.cbegin(), q.warnings.cend(), [](const QString &w) { return w.contains(u"주 2.5kg"); });
    run.check(fast && warnsPace && q.suggestedEnd.isValid(), u"너무 빠른 계획 경고 · 권장 기간"_s);
    run.check(fast && q.intake >= 1500, u"최소 섭취 1500 아래로 내려가지 않음: "_s + Printed::of(q.intake));

    if (defaults)
        defaults->remove(Settings::dietMadeWorkout);
    run.check(context && Diet::ensureTodayTask(*context, *defaults, run.now), u"오늘 운동 할 일 생성"_s);
    TaskItem *task = taskWithID(context.get(), Diet::taskID(run.now));
    run.check(task && task->blockMinutes() == 60 && task->dueDate() == Dates::at(run.today, 19, 0),
        u"60분 · 19시: "_s + (task ? task->title() : u"-"_s));

    // The meal is 500 kcal above the intake of 1650 checked earlier, enough to push today's
    // workout up to its 90 minute limit.
    if (context) {
        auto dinner = std::make_unique<DietLog>(DietLog::Kind::meal, run.now, run.now);
        dinner->setKcal(2150);
        context->insert(std::move(dinner));
        context->save();
    }
    run.check(
        context && Diet::ensureTodayTask(*context, *defaults, run.now), u"많이 먹으면 운동 할 일 고침"_s);
    // `task` was fetched before the second call, so this check expects the existing item to be
    // changed in place, not replaced by a new one.
    run.check(task && task->blockMinutes() == 90 && task->title().contains(u"90분"),
        u"상한 90분: "_s + (task ? task->title() : u"-"_s));

    if (context && task) {
        context->remove(task);
        context->save();
    }
    // With the task deleted by hand, a further call must report that it did nothing; otherwise a
    // workout the user threw away would keep coming back.
    run.check(context && !Diet::ensureTodayTask(*context, *defaults, run.now),
        u"지운 운동 할 일은 다시 만들지 않음"_s);

    // The day after run.today is Saturday, day 7, which is not among the profile's 2, 4 and 6.
    run.check(!Diet::workout(*a, {}, Dates::addingDays(run.today, 1)), u"토요일은 쉬는 날"_s);

    DietProfile c(run.now);
    c.setStartWeight(80);
    c.setGoalWeight(72);
    c.setHeightCm(175);
    c.setStartDate(a->startDate());
    c.setEndDate(a->endDate());
    c.setWorkoutRaw(static_cast<int>(Diet::Workout::gym));
    c.setWorkoutDays({2, 4, 6});
    c.setIntensityRaw(static_cast<int>(Diet::Intensity::hard));
    // Three gym days give a three-way split, one muscle group set per day.
    const QList<Diet::ScheduledSession> split3 = Diet::weekSchedule(c, 80, 321);
    run.check(
        titles(split3) == QStringList{u"헬스 · 가슴·어깨·삼두"_s, u"헬스 · 등·이두"_s, u"헬스 · 하체"_s},
        u"헬스 3분할: "_s + Printed::of(titles(split3)));
    run.check(!split3.isEmpty() && !split3.first().session.details.isEmpty()
            && split3.first().session.details.first() == u"벤치프레스 5×6-10"
            && split3.first().session.minutes == 60,
        u"힘들게: 5×6-10, 근력 60분"_s);

    // Four gym days switch to alternating upper and lower body, so the week has to end on the
    // second lower-body day.
    c.setWorkoutDays({2, 3, 5, 6});
    c.setIntensityRaw(static_cast<int>(Diet::Intensity::light));
    const QStringList split4 = titles(Diet::weekSchedule(c, 80, 321));
    run.check(!split4.isEmpty() && split4.last() == u"헬스 · 하체 B", u"헬스 4분할 상체/하체"_s);
    const QList<Diet::ScheduledSession> light = Diet::weekSchedule(c, 80, 321);
    const Diet::Session firstLight = light.isEmpty() ? Diet::Session{} : light.first().session;
    const bool cardio = std::any_of(firstLight.details.cbegin(), firstLight.details.cend(),
        [](const QString &line) { return line.contains(u"트레드밀"); });
    // Light strength work takes 40 minutes, so 41 or more shows that treadmill time was added on
    // top.
    run.check(!light.isEmpty() && cardio && firstLight.minutes >= 41,
        u"가볍게: 근력 40분 + 남은 칼로리는 유산소 ("_s + Printed::of(firstLight.minutes) + u"분)"_s);

    c.setWorkoutDays({2, 4, 7});
    c.setIntensityRaw(static_cast<int>(Diet::Intensity::moderate));
    // The profile's own workout is still the gym, so the entry for day 2 says nothing new and is
    // dropped. Only Saturday's tennis remains in the JSON, keyed by its weekday.
    Diet::setDayWorkouts(c, {{7, Diet::Workout::tennis}, {2, Diet::Workout::gym}});
    run.check(c.dayWorkoutsJSON() == uR"({"7":7})",
        u"기본 운동과 같은 요일은 저장하지 않음: "_s + c.dayWorkoutsJSON());

    // Saturday now belongs to tennis, which leaves two gym days; the split must follow that
    // number, not the three workout days, and become full body A and B.
    const QList<Diet::ScheduledSession> mixed = Diet::weekSchedule(c, 80, 200);
    run.check(titles(mixed) == QStringList{u"헬스 · 전신 A"_s, u"헬스 · 전신 B"_s, u"테니스"_s},
        u"월·수 헬스 2분할 + 토 테니스: "_s + Printed::of(titles(mixed)));
    const int tennisMinutes = mixed.isEmpty() ? 0 : mixed.last().session.minutes;
    run.check(
        !mixed.isEmpty() && tennisMinutes == 40, u"테니스는 최소 40분: "_s + Printed::of(tennisMinutes));

    DietProfile d(run.now);
    d.setWorkoutRaw(static_cast<int>(Diet::Workout::swim));
    d.setWorkoutDays({2});
    d.setIntensityRaw(static_cast<int>(Diet::Intensity::light));
    // Both calls get the same day and the same numbers, so intensity alone accounts for the
    // difference: harder swimming needs fewer minutes.
    const int lightMinutes = Diet::session(d, 2, 400, 80).minutes;
    d.setIntensityRaw(static_cast<int>(Diet::Intensity::hard));
    const int hardMinutes = Diet::session(d, 2, 400, 80).minutes;
    run.check(hardMinutes < lightMinutes && lightMinutes <= 60,
        u"수영 가볍게 "_s + Printed::of(lightMinutes) + u"분 > 힘들게 "_s + Printed::of(hardMinutes)
            + u"분, 최대 60분"_s);

    // The store and settings objects go before their files do. The loop removes the database,
    // through the empty suffix, and the -wal and -shm files SQLite may leave beside it.
    context.reset();
    defaults.reset();
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s})
        QFile::remove(storePath + suffix);
    QFile::remove(settingsPath);
}

} // namespace LogicChecks
