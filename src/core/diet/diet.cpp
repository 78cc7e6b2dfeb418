/*
 * Turns a profile and a body weight into daily eating and exercise figures, and sums up the diet
 * log. The plan estimates the energy used per day, splits the deficit needed for the goal between
 * food and workouts, then passes the burn per workout to weekSchedule and averages what comes
 * back. The goal line is interpolated separately, and the weekly targets sample it. Log summaries
 * first filter out unusable records and sort by date, so the current weight and the day's intake
 * build on those lists.
 */
#include "core/diet/diet.h"

#include "core/diet/diet_numbers.h"
#include "core/store/dates.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"

#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kcalPerKg = 7700;
constexpr double intakeShare = 0.75; // of the daily deficit; the rest comes from exercise
constexpr int femaleFloor = 1200;
constexpr int maleFloor = 1500;
constexpr double maxWeeklyLoss = 1; // kg a week
constexpr double safeWeeklyLoss = 0.5; // kg a week
constexpr double underweightBMI = 18.5;
constexpr int scheduledShareTenths
    = 8; // a schedule burning less than this share of its target is warned about
constexpr double largestFigure = 1000; // cm or kg; anything beyond is not a body
constexpr int maxWeeklyTargets = 104;

bool isBodyFigure(double value)
{
    return std::isfinite(value) && std::abs(value) <= largestFigure;
}

bool isLive(const DietLog &log)
{
    return !log.isDeleted() && log.modelContext();
}

} // namespace

