#include "core/diet/diet.h"

#include "core/store/diet_profile.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Diet {

void setDayWorkouts(DietProfile &profile, const QMap<int, Workout> &workouts)
{
    QJsonObject entries;
    const QList<int> days = profile.workoutDays();
    for (auto it = workouts.begin(); it != workouts.end(); ++it) {
        const int code = static_cast<int>(it.value());
        if (days.contains(it.key()) && code != profile.workoutRaw())
            entries.insert(QString::number(it.key()), code);
    }
    profile.setDayWorkoutsJSON(entries.isEmpty()
            ? QString()
            : QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact)));
}

bool ensureTodayTask(ModelContext &, const QDateTime &)
{
    // No diet plan asks for a workout task yet.
    return false;
}

} // namespace Diet
