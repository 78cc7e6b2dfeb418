#include "core/calendar/calendar_service.h"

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
