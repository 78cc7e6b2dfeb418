#pragma once

#include "core/focus/pomodoro_timer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// What the focus tab lists and writes about tasks: the queue, the import menu, the log and the
// task being worked on. Pure: nothing here changes a task, a session or the timer.
namespace FocusRows {

// The import menu offers at most this many tasks; the log lists at most this many sessions.
inline constexpr int maxImportCandidates = 25;
inline constexpr int maxLogRows = 12;

// One row of the log: the start time, what was focused on, and how it went.
struct LogRow
{
    QString time;
    QString title;
    QString status;
    bool accent = false; // the focus under way
    bool operator==(const LogRow &) const = default;
};

// The task of each queued id among `tasks`, in queue order; ids without a task are skipped.
QList<TaskItem *> queuedTasks(const QList<QUuid> &queue, const QList<TaskItem *> &tasks);
// Open plain tasks that are not queued, earliest due first, undated last (the task sort by due).
QList<TaskItem *> importCandidates(const QList<QUuid> &queue, const QList<TaskItem *> &tasks);
// The uids the queue may keep: every task that is not done, projects included.
QSet<QUuid> validQueueIDs(const QList<TaskItem *> &tasks);

// The log: a running row while a focus phase is active, then the first maxLogRows of
// `todaySessions` (newest first). `tasks` is where the current task is looked up.
QList<LogRow> logRows(const PomodoroTimer &timer, const QList<TaskItem *> &tasks,
    const QList<PomodoroSession *> &todaySessions);

// The title under "Working on": the current task's, or the prompt of the phase without one.
QString workingOnTitle(const TaskItem *current, PomodoroTimer::Phase phase);
// Completed sessions of all time per task id text ("" for none).
QHash<QString, int> completedByTask(const QList<PomodoroSession *> &sessions);
// "<project or 수신함> · <completed> × <m>m 완료".
QString workingOnDetail(const TaskItem &task, int completed, qint64 focusMinutes);

} // namespace FocusRows
