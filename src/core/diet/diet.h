#pragma once

#include <QDateTime>
#include <QMap>
#include <QUuid>

class DietProfile;
class ModelContext;

// The diet plan's generated workout task.
namespace Diet {

// The uid of the one diet profile.
inline const QUuid profileID{u"D1E70000-0000-5000-8000-000000000001"};

// Workout kinds by their stored codes.
enum class Workout {
    walk = 0,
    jog = 1,
    cycle = 2,
    home = 3,
    gym = 4,
    swim = 5,
    run = 6,
    tennis = 7,
    badminton = 8,
    hiking = 9,
    yoga = 10,
    jumpRope = 11,
};

// Stores in the profile's dayWorkoutsJSON the entries (weekday 1 = Sunday ... 7 = Saturday) for
// days among its workoutDays whose workout differs from its default workout (workoutRaw): a JSON
// object from the weekday number as text to the workout code, or the empty text when none remain.
void setDayWorkouts(DietProfile &profile, const QMap<int, Workout> &workouts);

// Creates, updates or removes today's workout task from the diet plan, and saves when it changed
// anything. True when it changed something.
bool ensureTodayTask(ModelContext &context, const QDateTime &now);

} // namespace Diet
