#pragma once

#include "core/diet/workouts.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <optional>

class QVBoxLayout;

// One row of the week's workouts: weekday, workout symbol, title on one line, minutes and kcal,
// and a chevron that points up while the row's details are open.
class WeekScheduleRow : public QAbstractButton
{
    Q_OBJECT

public:
    WeekScheduleRow(const Diet::ScheduledSession &entry, QWidget *parent = nullptr);

    const Diet::ScheduledSession &entry() const { return m_entry; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Diet::ScheduledSession m_entry;
    bool m_open = false;
};

// The week's workout sessions, Monday first, one row per workout day; pressing a row opens its
// session's details under it and closes any other. The open weekday is kept while the schedule
// changes; a weekday no longer scheduled shows nothing.
class WeekScheduleList : public QWidget
{
    Q_OBJECT

public:
    explicit WeekScheduleList(QWidget *parent = nullptr);

    // Diet::weekSchedule of the profile for `kg` and `sessionKcal`.
    void setSchedule(const QList<Diet::ScheduledSession> &schedule);
    QList<Diet::ScheduledSession> schedule() const { return m_schedule; }
    std::optional<int> openWeekday() const { return m_open; }
    // What a press of the weekday's row does.
    void toggle(int weekday);

    QList<WeekScheduleRow *> rows() const { return m_rows; }
    // The open row's detail lines, empty while none is open.
    QStringList shownDetails() const;

private:
    void rebuild();
    void placeDetails();

    QVBoxLayout *m_column;
    QList<Diet::ScheduledSession> m_schedule;
    QList<WeekScheduleRow *> m_rows;
    QWidget *m_details = nullptr;
    std::optional<int> m_open;
};
