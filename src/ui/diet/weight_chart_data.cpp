#include "ui/diet/weight_chart_data.h"

#include "core/diet/diet.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 cutSeconds = 86'400;
constexpr double marginKg = 1;

} // namespace

namespace WeightChartData {

QList<DietLog *> points(const DietProfile &profile, const QList<DietLog *> &logs)
{
    const QDateTime cut = profile.startDate().addSecs(-cutSeconds);
    QList<DietLog *> kept;
    for (DietLog *log : Diet::weights(logs)) {
        if (std::isfinite(log->weight()) && (!cut.isValid() || log->date() >= cut))
            kept.append(log);
    }
    return kept;
}

std::pair<double, double> chartDomain(const DietProfile &profile, const QList<DietLog *> &points)
{
    QList<double> values{profile.startWeight(), profile.goalWeight()};
    for (const DietLog *log : points)
        values.append(log->weight());
    // A profile from elsewhere may carry a weight no axis can show.
    values.removeIf([](double kg) { return !std::isfinite(kg); });
    if (values.isEmpty())
        return {0, 2 * marginKg};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low - marginKg, *high + marginKg};
}

std::pair<QDateTime, QDateTime> dateRange(
    const DietProfile &profile, const QList<DietLog *> &points, const QDateTime &fallback)
{
    QList<QDateTime> dates{profile.startDate(), profile.endDate()};
    for (const DietLog *log : points)
        dates.append(log->date());
    dates.removeIf([](const QDateTime &date) { return !date.isValid(); });
    if (dates.isEmpty())
        dates.append(fallback);
    const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
    QDateTime from = *first;
    QDateTime to = *last;
    if (to <= from)
        to = from.addDays(1);
    return {from, to};
}

} // namespace WeightChartData
