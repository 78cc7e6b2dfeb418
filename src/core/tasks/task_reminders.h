#pragma once

#include <QString>

class TaskItem;

// What the task actions need of the reminder service. NotificationService is the
// one implementation the program uses; the actions only see this seam.
class TaskReminders
{
public:
    virtual ~TaskReminders() = default;

    // Removes the task's pending reminders and schedules those its current state calls for.
    virtual void sync(const TaskItem &task) = 0;
    // Removes the pending requests of a base identifier and its "-r1" to "-r3" occurrences.
    virtual void cancel(const QString &baseID) = 0;

protected:
    TaskReminders() = default;
};
