/*
 * Answers calendar queries and changes from two lists in memory, one of calendars and one of
 * single occurrences. calendars(), events() and stored() give nothing without full access. save()
 * and remove() find the occurrences they reach through reached(), pass the refusals in a fixed
 * order and only then touch the list, so a refused change leaves the events as they were. Stored
 * events are tied to their calendar by identifier, and events() and stored() look up its present
 * details each time.
 */
#include "platform/api/in_memory_calendar_store.h"

#include <QSet>
#include <QTimer>

using namespace Qt::StringLiterals;

void InMemoryCalendarStore::requestFullAccess(std::function<void()> done)
{
    // Whether the question is asked is settled now, but its answer lands on a later turn of the
    // event loop: the status is still notDetermined when this returns, and a second request made
    // before then counts as well.
    const bool ask = m_status == Status::notDetermined;
    if (ask)
        ++m_accessRequests;
    // With `this` as the context the call is dropped when the store is destroyed first, and `done`
    // then never runs.
    QTimer::singleShot(0, this, [this, ask, done = std::move(done)] {
        if (ask)
            m_status = m_answer;
        if (done)
            done();
    });
}

QList<CalendarInfo> InMemoryCalendarStore::calendars() const
{
    return m_status == Status::fullAccess ? m_calendars : QList<CalendarInfo>();
}

QList<CalendarEvent> InMemoryCalendarStore::events(
    const QDateTime &from, const QDateTime &to, const QList<CalendarInfo> &calendars)
{
    ++m_eventQueries;
    if (m_status != Status::fullAccess)
        return {};
    QSet<QString> asked;
    for (const CalendarInfo &calendar : calendars)
        asked.insert(calendar.calendarIdentifier);
    QList<CalendarEvent> found;
    for (const CalendarEvent &event : std::as_const(m_events)) {
        // An event whose calendar setCalendars() has taken away stays stored but is not found,
        // even when the old identifier is asked for. An empty list of calendars finds nothing.
        const CalendarInfo *calendar = knownCalendar(event.origin.calendarIdentifier);
        if (!calendar || !asked.contains(calendar->calendarIdentifier))
            continue;
        if (event.overlaps(from, to)) {
            found.append(event);
            // The copy carries the calendar as it is now, so a new title shows without rewriting
            // the stored event.
            found.last().calendar = *calendar;
        }
    }
    return found;
}

CalendarEvent InMemoryCalendarStore::addEvent(CalendarEvent event)
{
    // Occurrences of one series must come with a shared identifier: each one that has none gets
    // its own, "memory-1", then "memory-2".
    if (event.eventIdentifier.isEmpty())
        event.eventIdentifier = u"memory-"_s + QString::number(m_nextIdentifier++);
    event.origin.calendarIdentifier = event.calendar ? event.calendar->calendarIdentifier : QString();
    event.origin.item = event.eventIdentifier;
    // The original start tells an occurrence from its siblings. A date that is already set is
    // kept, so a moved occurrence still has its old place in the series.
    if (!event.origin.occurrenceDate.isValid() && event.hasRecurrenceRules())
        event.origin.occurrenceDate = event.startDate;
    m_events.append(event);
    return event;
}

void InMemoryCalendarStore::setEvents(const QList<CalendarEvent> &events)
{
    // m_nextIdentifier runs on, so identifiers given to the former events are not handed out
    // again.
    m_events.clear();
    for (const CalendarEvent &event : events)
        addEvent(event);
}

std::optional<CalendarEvent> InMemoryCalendarStore::stored(const CalendarEvent &event)
{
    if (m_status != Status::fullAccess)
        return std::nullopt;
    for (const CalendarEvent &occurrence : std::as_const(m_events)) {
        // Two invalid dates compare equal, so an event that does not repeat is found by its
        // identifier alone.
        if (occurrence.eventIdentifier == event.eventIdentifier
            && occurrence.origin.occurrenceDate == event.origin.occurrenceDate) {
            CalendarEvent now = occurrence;
            if (const CalendarInfo *calendar = knownCalendar(occurrence.origin.calendarIdentifier))
                now.calendar = *calendar;
            return now;
        }
    }
    return std::nullopt;
}

