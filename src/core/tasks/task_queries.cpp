/*
 * Selects and orders tasks for the filtered lists and for calendar days, in two forms: functions
 * that return a finished list, and queries that carry the same rule for a list model. Both forms
 * build a FilterRule or a DayRule, so they admit the same tasks. The default order is written
 * twice, as `ordered` on tasks and as keyOrdered on keys read in advance; the two have to change
 * together, or the `less` and `sort` of one query would disagree.
 */
#include "core/tasks/task_queries.h"

#include "core/store/dates.h"
#include "core/store/task_item.h"
#include "core/text/plain_text.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Compares the raw value, so a status code outside the enum counts as not done.
bool isDone(const TaskItem *task)
{
    return task->statusRaw() == static_cast<int>(TaskStatus::done);
}

struct Bounds
{
    explicit Bounds(const QDateTime &now)
        : today(Dates::startOfDay(now))
        , tomorrow(Dates::addingDays(today, 1))
        , inAWeek(Dates::addingDays(today, 7))
    { }

    QDateTime today;
    QDateTime tomorrow;
    QDateTime inAWeek;
};

// Does not look at isProject; FilterRule tests that first. `showCompleted` matters only to the all
// and project lists, the others settle the done state themselves.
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
        // With `now` on 10 June this takes due dates from 10 June 00:00 up to, but not including,
        // 17 June 00:00.
        return !isDone(task) && due.isValid() && due >= bounds.today && due < bounds.inAWeek;
    case TaskFilter::Kind::overdue:
        // Measured against the start of today, not the moment: at 15:30 a task due at 08:00 the
        // same day is not overdue.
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
    // The empty search is settled first, which spares building the keys of title and note for each
    // task.
    return search.isEmpty() || holds(task->title()) || holds(task->note());
}

// The list of `filter`: no projects, the filter's tasks, the search.
struct FilterRule
{
    TaskFilter filter;
    bool showCompleted;
    // Already passed through PlainText::searchKey, as `matches` requires.
    QString needle;
    Bounds bounds;

    bool operator()(const TaskItem *task) const
    {
        return !task->isProject() && admits(filter, task, showCompleted, bounds) && matches(task, needle);
    }
};

// A task without a completion time counts as completed in the distant past.
bool completedLater(const TaskItem *a, const TaskItem *b)
{
    const QDateTime x = a->completedAt(), y = b->completedAt();
    // Two tasks without a time come out as neither before the other, so a stable sort leaves them
    // as they stood.
    return x.isValid() && (!y.isValid() || x > y);
}

// The tasks of one calendar day, and with includeOverdue the open ones before the real today.
struct DayRule
{
    QDateTime day;
    bool includeOverdue;
    bool includeCompleted;
    QDateTime today;

    bool operator()(const TaskItem *task) const
    {
        const QDateTime due = task->dueDate();
        if (task->isProject() || !due.isValid())
            return false;
        if (Dates::isSameDay(due, day))
            return includeCompleted || !isDone(task);
        // `today` is independent of `day`. With today 10 June and the day 12 June, an open task
        // due 9 June is admitted, while one due 11 June is not, being neither on the day nor
        // overdue.
        return includeOverdue && !isDone(task) && due < today;
    }
};

// What the default order reads of a task, read once per sort: comparing two QDateTime takes each
// apart again (a local time is turned into an instant), which made the comparisons most of a
// sort's cost. The fields stand largest first, so that a sort moves a small key.
struct OrderKey
{
    qint64 due; // msecs since the epoch, 0 when undated
    double sortOrder;
    int priority;
    bool done;
    // Needed besides `due`, because 0 is also the valid instant of the epoch.
    bool dated;
};

OrderKey orderKey(const TaskItem *task)
{
    const QDateTime due = task->dueDate();
    return {due.isValid() ? due.toMSecsSinceEpoch() : 0, task->sortOrder(), task->priorityRaw(), isDone(task),
        due.isValid()};
}

// `ordered` on keys.
constexpr auto keyOrdered = [](const OrderKey &a, const OrderKey &b) {
    // Open before done, then higher priority, dated before undated, earlier due, lower sortOrder.
    // An undated task of priority 3 therefore precedes one of priority 2 due today, since the date
    // is reached only on equal priority.
    if (a.done != b.done)
        return !a.done;
    if (a.priority != b.priority)
        return a.priority > b.priority;
    if (a.dated != b.dated)
        return a.dated;
    if (a.due != b.due)
        return a.due < b.due;
    return a.sortOrder < b.sortOrder;
};

// The `due` sort choice on keys.
constexpr auto keyDueFirst = [](const OrderKey &a, const OrderKey &b) {
    // The date outranks even the done state: a done task due 9 June precedes an open one due 10
    // June. Once the dates are equal, keyOrdered decides by done state, priority and sortOrder.
    // Has to agree with the `due` case of sortsBefore.
    if (a.dated != b.dated)
        return a.dated;
    if (a.due != b.due)
        return a.due < b.due;
    return keyOrdered(a, b);
};

// `tasks` sorted stably by `less` on their keys; `less` is a type of its own (a lambda), so that
// each comparison is inlined.
template <class Less> QList<TaskItem *> sortedByKey(const QList<TaskItem *> &tasks, Less less)
{
    std::vector<std::pair<OrderKey, TaskItem *>> keyed;
    keyed.reserve(std::size_t(tasks.size()));
    for (TaskItem *task : tasks)
        keyed.emplace_back(orderKey(task), task);
    // Only the keys are compared. The pointers must stay out of it, or equal tasks would fall into
    // address order instead of keeping their input order.
    std::stable_sort(
        keyed.begin(), keyed.end(), [less](const auto &a, const auto &b) { return less(a.first, b.first); });
    QList<TaskItem *> result;
    result.reserve(tasks.size());
    for (const auto &entry : keyed)
        result.append(entry.second);
    return result;
}

