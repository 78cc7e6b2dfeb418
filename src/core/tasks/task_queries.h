#pragma once

#include "core/store/record_list_model.h"
#include "core/tasks/task_filter.h"
#include "core/tasks/task_sort.h"

#include <QDateTime>
#include <QList>
#include <QString>

class TaskItem;

// Choosing and ordering the tasks of a list. Pure: no function changes a task; results hold the
// same objects, and every sort is stable. A task is done only for statusRaw 2. `now` is the
// moment "today" is taken from.
namespace TaskQueries {

// The tasks that `filter` shows, projects never among them, searched (title, else note, contains
// `search` case-insensitively; empty = no search; not trimmed) and ordered: completed by
// completion time, newest first, without one last; every other list by `ordered`.
// `showCompleted` matters only for `all` and `project`.
QList<TaskItem *> filter(const QList<TaskItem *> &tasks, const TaskFilter &filter, bool showCompleted,
    const QString &search, const QDateTime &now);
// The same tasks in the order `tasks` holds them, for counting them.
QList<TaskItem *> unordered(const QList<TaskItem *> &tasks, const TaskFilter &filter, bool showCompleted,
    const QString &search, const QDateTime &now);

// The tasks due on the calendar day of `day` (done ones only with includeCompleted), and with
// includeOverdue the open tasks due before the start of the real today; no projects, no undated
// tasks; ordered by `ordered`. A repeating task is listed on its stored due day only.
QList<TaskItem *> tasks(const QDateTime &day, const QList<TaskItem *> &tasks, bool includeOverdue,
    bool includeCompleted, const QDateTime &now);

// The same lists as queries of a task list model, whose rows then equal `filter` or `tasks` over the
// store's tasks after every change. The key names the list and `now`'s day.
RecordList<TaskItem>::Query filterQuery(
    const TaskFilter &filter, bool showCompleted, const QString &search, const QDateTime &now);
RecordList<TaskItem>::Query dayQuery(
    const QDateTime &day, bool includeOverdue, bool includeCompleted, const QDateTime &now);

// The default task order: open before done, higher priority first, dated before undated and
// earlier due first, then smaller sortOrder. False for two tasks equal in all of these.
bool ordered(const TaskItem *a, const TaskItem *b);

// The order of a sort choice: `priority` is `ordered`; `due` puts dated tasks first by due date,
// then `ordered` (status is no primary key); `created` puts the newest first.
bool sortsBefore(TaskSort sort, const TaskItem *a, const TaskItem *b);
// A sorted copy, stable: `priority` by `ordered`; `due` dated first by due date, then by `ordered`
// (status is no primary key); `created` newest first. Projects stay in. The first two read each
// task once, so they cost a sort of plain numbers.
QList<TaskItem *> sort(const QList<TaskItem *> &tasks, TaskSort sort);

} // namespace TaskQueries
