#pragma once

#include "core/calendar/range_data.h"
#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class AllDayStripView;
class CalendarRangeFeed;
class DayAgendaPanel;
class QHBoxLayout;
class TimeGrid;

// The calendar tab in day mode: the selected day's all-day strip (only when it has all-day events
// or untimed tasks) over its one-day hour grid, and beside them in medium and wide windows the
// day's agenda, 340 or 420 wide. A narrow window shows the grid alone; the agenda comes back fresh.
class DayScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr double gutter = 56;
    static constexpr int mediumAgendaWidth = 340;
    static constexpr int wideAgendaWidth = 420;

    explicit DayScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
    ~DayScreen() override;

    void setLayoutClass(LayoutClass layout);
    AllDayStripView *strip() const { return m_strip; }
    TimeGrid *grid() const { return m_grid; }
    // Null in a narrow window.
    DayAgendaPanel *agenda() const;
    const CalendarRangeFeed &feed() const { return *m_feed; }

private:
    void followSelection();
    void show(const RangeData &data);

    ShellEnvironment m_environment;
    CalendarRangeFeed *m_feed;
    AllDayStripView *m_strip;
    QWidget *m_stripLine;
    TimeGrid *m_grid;
    QWidget *m_divider;
    QHBoxLayout *m_row;
    QPointer<DayAgendaPanel> m_agenda;
    QDateTime m_day;
    LayoutClass m_layout = LayoutClass::wide;
};
