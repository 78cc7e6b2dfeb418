#include "diet/diet_store.h"
#include "ui/design/theme_scope.h"
#include "ui/diet/weight_chart.h"
#include "ui/diet/weight_chart_data.h"

#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <limits>

using namespace Qt::StringLiterals;

class WeightChartTest : public DietStoreTest
{
protected:
    // 80 kg to 70 kg from 5 January to 30 March 2026, 09:30.
    std::unique_ptr<DietProfile> profile()
    {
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

TEST_F(WeightChartTest, DrawsTheGoalLineAndThePoints)
{
    const auto p = profile();
    const QList<DietLog *> points{weight(p->startDate(), 79.2), weight(p->startDate().addDays(7), 78.5)};
    WeightChart chart;
    chart.setData(*p, points, p->startDate());
    EXPECT_EQ(chart.height(), WeightChart::chartHeight);
    EXPECT_EQ(chart.goalSeries()->points(),
        (QList<QPointF>{{double(p->startDate().toMSecsSinceEpoch()), 80},
            {double(p->endDate().toMSecsSinceEpoch()), 70}}));
    EXPECT_EQ(chart.weightSeries()->count(), 2);
    EXPECT_EQ(chart.pointSeries()->points(), chart.weightSeries()->points());
    EXPECT_EQ(chart.goalSeries()->pen().style(), Qt::CustomDashLine);
    EXPECT_DOUBLE_EQ(chart.weightAxis()->min(), 69);
    EXPECT_DOUBLE_EQ(chart.weightAxis()->max(), 81);
    EXPECT_EQ(chart.dateAxis()->min(), p->startDate());
    EXPECT_EQ(chart.dateAxis()->max(), p->endDate());
    EXPECT_EQ(chart.dateAxis()->tickCount(), 4);
}

TEST_F(WeightChartTest, TakesItsColoursFromTheThemeAroundIt)
{
    const auto p = profile();
    QWidget card;
    auto *chart = new WeightChart(&card);
    chart->setData(*p, {weight(p->startDate(), 79.2)}, p->startDate());
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark);
        const Theme theme = Theme::make(dark, AccentChoice::green, SurfaceTheme::mono);
        ThemeScope::set(&card, theme);
        EXPECT_EQ(chart->weightSeries()->pen().color(), theme.accent);
        EXPECT_EQ(chart->pointSeries()->color(), theme.accent);
        EXPECT_EQ(chart->goalSeries()->pen().color(), theme.muted);
        for (QAbstractAxis *axis :
            std::initializer_list<QAbstractAxis *>{chart->dateAxis(), chart->weightAxis()}) {
            EXPECT_EQ(axis->gridLineColor(), theme.line);
            EXPECT_EQ(axis->labelsColor(), theme.muted);
        }
    }
    // Dark green is the lighter accent.
    EXPECT_EQ(Theme::make(true, AccentChoice::green, SurfaceTheme::mono).accent, QColor(0x3D, 0xCB, 0x92));
}
