#pragma once

#include "core/tasks/quick_add_result.h"
#include "core/tasks/task_filter.h"

#include <QDateTime>
#include <QList>
#include <QString>

class ModelContext;
class TaskItem;
class TaskReminders;

// What the quick-add line makes of a parsed line: the one-line preview while typing, and the task
// it creates (typed or spoken).
namespace QuickAdd {

// The due date ("MM-dd", or "MM-dd HH:mm" with a time), "#project", "P1"-"P3", "↻ " and the repeat
// rule, and "⏰" with the reminder (only with a due date), joined with " · "; empty when the line
// names none of them.
QString preview(const QuickAddResult &result, const QDateTime &now);
// "정시", "N일 전" for whole days, "N분 전" unless whole hours, else "N시간 전".
QString remindText(int minutes);

// Where a line is added and the settings that fill in what it leaves out.
struct Target
{
    // The list the line is typed in: today and the 7-day list date an undated task today, a
    // project list puts a task without a "#" project into its project.
    TaskFilter filter;
    // The "defaultPriority" code; outside 0...3 means none.
    qint64 defaultPriority = 0;
    // "defaultEventMinutes": the time block of a spoken task with a time of day.
    qint64 defaultEventMinutes = 60;
};

// Creates, inserts and saves (a failed save is left to the next one) the task of `result`, with
// its project looked up by exact title among `projects` (the first in their order), then syncs
// its reminder when it has one. Nothing for a title that is blank once trimmed. The new task's
// updatedAt is its creation time.
TaskItem *create(const QuickAddResult &result, bool byVoice, const Target &target,
    const QList<TaskItem *> &projects, ModelContext &context, TaskReminders &reminders, const QDateTime &now);

} // namespace QuickAdd
