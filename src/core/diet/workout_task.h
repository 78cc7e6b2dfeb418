#pragma once

#include "core/diet/diet.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class Defaults;
class DietLog;
class DietProfile;
class ModelContext;

// The day's workout of a running diet plan, and the one task in the task list that carries it.
namespace Diet {

struct WorkoutToday
{
    Session session; // at least 10 minutes
    int extraKcal = 0; // added to the plan for eating over the target
    QString note; // why the workout looks as it does
    bool operator==(const WorkoutToday &) const = default;
};

// The workout of the date's day: the planned session of a workout day, grown by 60 % of an intake
// at least 100 kcal over the target, or a brisk walk on a rest day eaten over the target. Nothing
// outside the plan's days, without a plan, or when nothing is left to burn.
std::optional<WorkoutToday> workout(
    const DietProfile &profile, const QList<DietLog *> &logs, const QDateTime &day);
// "운동 · <title> <minutes>분 (약 <kcal>kcal)".
QString taskTitle(const WorkoutToday &workout);
// The note, the intensity line, then one "- " line per detail.
QString taskNote(const WorkoutToday &workout);
// The workout task's uid for the date's day, the same on every device.
QUuid taskID(const QDateTime &day);

// Keeps the workout task of `now`'s day in line with the plan for the profile with profileID:
// made once a day (remembered under "diet.madeWorkout" in `defaults`, so that a task the user deleted does
// not come back that day), rewritten while nobody touched it, removed while untouched when the day has no
// workout or tasks are off. A done task or one edited since the day began is left alone; no other task is
// read or changed. Saves after a change and is true exactly when it changed something; a new task
// whose save failed is removed again and not remembered as made (other failed saves are left to the
// next save).
bool ensureTodayTask(ModelContext &context, Defaults &defaults, const QDateTime &now);

} // namespace Diet
