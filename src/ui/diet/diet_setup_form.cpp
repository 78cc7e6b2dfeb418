/*
 * Keeps the values of a diet goal while they are edited and turns them into a profile, a preview
 * or a stored record. make() gives the defaults, load() lays the stored goal or the latest weight
 * over them, and the small setters change single values. preview() and save() both go through
 * makeProfile(), so what is shown and what is stored come from the same conversion. The caller
 * passes in the current time and checks canSave() itself, because save() does not test it.
 */
#include "ui/diet/diet_setup_form.h"

#include "core/diet/diet_numbers.h"
#include "core/diet/workout_task.h"
#include "core/store/dates.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "ui/diet/diet_day.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Diet::Workout;

namespace {

constexpr int planDays = 84;
constexpr qint64 shortestPlanSeconds = 604'800;
constexpr double goalBelowStart = 5;
constexpr double lowestHeight = 100;
constexpr double lowestWeight = 20;
constexpr std::array mondayFirst{2, 3, 4, 5, 6, 7, 1};

// 1110 minutes give 18:30. 1440 would be hour 24 and -1 would be minute -1, which QTime holds as
// invalid, so such input falls back to the hour and minute of `now`, without its seconds.
QTime timeOf(int minutes, const QDateTime &now)
{
    const QTime time(minutes / 60, minutes % 60);
    return time.isValid() ? time : QTime(now.time().hour(), now.time().minute());
}

} // namespace

DietSetupForm DietSetupForm::make(const QDateTime &now)
{
    DietSetupForm form;
    form.startDate = now;
    form.endDate = Dates::addingDays(now, planDays);
    return form;
}

QString DietSetupForm::title(bool existing)
{
    return existing ? u"목표 수정"_s : u"다이어트 목표 정하기"_s;
}

QString DietSetupForm::activityText(Diet::Activity activity)
{
    switch (activity) {
    case Diet::Activity::sedentary:
        return u"거의 앉아서 — 사무직, 운동 거의 안 함"_s;
    case Diet::Activity::light:
        return u"가볍게 움직임 — 주 1~3회 가벼운 운동"_s;
    case Diet::Activity::moderate:
        return u"자주 움직임 — 주 3~5회 운동"_s;
    case Diet::Activity::active:
        return u"많이 움직임 — 육체 노동·매일 운동"_s;
    }
    // Reached only by a value that none of the cases names; the text is then empty.
    return {};
}

const std::array<Workout, 12> &DietSetupForm::workoutMenu()
{
    // Static, so the returned reference stays valid after the call.
    static constexpr std::array<Workout, 12> menu{Workout::gym, Workout::walk, Workout::jog, Workout::run,
        Workout::swim, Workout::cycle, Workout::tennis, Workout::badminton, Workout::hiking, Workout::home,
        Workout::yoga, Workout::jumpRope};
    return menu;
}

void DietSetupForm::load(const DietProfile *existing, const QList<DietLog *> &logs, const QDateTime &now)
{
    if (!existing) {
        const QList<DietLog *> weights = Diet::weights(logs);
        if (weights.isEmpty())
            return;
        // The last entry is taken as the latest, so the list has to run from old to new. A weight
        // of 72 gives a start of 72 and a goal of 67; the other values stay as they were.
        const double latest = weights.last()->weight();
        start = latest;
        goal = Diet::rounded(latest - goalBelowStart);
        return;
    }
    const DietProfile &p = *existing;
    // A stored code other than the female one reads as male.
    sex = p.sexRaw() == static_cast<int>(Diet::Sex::female) ? Diet::Sex::female : Diet::Sex::male;
    birthYear = p.birthYear();
    height = p.heightCm();
    start = p.startWeight();
    goal = p.goalWeight();
    startDate = p.startDate();
    endDate = p.endDate();
    const int activityCode = p.activityRaw();
    // The range is checked before the cast, so a code outside 0 to 3 becomes `light` and not an
    // enum value without a name.
    activity = activityCode >= 0 && activityCode <= 3 ? static_cast<Diet::Activity>(activityCode)
                                                      : Diet::Activity::light;
    workout = Diet::workoutFromCode(p.workoutRaw());
    const QList<int> stored = p.workoutDays();
    days = QSet<int>(stored.begin(), stored.end());
    intensity = Diet::intensity(p);
    dayWorkouts = Diet::dayWorkouts(p);
    workoutTime = timeOf(p.workoutStart(), now);
    makesTasks = p.makesTasks();
}

QList<int> DietSetupForm::dayOrder() const
{
    // The set has no order of its own, so the fixed list is walked and filtered: {1, 4, 2} comes
    // out as 2, 4, 1, with Sunday last.
    QList<int> order;
    for (const int day : mondayFirst) {
        if (days.contains(day))
            order.append(day);
    }
    return order;
}

void DietSetupForm::toggleDay(int weekday)
{
    // remove() tells whether the day was in the set, so one call both tests and clears it. The
    // day's entry in dayWorkouts stays, and its choice is back when the day is switched on again.
    if (!days.remove(weekday))
        days.insert(weekday);
}

Workout DietSetupForm::workoutOn(int weekday) const
{
    return dayWorkouts.value(weekday, workout);
}

