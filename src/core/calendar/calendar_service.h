#pragma once

#include "core/calendar/calendar_event.h"

#include <QDateTime>
#include <QList>
#include <QObject>

// The one access to the desktop's calendars, shared by every screen. The app object makes the
// single instance at start-up.
class CalendarService : public QObject
{
    Q_OBJECT

public:
    // The authorisation codes; only fullAccess lets the screens read events.
    enum class Status { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };
    Q_ENUM(Status)

    // How far around a date `search` looks.
    static constexpr int searchMonthsBefore = 6;
    static constexpr int searchMonthsAfter = 12;

    explicit CalendarService(QObject *parent = nullptr);

    Status status() const { return m_status; }
    // Counts every change of the events; views redraw when it moves.
    qint64 revision() const { return m_revision; }

    // Called when the main window first shows. Access is granted only by the user's own choice in
    // the calendar screen, so nothing is asked here; the status is read again.
    void requestAccess();
    // Re-reads the authorisation whenever the program comes to the front.
    void refreshStatus();

    // The events from the start of `day`'s day to the start of the next: all-day events first,
    // then by start. Empty without full access.
    QList<CalendarEvent> events(const QDateTime &day) const;
    // The events from 6 months before to 12 months after `around` whose title or location contains
    // `query` (trimmed of spaces and tabs; case-insensitive), nearest start first, each identifier
    // and start once, at most `limit`. Empty for an empty query or without full access.
    QList<CalendarEvent> search(const QString &query, const QDateTime &around, int limit) const;

Q_SIGNALS:
    void statusChanged(CalendarService::Status status);
    void eventsChanged(qint64 revision);

protected:
    // The readers of the calendar folders hand over what they found.
    void setStatus(Status status);
    void setEvents(const QList<CalendarEvent> &events);

private:
    Status m_status = Status::notDetermined;
    QList<CalendarEvent> m_events;
    qint64 m_revision = 0;
};
