#pragma once

#include "core/calendar/calendar_service.h"
#include "core/store/model_context.h"

#include <QPointer>

// The daily spoken briefing, scheduled as notifications. One for the process.
class BriefingScheduler
{
public:
    static BriefingScheduler &shared();

    // Records the store context and the calendar (both observed, not owned); a later call only
    // replaces them. Notifications are scheduled only by the installed program.
    void start(ModelContext *context, CalendarService *calendar);

    ModelContext *context() const { return m_context; }
    CalendarService *calendar() const { return m_calendar; }

private:
    BriefingScheduler() = default;

    QPointer<ModelContext> m_context;
    QPointer<CalendarService> m_calendar;
};