std::optional<CalendarError> InMemoryCalendarStore::save(
    CalendarEvent &event, CalendarSpan span, EventFields changed)
{
    const bool isNew = event.eventIdentifier.isEmpty();
    const QList<qsizetype> targets = isNew ? QList<qsizetype>() : reached(event, span);
    const CalendarInfo *stored
        = targets.isEmpty() ? nullptr : knownCalendar(m_events.at(targets.first()).origin.calendarIdentifier);
    if (auto refusal = writeRefusal(m_status, knownCalendar(event.calendar), stored))
        return refusal;
    if (auto refusal = timesRefusal(event))
        return refusal;
    if (!isNew && targets.isEmpty())
        return CalendarError::of(CalendarError::storeFailure);
    // The scripted failure is looked at last and used up once: a change refused for another reason
    // leaves it waiting for the next change.
    if (m_failure) {
        const CalendarError failure = *m_failure;
        m_failure.reset();
        return failure;
    }
    if (isNew) {
        // The caller gets the new identifier back, so saving the same event again is a change and
        // not a second event.
        event = addEvent(event);
        return std::nullopt;
    }
    // Only the changed fields are written, onto each occurrence as it is stored now; moved times
    // move every occurrence reached by as much as this one.
    const CalendarEvent &pivot = m_events.at(targets.first());
    // Worked out before the loop, because `pivot` refers into the list the loop rewrites. An
    // occurrence moved from 9:00 to 10:30 gives a shift of 5,400,000 ms, which takes a sibling at
    // 9:00 a week later to 10:30 as well.
    const qint64 shift = pivot.startDate.msecsTo(event.startDate);
    // An event without a valid end is given the length 0, so its end falls on its start.
    const qint64 length = event.endDate.isValid() ? event.startDate.msecsTo(event.endDate) : 0;
    for (qsizetype i : targets) {
        CalendarEvent &occurrence = m_events[i];
        // The start is read from the occurrence before take() writes to it.
        const QDateTime start = i == targets.first() ? event.startDate : occurrence.startDate.addMSecs(shift);
        occurrence.take(event, changed);
        if (changed.testFlag(EventField::times)) {
            occurrence.startDate = start;
            occurrence.endDate = start.addMSecs(length);
        }
        // The calendar is written whatever `changed` holds, and the origin along with it, since
        // lookups go by the origin's identifier.
        occurrence.calendar = event.calendar;
        occurrence.origin.calendarIdentifier = event.calendar->calendarIdentifier;
    }
    // The caller's event becomes the stored copy, so an edit to a field left out of `changed` does
    // not linger in it.
    event = m_events.at(targets.first());
    return std::nullopt;
}

std::optional<CalendarError> InMemoryCalendarStore::remove(const CalendarEvent &event, CalendarSpan span)
{
    const QList<qsizetype> targets = reached(event, span);
    const CalendarInfo *stored
        = targets.isEmpty() ? nullptr : knownCalendar(m_events.at(targets.first()).origin.calendarIdentifier);
    if (auto refusal = writeRefusal(m_status, stored, stored))
        return refusal;
    if (targets.isEmpty())
        return CalendarError::of(CalendarError::storeFailure);
    if (m_failure) {
        const CalendarError failure = *m_failure;
        m_failure.reset();
        return failure;
    }
    for (auto it = targets.crbegin(); it != targets.crend(); ++it)
        m_events.removeAt(*it);
    return std::nullopt;
}

const CalendarInfo *InMemoryCalendarStore::knownCalendar(const std::optional<CalendarInfo> &calendar) const
{
    return calendar ? knownCalendar(calendar->calendarIdentifier) : nullptr;
}

// The pointer leads into m_calendars and holds only until that list changes.
const CalendarInfo *InMemoryCalendarStore::knownCalendar(const QString &identifier) const
{
    for (const CalendarInfo &calendar : m_calendars) {
        if (calendar.calendarIdentifier == identifier)
            return &calendar;
    }
    return nullptr;
}

QList<qsizetype> InMemoryCalendarStore::reached(const CalendarEvent &event, CalendarSpan span) const
{
    const QDateTime pivot = event.origin.occurrenceDate;
    QList<qsizetype> found;
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const CalendarEvent &stored = m_events.at(i);
        if (stored.eventIdentifier != event.eventIdentifier)
            continue;
        const QDateTime at = stored.origin.occurrenceDate;
        // With occurrences on the 1st, 8th and 15th and the pivot on the 8th, futureEvents reaches
        // the 8th and the 15th, another span only the 8th. Without a valid pivot date every
        // occurrence with the identifier is reached, whatever the span.
        const bool reach = !pivot.isValid() || at == pivot
            || (span == CalendarSpan::futureEvents && at.isValid() && at > pivot);
        if (reach)
            found.append(i);
    }
    // The occurrence itself first: the others move by as much as it does.
    std::stable_sort(found.begin(), found.end(), [this, &pivot](qsizetype a, qsizetype b) {
        // The sort is stable, so the other occurrences keep their stored order behind the pivot.
        return m_events.at(a).origin.occurrenceDate == pivot && m_events.at(b).origin.occurrenceDate != pivot;
    });
    return found;
}

std::optional<CalendarError> InMemoryCalendarStore::makeCalendar(
    const QString &account, const QString &name, const QString &title)
{
    if (m_status != Status::fullAccess)
        return CalendarError::of(CalendarError::notAuthorized);
    // Unlike m_failure this stays set, so further calls are refused too.
    if (m_calendarRefusal)
        return m_calendarRefusal;
    // Account "home" and name "work" give "home/work"; asking for the same pair again fails below.
    const QString identifier = account + u'/' + name;
    if (knownCalendar(identifier))
        return CalendarError::of(CalendarError::storeFailure);
    m_calendars.append({identifier, title, CalendarInfo::Type::synced, true, CalendarSource{account}});
    ++m_calendarsMade;
    return std::nullopt;
}