QString dayKey(const QDateTime &day)
{
    return Dates::startOfDay(day).toString(Qt::ISODate);
}

} // namespace

namespace TaskQueries {

// The search key and the day boundaries are worked out once for the whole pass; the result keeps
// the order of `tasks`.
QList<TaskItem *> unordered(const QList<TaskItem *> &tasks, const TaskFilter &filter, bool showCompleted,
    const QString &search, const QDateTime &now)
{
    const FilterRule rule{filter, showCompleted, PlainText::searchKey(search), Bounds(now)};
    QList<TaskItem *> result;
    for (TaskItem *task : tasks) {
        if (rule(task))
            result.append(task);
    }
    return result;
}

QList<TaskItem *> filter(const QList<TaskItem *> &tasks, const TaskFilter &filter, bool showCompleted,
    const QString &search, const QDateTime &now)
{
    QList<TaskItem *> result = unordered(tasks, filter, showCompleted, search, now);
    if (filter.kind != TaskFilter::Kind::completed)
        return sortedByKey(result, keyOrdered);
    std::stable_sort(result.begin(), result.end(), completedLater);
    return result;
}

QList<TaskItem *> tasks(const QDateTime &day, const QList<TaskItem *> &tasks, bool includeOverdue,
    bool includeCompleted, const QDateTime &now)
{
    const DayRule rule{day, includeOverdue, includeCompleted, Dates::startOfDay(now)};
    QList<TaskItem *> result;
    for (TaskItem *task : tasks) {
        if (rule(task))
            result.append(task);
    }
    return sortedByKey(result, keyOrdered);
}

RecordList<TaskItem>::Query filterQuery(
    const TaskFilter &filter, bool showCompleted, const QString &search, const QDateTime &now)
{
    const FilterRule rule{filter, showCompleted, PlainText::searchKey(search), Bounds(now)};
    const bool completed = filter.kind == TaskFilter::Kind::completed;
    RecordList<TaskItem>::Query query;
    // The rule is captured by value, since the query is used after this call has returned.
    query.admits = [rule](const TaskItem &task) { return rule(&task); };
    query.less = [completed](const TaskItem &a, const TaskItem &b) {
        return completed ? completedLater(&a, &b) : ordered(&a, &b);
    };
    // The completed list gets no `sort`, as the keys hold no completion time; its order is in
    // `less` alone.
    if (!completed)
        query.sort = [](const QList<TaskItem *> &tasks) { return sortedByKey(tasks, keyOrdered); };
    // Uses the converted needle instead of the typed text, so spellings with the same search key
    // share one query key.
    query.key = QStringList{u"filter"_s, QString::number(int(filter.kind)), filter.projectID.toString(),
        showCompleted ? u"1"_s : u"0"_s, rule.needle, dayKey(now)}
                    .join(u'|');
    return query;
}

RecordList<TaskItem>::Query dayQuery(
    const QDateTime &day, bool includeOverdue, bool includeCompleted, const QDateTime &now)
{
    const DayRule rule{day, includeOverdue, includeCompleted, Dates::startOfDay(now)};
    RecordList<TaskItem>::Query query;
    query.admits = [rule](const TaskItem &task) { return rule(&task); };
    query.less = [](const TaskItem &a, const TaskItem &b) { return ordered(&a, &b); };
    query.sort = [](const QList<TaskItem *> &tasks) { return sortedByKey(tasks, keyOrdered); };
    // Holds both days: when midnight passes, the viewed day may stay the same while the set of
    // overdue tasks changes.
    query.key = QStringList{u"day"_s, dayKey(day), includeOverdue ? u"1"_s : u"0"_s,
        includeCompleted ? u"1"_s : u"0"_s, dayKey(now)}
                    .join(u'|');
    return query;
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
    // Two undated tasks skip this test and go on to sortOrder, as do two with the same due date.
    // Equal sortOrders leave a tie.
    if (x.isValid() && x != y)
        return x < y;
    return a->sortOrder() < b->sortOrder();
}

bool sortsBefore(TaskSort sort, const TaskItem *a, const TaskItem *b)
{
    switch (sort) {
    case TaskSort::priority:
        return ordered(a, b);
    case TaskSort::due: {
        const QDateTime x = a->dueDate(), y = b->dueDate();
        if (x.isValid() != y.isValid())
            return x.isValid();
        if (x.isValid() && x != y)
            return x < y;
        return ordered(a, b);
    }
    case TaskSort::created:
        // Newest first. Equal creation times tie, and sourceQuery adds its own tie-break for them.
        return a->createdAt() > b->createdAt();
    }
    return false;
}

QList<TaskItem *> sort(const QList<TaskItem *> &tasks, TaskSort sort)
{
    switch (sort) {
    case TaskSort::priority:
        return sortedByKey(tasks, keyOrdered);
    case TaskSort::due:
        return sortedByKey(tasks, keyDueFirst);
    case TaskSort::created:
        break;
    }
    // Creation time is not part of OrderKey, so this choice sorts the tasks themselves; ties keep
    // their input order.
    QList<TaskItem *> result = tasks;
    std::stable_sort(result.begin(), result.end(),
        [sort](const TaskItem *a, const TaskItem *b) { return sortsBefore(sort, a, b); });
    return result;
}

} // namespace TaskQueries
