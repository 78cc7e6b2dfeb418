#pragma once

#include "core/store/record_list_model.h"
#include "core/tasks/task_filter.h"
#include "core/tasks/task_sort.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

class TaskItem;

// One section of the task list: its rows, in display order, under an optional caption.
struct TaskGroup
{
    // "today", "tomorrow", "week", "overdue", "later", "nodate" or "done"; unique in one list.
    QString id;
    // The caption; empty for a section without a caption row.
    QString label;
    // The caption is drawn in the danger colour.
    bool isDanger = false;
    QList<TaskItem *> tasks;

    bool operator==(const TaskGroup &) const = default;
};

// How the task list of a filter falls into dated sections. Pure; results hold the given objects.
// Every range is half-open (a due date on a boundary belongs to the later range) and only the due
// date decides: neither the time flag nor a repeat rule plays a part.
namespace TaskGrouping {

inline const QString todayID = QStringLiteral("today");
inline const QString tomorrowID = QStringLiteral("tomorrow");
inline const QString weekID = QStringLiteral("week");
inline const QString overdueID = QStringLiteral("overdue");
inline const QString laterID = QStringLiteral("later");
inline const QString nodateID = QStringLiteral("nodate");
inline const QString doneID = QStringLiteral("done");

// The completed list shows at most this many tasks, the most recently completed.
inline constexpr qsizetype completedLimit = 300;

// What a list is grouped by besides its tasks.
struct Options
{
    TaskFilter filter;
    TaskSort sort = TaskSort::priority;
    // The "showCompletedTasks" setting: done tasks of a project list stand in its DONE section.
    bool showCompleted = true;
    // Tasks completed from the list a moment ago: they stay where they stood, drawn as done.
    QSet<QUuid> recentlyCompleted;
    // The moment today is taken from.
    QDateTime now;
};

// The tasks a list's sections are drawn from, as the query of a task list model, in the order
// the sections show them (so grouping the model's rows is one pass). It depends on the filter, the
// sort and the day of `now`, never on the recently completed tasks or the setting.
RecordList<TaskItem>::Query sourceQuery(const TaskFilter &filter, TaskSort sort, const QDateTime &now);

// The sections of a list from the rows of its source query, in their order.
QList<TaskGroup> groupRows(const QList<TaskItem *> &rows, const Options &options);

// The id of the section `task` (a row of the source query) stands in; empty when it is not shown.
// The completed list's limit is not applied here.
QString sectionOf(const TaskItem &task, const Options &options);

// The sections of a list over `tasks`, a store's tasks in store order (projects among them).
QList<TaskGroup> makeGroups(const QList<TaskItem *> &tasks, const Options &options);

// The open tasks of the sections (of the "today" section alone for the today list).
int openCount(const QList<TaskGroup> &groups, const TaskFilter &filter);
// A task (not a project) done and completed on the day of `now`, whatever the list.
bool isDoneToday(const TaskItem &task, const QDateTime &now);
// No section holds a task.
bool isEmpty(const QList<TaskGroup> &groups);

} // namespace TaskGrouping
