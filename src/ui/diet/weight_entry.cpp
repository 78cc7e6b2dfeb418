/*
 * Holds the rules for entering a weight, free of any widget, and the one step that stores it.
 * save() does not check the range itself; callers ask canSave() first.
 */
#include "ui/diet/weight_entry.h"

#include "core/diet/diet_numbers.h"
#include "core/diet/workout_task.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double lowestStep = 20; // tenths: 2.0 kg
constexpr double copyThreshold = 0.05;

} // namespace

namespace WeightEntry {

double tenths(double kg)
{
    return std::round(kg * 10) / 10;
}

double stepDown(double kg)
{
    // The floor applies in tenths, and rounding back stops repeated steps from gathering error:
    // 72.4 gives 72.3, while 2.05 gives 19.5, held at 20, so 2.0.
    return std::round(std::max((kg - 0.1) * 10, lowestStep)) / 10;
}

double stepUp(double kg)
{
    return std::round((kg + 0.1) * 10) / 10;
}

bool canSave(double kg)
{
    // A NaN fails both comparisons and so cannot be saved.
    return kg >= lowestSaved && kg <= highestSaved;
}

std::optional<CopyOffer> copyOffer(const std::optional<HealthSync::Weight> &measured, double entered)
{
    // Written as a negated "greater than" so that a NaN on either side gives no offer. Measured
    // 72.48 against 72.4 is offered as 72.5; once taken, the gap is 0.02 and the offer goes.
    if (!measured || !(std::abs(measured->kg - entered) > copyThreshold))
        return std::nullopt;
    return CopyOffer{u"건강 앱 값 쓰기 · "_s + Diet::fixed(measured->kg, 1) + u"kg ("_s
            + Fmt::shortDate(measured->date) + u')',
        tenths(measured->kg), measured->date};
}

DietLog *save(
    ModelContext &context, Defaults &defaults, double kg, const QDateTime &date, const QDateTime &now)
{
    auto record = std::make_unique<DietLog>(DietLog::Kind::weight, date, now);
    record->setWeight(kg);
    DietLog *saved = context.insert(std::move(record));
    context.save();
    Diet::ensureTodayTask(context, defaults, now);
    return saved;
}

} // namespace WeightEntry
