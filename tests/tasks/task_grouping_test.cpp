/*
 * Checks how a flat set of tasks is split into dated sections, ordered, captioned and counted
 * under different list filters. A fixture owns the tasks and a fixed current time; tests add tasks
 * through make() or project(), pass all() and options() to TaskGrouping::makeGroups, and mostly
 * compare the text dump() builds from the result. The time is handed in with the options, so
 * results do not hang on the real clock. Some tests go below makeGroups, to the source query that
 * admits and orders rows, to sectionOf for a single task, and to the counters.
 */
#include "core/store/dates.h"
#include "core/store/task_item.h"
#include "core/tasks/task_grouping.h"
#include "core/tasks/task_queries.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// "Now" is Wednesday 5 March 2025, 14:00 in Seoul: tomorrow is Thursday the 6th, the week ends at
// the start of Wednesday the 12th.
QDateTime day(int d, int hour = 0, int minute = 0, int second = 0)
{
    // The day may run past the end of the month: day(40) is 31 + 9, so the "next month" case
    // counts on Dates::make carrying it over to 9 April.
    return Dates::make(2025, 3, d, hour, minute, second);
}

// gtest builds a new fixture for each test, so m_tasks starts empty and sort orders start at 0.
class TaskGroupingTest : public ::testing::Test
{
protected:
    // Serves as the clock in options() and as the status time in make(), so a task made as done
    // counts as completed today at 14:00 unless the test sets another completion time.
    const QDateTime now = day(5, 14, 0);

    // The fixture keeps ownership. The returned pointer is good until the task's entry leaves
    // m_tasks, so do not use it after a clear() or an erase() that covers it.
    TaskItem *make(const QString &title, const QDateTime &due = {}, TaskStatus status = TaskStatus::open)
    {
        auto task = std::make_unique<TaskItem>(title, due, TaskPriority::none, false, now);
        // Read before the push, so the first task gets 0, the second 1, and sort order equals
        // store order until a test changes it.
        task->setSortOrder(double(m_tasks.size()));
        task->setStatus(status, now);
        m_tasks.push_back(std::move(task));
        return m_tasks.back().get();
    }
    // Goes through make(), so a project takes a sort order and appears in all() like a task; the
    // tests expect the lists and counts to leave it out.
    TaskItem *project(const QString &title)
    {
        TaskItem *p = make(title);
        p->setIsProject(true);
        return p;
    }
    // Builds a new list in store order on each call, so iterators from two calls must not be
    // paired.
    QList<TaskItem *> all() const
    {
        QList<TaskItem *> list;
        for (const auto &t : m_tasks)
            list.append(t.get());
        return list;
    }
    // The defaults show completed tasks and name none as recently completed; tests that need
    // otherwise change the returned copy.
    TaskGrouping::Options options(const TaskFilter &filter, TaskSort sort = TaskSort::priority) const
    {
        return {filter, sort, true, {}, now};
    }
    // One line per section: "id [label] !: titles", "!" marking a danger caption.
    static QStringList dump(const QList<TaskGroup> &groups)
    {
        QStringList lines;
        for (const TaskGroup &g : groups) {
            QStringList titles;
            for (const TaskItem *t : g.tasks)
                titles.append(t->title());
            // A section without tasks still yields a line, such as "today: ", which lets a test
            // tell an empty section from one that was dropped.
            lines.append(g.id + (g.label.isEmpty() ? QString() : u" ["_s + g.label + u']')
                + (g.isDanger ? u" !"_s : QString()) + u": "_s + titles.join(u','));
        }
        return lines;
    }

    // Held by pointer so that task addresses survive growth of the vector and the std::rotate in
    // the completed list test.
    std::vector<std::unique_ptr<TaskItem>> m_tasks;
};

// The task due on the 12th sits exactly on the week end and the undated one has no range, so
// neither appears. Overdue comes last here, while the all list puts it first.
TEST_F(TaskGroupingTest, TodayListShowsFourSectionsWithinTheWeek)
{
    make(u"nine"_s, day(5, 9, 0));
    make(u"tomorrow"_s, day(6, 8, 0));
    make(u"in three days"_s, day(8));
    make(u"yesterday"_s, day(4, 18, 0));
    make(u"in seven days"_s, day(12));
    make(u"undated"_s);
    EXPECT_EQ(dump(TaskGrouping::makeGroups(all(), options(TaskFilter::today()))),
        (QStringList{u"today: nine"_s, u"tomorrow [TOMORROW · THU 6]: tomorrow"_s,
            u"week [THIS WEEK]: in three days"_s, u"overdue [OVERDUE] !: yesterday"_s}));
}

