#pragma once

#include "ui/diet/weight_chart_data.h"

#include <QWidget>

// The weight card's chart, 140 pixels high and display only, drawn on the card behind it: grid
// lines in `line`, axis labels in `muted`, the dashed goal line in `muted` and the recorded weights
// as a line with dots in `accent`, in the colours of the theme around it.
class WeightChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 140;

    explicit WeightChart(QWidget *parent = nullptr);

    // Plots the points (WeightChartData::points) of the profile; `today` stands in for the dates
    // when the profile has none.
    void setData(const DietProfile &profile, const QList<DietLog *> &points, const QDateTime &today);

    const WeightChartData::Series &series() const { return m_series; }
    // The chart laid out at its present size.
    WeightChartData::Geometry chartGeometry() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WeightChartData::Series m_series;
};
