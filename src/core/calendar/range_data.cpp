/*
 * Gathers the records of a run of days once and then answers for single days from an index. The
 * constructor filters the lists, lays out the day boundaries and files tasks and sessions under
 * their days by list position, with dayIndex() as the lookup for both filing and slicing.
 * dayWithoutNotes() puts a day together from those positions, or through sliceOutside() when the
 * day is not in the index, and day() adds the notes. The index is built only in the constructor,
 * so a record that later moves to another day stays filed under the old one.
 */
#include "core/calendar/range_data.h"

#include "core/calendar/calendar_service.h"
#include "core/notes/note_order.h"
#include "core/store/dates.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"
#include "core/study/study.h"
#include "core/tasks/task_queries.h"

#include <algorithm>
#include <limits>

namespace {

QList<CalendarEvent> eventsWhere(const QList<CalendarEvent> &events, bool allDay)
{
    QList<CalendarEvent> found;
    for (const CalendarEvent &event : events) {
        if (event.isAllDay == allDay)
            found.append(event);
    }
    return found;
}

void sortTasks(QList<TaskItem *> &tasks)
{
    tasks = TaskQueries::sort(tasks, TaskSort::priority);
}

// The day after `start`; `start` itself when the calendar cannot step.
QDateTime nextDay(const QDateTime &start)
{
    return Dates::addingDays(start, 1);
}

// The index of the first of `notes`, ordered by date, dated at `bound` or later.
qsizetype firstFrom(const QList<Note *> &notes, const QDateTime &bound)
{
    // The binary search looks at only a few of the dates, so notes in any other order would give a
    // meaningless position without an error.
    return std::lower_bound(notes.cbegin(), notes.cend(), bound,
               [](const Note *note, const QDateTime &moment) { return note->date() < moment; })
        - notes.cbegin();
}

// The notes of `notes`, ordered by date, dated in [from, to).
QList<Note *> datedIn(const QList<Note *> &notes, const QDateTime &from, const QDateTime &to)
{
    const qsizetype first = firstFrom(notes, from);
    // If `to` lies before `from` the difference can be negative, and mid() may read that as "up to
    // the end"; the floor of 0 gives an empty list instead.
    return notes.mid(first, std::max<qsizetype>(firstFrom(notes, to) - first, 0));
}

} // namespace

QList<CalendarEvent> DayData::allDayEvents() const
{
    return eventsWhere(events, true);
}

QList<CalendarEvent> DayData::timedEvents() const
{
    return eventsWhere(events, false);
}

RangeData::RangeData(const CalendarService &calendar, const QDateTime &from, const QDateTime &to,
    const QList<TaskItem *> &tasks, const QList<Note *> &notes, const QList<PomodoroSession *> &sessions)
    : m_from(from)
    , m_to(to)
    , m_eventsByDay(calendar.eventsByDay(from, to))
{
    for (TaskItem *task : tasks) {
        if (task->isProject()) {
            if (!task->studySlotsJSON().isEmpty())
                m_studyProjects.append(task);
            continue;
        }
        const QDateTime due = task->dueDate();
        if (!due.isValid())
            continue;
        const bool dueInside = from <= due && due < to;
        // An open repeating task due before the range stays in, since its repetitions may fall
        // inside: due on 3 May and repeating weekly, it matters to a range that starts on 1 June.
        // A finished one counts by its due date alone.
        const bool repeatsInside = task->isRepeating() && task->statusRaw() != 2 && due < to;
        if (dueInside || repeatsInside) {
            m_tasks.append(task);
            m_taskIDs.insert(task->uid());
        }
    }
    m_notes = datedIn(notes, from, to);
    for (PomodoroSession *session : sessions) {
        if (from <= session->startDate() && session->startDate() < to)
            m_sessions.append(session);
    }

    for (QDateTime day = Dates::startOfDay(from); day.isValid() && day < to;) {
        m_dayStarts.append(day);
        const QDateTime next = nextDay(day);
        // A step that does not move forward would keep this loop running for ever.
        if (!(next > day))
            break;
        day = next;
    }
    // Without days there are no per-day lists either; dayIndex() then answers -1 for every moment,
    // which keeps the lookups away from them.
    if (m_dayStarts.isEmpty())
        return;
    // One boundary more than there are days, so day i runs from m_dayStarts[i] up to m_dayStarts[i
    // + 1]; three days have four boundaries.
    m_dayStarts.append(nextDay(m_dayStarts.last()));
    const qsizetype dayCount = m_dayStarts.size() - 1;
    m_tasksByDay.resize(dayCount);
    m_sessionsByDay.resize(dayCount);

    // Walking the tasks in order keeps every day's list in the range's order; a task is listed once
    // a day, however many of its dates fall on it.
    for (qsizetype k = 0; k < m_tasks.size(); ++k) {
        const TaskItem &task = *m_tasks[k];
        const auto list = [this, k](const QDateTime &moment) {
            const qsizetype i = dayIndex(moment);
            // As k only grows, a duplicate can only be the last entry. A due date before the range
            // has index -1 and is skipped, while the task's repetitions are still listed.
            if (i >= 0 && (m_tasksByDay[i].isEmpty() || m_tasksByDay[i].last() != k))
                m_tasksByDay[i].append(k);
        };
        list(task.dueDate());
        const QList<QDateTime> dates
            = task.repeatDates(m_dayStarts.first(), m_dayStarts.last(), std::numeric_limits<int>::max());
        if (!dates.isEmpty()) {
            // Keyed by the record's address, so repetition() finds the dates only when given the
            // same object.
            m_repetitions.insert(&task, dates);
            for (const QDateTime &date : dates)
                list(date);
        }
    }
    for (qsizetype k = 0; k < m_sessions.size(); ++k) {
        if (const qsizetype i = dayIndex(m_sessions[k]->startDate()); i >= 0)
            m_sessionsByDay[i].append(k);
    }
}

