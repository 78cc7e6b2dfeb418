#include "core/tasks/task_actions.h"

#include "core/notes/note_text.h"
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/repeat_rules.h"
#include "core/store/task_item.h"
#include "core/tasks/task_reminders.h"
#include "core/text/plain_text.h"

using namespace Qt::StringLiterals;

namespace TaskActions {

void toggleComplete(TaskItem &task, TaskReminders &reminders, const QDateTime &now)
{
    const std::optional<RepeatType> rule = TaskCodes::repeatType(task.repeatRaw());
    if (task.status() == TaskStatus::done) {
        task.setStatus(TaskStatus::open, now);
    } else if (!rule || *rule == RepeatType::none || !task.dueDate().isValid()) {
        task.setStatus(TaskStatus::done, now);
    } else {
        // A repeating task is never done: it moves to its next occurrence, one step per tick.
        task.setDueDate(Repeat::next(*rule, task.dueDate(), task.repeatInterval()));
        if (task.alertDate().isValid())
            task.setAlertDate(Repeat::next(*rule, task.alertDate(), task.repeatInterval()));
        QList<Subtask> subtasks = task.subtasks();
        for (Subtask &subtask : subtasks)
            subtask.done = false;
        task.setSubtasks(subtasks);
        task.setStatus(TaskStatus::open, now);
    }
    task.setUpdatedAt(now);
    reminders.sync(task);
    syncLinkedChecklists(task, now);
}

void syncLinkedChecklists(const TaskItem &task, const QDateTime &now)
{
    ModelContext *context = task.modelContext();
    if (!context || task.title().isEmpty())
        return;
    const bool done = task.status() == TaskStatus::done;
    const QString key = PlainText::matchKey(task.title());
    // The title alone: a link may hold blanks inside its brackets ("[[ 우유 ]]").
    const QString needle = task.title().normalized(QString::NormalizationForm_C);
    // Every body is read in passes over the store; only those the task changes stay in memory.
    context->visitLoaded<Note>(
        context->fetch<Note>(), PersistentModel::mask(Note::Property::content), [&](Note &note) {
            QString text = note.content();
            // Most notes do not mention the task: one search, no parsing, no write.
            if (!text.normalized(QString::NormalizationForm_C).contains(needle, Qt::CaseInsensitive))
                return;
            for (const NoteText::ChecklistItem &item : NoteText::checklist(text)) {
                if (item.done == done)
                    continue;
                const std::optional<QString> linked = NoteText::linkedTitle(item.text);
                // Trimmed as the preview and the link index read the link. Setting a box never
                // changes the number of lines, so the item lines stay valid.
                if (linked && PlainText::matchKey(PlainText::trimmed(*linked)) == key)
                    text = NoteText::settingChecklist(text, item.line, done);
            }
            if (note.setContent(text))
                note.setUpdatedAt(now);
        });
}

void moveDue(TaskItem &task, const QDateTime &day, TaskReminders &reminders, const QDateTime &now)
{
    const QDateTime start = Dates::startOfDay(day);
    const QDateTime old = task.dueDate();
    QDateTime due = start;
    if (task.hasDueTime() && old.isValid()) {
        const Dates::Components c = Dates::components(old);
        due = Dates::at(start, c.hour, c.minute);
    }
    if (!task.setDueDate(due))
        return;
    task.setUpdatedAt(now);
    reminders.sync(task);
}

void clearDue(TaskItem &task, const QDateTime &now)
{
    bool changed = task.setDueDate({});
    changed |= task.setHasDueTime(false);
    changed |= task.setBlockMinutes(0);
    if (changed)
        task.setUpdatedAt(now);
}

void deleteTask(TaskItem &task, ModelContext &context, TaskReminders &reminders)
{
    for (const TaskItem *child : task.projectTasks())
        reminders.cancel(child->notificationID());
    reminders.cancel(task.notificationID());
    context.remove(&task);
    context.save();
}

} // namespace TaskActions
