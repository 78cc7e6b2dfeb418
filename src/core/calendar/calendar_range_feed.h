#pragma once

#include "core/calendar/range_data.h"

#include <QDateTime>
#include <QObject>
#include <QSet>

class CalendarService;
class ModelContext;
class PersistentModel;
struct StoreLists;

// The data of the run of days a calendar view shows, kept current: whenever a task, a note or a
// focus session that is shown or would be shown changes, or the calendar's events, access or
// visible calendars do, it is built again at the next turn of the event loop (a burst of changes
// builds once); a change of a record outside the days builds nothing. It is built from the store's
// date-ordered lists, so it costs what the days hold, not what the store holds; of the days'
// notes, which a month may hold by the ten thousand, it copies the rows and reads none. While the
// parent it is given (the view) is hidden, changes and a new range only wait: the data is built
// once when the view is shown again, before it paints. Drawing reads the data built last and never
// asks the store or the calendar itself. Main thread only; the store, its lists and the service
// must outlive it.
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
    // Builds now when a change is waiting, shown or not.
    void flush();
    // Whether the data waits for the view to be shown again.
    bool waiting() const { return m_pending; }
    // What the last build followed: the records whose changes touched the days, or, after a new
    // range, a change of the calendar or of a project (whose colour and study show on any day),
    // everything. A view redraws only the days that hold one of these, before or after the build,
    // or whose slice otherwise differs.
    bool everythingChanged() const { return m_everything; }
    const QSet<const PersistentModel *> &changedRecords() const { return m_changed; }

Q_SIGNALS:
    void rebuilt();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // `redated`: a note's date changed.
    void recordChanged(PersistentModel *record, bool redated);
    // Whether `record` is shown now or belongs to the days as it is now.
    bool touchesRange(PersistentModel *record, bool redated) const;
    void schedule();
    // A change of the calendar or of a project: every day may look different.
    void scheduleAll();
    // The queued build: none while the view is hidden.
    void buildWhenShown();
    void rebuild();

    StoreLists &m_lists;
    const CalendarService &m_calendar;
    QDateTime m_from;
    QDateTime m_to;
    RangeData m_data;
    // The tasks, sessions and study projects the data holds; its notes, which a month may hold by
    // the ten thousand, are looked up in it when one changes its date.
    QSet<const PersistentModel *> m_held;
    // What the next build follows, and what the last one followed.
    QSet<const PersistentModel *> m_touched;
    bool m_touchedAll = true;
    QSet<const PersistentModel *> m_changed;
    bool m_everything = true;
    bool m_pending = false;
    bool m_queued = false;
    bool m_hidden = false;
    int m_builds = 0;
};
