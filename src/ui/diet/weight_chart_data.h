#pragma once

#include <QDateTime>
#include <QList>
#include <utility>

class DietLog;
class DietProfile;

// What the weight chart plots: the recorded weights since one day before the plan began against
// the goal line from (start date, start weight) to (end date, goal weight).
namespace WeightChartData {

// The weight records (above 0 kg and finite, oldest first) dated at or after the start moment less
// one day (a fixed 86,400 seconds).
QList<DietLog *> points(const DietProfile &profile, const QList<DietLog *> &logs);
// The kilogram range: the smallest of the start weight, the goal weight and the points less 1, to
// the largest plus 1; values that are not finite are left out (none left: 0 to 2).
std::pair<double, double> chartDomain(const DietProfile &profile, const QList<DietLog *> &points);
// The date range: from the earliest to the latest of the plan's two dates and the points, and a
// day long when they all fall on one moment. Dates that are not valid are left out; with none at
// all, the day from `fallback`.
std::pair<QDateTime, QDateTime> dateRange(
    const DietProfile &profile, const QList<DietLog *> &points, const QDateTime &fallback);

} // namespace WeightChartData
