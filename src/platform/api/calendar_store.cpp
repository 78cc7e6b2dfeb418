/*
 * Supplies the default read-ahead, which runs `done` before it returns, and two checks that give
 * the first refusal found or nullopt.
 */
#include "platform/api/calendar_store.h"

void CalendarStore::readAhead(std::function<void()> done)
{
    if (done)
        done();
}

std::optional<CalendarError> CalendarStore::writeRefusal(
    Status status, const CalendarInfo *target, const CalendarInfo *stored)
{
    // Write-only access passes only while `stored` is null: adding works, changing a stored event
    // gives notAuthorized.
    if (status != Status::fullAccess && !(status == Status::writeOnly && !stored))
        return CalendarError::of(CalendarError::notAuthorized);
    if (stored && !stored->allowsContentModifications)
        return CalendarError::of(CalendarError::calendarReadOnly);
    if (!target)
        return CalendarError::of(CalendarError::noCalendar);
    if (!target->allowsContentModifications)
        return CalendarError::of(CalendarError::calendarReadOnly);
    return std::nullopt;
}

std::optional<CalendarError> CalendarStore::timesRefusal(const CalendarEvent &event)
{
    // An end equal to the start, or no end, passes; a missing start also gives datesInverted.
    if (!event.startDate.isValid() || (event.endDate.isValid() && event.endDate < event.startDate))
        return CalendarError::of(CalendarError::datesInverted);
    return std::nullopt;
}
