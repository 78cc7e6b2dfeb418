#pragma once

#include "core/store/date_interval.h"
#include "platform/api/calendar_event.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QUuid>

class CalendarService;
class Note;
class PomodoroSession;
class TaskItem;

// One day of a RangeData: what the calendar views draw for it.
struct DayData
{
    struct StudyBlock
    {
        TaskItem *project = nullptr;
        DateInterval interval;
        // The slot's start in minutes after midnight, which the block's grid id is made of.
        int startMinute = 0;
        bool operator==(const StudyBlock &) const = default;
    };

    // All-day and timed, in the order of RangeData::eventsByDay.
    QList<CalendarEvent> events;
    // Due that day or repeating on it, in the standard task order.
    QList<TaskItem *> tasks;
    // By date, the parts of one title kept together.
    QList<Note *> notes;
    QList<PomodoroSession *> sessions;
    // The study blocks no study task of the range stands for, project by project.
    QList<StudyBlock> study;

    bool operator==(const DayData &) const = default;
    QList<CalendarEvent> allDayEvents() const;
    QList<CalendarEvent> timedEvents() const;
};

// Everything the calendar views show for a run of days [from, to), gathered once: the one place
// that decides which event, task, note, focus session or study block belongs to which day. Each
// repeating task is expanded once over the run and its repetitions are kept by day, so slicing a
// day costs no walk of repeat rules; the notes are kept by date and a day's are looked up, so
// neither building nor slicing costs what the other days' notes hold. Holds the records of the
// store's context, which must outlive it. Main thread only.
class RangeData
{
public:
    // No days and nothing in them.
    RangeData() = default;
    // `from` and `to` are starts of days. The lists are the store's records, in the order the views
    // want when nothing else orders them: tasks by sortOrder, and notes by date, which is how a
    // day's notes are found without a look at the others. Asks the calendar service for the range
    // once.
    RangeData(const CalendarService &calendar, const QDateTime &from, const QDateTime &to,
        const QList<TaskItem *> &tasks, const QList<Note *> &notes, const QList<PomodoroSession *> &sessions);

    QDateTime from() const { return m_from; }
    QDateTime to() const { return m_to; }
    // The merged events of the visible calendars under the start of every day each one touches.
    const QMap<QDateTime, QList<CalendarEvent>> &eventsByDay() const { return m_eventsByDay; }
    // Not projects, and due in the range, or repeating, open and due before its end.
    const QList<TaskItem *> &tasks() const { return m_tasks; }
    // Dated in the range, by date.
    const QList<Note *> &notes() const { return m_notes; }
    // Started in the range.
    const QList<PomodoroSession *> &sessions() const { return m_sessions; }
    // The projects with study slots (any slot text that is not empty).
    const QList<TaskItem *> &studyProjects() const { return m_studyProjects; }
    const QSet<QUuid> &taskIDs() const { return m_taskIDs; }

    // The slice of the day that contains `date` (any time of day). A day outside the range is
    // worked out from the range's lists the slow way, with the same result.
    DayData day(const QDateTime &date) const;
    // The same slice without its notes, for the views that show none (the month's cells, the week
    // and the day): putting a day's notes in order reads all their titles.
    DayData dayWithoutNotes(const QDateTime &date) const;
    // The first repetition of `task` on the day of `date`, as TaskItem::repeats gives it; invalid
    // when it has none there.
    QDateTime repetition(const TaskItem &task, const QDateTime &date) const;

private:
    // The index of the range's day that holds `moment`; -1 outside the range.
    qsizetype dayIndex(const QDateTime &moment) const;
    DayData sliceOutside(const QDateTime &start) const;
    // The notes dated in [from, to), by date with the parts of one title kept together.
    QList<Note *> notesIn(const QDateTime &from, const QDateTime &to) const;
    QList<DayData::StudyBlock> studyOn(const QDateTime &start) const;

    QDateTime m_from;
    QDateTime m_to;
    QMap<QDateTime, QList<CalendarEvent>> m_eventsByDay;
    QList<TaskItem *> m_tasks;
    QList<Note *> m_notes;
    QList<PomodoroSession *> m_sessions;
    QList<TaskItem *> m_studyProjects;
    QSet<QUuid> m_taskIDs;
    // The starts of the range's days, and one more: the end of the last day.
    QList<QDateTime> m_dayStarts;
    // Per day of the range: the indexes into m_tasks and m_sessions of its members.
    QList<QList<qsizetype>> m_tasksByDay;
    QList<QList<qsizetype>> m_sessionsByDay;
    // Every repetition of each repeating task inside the range, in time order.
    QHash<const TaskItem *, QList<QDateTime>> m_repetitions;
};
