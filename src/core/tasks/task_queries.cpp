#include "core/tasks/task_queries.h"

#include "core/store/dates.h"
#include "core/store/task_item.h"
#include "core/text/plain_text.h"

#include <algorithm>

namespace {

bool isDone(const TaskItem *task)
{
    return task->statusRaw() == static_cast<int>(TaskStatus::done);
}

struct Bounds
{
    QDateTime today;
    QDateTime tomorrow;
    QDateTime inAWeek;
};

bool admits(const TaskFilter &filter, const TaskItem *task, bool showCompleted, const Bounds &bounds)
{
    const QDateTime due = task->dueDate();
    switch (filter.kind) {
    case TaskFilter::Kind::inbox:
        return task->project() == nullptr && !isDone(task);
    case TaskFilter::Kind::today:
        // Tasks overdue from earlier days are in today too.
        return !isDone(task) && due.isValid() && due < bounds.tomorrow;
    case TaskFilter::Kind::dueSoon:
        return !isDone(task) && due.isValid() && due >= bounds.today && due < bounds.inAWeek;
    case TaskFilter::Kind::overdue:
        return !isDone(task) && due.isValid() && due < bounds.today;
    case TaskFilter::Kind::all:
        return showCompleted || !isDone(task);
    case TaskFilter::Kind::completed:
        return isDone(task);
    case TaskFilter::Kind::project:
        return task->project() != nullptr && task->project()->uid() == filter.projectID
            && (showCompleted || !isDone(task));
    }
    return false;
}

// `search` is a search key already: a title typed or synced in decomposed Hangul still matches.
bool matches(const TaskItem *task, const QString &search)
{
    const auto holds = [&](const QString &text) { return PlainText::searchKey(text).contains(search); };
    return search.isEmpty() || holds(task->title()) || holds(task->note());
}

} // namespace

namespace TaskQueries {

QList<TaskItem *> filter(const QList<TaskItem *> &tasks, const TaskFilter &filter, bool showCompleted,
    const QString &search, const QDateTime &now)
{
    Bounds bounds;
    bounds.today = Dates::startOfDay(now);
    bounds.tomorrow = Dates::addingDays(bounds.today, 1);
    bounds.inAWeek = Dates::addingDays(bounds.today, 7);

    const QString needle = PlainText::searchKey(search);
    QList<TaskItem *> result;
    for (TaskItem *task : tasks) {
        if (!task->isProject() && admits(filter, task, showCompleted, bounds) && matches(task, needle))
            result.append(task);
    }
    if (filter.kind == TaskFilter::Kind::completed) {
        // A task without a completion time counts as completed in the distant past.
        std::stable_sort(result.begin(), result.end(), [](const TaskItem *a, const TaskItem *b) {
            const QDateTime x = a->completedAt(), y = b->completedAt();
            return x.isValid() && (!y.isValid() || x > y);
        });
    } else {
        std::stable_sort(result.begin(), result.end(), ordered);
    }
    return result;
}

QList<TaskItem *> tasks(const QDateTime &day, const QList<TaskItem *> &tasks, bool includeOverdue,
    bool includeCompleted, const QDateTime &now)
{
    const QDateTime today = Dates::startOfDay(now);
    QList<TaskItem *> result;
    for (TaskItem *task : tasks) {
        const QDateTime due = task->dueDate();
        if (task->isProject() || !due.isValid())
            continue;
        if (Dates::isSameDay(due, day)) {
            if (includeCompleted || !isDone(task))
                result.append(task);
        } else if (includeOverdue && !isDone(task) && due < today) {
            result.append(task);
        }
    }
    std::stable_sort(result.begin(), result.end(), ordered);
    return result;
}

bool ordered(const TaskItem *a, const TaskItem *b)
{
    if (isDone(a) != isDone(b))
        return !isDone(a);
    if (a->priorityRaw() != b->priorityRaw())
        return a->priorityRaw() > b->priorityRaw();
    const QDateTime x = a->dueDate(), y = b->dueDate();
    if (x.isValid() != y.isValid())
        return x.isValid();
    if (x.isValid() && x != y)
        return x < y;
    return a->sortOrder() < b->sortOrder();
}

QList<TaskItem *> sort(const QList<TaskItem *> &tasks, TaskSort sort)
{
    QList<TaskItem *> result = tasks;
    switch (sort) {
    case TaskSort::priority:
        std::stable_sort(result.begin(), result.end(), ordered);
        break;
    case TaskSort::due:
        std::stable_sort(result.begin(), result.end(), [](const TaskItem *a, const TaskItem *b) {
            const QDateTime x = a->dueDate(), y = b->dueDate();
            if (x.isValid() != y.isValid())
                return x.isValid();
            if (x.isValid() && x != y)
                return x < y;
            return ordered(a, b);
        });
        break;
    case TaskSort::created:
        std::stable_sort(result.begin(), result.end(),
            [](const TaskItem *a, const TaskItem *b) { return a->createdAt() > b->createdAt(); });
        break;
    }
    return result;
}

} // namespace TaskQueries
