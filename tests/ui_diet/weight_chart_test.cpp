/*
 * Tests the weight chart in two layers. WeightChartData turns a profile and its logs into points,
 * ranges, a series and finally a geometry of ticks and positions, which is checked as plain
 * numbers; the WeightChart widget is then rendered into an image and checked pixel by pixel. The
 * profile and the logs come from the DietStoreTest fixture, and expected positions are given
 * relative to the plot, so they hold for other fonts and margins.
 */
#include "diet/diet_store.h"
#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"
#include "ui/diet/weight_chart.h"
#include "ui/diet/weight_chart_data.h"

#include <QFontMetricsF>
#include <QImage>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class WeightChartTest : public DietStoreTest
{
protected:
    // 80 kg to 70 kg from 5 January to 30 March 2026, 09:30.
    std::unique_ptr<DietProfile> profile()
    {
        // Whole, easy numbers: a loss of 10 kg which, with a kilogram to spare at both ends, makes
        // an axis of 12 kg from 69 to 81.
        auto p = referenceProfile();
        p->setStartWeight(80);
        p->setGoalWeight(70);
        return p;
    }
    static QList<double> kgs(const QList<DietLog *> &logs)
    {
        QList<double> out;
        for (const DietLog *log : logs)
            out.append(log->weight());
        return out;
    }
};

TEST_F(WeightChartTest, PlotsTheWeightsFromADayBeforeTheStart)
{
    const auto p = profile();
    const QDateTime start = p->startDate();
    // The limit lies 24 hours before the start, so 25 hours is too early and 23 is kept. Weights
    // of 0 and infinity are left out, as either would ruin the scale, and the meal is no weight at
    // all.
    weight(start.addSecs(-25 * 3600), 81.0);
    weight(start.addSecs(-23 * 3600), 80.6);
    weight(start.addDays(3), 0);
    weight(start.addDays(2), 79.2);
    weight(start.addDays(4), std::numeric_limits<double>::infinity());
    meal(start.addDays(1), 500);
    EXPECT_EQ(kgs(WeightChartData::points(*p, logs())), (QList<double>{80.6, 79.2}));
}

