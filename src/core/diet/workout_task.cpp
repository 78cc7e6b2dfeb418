/*
 * Turns a running diet plan into the workout of one day and keeps a single matching task in the
 * store. The workout is the planned session plus a share of what was eaten over the target, and
 * its title and note become the text of the task. The task's uid is derived from the day, so later
 * runs find the same task without a stored link. Each run computes the workout afresh, compares it
 * with the stored task and writes only on a difference. The day remembered in the defaults tells a
 * deleted task from one not made yet.
 */
#include "core/diet/workout_task.h"

#include "core/diet/diet_numbers.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/model_context.h"
#include "core/store/sample_data.h"
#include "core/store/task_item.h"
#include "core/study/study.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 overeatingThreshold = 100; // kcal over the target before the workout grows
constexpr double overeatingBurnShare = 0.6;
constexpr qint64 shortfallTolerance = 50; // kcal a grown session may stay short without saying so
constexpr int minSessionMinutes = 10;
constexpr int restWalkMinMinutes = 20;
constexpr int restWalkMaxMinutes = 60;
constexpr int minutesPerDay = 24 * 60;

// Sized like any other session, but held to 20 to 60 minutes, and the kcal are computed from the
// held length, not from `extraKcal`. For 180 kcal at 70 kg and the walk's moderate MET of 4.3, a
// minute burns about 5.02 kcal, so 35.9 minutes round up to 40 and the walk reports about 201
// kcal.
Diet::Session restDayWalk(int extraKcal, double kg)
{
    const Diet::Intensity intensity = Diet::Intensity::moderate;
    const double met = Diet::mets(Diet::Workout::walk)[static_cast<int>(intensity)];
    const int minutes = std::clamp(Diet::minutes(extraKcal, met, kg), restWalkMinMinutes, restWalkMaxMinutes);
    return {Diet::Workout::walk, intensity, minutes, Diet::rounded(minutes * (kg * met) / 60),
        Diet::label(Diet::Workout::walk),
        {Diet::intensityDetail(Diet::Workout::walk, intensity),
            u"쉬는 날이지만 많이 먹어서 가볍게 걸어요"_s}};
}

// The task's due time: the workout start on the day's clock. A start outside the day (only a
// synced profile can hold one) is counted in minutes from the day's start.
QDateTime dueTime(const QDateTime &day, int workoutStart)
{
    // Wall-clock hour and minute here, elapsed seconds below: the two differ on a day when the
    // clocks change, so a normal start keeps its clock time.
    if (workoutStart >= 0 && workoutStart < minutesPerDay)
        return Dates::at(day, workoutStart / 60, workoutStart % 60);
    return day.addSecs(qint64(workoutStart) * 60);
}

std::unique_ptr<TaskItem> newTask(
    const QUuid &id, const Diet::WorkoutToday &workout, const DietProfile &profile, const QDateTime &day)
{
    auto task = std::make_unique<TaskItem>(
        Diet::taskTitle(workout), dueTime(day, profile.workoutStart()), TaskPriority::none, false, day);
    task->setUid(id);
    task->setNote(Diet::taskNote(workout));
    task->setHasDueTime(true);
    task->setBlockMinutes(workout.session.minutes);
    // The minute count is added to the seconds as it stands, as every device orders these tasks.
    task->setSortOrder(static_cast<double>(day.toSecsSinceEpoch()) + profile.workoutStart());
    return task;
}

} // namespace

