#pragma once

#include "core/store/model_context.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <optional>

class Clock;
class TaskReminders;

// Where a task dropped on a calendar day or hour finds the store: the app object hands it the main
// context, the reminders and the clock at start-up (and takes them back before they go), and every
// hour grid hands it its context again when it comes into view. Main thread only.
class TaskDropRegistry
{
public:
    static TaskDropRegistry &shared();

    ModelContext *context() const { return m_context; }
    void setContext(ModelContext *context) { m_context = context; }
    // Null for either stops every drop.
    void setServices(TaskReminders *reminders, const Clock *clock);

    // Reschedules the task with the uid: to `minutes` after the start of `day` with a time (and a
    // half-hour block when it had none), or without minutes to `day`, keeping the time of day of a
    // timed task. Stamps it, syncs its reminders (the alert date stays) and saves; a failed save
    // stays pending for the next one. True when a task was found and changed.
    bool apply(const QUuid &id, const QDateTime &day, std::optional<int> minutes);

private:
    TaskDropRegistry() = default;

    QPointer<ModelContext> m_context; // observed; the app object owns the store
    TaskReminders *m_reminders = nullptr;
    const Clock *m_clock = nullptr;
};

// Reschedules every task a dropped text names ("brindlewick-task:" and its uid, exactly) onto the
// day, at the minute of a drop on the hour grid; other texts are skipped. True when a task changed.
bool dropTasks(const QStringList &texts, const QDateTime &day, std::optional<int> minutes);
