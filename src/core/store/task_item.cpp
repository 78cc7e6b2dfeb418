/*
 * Keeps tasks and their project linked from both sides and derives values from the stored fields.
 * A task points at its project, while the project's Extras list its tasks and count the done ones;
 * joining, leaving, status changes and destruction update that count. Raw codes stay as stored and
 * become enum cases only on reading.
 */
#include "core/store/task_item.h"

#include "core/store/dates.h"
#include "core/store/json_list.h"
#include "core/store/uuid_text.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

int doneCount(int statusRaw)
{
    return statusRaw == TaskCodes::code(TaskStatus::done) ? 1 : 0;
}

} // namespace

// Dividing by 1000.0 keeps the milliseconds: 1500 ms gives a sort order of 1.5.
TaskItem::TaskItem(const QString &title, const QDateTime &dueDate, TaskPriority priority, bool isProject,
    const QDateTime &now)
    : m_uid(QUuid::createUuid())
    , m_title(title)
    , m_dueDate(dueDate)
    , m_sortOrder(static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0)
    , m_createdAt(now)
    , m_updatedAt(now)
    , m_priorityRaw(TaskCodes::code(priority))
    , m_isProject(isProject)
{ }

TaskItem::TaskItem(Restore) { }

TaskItem::~TaskItem()
{
    // Both directions are cut, so neither the project nor a child keeps a pointer to the destroyed
    // task.
    detachFromProject();
    for (TaskItem *child : projectTasks())
        child->m_project = nullptr;
}

TaskItem::Extras &TaskItem::extras()
{
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

const QList<TaskItem *> &TaskItem::projectTasks() const
{
    // One shared empty list lets a task without Extras return a reference without allocating them.
    static const QList<TaskItem *> none;
    return m_extras ? m_extras->projectTasks : none;
}

// The count drops by the current status, so it must still be the status that was counted.
void TaskItem::detachFromProject()
{
    // A project holds its tasks in its Extras.
    if (m_project && m_project->m_extras && m_project->m_extras->projectTasks.removeOne(this))
        m_project->m_extras->projectTasksDone -= doneCount(m_statusRaw);
    m_project = nullptr;
}

bool TaskItem::setProject(TaskItem *project)
{
    if (project == m_project || project == this)
        return false;
    detachFromProject();
    m_project = project;
    if (project) {
        Extras &holder = project->extras();
        holder.projectTasks.append(this);
        holder.projectTasksDone += doneCount(m_statusRaw);
    }
    markChanged(static_cast<int>(Property::project));
    return true;
}

bool TaskItem::setStatusRaw(int code)
{
    // Read before assign() overwrites the code. Open to done adds 1 - 0 = 1 to the project's
    // count, done to open 0 - 1 = -1.
    const int wasDone = doneCount(m_statusRaw);
    if (!assign(m_statusRaw, code, Property::statusRaw))
        return false;
    if (m_project)
        m_project->extras().projectTasksDone += doneCount(code) - wasDone;
    return true;
}

TaskPriority TaskItem::priority() const
{
    return TaskCodes::priority(m_priorityRaw).value_or(TaskPriority::none);
}

TaskStatus TaskItem::status() const
{
    return TaskCodes::status(m_statusRaw).value_or(TaskStatus::open);
}

bool TaskItem::setStatus(TaskStatus status, const QDateTime &now)
{
    const bool codeChanged = setStatusRaw(TaskCodes::code(status));
    // Both setters run before the results are joined; calling them inside the || would skip the
    // date once the code had changed.
    const bool dateChanged = setCompletedAt(status == TaskStatus::done ? now : QDateTime());
    return codeChanged || dateChanged;
}

RepeatType TaskItem::repeatType() const
{
    return TaskCodes::repeatType(m_repeatRaw).value_or(RepeatType::none);
}

QList<StudySlot> TaskItem::studySlots() const
{
    return JsonList::decode<StudySlot>(studySlotsJSON(), &StudySlot::fromJson);
}

bool TaskItem::setStudySlots(const QList<StudySlot> &slots)
{
    return setStudySlotsJSON(JsonList::encode(slots, &StudySlot::toJson));
}

QString TaskItem::notificationID() const
{
    return u"task-"_s + UuidText::format(m_uid);
}

std::optional<DateInterval> TaskItem::timeBlock() const
{
    if (!m_hasDueTime || m_blockMinutes < 1 || !m_dueDate.isValid())
        return std::nullopt;
    // Widened before multiplying, so a large block cannot overflow int; 90 minutes give 5400
    // seconds.
    return DateInterval{m_dueDate, qint64(m_blockMinutes) * 60};
}

bool TaskItem::isOverdue(const QDateTime &now) const
{
    return isOverdueOn(Dates::startOfDay(now));
}

bool TaskItem::isOverdueOn(const QDateTime &dayStart) const
{
    // Strictly before: a task due exactly at dayStart is not overdue.
    return status() != TaskStatus::done && m_dueDate.isValid() && m_dueDate < dayStart;
}

bool TaskItem::isRepeating() const
{
    return m_repeatRaw >= 1 && m_repeatRaw <= 6 && m_dueDate.isValid() && !m_isProject;
}

void TaskItem::decodeSubtasks() const
{
    // The exchange leaves the bytes null, so later calls skip decoding and keep m_subtasks.
    if (!m_storedSubtasks.isNull())
        m_subtasks
            = JsonList::decode<Subtask>(std::exchange(m_storedSubtasks, QByteArray()), &Subtask::fromJson);
}

TaskItem::Progress TaskItem::subtaskProgress() const
{
    if (!modelContext() || isDeleted())
        return {};
    decodeSubtasks();
    Progress progress{0, static_cast<int>(m_subtasks.size())};
    for (const Subtask &step : m_subtasks)
        progress.done += step.done ? 1 : 0;
    return progress;
}

TaskItem::Progress TaskItem::projectProgress() const
{
    // Without Extras no task has joined, so this gives 0 of 0.
    if (!m_extras)
        return {};
    return {m_extras->projectTasksDone, static_cast<int>(m_extras->projectTasks.size())};
}
