#include "core/voice/briefing_scheduler.h"

BriefingScheduler &BriefingScheduler::shared()
{
    static BriefingScheduler scheduler;
    return scheduler;
}

void BriefingScheduler::start(ModelContext *context, CalendarService *calendar)
{
    m_context = context;
    m_calendar = calendar;
}
