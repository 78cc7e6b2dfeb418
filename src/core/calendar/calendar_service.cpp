#include "core/calendar/calendar_service.h"

#include "core/store/dates.h"
#include "core/text/plain_text.h"

#include <QSet>
#include <algorithm>

CalendarService::CalendarService(QObject *parent)
    : QObject(parent)
{ }

void CalendarService::requestAccess()
{
    refreshStatus();
}

void CalendarService::refreshStatus()
{
    // No calendar folder has been allowed yet: the status stays undetermined until the user allows
    // access.
}

void CalendarService::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
    ++m_revision;
    Q_EMIT eventsChanged(m_revision);
}

void CalendarService::setEvents(const QList<CalendarEvent> &events)
{
    m_events = events;
    ++m_revision;
    Q_EMIT eventsChanged(m_revision);
}

QList<CalendarEvent> CalendarService::events(const QDateTime &day) const
{
    if (m_status != Status::fullAccess)
        return {};
    const QDateTime from = Dates::startOfDay(day);
    const QDateTime to = Dates::addingDays(from, 1);
    QList<CalendarEvent> found;
    for (const CalendarEvent &event : m_events) {
        // An event without length still belongs to the day it starts on.
        const QDateTime end = event.endDate > event.startDate ? event.endDate : event.startDate;
        if (event.startDate < to && (end > from || event.startDate >= from))
            found.append(event);
    }
    std::stable_sort(found.begin(), found.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
        if (a.isAllDay != b.isAllDay)
            return a.isAllDay;
        return a.startDate < b.startDate;
    });
    return found;
}

QList<CalendarEvent> CalendarService::search(const QString &query, const QDateTime &around, int limit) const
{
    const QString q = PlainText::trimmed(query).toString();
    if (q.isEmpty() || limit <= 0 || m_status != Status::fullAccess)
        return {};
    const QDateTime from = Dates::addingMonths(around, -searchMonthsBefore);
    const QDateTime to = Dates::addingMonths(around, searchMonthsAfter);
    QList<CalendarEvent> found;
    for (const CalendarEvent &event : m_events) {
        if (event.startDate < from || event.startDate >= to)
            continue;
        if (event.title.contains(q, Qt::CaseInsensitive) || event.location.contains(q, Qt::CaseInsensitive))
            found.append(event);
    }
    std::stable_sort(found.begin(), found.end(), [&around](const CalendarEvent &a, const CalendarEvent &b) {
        return qAbs(a.startDate.secsTo(around)) < qAbs(b.startDate.secsTo(around));
    });
    QList<CalendarEvent> result;
    QSet<QPair<QString, qint64>> seen;
    for (const CalendarEvent &event : std::as_const(found)) {
        if (result.size() >= limit)
            break;
        const QPair<QString, qint64> key{event.eventIdentifier, event.startDate.toMSecsSinceEpoch()};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(event);
    }
    return result;
}