TEST_F(WeightChartTest, WeightRangeSpansGoalStartAndPointsWithAKilogramToSpare)
{
    const auto p = profile();
    // The lowest and highest of start, goal and points are each moved out by 1 kg: 80 and 70 give
    // 69 to 81, and a point at 82.5 lifts the top to 83.5. A start weight that is not a number is
    // ignored, so 70 and 72 give 69 to 73.
    const struct
    {
        const char *name;
        double start;
        double goal;
        QList<double> weights;
        std::pair<double, double> range;
    } cases[] = {
        {"loss plan", 80, 70, {79.2, 78.5}, {69, 81}},
        {"one point below the goal", 70, 65, {64.4}, {63.4, 71}},
        {"gain plan", 60, 66, {61}, {59, 67}},
        {"a point above the start", 80, 70, {82.5}, {69, 83.5}},
        {"start weight not finite", std::numeric_limits<double>::quiet_NaN(), 70, {72}, {69, 73}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        p->setStartWeight(c.start);
        p->setGoalWeight(c.goal);
        QList<DietLog *> points;
        for (double kg : c.weights)
            points.append(weight(p->startDate().addDays(1), kg));
        const auto [low, high] = WeightChartData::chartDomain(*p, points);
        EXPECT_DOUBLE_EQ(low, c.range.first);
        EXPECT_DOUBLE_EQ(high, c.range.second);
    }
}

TEST_F(WeightChartTest, DateRangeIsNeverEmptyOrReversed)
{
    const auto p = profile();
    const QDateTime start = p->startDate();
    const QDateTime end = p->endDate();
    const QDateTime today = Dates::make(2026, 2, 1, 12, 0);
    // Points widen the plan's range on either side, and a reversed plan is put in order. A range
    // of no length gets one day added, since positions along the axis need a width to divide by.
    // Today serves only when there are no dates at all: the one-moment row yields 5 to 6 January
    // although today is 1 February.
    const struct
    {
        const char *name;
        QDateTime start;
        QDateTime end;
        QList<QDateTime> points;
        std::pair<QDateTime, QDateTime> range;
    } cases[] = {
        {"the plan", start, end, {start.addDays(3)}, {start, end}},
        {"a weight a week after the end", start, end, {end.addDays(7)}, {start, end.addDays(7)}},
        {"a weight the day before", start, end, {start.addSecs(-3600)}, {start.addSecs(-3600), end}},
        {"end before the start", end, start, {}, {start, end}},
        {"one moment", start, start, {}, {start, start.addDays(1)}},
        {"no dates at all", {}, {}, {}, {today, today.addDays(1)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        p->setStartDate(c.start);
        p->setEndDate(c.end);
        QList<DietLog *> points;
        for (const QDateTime &date : c.points)
            points.append(weight(date, 75));
        EXPECT_EQ(WeightChartData::dateRange(*p, points, today), c.range);
    }
}

TEST_F(WeightChartTest, LaysOutTheAxesAndPlacesTheWeightsInThePlot)
{
    const auto p = profile();
    const QDateTime start = p->startDate();
    const QList<DietLog *> points{
        weight(start, 79.2), weight(start.addDays(42), 75), weight(p->endDate(), 70.6)};
    // The goal line is just two points, with milliseconds since the epoch across and kilograms up;
    // geometry() later turns them into positions.
    const WeightChartData::Series series = WeightChartData::series(*p, points, start);
    EXPECT_EQ(series.goal,
        (QList<QPointF>{
            {double(start.toMSecsSinceEpoch()), 80}, {double(p->endDate().toMSecsSinceEpoch()), 70}}));

    const QFontMetricsF labels(DesignFont::mono(10));
    const QSizeF size(600, WeightChart::chartHeight);
    const WeightChartData::Geometry chart = WeightChartData::geometry(series, size, labels);
    const QRectF plot = chart.plot;
    // The checks that follow measure against the plot, so they mean little if it sticks out of the
    // chart.
    ASSERT_TRUE(QRectF(QPointF(0, 0), size).contains(plot));
    // 69 to 81 kg in five ticks from the top; the plan's 84 days in four.
    EXPECT_EQ(chart.kgTicks,
        (QList<WeightChartData::Tick>{{plot.top(), u"81.0"_s}, {plot.top() + plot.height() / 4, u"78.0"_s},
            {plot.top() + plot.height() * 2 / 4, u"75.0"_s}, {plot.top() + plot.height() * 3 / 4, u"72.0"_s},
            {plot.top() + plot.height(), u"69.0"_s}}));
    // Four ticks split the 84 days into three steps of 28: 5 January, 2 February, 2 March and 30
    // March.
    EXPECT_EQ(chart.dateTicks,
        (QList<WeightChartData::Tick>{{plot.left(), u"1. 5."_s}, {plot.left() + plot.width() / 3, u"2. 2."_s},
            {plot.left() + plot.width() * 2 / 3, u"3. 2."_s}, {plot.left() + plot.width(), u"3. 30."_s}}));
    EXPECT_GE(plot.left(), labels.horizontalAdvance(u"81.0"_s) + WeightChartData::labelGap)
        << "the kilogram labels stand left of the plot";
    // The dates stand below the lowest kilogram label, which is centred on the plot's bottom.
    EXPECT_GE(chart.dateLabelsTop, plot.bottom() + labels.height() / 2);
    EXPECT_LE(chart.dateLabelsTop + labels.height(), size.height());

    // Heights are shares of the 12 kg axis: 79.2 lies (79.2 - 69) / 12 = 10.2 / 12 above the
    // bottom. Day 42 of 84 at 75 kg is the exact centre. The goal line starts at 80 and ends at
    // 70, each 1 / 12 inside the plot.
    ASSERT_EQ(chart.weights.size(), 3);
    EXPECT_DOUBLE_EQ(chart.weights[0].x(), plot.left());
    EXPECT_NEAR(chart.weights[0].y(), plot.bottom() - plot.height() * 10.2 / 12, 1e-9);
    EXPECT_DOUBLE_EQ(chart.weights[1].x(), plot.center().x());
    EXPECT_DOUBLE_EQ(chart.weights[1].y(), plot.center().y());
    EXPECT_DOUBLE_EQ(chart.weights[2].x(), plot.right());
    EXPECT_EQ(chart.goal,
        QLineF(
            plot.left(), plot.top() + plot.height() / 12, plot.right(), plot.bottom() - plot.height() / 12));
    // A dot at either end of the range is whole inside the chart.
    for (const QPointF &dot : {chart.weights.first(), chart.weights.last()}) {
        const qreal r = WeightChartData::pointRadius;
        EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(QRectF(dot - QPointF(r, r), QSizeF(2 * r, 2 * r))));
    }
}

TEST_F(WeightChartTest, DrawsInTheColoursOfTheThemeAroundIt)
{
    const auto p = profile();
    // One weight at the start, on the plot's left edge, half a kilogram off the goal line.
    const QList<DietLog *> points{weight(p->startDate(), 79.5)};
    QWidget card;
    card.resize(600, WeightChart::chartHeight);
    // The card is the parent: it deletes the chart and is also where the theme is set.
    auto *chart = new WeightChart(&card);
    chart->resize(card.size());
    chart->setData(*p, points, p->startDate());
    const WeightChartData::Geometry geometry = chart->chartGeometry();
    const QPoint dot = geometry.weights.first().toPoint();
    // The grid sample is taken on the 78 kg line, halfway between the two middle dates. There the
    // goal line stands at 75 kg, a quarter of the plot lower, so it cannot cover the sampled
    // pixel.
    const int gridY = int(std::round(geometry.kgTicks[1].at));
    const int gridX = int(std::round((geometry.dateTicks[1].at + geometry.dateTicks[2].at) / 2));
    // The same widget is drawn light, dark and light again, so a colour kept from an earlier pass
    // would show up.
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark);
        const Theme theme = Theme::make(dark, AccentChoice::green, SurfaceTheme::mono);
        ThemeScope::set(&card, theme);
        QImage image(chart->size(), QImage::Format_ARGB32);
        image.fill(theme.bg);
        chart->render(&image);
        EXPECT_EQ(image.pixelColor(dot), theme.accent);
        // The dot is drawn whole, also left of the plot's edge.
        EXPECT_EQ(image.pixelColor(dot - QPoint(2, 0)), theme.accent);
        EXPECT_EQ(image.pixelColor(gridX, gridY), theme.line);
    }
    // Dark green is the lighter accent.
    EXPECT_EQ(Theme::make(true, AccentChoice::green, SurfaceTheme::mono).accent, QColor(0x3D, 0xCB, 0x92));
}

