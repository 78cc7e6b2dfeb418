#pragma once

#include "core/calendar/range_data.h"

#include <QDateTime>
#include <QObject>

class CalendarService;
class ModelContext;
class PersistentModel;
struct StoreLists;

// The data of the run of days a calendar view shows, kept current: whenever a task, a note or a
// focus session of the store, or the calendar's events, access or visible calendars change, it is
// built again at the next turn of the event loop (a burst of changes builds once). It is built
// from the store's date-ordered lists, so it costs what the days hold, not what the store holds.
// Drawing reads the data built last and never asks the store or the calendar itself. Main thread
// only; the store, its lists and the service must outlive it.
class CalendarRangeFeed : public QObject
{
    Q_OBJECT

public:
    CalendarRangeFeed(
        ModelContext &context, StoreLists &lists, const CalendarService &calendar, QObject *parent = nullptr);

    // Shows [from, to) from now on, built at once.
    void setRange(const QDateTime &from, const QDateTime &to);
    const RangeData &data() const { return m_data; }
    // How often the data was built.
    int builds() const { return m_builds; }
    // Builds now when a change is waiting.
    void flush();

Q_SIGNALS:
    void rebuilt();

private:
    void recordChanged(PersistentModel *record);
    void schedule();
    void rebuild();

    StoreLists &m_lists;
    const CalendarService &m_calendar;
    QDateTime m_from;
    QDateTime m_to;
    RangeData m_data;
    bool m_pending = false;
    int m_builds = 0;
};
