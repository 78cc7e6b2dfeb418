#pragma once

#include "core/calendar/range_data.h"
#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

class AllDayStripView;
class CalendarRangeFeed;
class TimeGrid;

// The row of day captions over the week's columns, painted: the weekday (SUN ... SAT) over the day
// of the month, today on the selection colour with its date bold in the accent, Sundays and public
// holidays in the danger colour. A double click on a day opens it in the day view.
class WeekHeaderRow : public QWidget
{
    Q_OBJECT

public:
    WeekHeaderRow(const ShellEnvironment &environment, double gutter, QWidget *parent = nullptr);

    void setDays(const QList<QDateTime> &days, const QList<DayData> &slices);
    const QList<QDateTime> &days() const { return m_days; }
    // Shared with the strip below: the width the gutter and the day columns take.
    void setColumnsWidth(double width);
    QRectF cellRect(int day) const;
    // Whether a day's caption and date are drawn in the danger colour.
    bool isRed(int day) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    ShellEnvironment m_environment;
    double m_gutter;
    double m_columnsWidth = 0;
    QList<QDateTime> m_days;
    QList<bool> m_red;
};

// The calendar tab in week mode: the seven days of the selected date's week from the first
// weekday, as the captions, the all-day strip and the hour grid, all in the same columns.
class WeekScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr double gutter = 56;

    explicit WeekScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
    ~WeekScreen() override;

    WeekHeaderRow *header() const { return m_header; }
    AllDayStripView *strip() const { return m_strip; }
    TimeGrid *grid() const { return m_grid; }
    const CalendarRangeFeed &feed() const { return *m_feed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followSelection();
    void show(const RangeData &data);

    ShellEnvironment m_environment;
    CalendarRangeFeed *m_feed;
    WeekHeaderRow *m_header;
    AllDayStripView *m_strip;
    TimeGrid *m_grid;
    QList<QDateTime> m_days;
};
