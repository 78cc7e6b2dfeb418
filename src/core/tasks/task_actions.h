#pragma once

#include <QDateTime>

class ModelContext;
class TaskItem;
class TaskReminders;

// The edits of a task that several screens share: ticking it, keeping the checklist items of notes
// that link it in step, and deleting it. Main thread, on the records of the store's context.
namespace TaskActions {

// Done -> open. Open or in progress -> done, except a task with a repeat rule and a due date,
// which instead moves one occurrence ahead (due date, and a set alert from its own value), gets
// all subtasks unticked and stays open. Stamps updatedAt, re-syncs the task's reminders and its
// linked checklist items. Does not save.
void toggleComplete(TaskItem &task, TaskReminders &reminders, const QDateTime &now);

// Sets the box of every checklist item that is exactly a wiki link to the task's title (the link's
// text trimmed of blanks, compared in lower case), in every note of the task's context, to the task's done
// state; a note that changes gets updatedAt `now`. Nothing for a task in no context or with an empty title.
// Does not save.
void syncLinkedChecklists(const TaskItem &task, const QDateTime &now);

// Moves the task's due date onto the day of `day`: a task with a due time keeps its hour and
// minute, any other gets the start of that day. The time flag, the time block and the alert stay.
// On a real change stamps updatedAt and re-syncs the reminders. Does not save.
void moveDue(TaskItem &task, const QDateTime &day, TaskReminders &reminders, const QDateTime &now);
// Clears the due date, the time flag and the time block, stamping updatedAt on a real change. The
// alert and its pending reminders stay. Does not save.
void clearDue(TaskItem &task, const QDateTime &now);

// Cancels the reminders of the project's tasks and of the task itself, deletes it (a project
// with its tasks) and saves the context; a failed save is dropped. Notes linking it stay as they are.
void deleteTask(TaskItem &task, ModelContext &context, TaskReminders &reminders);

} // namespace TaskActions
