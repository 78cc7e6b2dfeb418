/*
 * Holds one diet plan as plain fields, each with a getter and a setter. A setter passes its field,
 * the new value and the matching Property case to the inherited assign and returns the bool that
 * gives. A new stored field therefore needs a member, a Property case and a setter that names that
 * same case. Numbers and flags start from the initial values at the members, whichever constructor
 * runs.
 */
#pragma once

#include "core/store/persistent_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// The user's diet plan settings. The codes are plain integers that the diet logic interprets;
// the model neither checks nor clamps them. Not Touchable: whoever changes it sets updatedAt.
class DietProfile : public PersistentModel
{
public:
    // The stored properties in schema order.
    enum class Property {
        // The cases have no explicit numbers, so inserting or moving one renumbers those after it.
        uid,
        sexRaw,
        birthYear,
        heightCm,
        startWeight,
        goalWeight,
        startDate,
        endDate,
        activityRaw,
        workoutDays,
        workoutStart,
        workoutRaw,
        intensityRaw,
        dayWorkoutsJSON,
        makesTasks,
        createdAt,
        updatedAt,
    };

    // A new profile with the plan defaults, starting, ending, made and changed at `now`.
    explicit DietProfile(const QDateTime &now);
    // Leaves the uid null and the four dates invalid until they are set; the workout days start
    // from the default list.
    explicit DietProfile(Restore);

    QUuid uid() const { return m_uid; }
    bool setUid(const QUuid &uid) { return assign(m_uid, uid, Property::uid); }
    int sexRaw() const { return m_sexRaw; }
    bool setSexRaw(int code) { return assign(m_sexRaw, code, Property::sexRaw); }
    int birthYear() const { return m_birthYear; }
    bool setBirthYear(int year) { return assign(m_birthYear, year, Property::birthYear); }
    double heightCm() const { return m_heightCm; }
    bool setHeightCm(double cm) { return assign(m_heightCm, cm, Property::heightCm); }
    double startWeight() const { return m_startWeight; }
    bool setStartWeight(double kg) { return assign(m_startWeight, kg, Property::startWeight); }
    double goalWeight() const { return m_goalWeight; }
    bool setGoalWeight(double kg) { return assign(m_goalWeight, kg, Property::goalWeight); }
    QDateTime startDate() const { return m_startDate; }
    // Passed on as given: the constructor converts its dates to UTC, but the date setters do not.
    bool setStartDate(const QDateTime &date) { return assign(m_startDate, date, Property::startDate); }
    QDateTime endDate() const { return m_endDate; }
    bool setEndDate(const QDateTime &date) { return assign(m_endDate, date, Property::endDate); }
    int activityRaw() const { return m_activityRaw; }
    bool setActivityRaw(int code) { return assign(m_activityRaw, code, Property::activityRaw); }
    // Weekdays with a workout, 1 = Sunday ... 7 = Saturday, kept as given.
    QList<int> workoutDays() const { return m_workoutDays; }
    bool setWorkoutDays(const QList<int> &days) { return assign(m_workoutDays, days, Property::workoutDays); }
    // Minutes after midnight.
    int workoutStart() const { return m_workoutStart; }
    // 7:30 in the morning is 7 * 60 + 30 = 450.
    bool setWorkoutStart(int minutes) { return assign(m_workoutStart, minutes, Property::workoutStart); }
    int workoutRaw() const { return m_workoutRaw; }
    bool setWorkoutRaw(int code) { return assign(m_workoutRaw, code, Property::workoutRaw); }
    int intensityRaw() const { return m_intensityRaw; }
    bool setIntensityRaw(int code) { return assign(m_intensityRaw, code, Property::intensityRaw); }
    // Opaque to the model: only the diet logic reads and writes it.
    QString dayWorkoutsJSON() const { return m_dayWorkoutsJSON; }
    bool setDayWorkoutsJSON(const QString &json)
    {
        return assign(m_dayWorkoutsJSON, json, Property::dayWorkoutsJSON);
    }
    bool makesTasks() const { return m_makesTasks; }
    bool setMakesTasks(bool makes) { return assign(m_makesTasks, makes, Property::makesTasks); }
    QDateTime createdAt() const { return m_createdAt; }
    bool setCreatedAt(const QDateTime &date) { return assign(m_createdAt, date, Property::createdAt); }
    QDateTime updatedAt() const { return m_updatedAt; }
    bool setUpdatedAt(const QDateTime &date) { return assign(m_updatedAt, date, Property::updatedAt); }

    // Monday, Wednesday, Friday and Saturday in the numbering where Sunday is 1.
    static QList<int> defaultWorkoutDays() { return {2, 4, 6, 7}; }

private:
    QUuid m_uid;
    int m_sexRaw = 0;
    int m_birthYear = 1990;
    double m_heightCm = 170;
    // Weights are in kilograms; the starting plan goes from 70 down to 65.
    double m_startWeight = 70;
    double m_goalWeight = 65;
    QDateTime m_startDate;
    QDateTime m_endDate;
    int m_activityRaw = 1;
    // Has no initial value here, so a constructor that does not fill it would leave a plan without
    // workout days.
    QList<int> m_workoutDays;
    // 1140 minutes is 19 * 60, so 19:00.
    int m_workoutStart = 1140;
    int m_workoutRaw = 0;
    int m_intensityRaw = 1;
    QString m_dayWorkoutsJSON;
    bool m_makesTasks = true;
    // Both stamps come from the same `now` in a new profile, so they are equal until one is set.
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
};