namespace Diet {

double activityFactor(Activity activity)
{
    switch (activity) {
    case Activity::sedentary:
        return 1.2;
    case Activity::light:
        return 1.375;
    case Activity::moderate:
        return 1.55;
    case Activity::active:
        return 1.725;
    }
    // Reached only by a value outside the enum, which then counts as light.
    return 1.375;
}

std::optional<Plan> plan(const DietProfile &profile, std::optional<double> weight, const QDateTime &today)
{
    // This weight drives the energy estimate and the schedule; the loss below still runs from the
    // start weight to the goal weight.
    const double kg = weight.value_or(profile.startWeight());
    const double height = profile.heightCm();
    // Written as a negated comparison so that a NaN height is refused too. Height must be above 0
    // because the BMI divides by its square.
    if (!(height > 0) || !isBodyFigure(height) || !isBodyFigure(kg) || !isBodyFigure(profile.startWeight())
        || !isBodyFigure(profile.goalWeight()))
        return std::nullopt;

    const bool female = profile.sexRaw() == static_cast<int>(Sex::female);
    const int activityCode = profile.activityRaw();
    const Activity activity
        = activityCode >= 0 && activityCode <= 3 ? static_cast<Activity>(activityCode) : Activity::light;

    Plan p;
    // Subtracting in 64 bits keeps an extreme birth year from overflowing before the result is
    // narrowed to int.
    p.age = std::max(10, saturated(qint64(Dates::components(today).year) - profile.birthYear()));
    // The Mifflin-St Jeor equation: a man of 80 kg, 175 cm and 40 years gets 800 + 1093.75 - 200 +
    // 5 = 1698.75 kcal.
    const double bmr = 10 * kg + 6.25 * height - 5.0 * p.age + (female ? -161 : 5);
    const double tdee = bmr * activityFactor(activity);
    p.loss = std::max(0.0, profile.startWeight() - profile.goalWeight());
    // The minimum of a week keeps the divisions by days below from meeting zero or a negative span
    // when the end is not after the start.
    p.days = std::max(7, days(profile.startDate(), profile.endDate()));
    p.weeklyLoss = p.loss / (p.days / 7.0);

    if (profile.goalWeight() >= profile.startWeight())
        p.warnings.append(
            u"목표 몸무게가 지금보다 높거나 같아요. 감량 계획 대신 유지 칼로리를 보여 드려요."_s);
    if (p.weeklyLoss > maxWeeklyLoss) {
        // Rounded up to whole weeks at the slower pace: 12 kg over 70 days is 1.2 kg a week, so 24
        // weeks are suggested, 168 days from the start.
        const int weeks = rounded(std::ceil(p.loss / safeWeeklyLoss));
        p.suggestedEnd = Dates::addingDays(profile.startDate(), 7 * weeks);
        p.warnings.append(u"주 "_s + fixed(p.weeklyLoss, 1)
            + u"kg씩 빼는 계획이에요. 주 1kg보다 빠르면 근육이 빠지고 요요가 오기 쉬워요."_s);
    }
    const double meters = height / 100;
    const double goalBMI = profile.goalWeight() / (meters * meters);
    if (goalBMI < underweightBMI && profile.startWeight() > profile.goalWeight())
        p.warnings.append(u"목표 몸무게의 BMI가 "_s + fixed(goalBMI, 1)
            + u"로 저체중 범위예요. 목표를 다시 생각해 보세요."_s);

    // Losing 5 kg in 70 days needs 7700 * 5 / 70 = 550 kcal a day: 412.5 from eating less and
    // 137.5 from exercise.
    const double deficit = kcalPerKg * p.loss / p.days;
    double eat = tdee - intakeShare * deficit;
    double exercise = (1 - intakeShare) * deficit;
    const int floor = female ? femaleFloor : maleFloor;
    // What eating may not cover moves to exercise, so the whole deficit stays the same. With 550
    // needed and a tdee of 1900, a man's 1487.5 rises to 1500 and exercise grows from 137.5 to
    // 150.
    if (eat < floor) {
        exercise += floor - eat;
        eat = floor;
    }

    const QList<int> workoutDays = profile.workoutDays();
    // The set drops repeated days, and the minimum of 1 below covers a profile without workout
    // days.
    const qsizetype dayCount = QSet<int>(workoutDays.cbegin(), workoutDays.cend()).size();
    // A week's exercise shared among the workout days: 137.5 * 7 / 3 gives 321. Without a loss it
    // must be forced to 0, since the floor alone can leave exercise above 0.
    p.sessionTarget = p.loss > 0 ? rounded(exercise * 7 / std::max<qsizetype>(1, dayCount)) : 0;

    const QList<ScheduledSession> schedule = weekSchedule(profile, kg, p.sessionTarget);
    // These stand when the schedule is empty: the target itself, with no minutes.
    int averageKcal = p.sessionTarget;
    int averageMinutes = 0;
    if (!schedule.isEmpty()) {
        qint64 kcal = 0;
        qint64 minutes = 0;
        for (const ScheduledSession &entry : schedule) {
            kcal += entry.session.kcal;
            minutes += entry.session.minutes;
        }
        const qint64 count = schedule.size();
        averageKcal = saturated(kcal / count);
        averageMinutes = saturated(minutes / count);
        // Compared in 64-bit integers to avoid overflow: three sessions with a target of 321 warn
        // below 963 * 8 / 10 = 770 kcal in total.
        if (p.loss > 0 && kcal < qint64(p.sessionTarget) * count * scheduledShareTenths / 10)
            p.warnings.append(
                u"이 기간 안에 빼려면 운동이 너무 많이 필요해요. 기간을 늘리거나 운동하는 요일을 늘려 보세요."_s);
    }

    p.bmr = rounded(bmr);
    p.tdee = rounded(tdee);
    // Both floors are multiples of 10, so this rounding cannot drop below them.
    p.intake = rounded(std::round(eat / 10) * 10);
    p.sessionKcal = p.loss > 0 ? averageKcal : 0;
    p.sessionMinutes = p.loss > 0 ? averageMinutes : 0;
    return p;
}

int days(const QDateTime &from, const QDateTime &to)
{
    return Dates::daysBetween(from, to);
}

double targetWeight(const DietProfile &profile, const QDateTime &date)
{
    // At least 1, so a plan of no length neither divides by zero nor gives the clamp reversed
    // bounds.
    const int total = std::max(1, days(profile.startDate(), profile.endDate()));
    const int elapsed = std::clamp(days(profile.startDate(), date), 0, total);
    return profile.startWeight() + elapsed * (profile.goalWeight() - profile.startWeight()) / total;
}

QList<WeeklyTarget> weeklyTargets(const DietProfile &profile)
{
    if (!profile.startDate().isValid())
        return {};
    const int total = days(profile.startDate(), profile.endDate());
    // Rounds up to whole weeks, with at least one: 10 days give (10 + 6) / 7 = 2.
    const int weeks = (std::max(total, 7) + 6) / 7;
    const QDateTime first = Dates::startOfDay(profile.startDate());
    QList<WeeklyTarget> targets;
    for (int i = 0; i < std::min(weeks, maxWeeklyTargets); ++i) {
        const QDateTime start = Dates::addingDays(first, 7 * i);
        if (i > 0 && start == first)
            continue; // the calendar cannot reach that week
        const QDateTime end = Dates::addingDays(start, 7);
        // A partial last week is cut off at the plan's end date.
        const QDateTime last = profile.endDate().isValid() ? std::min(end, profile.endDate()) : end;
        targets.append({start, targetWeight(profile, last)});
    }
    return targets;
}

bool isRunning(const DietProfile &profile, const QDateTime &date)
{
    if (!date.isValid() || !profile.startDate().isValid() || !profile.endDate().isValid())
        return false;
    // Comparing day starts ignores the time of day, so the last day counts in full.
    const QDateTime day = Dates::startOfDay(date);
    return day >= Dates::startOfDay(profile.startDate()) && day <= Dates::startOfDay(profile.endDate());
}

QList<DietLog *> weights(const QList<DietLog *> &logs)
{
    QList<DietLog *> list;
    for (DietLog *log : logs) {
        if (log && log->kind() == DietLog::Kind::weight && isLive(*log) && log->weight() > 0)
            list.append(log);
    }
    // Stable, so among equal dates the record given last ends up last, and currentWeight picks it.
    std::stable_sort(
        list.begin(), list.end(), [](const DietLog *a, const DietLog *b) { return a->date() < b->date(); });
    return list;
}

double currentWeight(const DietProfile &profile, const QList<DietLog *> &logs)
{
    const QList<DietLog *> recorded = weights(logs);
    return recorded.isEmpty() ? profile.startWeight() : recorded.last()->weight();
}

QList<DietLog *> meals(const QDateTime &date, const QList<DietLog *> &logs)
{
    QList<DietLog *> list;
    for (DietLog *log : logs) {
        if (log && log->kind() == DietLog::Kind::meal && isLive(*log) && Dates::isSameDay(log->date(), date))
            list.append(log);
    }
    std::stable_sort(
        list.begin(), list.end(), [](const DietLog *a, const DietLog *b) { return a->date() < b->date(); });
    return list;
}

int intake(const QDateTime &date, const QList<DietLog *> &logs)
{
    int total = 0;
    for (const DietLog *log : meals(date, logs))
        total = saturatingAdd(total, log->kcal());
    return total;
}

} // namespace Diet
