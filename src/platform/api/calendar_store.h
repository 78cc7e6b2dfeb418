#pragma once

#include "platform/api/calendar_event.h"

#include <QObject>
#include <functional>
#include <optional>

// The desktop's calendars: who may read them, which calendars there are, their events with every
// occurrence of a repeating one, and changes to them. The calendar service is its only caller.
// Main thread only.
class CalendarStore : public QObject
{
    Q_OBJECT

public:
    // Only fullAccess lets the program read calendars and events; writeOnly may only add events.
    enum class Status { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };
    Q_ENUM(Status)

    using QObject::QObject;

    virtual Status authorizationStatus() const = 0;
    // Asks for full access when nobody has answered yet. `done` runs on the main thread once the
    // question is settled, always after this call has returned; the answer shows in the status.
    virtual void requestFullAccess(std::function<void()> done) = 0;
    // Drops what the store keeps in memory; the next reads go to the calendars again.
    virtual void reset() = 0;
    // Looks for changes the store may not have been told of.
    virtual void refreshSourcesIfNecessary() = 0;
    // Reads what the next calendars() and events() need away from the main thread, where the
    // store reads files; `done` runs on the main thread once it is read (at once, here, for a
    // store that holds its events in memory). Meanwhile the window goes on; what is asked of the
    // store before `done` is read there and then.
    virtual void readAhead(std::function<void()> done);

    // Every event calendar of every account; empty without full access.
    virtual QList<CalendarInfo> calendars() const = 0;
    // The calendar new events go to when the user has chosen none, if the store has one.
    virtual std::optional<CalendarInfo> defaultCalendarForNewEvents() const = 0;
    // Every event of the given calendars, and every occurrence of a repeating one, that overlaps
    // [from, to): it starts before `to` and ends after `from` (an event without length counts when
    // it starts inside). Each comes with a start and an end, in no particular order.
    virtual QList<CalendarEvent> events(
        const QDateTime &from, const QDateTime &to, const QList<CalendarInfo> &calendars)
        = 0;

    // A new, unsaved event of this store: no identifier, no calendar, no rules.
    CalendarEvent newEvent() const { return {}; }
    // The stored event or occurrence that `event` was read as (by its identifier and origin), as
    // the store holds it now; nothing when it is gone.
    virtual std::optional<CalendarEvent> stored(const CalendarEvent &event) = 0;
    // Writes a new or changed event. For an occurrence of a repeating event, `span` says whether
    // only this occurrence or this and every later one change. Of a stored event only the fields
    // `changed` names are written, onto the event as the store holds it at the time: the others
    // keep what it holds then (another program may have changed them since `event` was read). On
    // success the event carries its identifier and what was stored; on failure neither the stored
    // event nor `event` changed.
    [[nodiscard]] virtual std::optional<CalendarError> save(
        CalendarEvent &event, CalendarSpan span, EventFields changed = allEventFields)
        = 0;
    // Deletes the event, or for an occurrence with futureEvents, it and every later occurrence.
    [[nodiscard]] virtual std::optional<CalendarError> remove(const CalendarEvent &event, CalendarSpan span)
        = 0;
    // Makes an empty calendar that takes events, titled `title`, as `name` in the account
    // `account`; the next calendars() lists it. Refused without full access, and when the account
    // already holds something under that name (nothing of it is touched then).
    [[nodiscard]] virtual std::optional<CalendarError> makeCalendar(
        const QString &account, const QString &name, const QString &title)
        = 0;

protected:
    // What every store refuses before it writes: any write without access, a change of a stored
    // event with write-only access, a change in a read-only calendar (`stored`: the calendar the
    // event is in now, null for a new one), and an event for no calendar this store knows or for a
    // read-only one (`target`).
    static std::optional<CalendarError> writeRefusal(
        Status status, const CalendarInfo *target, const CalendarInfo *stored);
    // Refuses an event without a start, or one that ends before it starts.
    static std::optional<CalendarError> timesRefusal(const CalendarEvent &event);

Q_SIGNALS:
    // Calendars or events changed, by this program or another. Delivered on the main thread, some
    // time after the change.
    void changed();
};
