/*
 * Takes weight records to pixel positions in three steps. points() picks the records to plot,
 * series() turns them and the plan into milliseconds and kilograms with a range for each axis, and
 * geometry() maps that series into a given size. The ranges always take in the plotted records, so
 * a dot falls inside the plot. Nothing is kept between calls, so geometry() can be run again on
 * the same series for each new size.
 */
#include "ui/diet/weight_chart_data.h"

#include "core/diet/diet.h"
#include "core/store/dates.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 cutSeconds = 86'400;
constexpr double marginKg = 1;

qreal msecs(const QDateTime &date)
{
    return qreal(date.toMSecsSinceEpoch());
}

QString kgLabel(double kg)
{
    return QString::number(kg, 'f', 1);
}

} // namespace

namespace WeightChartData {

QList<DietLog *> points(const DietProfile &profile, const QList<DietLog *> &logs)
{
    // Without a valid start date the cut is invalid too, and the test below then lets every date
    // through. With a start on 5 March at 08:00 UTC, a record from 4 March at 08:00 UTC is still
    // kept.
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
    // The non-finite values had to go first, because a NaN has no order and would make the minimum
    // and maximum meaningless.
    if (values.isEmpty())
        return {0, 2 * marginKg};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // Start 80, goal 70 and a record of 81.2 give 69 to 82.2. The margin also keeps the range open
    // when all weights are equal: 70 alone gives 69 to 71, so geometry() has a height to divide
    // by.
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
    // A single moment would give an axis without length, with the same label on all its ticks.
    if (to <= from)
        to = from.addDays(1);
    return {from, to};
}

Series series(const DietProfile &profile, const QList<DietLog *> &points, const QDateTime &today)
{
    Series out{{}, {}, chartDomain(profile, points), dateRange(profile, points, today)};
    // All four values are needed for the two ends; otherwise the goal stays empty and geometry()
    // leaves its line null.
    if (profile.startDate().isValid() && profile.endDate().isValid() && std::isfinite(profile.startWeight())
        && std::isfinite(profile.goalWeight()))
        out.goal = {{msecs(profile.startDate()), profile.startWeight()},
            {msecs(profile.endDate()), profile.goalWeight()}};
    for (const DietLog *log : points)
        out.weights.append({msecs(log->date()), log->weight()});
    return out;
}

QString dayLabel(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    const Dates::Components day = Dates::components(moment);
    return u"%1. %2."_s.arg(day.month).arg(day.day);
}

Geometry geometry(const Series &series, const QSizeF &size, const QFontMetricsF &labels)
{
    const auto [low, high] = series.kg;
    const auto [from, to] = series.dates;
    Geometry out;
    qreal kgWidth = 0;
    for (int i = 0; i < kgTicks; ++i) {
        // Runs from the top down: for 78 to 82 the five ticks read 82, 81, 80, 79 and 78. The
        // positions stay 0 for now, since the plot's left edge depends on the widest of these
        // labels.
        const double kg = high - (high - low) * i / (kgTicks - 1);
        out.kgTicks.append({0, kgLabel(kg)});
        kgWidth = std::max(kgWidth, labels.horizontalAdvance(out.kgTicks.last().label));
    }
    const qint64 span = from.msecsTo(to);
    // Multiplying before dividing puts the last tick exactly on `to`: over three days the ticks
    // stand at 0, 1, 2 and 3 days.
    for (int i = 0; i < dateTicks; ++i)
        out.dateTicks.append({0, dayLabel(from.addMSecs(span * i / (dateTicks - 1)))});

    // A date label is centred on its tick, so the ends keep half a label of room; the kilogram
    // labels are centred on theirs, so the top keeps half a line, and the dates start below the
    // lowest one.
    const qreal halfLine = labels.height() / 2;
    const qreal left
        = std::max(kgWidth + labelGap, labels.horizontalAdvance(out.dateTicks.first().label) / 2);
    const qreal right
        = std::max(labels.horizontalAdvance(out.dateTicks.last().label) / 2, pointRadius) + edgeMargin;
    const qreal top = std::max(halfLine, pointRadius) + edgeMargin;
    const qreal bottom = halfLine + labels.height();
    out.plot = QRectF(QPointF(left, top), QPointF(size.width() - right, size.height() - bottom));
    out.dateLabelsTop = out.plot.bottom() + halfLine;

    const QRectF plot = out.plot;
    const qreal fromMs = msecs(from);
    const qreal msSpan = qreal(std::max<qint64>(span, 1));
    // Maps milliseconds and kilograms to pixels, with y turned over because it grows downwards. In
    // a range of 78 to 82 with the plot from 10 to 110, 81 kg lands at 110 - 3/4 * 100 = 35, the
    // same place as the second kilogram tick, 10 + 100 * 1/4.
    const auto place = [&](const QPointF &value) {
        return QPointF(plot.left() + (value.x() - fromMs) / msSpan * plot.width(),
            plot.bottom() - (value.y() - low) / (high - low) * plot.height());
    };
    for (int i = 0; i < kgTicks; ++i)
        out.kgTicks[i].at = plot.top() + plot.height() * i / (kgTicks - 1);
    for (int i = 0; i < dateTicks; ++i)
        out.dateTicks[i].at = plot.left() + plot.width() * i / (dateTicks - 1);
    if (series.goal.size() == 2)
        out.goal = QLineF(place(series.goal.first()), place(series.goal.last()));
    for (const QPointF &weight : series.weights)
        out.weights.append(place(weight));
    return out;
}

} // namespace WeightChartData
