/*
 * Turns the diet profile, a plan, a workout session and a meal's figures into the Korean strings,
 * fractions and opacities the diet views show. No function keeps state or reads the clock; the
 * time, weight and intake come in as arguments. kilograms() gives remainder() and statusLine() one
 * shared weight format, and Marked carries a flag next to the text where the view has to stress
 * it.
 */
#include "ui/diet/diet_texts.h"

#include "core/diet/diet_numbers.h"
#include "core/store/dates.h"
#include "core/store/diet_profile.h"
#include "core/store/fmt.h"
#include "core/study/study.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Closer to the goal line than this counts as on plan (kg).
constexpr double onPlanBand = 0.2;
// Weeks begin on Sunday, as the Korean calendar shows them.
constexpr int firstWeekday = 1;

} // namespace

namespace DietTexts {

QString disclaimer()
{
    return u"칼로리와 운동량은 일반적인 공식으로 계산한 예상치예요. 질환이 있거나 임신 중이면 전문가와 먼저 상의하세요."_s;
}

QString countdown(const DietProfile &profile, const QDateTime &now)
{
    const int n = Diet::days(now, profile.endDate());
    if (n >= 1)
        return u"D-"_s + QString::number(n);
    if (n == 0)
        return u"D-DAY"_s;
    return u"끝남"_s;
}

QString kilograms(double kg)
{
    return Diet::fixed(kg, 1) + u"kg"_s;
}

Marked remainder(double current, double goal)
{
    const double remaining = current - goal;
    if (remaining > 0)
        return {kilograms(remaining) + u" 남음"_s, false};
    return {u"목표 달성!"_s, true};
}

double weightFraction(const DietProfile &profile, double current)
{
    const double start = profile.startWeight();
    const double goal = profile.goalWeight();
    // The test also keeps the divisor above zero. From 80 to 70 kg, a current weight of 76 gives
    // (80 - 76) / 10 = 0.4, while 82 gives -0.2 and 69 gives 1.1, so a caller that draws a bar has
    // to bound the value.
    if (start > goal)
        return (start - current) / (start - goal);
    return 1;
}

QString statusLine(const DietProfile &profile, double current, const QDateTime &today)
{
    if (Diet::isRunning(profile, today)) {
        const double target = Diet::targetWeight(profile, today);
        const double d = current - target;
        QString line = u"오늘 목표 "_s + kilograms(target) + u" · "_s;
        // The band is tested first, so the two sentences below speak only of gaps of at least 0.2
        // kg. The weight is negated in the last one to print the gap without a minus sign.
        if (std::abs(d) < onPlanBand)
            return line + u"계획대로 가고 있어요"_s;
        if (d > 0)
            return line + u"계획보다 "_s + kilograms(d) + u" 무거워요"_s;
        return line + u"계획보다 "_s + kilograms(-d) + u" 앞서 있어요"_s;
    }
    if (today < profile.startDate())
        return Fmt::monthDay(profile.startDate()) + u"에 시작해요"_s;
    return u"계획 기간이 끝났어요. 목표를 다시 정해 보세요."_s;
}

Marked balance(int intake, int target)
{
    // Widened before the subtraction, since two extreme ints could overflow. A target of 1800 with
    // 1450 eaten leaves 350; a remainder of exactly 0 still counts as left over, not as excess.
    const qint64 left = qint64(target) - intake;
    if (left >= 0)
        return {QString::number(left) + u"kcal 남음"_s, false};
    return {QString::number(-left) + u"kcal 초과"_s, true};
}

double intakeFraction(int intake, int target)
{
    // The cast comes first to avoid integer division: 900 of 1800 gives 0.5. A target of 0 or less
    // divides by 1, so the result is then the intake itself.
    return double(intake) / std::max(target, 1);
}

QString aiLine(const std::optional<AIStatus> &ai, bool signedIn)
{
    // The checks run from the outermost condition inwards: a status at all, then approval, then
    // readiness, then the day's count. Signed in but without a status gives an empty string.
    if (!ai)
        return signedIn ? QString() : u"AI 분석: 동기화 계정 필요"_s;
    if (!ai->allowed)
        return u"AI 분석: 승인 대기 중"_s;
    if (!ai->enabled)
        return u"AI 분석: 준비 중"_s;
    // More uses than the limit show as 0 left: a limit of 10 with 12 used gives max(0, -2).
    const qint64 left = std::max<qint64>(0, qint64(ai->dailyLimit) - ai->used);
    return u"AI 분석 오늘 "_s + QString::number(left) + u"번 남음"_s;
}

QString workoutTitle(const Diet::Session &session)
{
    return session.title + u' ' + QString::number(session.minutes) + u"분"_s;
}

QString factsLine(const Diet::Session &session, int workoutStart)
{
    return u"강도 "_s + Diet::label(session.intensity) + u" · 약 "_s + QString::number(session.kcal)
        + u"kcal · "_s + Study::clockText(workoutStart) + u" 시작"_s;
}

QString restLine(bool running)
{
    return running ? u"오늘은 쉬는 날이에요. 가볍게 산책하면 더 좋아요."_s : u"계획 기간이 아니에요."_s;
}

QList<std::pair<QString, QString>> planRows(const DietProfile &profile, const Diet::Plan &plan)
{
    return {
        {u"하루 섭취 목표"_s, QString::number(plan.intake) + u" kcal"_s},
        {u"하루 소모(예상)"_s,
            QString::number(plan.tdee) + u" kcal · 기초대사 "_s + QString::number(plan.bmr)},
        {u"감량 속도"_s,
            u"주 "_s + Diet::fixed(plan.weeklyLoss, 2) + u" kg · "_s + QString::number(plan.days) + u"일"_s},
        {u"운동 시각"_s,
            Study::clockText(profile.workoutStart()) + u" · 강도 "_s + Diet::label(Diet::intensity(profile))},
    };
}

QString sessionFigures(const Diet::Session &session)
{
    return QString::number(session.minutes) + u"분 · "_s + QString::number(session.kcal) + u"kcal"_s;
}

QString weekNumber(int number)
{
    return QString::number(qint64(number) + 1) + u"주차"_s;
}

double weekOpacity(const QDateTime &weekStart, const QDateTime &today)
{
    // Comparing the starts of both calendar weeks keeps the current week at full opacity even when
    // its own start lies days before today, as with a Monday start seen on Thursday.
    if (Dates::startOfWeek(weekStart, firstWeekday) == Dates::startOfWeek(today, firstWeekday))
        return 1;
    return weekStart > today ? 1 : 0.5;
}

QString mealKind(DietLog::Meal meal)
{
    switch (meal) {
    case DietLog::Meal::breakfast:
        return u"아침"_s;
    case DietLog::Meal::lunch:
        return u"점심"_s;
    case DietLog::Meal::dinner:
        return u"저녁"_s;
    case DietLog::Meal::snack:
        return u"간식"_s;
    }
    // Reached only by a value outside the enumerators. With no default in the switch, compilers
    // can warn when a new kind is left out.
    return u"간식"_s;
}

QString mealTitle(const QString &title)
{
    return title.isEmpty() ? u"식사"_s : title;
}

} // namespace DietTexts
