#pragma once

#include <QChartView>
#include <QDateTime>
#include <QList>
#include <utility>

class DietLog;
class DietProfile;
class QDateTimeAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

// The weight card's chart, 140 pixels high and display only: the dashed goal line in `muted` and
// the recorded weights as a line with points in `accent`.
class WeightChart : public QChartView
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 140;

    explicit WeightChart(QWidget *parent = nullptr);

    // Plots the points (WeightChartData::points) of the profile; `today` stands in for the dates
    // when the profile has none.
    void setData(const DietProfile &profile, const QList<DietLog *> &points, const QDateTime &today);

    QLineSeries *goalSeries() const { return m_goal; }
    QLineSeries *weightSeries() const { return m_weights; }
    QScatterSeries *pointSeries() const { return m_points; }
    QValueAxis *weightAxis() const { return m_kgAxis; }
    QDateTimeAxis *dateAxis() const { return m_dateAxis; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();

    QLineSeries *m_goal;
    QLineSeries *m_weights;
    QScatterSeries *m_points;
    QDateTimeAxis *m_dateAxis;
    QValueAxis *m_kgAxis;
};
