#pragma once

#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <utility>

class DietLog;
class DietProfile;
class QFontMetricsF;

// What the weight chart plots: the recorded weights since one day before the plan began against
// the goal line from (start date, start weight) to (end date, goal weight).
namespace WeightChartData {

// The date axis has four labelled ticks, the kilogram axis five, both spread evenly over the range.
inline constexpr int dateTicks = 4;
inline constexpr int kgTicks = 5;
// A recorded weight's dot, whole at every edge of the plot.
inline constexpr qreal pointRadius = 3;
// Between a kilogram label and the plot; the room kept at the chart's top and right edges.
inline constexpr qreal labelGap = 10;
inline constexpr qreal edgeMargin = 4;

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

// The chart in data units: dates as milliseconds since the epoch, weights in kilograms.
struct Series
{
    QList<QPointF> goal; // its two ends; empty when a date or weight of the plan is missing
    QList<QPointF> weights;
    std::pair<double, double> kg;
    std::pair<QDateTime, QDateTime> dates;
};
Series series(const DietProfile &profile, const QList<DietLog *> &points, const QDateTime &today);

// A labelled tick: where its grid line stands (x for a date, y for a weight) and its label.
struct Tick
{
    qreal at = 0;
    QString label;
    bool operator==(const Tick &) const = default;
};

// The label of a date tick: the month and day ("3. 5.") of the moment's day in the user's zone
// (stored moments are kept in UTC, whose day can be the one before); empty for an invalid moment.
QString dayLabel(const QDateTime &moment);

// The series laid out in a chart of `size` pixels whose axis labels are set in `labels`: the plot
// rectangle, the goal line and the weights in its coordinates, the kilogram ticks from the top
// down ("81.0") and the date ticks from left to right, each labelled by dayLabel(). The kilogram labels stand
// left of the plot, centred on their ticks, and the dates below them, from `dateLabelsTop`; the plot keeps a
// dot's radius of room at its free edges, so a dot at either end of the range is drawn whole.
struct Geometry
{
    QRectF plot;
    qreal dateLabelsTop = 0;
    QLineF goal; // null without a goal line
    QList<QPointF> weights;
    QList<Tick> kgTicks;
    QList<Tick> dateTicks;
};
Geometry geometry(const Series &series, const QSizeF &size, const QFontMetricsF &labels);

} // namespace WeightChartData
