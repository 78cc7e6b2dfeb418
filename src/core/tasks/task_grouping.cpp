/*
 * Sorts the tasks of one list into dated sections in two steps: sourceQuery decides which tasks
 * belong to the pool and in which order, and groupRows cuts the ordered rows into sections,
 * re-sorting only DONE. makeGroups runs both steps on a plain list of tasks. sectionOf answers for
 * a single task and has to name the section groupRows would put it in, so a change to one needs
 * the same change in the other.
 */
#include "core/tasks/task_grouping.h"

#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/task_item.h"
#include "core/tasks/task_queries.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Kind = TaskFilter::Kind;

bool isDone(const TaskItem *task)
{
    return task->status() == TaskStatus::done;
}

// Day boundaries counted from `now`: for 10 June 15:30 they are the starts of 10, 11, 12 and 17
// June. Fields are initialised in the order they are declared and the later ones are computed from
// the earlier, so `today` has to stay first and `tomorrow` before `dayAfter`.
struct Bounds
{
    explicit Bounds(const QDateTime &now)
        : today(Dates::startOfDay(now))
        , tomorrow(Dates::addingDays(today, 1))
        , dayAfter(Dates::addingDays(tomorrow, 1))
        , weekEnd(Dates::addingDays(today, 7))
    { }

    QDateTime today;
    QDateTime tomorrow;
    QDateTime dayAfter;
    QDateTime weekEnd;
};

// The dated sections in the order the lists other than today show them.
enum Bucket { overdue, today, tomorrow, week, later, nodate, bucketCount };

// The tests climb from the earliest boundary, so each needs only an upper end. With `now` on 10
// June, 9 June 23:59 is overdue, 12 June 00:00 is week and 17 June 00:00 is later. Validity is
// tested first because Qt orders an invalid date before valid ones, which would make undated tasks
// overdue.
Bucket bucketOf(const TaskItem *task, const Bounds &bounds)
{
    const QDateTime due = task->dueDate();
    if (!due.isValid())
        return nodate;
    if (due < bounds.today)
        return overdue;
    if (due < bounds.tomorrow)
        return today;
    if (due < bounds.dayAfter)
        return tomorrow;
    if (due < bounds.weekEnd)
        return week;
    return later;
}

const QString &bucketID(Bucket bucket)
{
    // Indexed by Bucket, so the entries have to follow the order of the enum.
    static const QString ids[bucketCount] = {TaskGrouping::overdueID, TaskGrouping::todayID,
        TaskGrouping::tomorrowID, TaskGrouping::weekID, TaskGrouping::laterID, TaskGrouping::nodateID};
    return ids[bucket];
}

QString bucketLabel(Bucket bucket)
{
    switch (bucket) {
    case overdue:
        return u"OVERDUE"_s;
    case today:
        return u"TODAY"_s;
    case tomorrow:
        return u"TOMORROW"_s;
    case week:
        return u"THIS WEEK"_s;
    case later:
        return u"LATER"_s;
    default:
        return u"NO DATE"_s;
    }
}

// `less`, with equal tasks in sortOrder order: the store's task query lists them that way.
template <class Less> auto thenBySortOrder(Less less)
{
    return [less](const TaskItem &a, const TaskItem &b) {
        if (less(&a, &b))
            return true;
        if (less(&b, &a))
            return false;
        return a.sortOrder() < b.sortOrder();
    };
}

// Returns these four sections even when they hold no tasks, overdue last; the indexes in the
// switch follow that order. An empty section keeps an empty caption, and the today section has
// none in either case.
QList<TaskGroup> todayGroups(const QList<TaskItem *> &rows, const TaskGrouping::Options &options)
{
    const Bounds bounds(options.now);
    QList<TaskGroup> groups{{TaskGrouping::todayID, {}, false, {}}, {TaskGrouping::tomorrowID, {}, false, {}},
        {TaskGrouping::weekID, {}, false, {}}, {TaskGrouping::overdueID, {}, true, {}}};
    for (TaskItem *task : rows) {
        if (isDone(task) && !options.recentlyCompleted.contains(task->uid()))
            continue;
        switch (bucketOf(task, bounds)) {
        case today:
            groups[0].tasks.append(task);
            break;
        case tomorrow:
            groups[1].tasks.append(task);
            break;
        case week:
            groups[2].tasks.append(task);
            break;
        case overdue:
            groups[3].tasks.append(task);
            break;
        default:
            break;
        }
    }
    if (!groups[1].tasks.isEmpty())
        groups[1].label = u"TOMORROW · "_s + Fmt::dowEn(bounds.tomorrow).toUpper() + u' '
            + QString::number(Dates::components(bounds.tomorrow).day);
    if (!groups[2].tasks.isEmpty())
        groups[2].label = u"THIS WEEK"_s;
    if (!groups[3].tasks.isEmpty())
        groups[3].label = u"OVERDUE"_s;
    return groups;
}