TEST_F(WeightChartTest, LabelsEachDateTickWithItsDayInTheUsersZone)
{
    // TZ applies to the whole process, so its value is read before the loop changes it.
    const QByteArray saved = qgetenv("TZ");
    // Ticks split the elapsed time, not the calendar days. In Berlin 35 days less an hour are 839
    // hours, a third of which is 11 days 15:40, so the second tick falls on 13 March. In New York
    // 21 days and an hour put the third tick 336:40 hours in, late on 2 November, and the label
    // must not round up to the 3rd.
    const struct
    {
        const char *name;
        const char *zone;
        QDate start;
        QDate end;
        QStringList labels;
    } cases[] = {
        // Local midnight in Seoul is the day before in UTC.
        {"a plan from midnight", "Asia/Seoul", {2026, 2, 24}, {2026, 5, 19},
            {u"2. 24."_s, u"3. 24."_s, u"4. 21."_s, u"5. 19."_s}},
        // Summer time starts on 29 March: the plan is an hour short of 35 days.
        {"across the start of summer time", "Europe/Berlin", {2026, 3, 2}, {2026, 4, 6},
            {u"3. 2."_s, u"3. 13."_s, u"3. 25."_s, u"4. 6."_s}},
        // It ends on 1 November, so the third tick falls at 23:40 on the 2nd.
        {"across its end", "America/New_York", {2026, 10, 20}, {2026, 11, 10},
            {u"10. 20."_s, u"10. 27."_s, u"11. 2."_s, u"11. 10."_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The zone must be set before the profile and its dates are made, because Dates::make
        // builds local times.
        qputenv("TZ", c.zone);
        const auto p = profile();
        p->setStartDate(Dates::make(c.start.year(), c.start.month(), c.start.day()));
        p->setEndDate(Dates::make(c.end.year(), c.end.month(), c.end.day()));
        const QList<DietLog *> points{weight(p->startDate(), 79.5)};
        const WeightChartData::Geometry chart
            = WeightChartData::geometry(WeightChartData::series(*p, points, p->startDate()),
                QSizeF(600, WeightChart::chartHeight), QFontMetricsF(DesignFont::mono(10)));
        QStringList labels;
        for (const WeightChartData::Tick &tick : chart.dateTicks)
            labels.append(tick.label);
        EXPECT_EQ(labels, c.labels);
    }
    qputenv("TZ", saved);
    // An invalid date gives an empty label.
    EXPECT_EQ(WeightChartData::dayLabel(QDateTime()), QString());
}