qsizetype RangeData::dayIndex(const QDateTime &moment) const
{
    if (m_dayStarts.isEmpty() || !moment.isValid() || moment < m_dayStarts.first()
        || !(moment < m_dayStarts.last()))
        return -1;
    // upper_bound finds the first boundary after the moment, and the day is the one before it:
    // with boundaries on the 1st, 2nd and 3rd, noon on the 2nd finds position 2 and gives 1. A
    // moment exactly on a boundary belongs to the day it starts.
    return std::upper_bound(m_dayStarts.cbegin(), m_dayStarts.cend(), moment) - m_dayStarts.cbegin() - 1;
}

DayData RangeData::day(const QDateTime &date) const
{
    const QDateTime start = Dates::startOfDay(date);
    DayData slice = dayWithoutNotes(start);
    slice.notes = notesIn(start, nextDay(start));
    return slice;
}

QList<Note *> RangeData::notesIn(const QDateTime &from, const QDateTime &to) const
{
    return NoteOrder::grouped(datedIn(m_notes, from, to));
}

DayData RangeData::dayWithoutNotes(const QDateTime &date) const
{
    const QDateTime start = Dates::startOfDay(date);
    const qsizetype i = dayIndex(start);
    // The index serves a day only when its start is exactly one of the boundaries.
    if (i < 0 || m_dayStarts[i] != start)
        return sliceOutside(start);
    DayData slice;
    slice.events = m_eventsByDay.value(start);
    for (const qsizetype k : m_tasksByDay[i])
        slice.tasks.append(m_tasks[k]);
    sortTasks(slice.tasks);
    for (const qsizetype k : m_sessionsByDay[i])
        slice.sessions.append(m_sessions[k]);
    slice.study = studyOn(start);
    return slice;
}

DayData RangeData::sliceOutside(const QDateTime &start) const
{
    DayData slice;
    slice.events = m_eventsByDay.value(start);
    const QDateTime next = nextDay(start);
    for (TaskItem *task : m_tasks) {
        if (Dates::isSameDay(task->dueDate(), start)
            || !task->repeatDates(start, next, std::numeric_limits<int>::max()).isEmpty())
            slice.tasks.append(task);
    }
    sortTasks(slice.tasks);
    for (PomodoroSession *session : m_sessions) {
        if (Dates::isSameDay(session->startDate(), start))
            slice.sessions.append(session);
    }
    slice.study = studyOn(start);
    return slice;
}

QList<DayData::StudyBlock> RangeData::studyOn(const QDateTime &start) const
{
    QList<DayData::StudyBlock> blocks;
    for (TaskItem *project : m_studyProjects) {
        for (const Study::Block &block : Study::blocks(*project, start)) {
            const QUuid id
                = Study::taskID(project->uid(), Dates::startOfDay(block.interval.start), block.start);
            // The id is derived from the project, the day and the slot's start minute, so a task
            // carrying the same id already stands for this block, and listing both would show it
            // twice.
            if (!m_taskIDs.contains(id))
                blocks.append({project, block.interval, block.start});
        }
    }
    return blocks;
}

QDateTime RangeData::repetition(const TaskItem &task, const QDateTime &date) const
{
    const auto found = m_repetitions.constFind(&task);
    const QDateTime start = Dates::startOfDay(date);
    const qsizetype i = dayIndex(start);
    // The task itself is asked when the day is outside the range or no dates were kept for it,
    // which is also the case for a task without repetitions in the range.
    if (found == m_repetitions.constEnd() || i < 0)
        return task.repeats(date);
    const QList<QDateTime> &dates = *found;
    const auto first = std::lower_bound(dates.cbegin(), dates.cend(), m_dayStarts[i]);
    // The first date from the day's start on may already belong to a later day, hence the check
    // against the next boundary.
    if (first == dates.cend() || !(*first < m_dayStarts[i + 1]))
        return {};
    return *first;
}
