/*
 * Builds the lists and texts of the focus tab from tasks, sessions and the timer that the caller
 * passes in. Queue entries are uids, so they are matched against the current tasks on each call,
 * and a uid whose task is gone simply drops out. The returned lists point to the caller's tasks
 * and own none of them.
 */
#include "core/focus/focus_rows.h"

#include "core/store/fmt.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"
#include "core/tasks/task_queries.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace FocusRows {

QList<TaskItem *> queuedTasks(const QList<QUuid> &queue, const QList<TaskItem *> &tasks)
{
    // Filled from the back because insert() replaces an earlier value: if two tasks share a uid,
    // the first in `tasks` wins.
    QHash<QUuid, TaskItem *> byID;
    for (auto it = tasks.crbegin(); it != tasks.crend(); ++it)
        byID.insert((*it)->uid(), *it);
    QList<TaskItem *> out;
    for (const QUuid &id : queue) {
        if (TaskItem *task = byID.value(id))
            out.append(task);
    }
    return out;
}

// The result is not cut to maxImportCandidates here; a caller that shows it has to apply the
// limit.
QList<TaskItem *> importCandidates(const QList<QUuid> &queue, const QList<TaskItem *> &tasks)
{
    const QSet<QUuid> queued(queue.cbegin(), queue.cend());
    QList<TaskItem *> open;
    for (TaskItem *task : tasks) {
        if (!task->isProject() && task->statusRaw() != 2 && !queued.contains(task->uid()))
            open.append(task);
    }
    return TaskQueries::sort(open, TaskSort::due);
}

QSet<QUuid> validQueueIDs(const QList<TaskItem *> &tasks)
{
    QSet<QUuid> ids;
    for (const TaskItem *task : tasks) {
        if (task->statusRaw() != 2)
            ids.insert(task->uid());
    }
    return ids;
}

QList<LogRow> logRows(
    const PomodoroTimer &timer, const QList<TaskItem *> &tasks, const QList<PomodoroSession *> &todaySessions)
{
    QList<LogRow> rows;
    // An invalid start time means that no focus is running. The running row comes on top of the
    // limit, so the log can have maxLogRows + 1 rows.
    if (const QDateTime since = timer.runningSince(); since.isValid()) {
        const TaskItem *current = timer.currentTask(tasks);
        rows.append(
            {Fmt::time(since), current ? current->title() : PomodoroTimer::focusTitle, u"RUNNING"_s, true});
    }
    const qsizetype count = std::min<qsizetype>(todaySessions.size(), maxLogRows);
    for (qsizetype i = 0; i < count; ++i) {
        const PomodoroSession *session = todaySessions[i];
        // Whole minutes, rounded down: 1499 seconds show as 24.
        const QString length = Fmt::minutes(session->focusSeconds() / 60);
        rows.append({Fmt::time(session->startDate()), session->title(),
            session->completed() ? length : length + u" ✕"_s, false});
    }
    return rows;
}

QString workingOnTitle(const TaskItem *current, PomodoroTimer::Phase phase)
{
    if (current)
        return current->title();
    switch (phase) {
    case PomodoroTimer::Phase::focus:
        return u"대기열에서 작업을 고르세요"_s;
    case PomodoroTimer::Phase::shortBreak:
        return u"짧은 휴식"_s;
    case PomodoroTimer::Phase::longBreak:
        return u"긴 휴식"_s;
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn about a phase that is added but not handled.
    return {};
}

QHash<QString, int> completedByTask(const QList<PomodoroSession *> &sessions)
{
    QHash<QString, int> counts;
    for (const PomodoroSession *session : sessions) {
        // operator[] starts a missing key at 0, so tasks without a completed session have no
        // entry; value() reads them as 0.
        if (session->completed())
            ++counts[session->taskID()];
    }
    return counts;
}

QString workingOnDetail(const TaskItem &task, int completed, qint64 focusMinutes)
{
    const QString project = task.project() ? task.project()->title() : u"수신함"_s;
    return project + u" · "_s + QString::number(completed) + u" × "_s + QString::number(focusMinutes)
        + u"m 완료"_s;
}

} // namespace FocusRows
