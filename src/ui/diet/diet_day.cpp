/*
 * Derives the dashboard's figures from one profile, its logs and a single moment, and picks the
 * profile to work on.
 */
#include "ui/diet/diet_day.h"

#include "core/store/diet_profile.h"
#include "ui/diet/weight_chart_data.h"

DietDay DietDay::make(const DietProfile &profile, const QList<DietLog *> &logs, const QDateTime &now)
{
    DietDay day;
    day.today = now;
    // Must precede the plan, which is worked out from this weight.
    day.current = Diet::currentWeight(profile, logs);
    day.plan = Diet::plan(profile, day.current, now);
    day.meals = Diet::meals(now, logs);
    day.intake = Diet::intake(now, logs);
    day.workout = Diet::workout(profile, logs, now);
    day.chartPoints = WeightChartData::points(profile, logs);
    return day;
}

namespace DietProfiles {

DietProfile *find(const QList<DietProfile *> &profiles)
{
    for (DietProfile *profile : profiles) {
        if (profile->uid() == Diet::profileID)
            return profile;
    }
    // Without a matching uid the first profile stands in; null means an empty list.
    return profiles.isEmpty() ? nullptr : profiles.first();
}

} // namespace DietProfiles