QList<TaskGroup> datedGroups(const QList<TaskItem *> &rows, const TaskGrouping::Options &options)
{
    const Bounds bounds(options.now);
    const bool projectList = options.filter.kind == Kind::project;
    QList<TaskItem *> buckets[bucketCount];
    QList<TaskItem *> done;
    for (TaskItem *task : rows) {
        const bool recent = options.recentlyCompleted.contains(task->uid());
        // A recently completed task goes to its dated section and not to DONE. Other done tasks
        // show only in a project list with the setting on.
        if (!isDone(task) || recent)
            buckets[bucketOf(task, bounds)].append(task);
        else if (projectList && options.showCompleted)
            done.append(task);
    }
    QList<TaskGroup> groups;
    for (int b = 0; b < bucketCount; ++b) {
        if (!buckets[b].isEmpty())
            groups.append({bucketID(Bucket(b)), bucketLabel(Bucket(b)), b == overdue, buckets[b]});
    }
    // A lone dated section needs no caption. This runs before DONE is added, so a project list
    // with tasks due today and some done ones captions only DONE.
    if (groups.size() == 1) {
        groups[0].label.clear();
        groups[0].isDanger = false;
    }
    if (!done.isEmpty()) {
        // The DONE section keeps the default order whatever the sort choice; equal tasks stand in
        // store order.
        std::stable_sort(done.begin(), done.end(), [](const TaskItem *a, const TaskItem *b) {
            if (TaskQueries::ordered(a, b))
                return true;
            if (TaskQueries::ordered(b, a))
                return false;
            // The rows arrive in the chosen sort, so a stable sort alone would let that choice
            // show among equal tasks.
            return a->persistentID() < b->persistentID();
        });
        groups.append({TaskGrouping::doneID, u"DONE"_s, false, done});
    }
    return groups;
}

} // namespace

