#pragma once

#include "core/tasks/task_filter.h"

#include <QList>
#include <QString>

class TaskItem;

// Choosing and ordering the tasks of a list. Pure: no function changes a task; results hold the
// same objects.
namespace TaskQueries {

// The tasks that `filter` shows, projects never among them, searched (title, else note, contains
// `search` case-insensitively; empty = no search) and ordered: completed by completion time, newest
// first; every other list by `ordered`. `showCompleted` matters only for `all` and `project`.
QList<TaskItem *> filter(
    const QList<TaskItem *> &tasks, const TaskFilter &filter, bool showCompleted, const QString &search);

// The default task order: open before done, higher priority first, dated before undated and
// earlier due first, then smaller sortOrder. False for two tasks equal in all of these.
bool ordered(const TaskItem *a, const TaskItem *b);

} // namespace TaskQueries
