/*
 * Moves tasks to the day, and if given the minute, they are dropped on. dropTasks() reads an id
 * from each text and hands it to the shared registry, whose apply() finds the task, sets its due
 * date, syncs its reminders and saves. Until the context, the reminders and the clock are all set,
 * apply() changes nothing and returns false.
 */
#include "core/calendar/task_drop_registry.h"

#include "core/store/dates.h"
#include "core/store/task_item.h"
#include "core/tasks/task_drag.h"
#include "core/tasks/task_reminders.h"
#include "platform/api/clock.h"

TaskDropRegistry &TaskDropRegistry::shared()
{
    static TaskDropRegistry registry;
    return registry;
}

void TaskDropRegistry::setServices(TaskReminders *reminders, const Clock *clock)
{
    m_reminders = reminders;
    m_clock = clock;
}

bool TaskDropRegistry::apply(const QUuid &id, const QDateTime &day, std::optional<int> minutes)
{
    if (!m_context || !m_reminders || !m_clock)
        return false;
    const QList<TaskItem *> found
        = m_context->fetch<TaskItem>([&id](const TaskItem &task) { return task.uid() == id; });
    if (found.isEmpty())
        return false;
    TaskItem &task = *found.first();
    const QDateTime start = Dates::startOfDay(day);
    // 570 minutes give 09:30 on a day without a clock change. A block length already set is kept;
    // only 0 becomes 30.
    if (minutes) {
        // Elapsed minutes from midnight, as the grid's rows count them.
        task.setDueDate(start.addSecs(qint64(*minutes) * 60));
        task.setHasDueTime(true);
        if (task.blockMinutes() == 0)
            task.setBlockMinutes(30);
    } else if (task.hasDueTime() && task.dueDate().isValid()) {
        // A drop without minutes keeps the task's own time: due on the 3rd at 14:30 and dropped on
        // the 10th, it becomes due on the 10th at 14:30.
        const Dates::Components time = Dates::components(task.dueDate());
        task.setDueDate(Dates::at(day, time.hour, time.minute));
    } else {
        task.setDueDate(start);
    }
    task.setUpdatedAt(m_clock->now());
    m_reminders->sync(task);
    m_context->save();
    return true;
}

bool dropTasks(const QStringList &texts, const QDateTime &day, std::optional<int> minutes)
{
    bool changed = false;
    for (const QString &text : texts) {
        // apply() stands before the ||, so it runs for every text that parses, even after one has
        // succeeded.
        if (const std::optional<QUuid> id = TaskDrag::parse(text))
            changed = TaskDropRegistry::shared().apply(*id, day, minutes) || changed;
    }
    return changed;
}