namespace TaskGrouping {

RecordList<TaskItem>::Query sourceQuery(const TaskFilter &filter, TaskSort sort, const QDateTime &now)
{
    RecordList<TaskItem>::Query query;
    if (filter.kind == Kind::today) {
        // Tasks done today stay in the pool (below), so that one completed a moment ago keeps its
        // place.
        const QDateTime weekEnd = Bounds(now).weekEnd;
        query.admits = [weekEnd](const TaskItem &task) {
            return !task.isProject() && task.dueDate().isValid() && task.dueDate() < weekEnd;
        };
        const auto less
            = [sort](const TaskItem *a, const TaskItem *b) { return TaskQueries::sortsBefore(sort, a, b); };
        // The priority and due orders end in the default order, whose ties hold equal sortOrders.
        if (sort == TaskSort::created) {
            // `sort` stays unset here: TaskQueries::sort compares creation times alone and would
            // miss the sortOrder tie-break.
            query.less = thenBySortOrder(less);
        } else {
            query.less = [less](const TaskItem &a, const TaskItem &b) { return less(&a, &b); };
            query.sort = [sort](const QList<TaskItem *> &tasks) { return TaskQueries::sort(tasks, sort); };
        }
    } else if (filter.kind == Kind::completed) {
        RecordList<TaskItem>::Query done = TaskQueries::filterQuery(filter, true, QString(), now);
        query.admits = std::move(done.admits);
        query.less = thenBySortOrder(
            [less = std::move(done.less)](const TaskItem *a, const TaskItem *b) { return less(*a, *b); });
    } else {
        // Passing true admits done tasks of the all and project lists whatever the setting says;
        // datedGroups decides later which of them show.
        query.admits = TaskQueries::filterQuery(filter, true, QString(), now).admits;
        // Within the sort choice, the default order: the tasks come from a list in that order. The
        // priority and due orders end in it themselves.
        query.less = [sort](const TaskItem &a, const TaskItem &b) {
            if (sort != TaskSort::created)
                return TaskQueries::sortsBefore(sort, &a, &b);
            if (TaskQueries::sortsBefore(sort, &a, &b))
                return true;
            if (TaskQueries::sortsBefore(sort, &b, &a))
                return false;
            return TaskQueries::ordered(&a, &b);
        };
        if (sort != TaskSort::created)
            query.sort = [sort](const QList<TaskItem *> &tasks) { return TaskQueries::sort(tasks, sort); };
    }
    // Of the done tasks, every list but a project's and the completed one shows only those
    // completed a moment ago: its pool holds the ones completed today, not every task ever done.
    if (filter.kind != Kind::project && filter.kind != Kind::completed) {
        // The earlier rule moves into the new one, which then replaces it. On 10 June a task
        // completed on 9 June at 23:50 is left out, and so is a done task without a completion
        // time.
        query.admits = [admits = std::move(query.admits), today = Bounds(now).today](const TaskItem &task) {
            const QDateTime completed = task.completedAt();
            return admits(task) && (!isDone(&task) || (completed.isValid() && completed >= today));
        };
    }
    using P = TaskItem::Property;
    // The properties the rules above decide by; a rule that starts to read another one has to add
    // it here.
    query.reads = PersistentModel::mask(P::isProject, P::dueDate, P::statusRaw, P::priorityRaw, P::sortOrder,
        P::createdAt, P::completedAt, P::project);
    // Two calls on the same day with the same filter and sort give equal keys; after midnight the
    // key changes together with the boundaries captured above. The leading word keeps it apart
    // from the keys made in TaskQueries.
    query.key = QStringList{u"groups"_s, QString::number(int(filter.kind)), filter.projectID.toString(),
        QString::number(int(sort)), Dates::startOfDay(now).toString(Qt::ISODate)}
                    .join(u'|');
    return query;
}

// Repeats the decisions of groupRows for one task: on a project list a task done last week gives
// "done" with the setting on and an empty id with it off, while a recently completed one keeps the
// id of its dated section.
QString sectionOf(const TaskItem &task, const Options &options)
{
    if (options.filter.kind == Kind::completed)
        return doneID;
    const bool shownOpen = !isDone(&task) || options.recentlyCompleted.contains(task.uid());
    const Bucket bucket = bucketOf(&task, Bounds(options.now));
    if (options.filter.kind == Kind::today)
        return shownOpen && bucket != later && bucket != nodate ? bucketID(bucket) : QString();
    if (shownOpen)
        return bucketID(bucket);
    return options.filter.kind == Kind::project && options.showCompleted ? doneID : QString();
}

QList<TaskGroup> groupRows(const QList<TaskItem *> &rows, const Options &options)
{
    switch (options.filter.kind) {
    case Kind::today:
        return todayGroups(rows, options);
    case Kind::completed:
        // first() must not be asked for more rows than there are, hence the minimum: 450 rows give
        // 300, 20 give 20. The rows run from the latest completion back, so the oldest are cut.
        return {{doneID, {}, false, rows.first(std::min(rows.size(), completedLimit))}};
    default:
        return datedGroups(rows, options);
    }
}

QList<TaskGroup> makeGroups(const QList<TaskItem *> &tasks, const Options &options)
{
    const RecordList<TaskItem>::Query query = sourceQuery(options.filter, options.sort, options.now);
    QList<TaskItem *> rows;
    for (TaskItem *task : tasks) {
        if (query.admits(*task))
            rows.append(task);
    }
    // Tasks that tie keep the order of `tasks`, which is why the caller has to pass them in store
    // order.
    std::stable_sort(rows.begin(), rows.end(),
        [&query](const TaskItem *a, const TaskItem *b) { return query.less(*a, *b); });
    return groupRows(rows, options);
}

int openCount(const QList<TaskGroup> &groups, const TaskFilter &filter)
{
    int count = 0;
    for (const TaskGroup &group : groups) {
        // A today list with two open tasks due today and three overdue counts 2.
        if (filter.kind == Kind::today && group.id != todayID)
            continue;
        count += int(std::count_if(
            group.tasks.cbegin(), group.tasks.cend(), [](const TaskItem *task) { return !isDone(task); }));
    }
    return count;
}

// The status is tested besides the completion time, so an open task that still carries one does
// not count.
bool isDoneToday(const TaskItem &task, const QDateTime &now)
{
    return !task.isProject() && isDone(&task) && Dates::isSameDay(task.completedAt(), now);
}

// Looks into the sections because the today and completed lists return theirs even without tasks;
// a list of no sections is empty too.
bool isEmpty(const QList<TaskGroup> &groups)
{
    return std::all_of(
        groups.cbegin(), groups.cend(), [](const TaskGroup &group) { return group.tasks.isEmpty(); });
}

} // namespace TaskGrouping