namespace Diet {

std::optional<WorkoutToday> workout(
    const DietProfile &profile, const QList<DietLog *> &logs, const QDateTime &day)
{
    if (!isRunning(profile, day))
        return std::nullopt;
    const double kg = currentWeight(profile, logs);
    const std::optional<Plan> p = plan(profile, kg, day);
    if (!p)
        return std::nullopt;
    const int weekday = Dates::weekday(day);
    const bool workoutDay = profile.workoutDays().contains(weekday);
    const qint64 base = workoutDay ? p->sessionTarget : 0;
    // Widened before subtracting so that the difference cannot overflow an int. It is negative
    // after eating less than the target, which leaves `extra` at 0: the workout grows but never
    // shrinks below the plan.
    const qint64 excess = qint64(intake(day, logs)) - p->intake;
    // With a target of 2000 kcal, an intake of 2300 gives an excess of 300 and 180 extra kcal; an
    // intake of 2099 gives none.
    const int extra = excess >= overeatingThreshold ? rounded(overeatingBurnShare * excess) : 0;
    const qint64 total = base + extra;
    // Mostly a rest day without overeating: base and extra are both 0.
    if (total < 1)
        return std::nullopt;

    Session s = workoutDay ? session(profile, weekday, saturated(total), kg) : restDayWalk(extra, kg);
    QString note;
    if (extra < 1)
        note = u"계획한 운동"_s;
    else if (s.kcal < total - shortfallTolerance)
        note = u"목표보다 %1kcal 더 먹었어요. 운동은 %2분까지만 넣고, 나머지는 다음 식사를 조금 가볍게 해요"_s
                   .arg(excess)
                   .arg(s.minutes);
    else
        note = u"목표보다 %1kcal 더 먹어서 운동을 늘렸어요"_s.arg(excess);
    s.minutes = std::max(s.minutes, minSessionMinutes);
    return WorkoutToday{s, extra, note};
}

QString taskTitle(const WorkoutToday &workout)
{
    return u"운동 · %1 %2분 (약 %3kcal)"_s.arg(workout.session.title)
        .arg(workout.session.minutes)
        .arg(workout.session.kcal);
}

QString taskNote(const WorkoutToday &workout)
{
    QStringList lines{workout.note, u"강도: "_s + label(workout.session.intensity)};
    for (const QString &detail : workout.session.details)
        lines.append(u"- "_s + detail);
    return lines.join(u'\n');
}

// The uid depends on the day key alone, which is how ensureTodayTask finds the task again.
// Changing the prefix would cut it off from the tasks already stored.
QUuid taskID(const QDateTime &day)
{
    return SampleData::nameBasedID(u"brindlewick.diet.workout|"_s + Study::dayKey(day));
}

bool ensureTodayTask(ModelContext &context, Defaults &defaults, const QDateTime &now)
{
    const QList<DietProfile *> profiles
        = context.fetch<DietProfile>([](const DietProfile &p) { return p.uid() == profileID; });
    if (profiles.isEmpty())
        return false;
    const DietProfile &profile = *profiles.first();
    const QDateTime day = Dates::startOfDay(now);
    const QUuid id = taskID(day);
    const QList<TaskItem *> found
        = context.fetch<TaskItem>([&id](const TaskItem &t) { return t.uid() == id; });
    TaskItem *task = found.isEmpty() ? nullptr : found.first();
    const QString dayKey = Study::dayKey(day);

    // Switched-off tasks are treated as a day without a workout, so both cases end in the removal
    // branch below.
    const std::optional<WorkoutToday> today
        = profile.makesTasks() ? workout(profile, context.fetch<DietLog>(), day) : std::nullopt;
    if (today) {
        if (task) {
            // Done, or edited by the user since the day began: theirs now.
            if (task->status() == TaskStatus::done || task->updatedAt() > day)
                return false;
            // The title carries the kcal and the note the excess, so comparing the texts also
            // notices a changed intake. Without this check each run would save and report a
            // change.
            const QString title = taskTitle(*today);
            const QString note = taskNote(*today);
            if (task->title() == title && task->blockMinutes() == today->session.minutes
                && task->note() == note)
                return false;
            task->setTitle(title);
            task->setBlockMinutes(today->session.minutes);
            task->setNote(note);
            context.save();
            return true;
        }
        if (defaults.stored(Settings::dietMadeWorkout) == dayKey)
            return false; // made today and deleted since
        TaskItem *made = context.insert(newTask(id, *today, profile, day));
        // Remembered as made only once it is in the store; a task that could not be saved is
        // taken back, and the next run makes it again.
        if (!context.save()) {
            context.remove(made);
            return false;
        }
        defaults.set(Settings::dietMadeWorkout, dayKey);
        return true;
    }
    // The same ownership test as above: a done or edited task stays even when the day no longer
    // has a workout.
    if (!task || task->status() == TaskStatus::done || task->updatedAt() > day)
        return false;
    context.remove(task);
    context.save();
    return true;
}

} // namespace Diet
