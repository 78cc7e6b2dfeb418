/*
 * Stamps a new profile's dates from one clock value; both constructors fill in the default workout
 * days.
 */
#include "core/store/diet_profile.h"

DietProfile::DietProfile(const QDateTime &now)
    : m_uid(QUuid::createUuid())
    , m_startDate(now.toUTC())
    , m_endDate(now.toUTC())
    , m_workoutDays(defaultWorkoutDays())
    , m_createdAt(now.toUTC())
    , m_updatedAt(now.toUTC())
{ }

DietProfile::DietProfile(Restore)
    : m_workoutDays(defaultWorkoutDays())
{ }
