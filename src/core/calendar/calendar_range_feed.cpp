#include "core/calendar/calendar_range_feed.h"

#include "core/calendar/calendar_service.h"
#include "core/store/model_context.h"

#include <algorithm>

CalendarRangeFeed::CalendarRangeFeed(ModelContext &context, const CalendarService &calendar, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_calendar(calendar)
{
    connect(&m_context, &ModelContext::inserted, this, &CalendarRangeFeed::recordChanged);
    connect(&m_context, &ModelContext::removed, this, &CalendarRangeFeed::recordChanged);
    connect(&m_context, &ModelContext::changed, this,
        [this](PersistentModel *record, int) { recordChanged(record); });
    // Every reload, every change of access and of the visible calendars raises the revision.
    connect(&m_calendar, &CalendarService::revisionChanged, this, &CalendarRangeFeed::schedule);
}

void CalendarRangeFeed::setRange(const QDateTime &from, const QDateTime &to)
{
    m_from = from;
    m_to = to;
    rebuild();
}

void CalendarRangeFeed::flush()
{
    if (m_pending)
        rebuild();
}

void CalendarRangeFeed::recordChanged(PersistentModel *record)
{
    // Diet records show on no calendar day.
    if (dynamic_cast<TaskItem *>(record) || dynamic_cast<Note *>(record)
        || dynamic_cast<PomodoroSession *>(record))
        schedule();
}

void CalendarRangeFeed::schedule()
{
    if (!m_from.isValid() || m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &CalendarRangeFeed::flush, Qt::QueuedConnection);
}

void CalendarRangeFeed::rebuild()
{
    m_pending = false;
    QList<TaskItem *> tasks = m_context.fetch<TaskItem>();
    std::stable_sort(tasks.begin(), tasks.end(),
        [](const TaskItem *a, const TaskItem *b) { return a->sortOrder() < b->sortOrder(); });
    QList<Note *> notes = m_context.fetch<Note>();
    std::stable_sort(
        notes.begin(), notes.end(), [](const Note *a, const Note *b) { return a->date() < b->date(); });
    m_data = RangeData(m_calendar, m_from, m_to, tasks, notes, m_context.fetch<PomodoroSession>());
    ++m_builds;
    Q_EMIT rebuilt();
}
