#pragma once

#include "core/diet/diet.h"
#include "core/diet/workout_task.h"

#include <QDateTime>
#include <QList>
#include <optional>

class DietLog;
class DietProfile;

// What the dashboard shows for a profile, computed once per refresh and handed to every card.
struct DietDay
{
    QDateTime today; // the moment of the refresh
    double current = 0; // kg
    std::optional<Diet::Plan> plan; // none for figures no plan can use (a height of 0)
    int intake = 0; // kcal eaten today
    QList<DietLog *> meals; // today's, oldest first
    std::optional<Diet::WorkoutToday> workout;
    QList<DietLog *> chartPoints;

    static DietDay make(const DietProfile &profile, const QList<DietLog *> &logs, const QDateTime &now);
};

namespace DietProfiles {

// The profile the diet tab works on: the one with Diet::profileID, else the first, else none.
DietProfile *find(const QList<DietProfile *> &profiles);

} // namespace DietProfiles
