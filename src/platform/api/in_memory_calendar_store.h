#pragma once

#include "platform/api/calendar_store.h"

// Calendars and events kept in memory, scripted by tests: the status and the answer to the access
// question, the calendars, the stored occurrences (each one an event of its own; a repeating
// event is the occurrences that share an identifier) and a failure for the next change. Changes
// made through save() and remove() announce nothing; simulateOutsideChange() stands for another
// program's change.
class InMemoryCalendarStore : public CalendarStore
{
    Q_OBJECT

public:
    using CalendarStore::CalendarStore;

    Status authorizationStatus() const override { return m_status; }
    void requestFullAccess(std::function<void()> done) override;
    void reset() override { ++m_resets; }
    void refreshSourcesIfNecessary() override { ++m_refreshes; }
    QList<CalendarInfo> calendars() const override;
    std::optional<CalendarInfo> defaultCalendarForNewEvents() const override { return m_default; }
    QList<CalendarEvent> events(
        const QDateTime &from, const QDateTime &to, const QList<CalendarInfo> &calendars) override;
    std::optional<CalendarEvent> stored(const CalendarEvent &event) override;
    std::optional<CalendarError> save(
        CalendarEvent &event, CalendarSpan span, EventFields changed = allEventFields) override;
    std::optional<CalendarError> remove(const CalendarEvent &event, CalendarSpan span) override;
    // The new calendar is "account/name", in the account `account`.
    std::optional<CalendarError> makeCalendar(
        const QString &account, const QString &name, const QString &title) override;

    void setStatus(Status status) { m_status = status; }
    // The status the access question leaves when it is asked (fullAccess unless set).
    void setAccessAnswer(Status answer) { m_answer = answer; }
    int accessRequests() const { return m_accessRequests; }
    int resets() const { return m_resets; }
    int refreshes() const { return m_refreshes; }
    int eventQueries() const { return m_eventQueries; }

    void setCalendars(const QList<CalendarInfo> &calendars) { m_calendars = calendars; }
    void setDefaultCalendar(const std::optional<CalendarInfo> &calendar) { m_default = calendar; }
    // Stores an occurrence as it is, giving it an identifier when it has none and its origin from
    // its calendar. Gives the stored copy.
    CalendarEvent addEvent(CalendarEvent event);
    // Replaces every stored occurrence by these, each stored as addEvent() stores it.
    void setEvents(const QList<CalendarEvent> &events);
    QList<CalendarEvent> storedEvents() const { return m_events; }
    // The next save or removal fails with `error` and changes nothing.
    void failNextChange(const CalendarError &error) { m_failure = error; }
    // Every new calendar asked for fails with `error` (none: made again) and changes nothing.
    void refuseNewCalendars(const std::optional<CalendarError> &error) { m_calendarRefusal = error; }
    int calendarsMade() const { return m_calendarsMade; }
    void simulateOutsideChange() { Q_EMIT changed(); }

private:
    const CalendarInfo *knownCalendar(const std::optional<CalendarInfo> &calendar) const;
    const CalendarInfo *knownCalendar(const QString &identifier) const;
    // The stored occurrences of `event` the span reaches, as indexes into m_events.
    QList<qsizetype> reached(const CalendarEvent &event, CalendarSpan span) const;

    Status m_status = Status::notDetermined;
    Status m_answer = Status::fullAccess;
    int m_accessRequests = 0;
    int m_resets = 0;
    int m_refreshes = 0;
    int m_eventQueries = 0;
    int m_nextIdentifier = 1;
    QList<CalendarInfo> m_calendars;
    std::optional<CalendarInfo> m_default;
    QList<CalendarEvent> m_events;
    std::optional<CalendarError> m_failure;
    std::optional<CalendarError> m_calendarRefusal;
    int m_calendarsMade = 0;
};
