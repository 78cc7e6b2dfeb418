#pragma once

#include "core/diet/diet.h"
#include "core/diet/workouts.h"
#include "core/store/diet_log.h"
#include "core/sync/sync_wire.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class DietProfile;

// The texts and figures of the diet tab, from the profile, the plan and the records. Pure: the
// widgets only show what these give. Amounts use printf's formats in the C locale.
namespace DietTexts {

// A text with the emphasis it is drawn with.
struct Marked
{
    QString text;
    bool marked = false; // accent for reached goals, danger for excess
    bool operator==(const Marked &) const = default;
};

// ---- Header and cards ----

// The fine print at the end of the intro and of the plan card.
QString disclaimer();

// The header's countdown to the plan's last day: "D-12", "D-DAY" on the day, "끝남" after it.
QString countdown(const DietProfile &profile, const QDateTime &now);
// "%.1fkg".
QString kilograms(double kg);
// "3.4kg 남음" while above the goal; "목표 달성!" (marked) at or below it.
Marked remainder(double current, double goal);
// How far from the start weight to the goal the current weight is; 1 unless the start lies above
// the goal. Unclamped.
double weightFraction(const DietProfile &profile, double current);
// Where the weight stands against the goal line today, or when the plan starts or that it ended.
QString statusLine(const DietProfile &profile, double current, const QDateTime &today);
// "350kcal 남음", or "120kcal 초과" (marked) once the intake exceeds the target.
Marked balance(int intake, int target);
// intake / max(target, 1).
double intakeFraction(int intake, int target);
// The account's estimate status over the meals card.
QString aiLine(const std::optional<AIStatus> &ai, bool signedIn);

// "<title> <minutes>분".
QString workoutTitle(const Diet::Session &session);
// "강도 보통 · 약 226kcal · 19:00 시작"; the start is taken modulo a day.
QString factsLine(const Diet::Session &session, int workoutStart);
// The workout card's line on a day without a workout.
QString restLine(bool running);

// ---- Plan card ----

// The four (label, value) rows of the plan grid in order.
QList<std::pair<QString, QString>> planRows(const DietProfile &profile, const Diet::Plan &plan);
// "45분 · 226kcal".
QString sessionFigures(const Diet::Session &session);
// "1주차" for number 0.
QString weekNumber(int number);
// 1 for a week starting in today's calendar week (weeks start on Sunday) or later, 0.5 for an
// earlier one.
double weekOpacity(const QDateTime &weekStart, const QDateTime &today);

// ---- Meals ----

// "아침", "점심", "저녁", "간식".
QString mealKind(DietLog::Meal meal);
// The title as stored, or "식사" when it is empty (blanks show as they are).
QString mealTitle(const QString &title);

} // namespace DietTexts
