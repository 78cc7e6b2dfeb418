#pragma once

#include "core/calendar/all_day_strip.h"
#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <optional>

// The all-day strip above the hour grid, painted: a label in the gutter, then per day its all-day
// events and untimed tasks as chips. In the week view (seven columns, "ALL\nDAY", at most 120 high)
// an event chip opens the event editor and each day takes dropped tasks; in the day view (one
// column, "ALL") event chips do nothing and nothing is taken. A task chip opens its task and can
// be dragged onto a day.
class AllDayStripView : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { week, day };
    static constexpr double maximumWeekHeight = 120;

    AllDayStripView(const ShellEnvironment &environment, Kind kind, double gutter, QWidget *parent = nullptr);

    // The days, and the chips of each.
    void setDays(const QList<QDateTime> &days, const QList<QList<AllDayStrip::Item>> &items);
    const QList<QDateTime> &days() const { return m_days; }
    const QList<QList<AllDayStrip::Item>> &items() const { return m_items; }
    // The width the day columns share with the gutter, so they line up with the grid below (whose
    // scroll bar may take some); 0 follows this widget's width.
    void setColumnsWidth(double width);

    // The chip `index` of day `day` as drawn.
    QRectF chipRect(int day, int index) const;
    // The day column under a point; -1 outside.
    int dayAt(const QPointF &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Hit
    {
        int day = 0;
        int index = 0;
    };
    std::optional<Hit> chipAt(const QPointF &point) const;
    double columnsWidth() const;
    double columnLeft(int day) const;
    double columnWidth() const;
    double padding() const;
    double spacing() const;

    ShellEnvironment m_environment;
    Kind m_kind;
    double m_gutter;
    double m_columnsWidth = 0;
    QList<QDateTime> m_days;
    QList<QList<AllDayStrip::Item>> m_items;
    std::optional<Hit> m_pressed;
    QPoint m_pressedAt;
};
