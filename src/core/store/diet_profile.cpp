#include "core/store/diet_profile.h"

DietProfile::DietProfile()
    : m_uid(QUuid::createUuid())
    , m_startDate(QDateTime::currentDateTimeUtc())
    , m_endDate(QDateTime::currentDateTimeUtc())
    , m_workoutDays(defaultWorkoutDays())
    , m_createdAt(QDateTime::currentDateTimeUtc())
    , m_updatedAt(QDateTime::currentDateTimeUtc())
{ }

DietProfile::DietProfile(Restore)
    : m_workoutDays(defaultWorkoutDays())
{ }
