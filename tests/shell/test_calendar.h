#pragma once

#include "core/calendar/calendar_service.h"

// A calendar service whose access and events a test sets directly.
class TestCalendar : public CalendarService
{
public:
    using CalendarService::setEvents;
    using CalendarService::setStatus;
};