void DietSetupForm::chooseWorkout(int weekday, Workout chosen)
{
    // A day without an entry follows later changes of the default; a day with one does not. With
    // gym as default and tennis chosen for day 7, changing the default to walk leaves day 7 on
    // tennis.
    if (chosen == workout)
        dayWorkouts.remove(weekday);
    else
        dayWorkouts.insert(weekday, chosen);
}

int DietSetupForm::workoutStartMinute() const
{
    // An invalid time counts as 19:00, which is minute 1140 and also the field's initial value.
    if (!workoutTime.isValid())
        return 19 * 60;
    return workoutTime.hour() * 60 + workoutTime.minute();
}

QDateTime DietSetupForm::earliestEnd() const
{
    return startDate.addSecs(shortestPlanSeconds);
}

bool DietSetupForm::canSave() const
{
    // The limits themselves pass: a height of exactly 100 is enough. The dates and the birth year
    // do not hold a save back.
    return height >= lowestHeight && start >= lowestWeight && goal >= lowestWeight && !days.isEmpty();
}

DietProfile &DietSetupForm::makeProfile(DietProfile &profile) const
{
    profile.setSexRaw(static_cast<int>(sex));
    profile.setBirthYear(birthYear);
    profile.setHeightCm(height);
    profile.setStartWeight(start);
    profile.setGoalWeight(goal);
    // make() starts from the current moment, so the time of day is cut off here for both dates.
    profile.setStartDate(Dates::startOfDay(startDate));
    profile.setEndDate(Dates::startOfDay(endDate));
    profile.setActivityRaw(static_cast<int>(activity));
    profile.setWorkoutRaw(static_cast<int>(workout));
    // QSet iterates in no fixed order; sorting makes the same days give the same stored list.
    QList<int> sorted(days.begin(), days.end());
    std::sort(sorted.begin(), sorted.end());
    profile.setWorkoutDays(sorted);
    profile.setIntensityRaw(static_cast<int>(intensity));
    Diet::setDayWorkouts(profile, dayWorkouts);
    profile.setWorkoutStart(workoutStartMinute());
    profile.setMakesTasks(makesTasks);
    return profile;
}

DietSetupForm::Preview DietSetupForm::preview(const QDateTime &now) const
{
    // A local profile that is never inserted, so previewing leaves the store alone.
    DietProfile unsaved(now);
    makeProfile(unsaved);
    Preview preview;
    preview.plan = Diet::plan(unsaved, std::nullopt, now);
    // Without a plan the texts stay empty and no end date is suggested.
    if (!preview.plan)
        return preview;
    const Diet::Plan &plan = *preview.plan;
    preview.headline = u"하루 "_s + QString::number(plan.intake) + u"kcal 먹기 · 주 "_s
        + QString::number(days.size()) + u"번 운동"_s;
    preview.schedule = Diet::weekSchedule(unsaved, start, plan.sessionTarget);
    preview.figures = u"기초대사 "_s + QString::number(plan.bmr) + u"kcal · 하루 소모 "_s
        + QString::number(plan.tdee) + u"kcal · 주 "_s + Diet::fixed(plan.weeklyLoss, 2) + u"kg 감량"_s;
    preview.warnings = plan.warnings;
    // The optional is filled only for a valid date, so has_value() alone tells whether there is a
    // suggestion.
    if (plan.suggestedEnd.isValid()) {
        preview.suggestedEnd = plan.suggestedEnd;
        preview.suggestedEndLabel
            = u"권장 기간으로 바꾸기 ("_s + Fmt::monthDay(plan.suggestedEnd) + u"까지)"_s;
    }
    return preview;
}

void DietSetupForm::save(
    ModelContext &context, Defaults &defaults, DietProfile *existing, const QDateTime &now) const
{
    // A goal that came in while a first one was being set up (a sync pull) takes the values, so
    // the store never holds two and the tab shows what was saved.
    DietProfile *target = existing ? existing : DietProfiles::find(context.fetch<DietProfile>());
    if (!target) {
        auto made = std::make_unique<DietProfile>(now);
        made->setUid(Diet::profileID);
        target = context.insert(std::move(made));
    }
    // Runs after the insert, so new and found profiles are filled the same way, through the
    // pointer the context gave.
    makeProfile(*target);
    target->setUpdatedAt(now);
    // Tests `existing` and not `target`: the first weight is also recorded when the values went
    // into a goal found in the store.
    if (!existing) {
        auto first = std::make_unique<DietLog>(DietLog::Kind::weight, now, now);
        first->setWeight(start);
        context.insert(std::move(first));
    }
    context.save();
    Diet::ensureTodayTask(context, defaults, now);
}

bool DietSetupForm::pressDelete(
    ModelContext &context, Defaults &defaults, DietProfile *existing, const QDateTime &now)
{
    // The first press ends here even without a stored goal. The flag is not cleared afterwards, so
    // edits between the two presses do not start the question again.
    if (!confirmDelete) {
        confirmDelete = true;
        return false;
    }
    if (!existing)
        return false;
    context.remove(existing);
    context.save();
    Diet::ensureTodayTask(context, defaults, now);
    return true;
}