TEST_F(TaskGroupingTest, BoundariesBelongToTheLaterRange)
{
    const struct
    {
        const char *name;
        QDateTime due;
        QString inToday; // the section in the today list, empty when not shown
        QString inAll; // the section in the all list
    } cases[] = {
        {"start of today", day(5), u"today"_s, u"today"_s},
        {"a second before today", day(4, 23, 59, 59), u"overdue"_s, u"overdue"_s},
        {"last second of today", day(5, 23, 59, 59), u"today"_s, u"today"_s},
        {"start of tomorrow", day(6), u"tomorrow"_s, u"tomorrow"_s},
        {"start of the day after", day(7), u"week"_s, u"week"_s},
        {"a second before the week end", day(11, 23, 59, 59), u"week"_s, u"week"_s},
        {"the week end", day(12), QString(), u"later"_s},
        {"next month", day(40), QString(), u"later"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a store of its own; clearing also restarts sort orders at 0.
        m_tasks.clear();
        make(u"probe"_s, c.due);
        make(u"undated"_s); // keeps the all list at two sections, so both keep their ids
        QString inToday;
        // The today list returns its sections even when they hold nothing, so the probe's section
        // is the one with tasks. The undated task is not shown here and cannot be mistaken for the
        // probe.
        for (const TaskGroup &g : TaskGrouping::makeGroups(all(), options(TaskFilter::today()))) {
            if (!g.tasks.isEmpty())
                inToday = g.id;
        }
        EXPECT_EQ(inToday, c.inToday);
        const QList<TaskGroup> groups = TaskGrouping::makeGroups(all(), options(TaskFilter::all()));
        // Stops before the indexing below, which would run past the end of a shorter list.
        ASSERT_EQ(groups.size(), 2);
        EXPECT_EQ(groups[0].id, c.inAll);
        EXPECT_EQ(groups[1].id, TaskGrouping::nodateID);
    }
}

TEST_F(TaskGroupingTest, OtherListsDropEmptySectionsAndUncaptionALoneOne)
{
    make(u"late"_s, day(3));
    make(u"later"_s, day(3, 10, 0));
    make(u"soon"_s, day(9));
    make(u"someday"_s);
    project(u"a project"_s);
    EXPECT_EQ(dump(TaskGrouping::makeGroups(all(), options(TaskFilter::all()))),
        (QStringList{u"overdue [OVERDUE] !: late,later"_s, u"week [THIS WEEK]: soon"_s,
            u"nodate [NO DATE]: someday"_s}));
    // The overdue list has one section only: no caption, no danger colour.
    EXPECT_EQ(dump(TaskGrouping::makeGroups(all(), options(TaskFilter::overdue()))),
        (QStringList{u"overdue: late,later"_s}));
    // With no tasks the today list keeps its four sections but loses their captions, while overdue
    // keeps its danger mark. isEmpty() is therefore about tasks, not sections: it is true for
    // these four groups. The inbox gives no groups at all.
    m_tasks.clear();
    EXPECT_EQ(dump(TaskGrouping::makeGroups(all(), options(TaskFilter::today()))),
        (QStringList{u"today: "_s, u"tomorrow: "_s, u"week: "_s, u"overdue !: "_s}));
    EXPECT_TRUE(TaskGrouping::isEmpty(TaskGrouping::makeGroups(all(), options(TaskFilter::today()))));
    EXPECT_TRUE(TaskGrouping::makeGroups(all(), options(TaskFilter::inbox())).isEmpty());
}

// Covers where a completed task goes while its uid is in recentlyCompleted and after it is taken
// out. "just done" is due at 9:00 and "open" at 10:00, and "just done" also has the lower sort
// order, yet it is expected second: done tasks follow open ones within a section.
TEST_F(TaskGroupingTest, ARecentlyCompletedTaskKeepsItsPlace)
{
    TaskItem *done = make(u"just done"_s, day(5, 9, 0), TaskStatus::done);
    make(u"open"_s, day(5, 10, 0));
    make(u"done long ago"_s, day(5, 8, 0), TaskStatus::done);
    TaskItem *p = project(u"p"_s);
    for (const auto &t : m_tasks) {
        // Keeps the project from becoming its own parent.
        if (t.get() != p)
            t->setProject(p);
    }
    const struct
    {
        const char *name;
        TaskFilter filter;
        bool recent;
        bool showCompleted;
        QStringList groups;
    } cases[] = {
        {"today: stays, drawn done", TaskFilter::today(), true, true,
            {u"today: open,just done"_s, u"tomorrow: "_s, u"week: "_s, u"overdue !: "_s}},
        {"today: leaves after the stay", TaskFilter::today(), false, true,
            {u"today: open"_s, u"tomorrow: "_s, u"week: "_s, u"overdue !: "_s}},
        {"all: stays", TaskFilter::all(), true, true, {u"today: open,just done"_s}},
        {"all: leaves", TaskFilter::all(), false, true, {u"today: open"_s}},
        {"dueSoon: leaves at once", TaskFilter::dueSoon(), true, true, {u"today: open"_s}},
        {"project: stays", TaskFilter::project(p->uid()), true, true,
            {u"today: open,just done"_s, u"done [DONE]: done long ago"_s}},
        {"project: moves to DONE", TaskFilter::project(p->uid()), false, true,
            {u"today: open"_s, u"done [DONE]: done long ago,just done"_s}},
        {"project without done tasks", TaskFilter::project(p->uid()), false, false, {u"today: open"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskGrouping::Options o = options(c.filter);
        o.showCompleted = c.showCompleted;
        // The uid set is the only thing that tells "just done" from "done long ago"; both were
        // completed at the same time.
        if (c.recent)
            o.recentlyCompleted.insert(done->uid());
        const QList<TaskGroup> groups = TaskGrouping::makeGroups(all(), o);
        EXPECT_EQ(dump(groups), c.groups);
        // Each row of the source on its own gives the section it is listed in, or none.
        const auto source = TaskGrouping::sourceQuery(o.filter, o.sort, o.now);
        for (const auto &t : m_tasks) {
            // sectionOf() is compared only for rows the source lets through. An admitted row may
            // still be in no section, and then both sides are empty strings.
            if (!source.admits(*t))
                continue;
            QString listed;
            for (const TaskGroup &g : groups) {
                if (g.tasks.contains(t.get()))
                    listed = g.id;
            }
            EXPECT_EQ(TaskGrouping::sectionOf(*t, o), listed) << t->title().toStdString();
        }
    }
}

// The source's order is the sort choice, its ties broken by sortOrder in the today list and by the
// default order elsewhere; checked on every pair of tasks that tie in some of the keys.
TEST_F(TaskGroupingTest, TheSourceOrdersBySortChoiceThenItsTieBreak)
{
    const struct
    {
        TaskPriority priority;
        QDateTime due;
        int created;
        double sortOrder;
        TaskStatus status;
    } rows[] = {
        {TaskPriority::high, day(6), 1, 1, TaskStatus::open},
        {TaskPriority::high, day(6), 1, 2, TaskStatus::open},
        {TaskPriority::high, day(6), 2, 1, TaskStatus::open},
        {TaskPriority::low, day(6), 1, 1, TaskStatus::open},
        {TaskPriority::low, day(7), 2, 2, TaskStatus::open},
        {TaskPriority::none, day(7), 1, 0, TaskStatus::done},
        {TaskPriority::high, day(3), 3, 0, TaskStatus::open},
        {TaskPriority::high, {}, 1, 1, TaskStatus::open},
        {TaskPriority::none, {}, 3, 1, TaskStatus::open},
    };
    for (const auto &r : rows) {
        TaskItem *t = make(u"t"_s, r.due, r.status);
        t->setPriority(r.priority);
        t->setCreatedAt(day(r.created));
        // Replaces the order make() gave, so that rows can tie in it as well.
        t->setSortOrder(r.sortOrder);
    }
    for (const TaskFilter &filter : {TaskFilter::today(), TaskFilter::all()}) {
        for (const TaskSort sort : {TaskSort::priority, TaskSort::due, TaskSort::created}) {
            // Packs both loop values into one number, the filter kind in the tens and the sort in
            // the units.
            SCOPED_TRACE(int(filter.kind) * 10 + int(sort));
            const auto less = TaskGrouping::sourceQuery(filter, sort, now).less;
            for (const auto &a : m_tasks) {
                // The loops visit both orders of a pair and each task against itself, so a
                // comparison that holds in both directions would show up.
                for (const auto &b : m_tasks) {
                    const TaskItem *x = a.get();
                    const TaskItem *y = b.get();
                    const bool tieBreak = filter.kind == TaskFilter::Kind::today
                        ? x->sortOrder() < y->sortOrder()
                        : TaskQueries::ordered(x, y);
                    // The tie-break counts only if neither task precedes the other by the sort
                    // choice. The first two rows tie in priority, due date and creation day, so in
                    // the today list their sort orders 1 and 2 decide.
                    const bool expected = TaskQueries::sortsBefore(sort, x, y)
                        || (!TaskQueries::sortsBefore(sort, y, x) && tieBreak);
                    EXPECT_EQ(less(*x, *y), expected);
                }
            }
        }
    }
}

// All four tasks fall in the week, so only their order differs. With equal due dates b has the
// lower sort order, 1 against 2, yet c is expected first in the today list too: the week section
// does not fall back on sort order.
TEST_F(TaskGroupingTest, SectionsFollowTheSortChoice)
{
    TaskItem *a = make(u"a"_s, day(9, 10, 0));
    TaskItem *b = make(u"b"_s, day(8));
    TaskItem *c = make(u"c"_s, day(8));
    TaskItem *d = make(u"d"_s, day(10));
    a->setPriority(TaskPriority::high);
    c->setPriority(TaskPriority::low);
    a->setCreatedAt(day(1));
    b->setCreatedAt(day(3));
    c->setCreatedAt(day(2));
    d->setCreatedAt(day(3));
    const struct
    {
        TaskSort sort;
        QString week;
    } cases[] = {
        {TaskSort::priority, u"a,c,b,d"_s},
        // Equal due dates in the default order: c has a priority, b has none.
        {TaskSort::due, u"c,b,a,d"_s},
        // Equal creation times in the default order.
        {TaskSort::created, u"b,d,c,a"_s},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(int(cs.sort));
        EXPECT_EQ(dump(TaskGrouping::makeGroups(all(), options(TaskFilter::all(), cs.sort))),
            (QStringList{u"week: "_s + cs.week}));
        // Index 2 is the week, after today and tomorrow; it holds because the today list keeps
        // empty sections.
        EXPECT_EQ(dump(TaskGrouping::makeGroups(all(), options(TaskFilter::today(), cs.sort)))[2],
            u"week [THIS WEEK]: "_s + cs.week);
    }
}

TEST_F(TaskGroupingTest, CompletedListKeepsTheNewest300)
{
    for (int n = 0; n < 350; ++n) {
        TaskItem *t = make(QString::number(n), {}, TaskStatus::done);
        // Task n was completed n minutes before now, so a smaller title is newer and the 300
        // newest are "0" to "299".
        t->setCompletedAt(now.addSecs(-60 * n));
    }
    TaskItem *noTime = make(u"no time"_s, {}, TaskStatus::done);
    noTime->setCompletedAt({});
    make(u"open"_s);
    // Moves "no time" and "open" to the front, so a limit applied in store order, before sorting,
    // would let "no time" in and push a newer task out.
    std::rotate(m_tasks.begin(), m_tasks.end() - 2, m_tasks.end()); // the odd ones first in store order
    const QList<TaskGroup> groups = TaskGrouping::makeGroups(all(), options(TaskFilter::completed()));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].id, TaskGrouping::doneID);
    EXPECT_TRUE(groups[0].label.isEmpty());
    ASSERT_EQ(groups[0].tasks.size(), TaskGrouping::completedLimit);
    EXPECT_EQ(groups[0].tasks.first()->title(), u"0"_s);
    EXPECT_EQ(groups[0].tasks.last()->title(), u"299"_s);

    // Leaves the two tasks at the front and "345" to "349". Without "open" that makes six, and the
    // one with no completion time sorts after the timed ones.
    m_tasks.erase(m_tasks.begin() + 2, m_tasks.end() - 5); // 5 timed tasks are left
    const QList<TaskGroup> few = TaskGrouping::makeGroups(all(), options(TaskFilter::completed()));
    ASSERT_EQ(few[0].tasks.size(), 6);
    EXPECT_EQ(few[0].tasks.last()->title(), u"no time"_s);
}

TEST_F(TaskGroupingTest, CountsOpenTasksOfTheShownSectionsAndTodaysCompletions)
{
    make(u"today"_s, day(5, 9, 0));
    make(u"tomorrow"_s, day(6));
    make(u"overdue"_s, day(2));
    TaskItem *doneNow = make(u"done now"_s, day(5), TaskStatus::done);
    TaskItem *doneBefore = make(u"done before"_s, {}, TaskStatus::done);
    doneBefore->setCompletedAt(day(4, 23, 0));
    TaskItem *p = project(u"project"_s);
    p->setStatus(TaskStatus::done, now);

    TaskGrouping::Options today = options(TaskFilter::today());
    today.recentlyCompleted.insert(doneNow->uid());
    // Three open tasks are in the today list's sections, but only the one in the today section
    // counts; tomorrow, overdue and the recently done task do not. The all list counts all three.
    EXPECT_EQ(TaskGrouping::openCount(TaskGrouping::makeGroups(all(), today), TaskFilter::today()), 1);
    EXPECT_EQ(TaskGrouping::openCount(
                  TaskGrouping::makeGroups(all(), options(TaskFilter::all())), TaskFilter::all()),
        3);
    const auto doneOn = [this](const QDateTime &when) {
        // Kept in a variable because cbegin() and cend() have to come from the same list.
        const QList<TaskItem *> tasks = all();
        return std::count_if(tasks.cbegin(), tasks.cend(),
            [&when](const TaskItem *t) { return TaskGrouping::isDoneToday(*t, when); });
    };
    EXPECT_EQ(doneOn(now), 1);
    // "done before" was completed at 23:00, after the 12:00 asked about, and still counts: the
    // calendar day matters, not the hour. The project completed at now is left out of the count
    // above.
    EXPECT_EQ(doneOn(day(4, 12, 0)), 1);
}

} // namespace
