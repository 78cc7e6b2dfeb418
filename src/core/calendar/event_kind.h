#pragma once

#include "platform/api/calendar_event.h"

#include <QStringList>

// How the calendar views colour an event.
enum class EventKind { ordinary = 0, publicHoliday = 1, observance = 2 };

namespace EventKinds {

// The title words that make an event of a holiday calendar a day off.
const QStringList &publicHolidayWords();
// A holiday calendar's events are public holidays (their title holds one of the words) or
// observances; a birthday calendar's are observances; elsewhere a yearly all-day event is an
// observance and everything else ordinary.
EventKind kind(const CalendarEvent &event);

} // namespace EventKinds
