#pragma once

#include "core/diet/workouts.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <array>
#include <optional>

class DietLog;
class DietProfile;

// The diet plan: from the one diet profile to a daily eating target and the workouts that close the
// rest of the gap, and the summaries of the diet log every diet screen shows. Plain functions that
// only read the records they are given; dates are calendar days in the user's zone.
namespace Diet {

// The uid of the one diet profile.
inline const QUuid profileID{u"D1E70000-0000-5000-8000-000000000001"};

enum class Sex { male = 0, female = 1 };
inline constexpr std::array allSexes{Sex::male, Sex::female};

enum class Activity { sedentary = 0, light = 1, moderate = 2, active = 3 };
inline constexpr std::array allActivities{
    Activity::sedentary, Activity::light, Activity::moderate, Activity::active};
// 1.2, 1.375, 1.55, 1.725.
double activityFactor(Activity activity);

struct Plan
{
    int age = 0; // at least 10
    int bmr = 0; // kcal a day
    int tdee = 0; // kcal a day
    int intake = 0; // kcal a day, a multiple of 10, never below the floor of the sex
    double loss = 0; // kg, never below 0
    int days = 0; // at least 7
    double weeklyLoss = 0; // kg a week
    int sessionKcal = 0; // what one scheduled workout burns on average
    int sessionTarget = 0; // what each workout day must burn to reach the goal
    int sessionMinutes = 0; // the average length of a scheduled workout
    QStringList warnings; // goal not below start, too fast, underweight goal, too little exercise
    QDateTime suggestedEnd; // a safer end date with the too-fast warning; invalid otherwise
    bool operator==(const Plan &) const = default;
};

struct WeeklyTarget
{
    QDateTime start; // the week's first day
    double weight = 0; // kg on the goal line at the week's end
    bool operator==(const WeeklyTarget &) const = default;
};

// The plan of a profile for the body weight `weight` (absent: the start weight) on the day of
// `today`. Nothing when a figure would have no meaning: a height that is not above 0, or a
// height or weight that is not finite or beyond 1000 (cm or kg).
std::optional<Plan> plan(const DietProfile &profile, std::optional<double> weight, const QDateTime &today);
// Whole calendar days from the day of `from` to the day of `to`; negative when `to` is earlier.
int days(const QDateTime &from, const QDateTime &to);
// The weight on the straight goal line from the start weight on the first day to the goal weight
// on the last; it stays at either end outside the plan.
double targetWeight(const DietProfile &profile, const QDateTime &date);
// The goal line at the end of each week of the plan, at most 104 weeks.
QList<WeeklyTarget> weeklyTargets(const DietProfile &profile);
// The day lies within the plan's first and last day, both included.
bool isRunning(const DietProfile &profile, const QDateTime &date);

// The weight records (above 0 kg, still in their store), oldest first; equal dates keep the given
// order.
QList<DietLog *> weights(const QList<DietLog *> &logs);
// The newest recorded weight, else the profile's start weight.
double currentWeight(const DietProfile &profile, const QList<DietLog *> &logs);
// The meal records of the date's calendar day that are still in their store, oldest first.
QList<DietLog *> meals(const QDateTime &date, const QList<DietLog *> &logs);
// The kcal of those meals.
int intake(const QDateTime &date, const QList<DietLog *> &logs);

} // namespace Diet
