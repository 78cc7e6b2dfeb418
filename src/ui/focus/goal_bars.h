#pragma once

#include "core/focus/focus_stats.h"

#include <QList>
#include <QWidget>

// The row of the day's goal: one 4-pixel bar per goal session sharing the width, 4 pixels apart,
// in `accent` when done, in `accent` at 40 % for the session under way, else in `line`.
class GoalBars : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 4;
    static constexpr int spacing = 4;

    explicit GoalBars(QWidget *parent = nullptr);

    QList<FocusStats::Bar> bars() const { return m_bars; }
    // Repaints only on a real change.
    void setBars(const QList<FocusStats::Bar> &bars);

    QSize sizeHint() const override { return {100, barHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<FocusStats::Bar> m_bars;
};
