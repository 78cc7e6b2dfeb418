#pragma once

#include "core/diet/diet.h"
#include "core/diet/workouts.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <optional>

class Defaults;
class DietLog;
class DietProfile;
class ModelContext;

// The values of the goal setup sheet, how they are filled from the stored goal or the latest
// weight, written into the one diet profile, previewed as a plan and removed. Nothing reaches the
// store before save() or deleteProfile().
struct DietSetupForm
{
    Diet::Sex sex = Diet::Sex::male;
    int birthYear = 1990;
    double height = 170; // cm
    double start = 70; // kg now
    double goal = 65; // kg
    QDateTime startDate;
    QDateTime endDate;
    Diet::Activity activity = Diet::Activity::light;
    Diet::Workout workout = Diet::Workout::gym; // every workout day's default
    Diet::Intensity intensity = Diet::Intensity::moderate;
    QMap<int, Diet::Workout> dayWorkouts; // weekday to its own workout
    QSet<int> days{2, 4, 6, 7}; // 1 Sunday ... 7 Saturday
    QTime workoutTime{19, 0};
    bool makesTasks = true;
    bool confirmDelete = false; // the delete button was pressed once

    // What the preview shows of the plan the values would give.
    struct Preview
    {
        std::optional<Diet::Plan> plan; // none for values no plan can use
        QString headline; // "하루 1840kcal 먹기 · 주 4번 운동"
        QList<Diet::ScheduledSession> schedule;
        QString figures; // "기초대사 1588kcal · 하루 소모 2183kcal · 주 0.42kg 감량"
        QStringList warnings;
        std::optional<QDateTime> suggestedEnd;
        QString suggestedEndLabel; // "권장 기간으로 바꾸기 (5월 18일 (월)까지)"
    };

    // The values a new goal starts from: the plan runs 84 days from `now`.
    static DietSetupForm make(const QDateTime &now);
    // "목표 수정" for a stored goal, "다이어트 목표 정하기" for a new one.
    static QString title(bool existing);
    // "<label> — <detail>" of the activity picker.
    static QString activityText(Diet::Activity activity);
    // The workout pickers' order: gym first, then walk, jog, run, ...
    static const std::array<Diet::Workout, 12> &workoutMenu();

    // Fills the values from the stored goal; without one, starts from the latest recorded weight
    // (`logs`), when there is one above 0, with a goal 5 kg lower, rounded.
    void load(const DietProfile *existing, const QList<DietLog *> &logs, const QDateTime &now);

    // The workout days in the order the chips show them, Monday first.
    QList<int> dayOrder() const;
    void toggleDay(int weekday);
    // The day's own workout, else the default.
    Diet::Workout workoutOn(int weekday) const;
    // The default workout removes the day's own choice; any other is kept for the day.
    void chooseWorkout(int weekday, Diet::Workout chosen);
    // Minutes after midnight of the workout time.
    int workoutStartMinute() const;
    // The earliest end date the picker offers: a week after the start.
    QDateTime earliestEnd() const;
    // Height of 100 cm, both weights of 20 kg and one weekday at least.
    bool canSave() const;

    // Writes the values into `profile` (all its plan fields, never its uid or dates of record).
    DietProfile &makeProfile(DietProfile &profile) const;
    // The plan these values would give today, on a profile no store holds.
    Preview preview(const QDateTime &now) const;

    // Writes the values into `existing`; without it, into the profile the store holds now (one
    // pulled while the sheet was open) or else a new one with Diet::profileID, and records a first
    // weight of `start`. Saves (a failed save is dropped) and brings today's workout task up to date.
    void save(ModelContext &context, Defaults &defaults, DietProfile *existing, const QDateTime &now) const;
    // The delete button: the first press only asks again; the second deletes the goal (the records
    // stay), saves and updates today's workout task. True once it deleted.
    bool pressDelete(ModelContext &context, Defaults &defaults, DietProfile *existing, const QDateTime &now);
};
