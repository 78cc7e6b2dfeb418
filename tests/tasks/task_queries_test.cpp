/*
 * Pins down which tasks TaskQueries picks and in what order, with the current time passed in
 * rather than read from the clock. The first fixture builds bare tasks in memory and compares the
 * titles of the results with written-out lists. The second opens a store in a temporary folder,
 * attaches live RecordList models to the queries from filterQuery and dayQuery, and edits the
 * records. After each edit the models must show what the plain filter and tasks functions return
 * for the freshly fetched records, so the functions checked first serve as the reference for the
 * lists. Raw status 2 means done throughout.
 */
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/tasks/task_queries.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// "Now" is Wednesday 5 March 2025, 14:00 in Seoul.
QDateTime day(int d, int hour = 0, int minute = 0, int second = 0)
{
    return Dates::make(2025, 3, d, hour, minute, second);
}

// Works without a store: the fixture owns the tasks it hands out until the test ends, so the lists
// under test can hold plain pointers.
class TaskQueriesTest : public ::testing::Test
{
protected:
    // In the middle of the day on purpose. A task due today at 09:00 is already past its time, yet
    // it must still count as today's and not as overdue.
    const QDateTime now = day(5, 14, 0);

    // Status and priority go in as raw numbers after construction, so a case can store a value
    // outside the enum, such as status 7. The returned pointer stays valid while later calls grow
    // m_tasks, because the vector moves its unique_ptrs and not the tasks they point to.
    TaskItem *make(const QString &title, const QDateTime &due = {}, int statusRaw = 0, int priorityRaw = 0,
        double sortOrder = 0)
    {
        auto task = std::make_unique<TaskItem>(title, due, TaskPriority::none, false, now);
        task->setStatusRaw(statusRaw);
        task->setPriorityRaw(priorityRaw);
        task->setSortOrder(sortOrder);
        m_tasks.push_back(std::move(task));
        return m_tasks.back().get();
    }
    TaskItem *project(const QString &title)
    {
        TaskItem *p = make(title);
        p->setIsProject(true);
        return p;
    }
    // Order is checked through titles, so tasks whose order matters need distinct ones.
    QStringList titles(const QList<TaskItem *> &tasks) const
    {
        QStringList list;
        for (const TaskItem *t : tasks)
            list.append(t->title());
        return list;
    }

    std::vector<std::unique_ptr<TaskItem>> m_tasks;
};

TEST_F(TaskQueriesTest, FiltersAdmitTasksAtTheirExactBoundaries)
{
    const TaskFilter all = TaskFilter::all();
    // With now on the 5th, dueSoon covers seven calendar days, from the 5th at 00:00 up to but
    // excluding the 12th at 00:00. Today has no lower limit, so a task due on the 2nd still shows,
    // and it stops before the 6th at 00:00. Overdue ends where the 5th begins: 23:59:59 on the 4th
    // is in, 00:00 on the 5th is out.
    const struct
    {
        const char *name;
        TaskFilter filter;
        // Among these cases the flag decides the outcome for the all filter alone. Today and inbox
        // refuse a done task even with it set, and completed lists one even without it.
        bool showCompleted;
        QDateTime due;
        int statusRaw;
        bool shown;
    } cases[] = {
        {"today: due three days ago", TaskFilter::today(), false, day(2, 9, 0), 0, true},
        {"today: today 23:59", TaskFilter::today(), false, day(5, 23, 59), 0, true},
        {"today: tomorrow 00:00", TaskFilter::today(), false, day(6), 0, false},
        {"today: done today", TaskFilter::today(), true, day(5, 9, 0), 2, false},
        {"today: no due date", TaskFilter::today(), false, {}, 0, false},
        {"today: in progress", TaskFilter::today(), false, day(5, 9, 0), 1, true},
        {"dueSoon: start of today", TaskFilter::dueSoon(), false, day(5), 0, true},
        {"dueSoon: sixth day 23:59", TaskFilter::dueSoon(), false, day(11, 23, 59), 0, true},
        {"dueSoon: seventh day 00:00", TaskFilter::dueSoon(), false, day(12), 0, false},
        {"dueSoon: yesterday", TaskFilter::dueSoon(), false, day(4, 23, 59), 0, false},
        {"overdue: start of today", TaskFilter::overdue(), false, day(5), 0, false},
        {"overdue: one second earlier", TaskFilter::overdue(), false, day(4, 23, 59, 59), 0, true},
        {"overdue: done", TaskFilter::overdue(), false, day(1), 2, false},
        {"inbox: open without project", TaskFilter::inbox(), false, {}, 0, true},
        {"inbox: in progress", TaskFilter::inbox(), false, {}, 1, true},
        {"inbox: done, even with showCompleted", TaskFilter::inbox(), true, {}, 2, false},
        {"all: done hidden", all, false, {}, 2, false},
        {"all: done shown", all, true, {}, 2, true},
        {"all: out-of-range status is not done", all, false, {}, 7, true},
        {"all: in progress", all, false, {}, 1, true},
        {"completed: done without showCompleted", TaskFilter::completed(), false, {}, 2, true},
        {"completed: in progress", TaskFilter::completed(), true, {}, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem *t = make(u"t"_s, c.due, c.statusRaw);
        // The list holds just this case's task, so the size can be only 1 or 0, and tasks left in
        // m_tasks by earlier cases play no part.
        EXPECT_EQ(TaskQueries::filter({t}, c.filter, c.showCompleted, {}, now).size(), c.shown ? 1 : 0);
    }
}

// Home holds one open and one done task, work holds one open task, and one task has no project.
// The project filter has to tell home from work by uid, and inbox has to leave only the loose
// task.
TEST_F(TaskQueriesTest, ProjectsAreNeverListedAndProjectFilterMatchesItsUid)
{
    TaskItem *home = project(u"집"_s);
    TaskItem *work = project(u"회사"_s);
    TaskItem *sweep = make(u"청소"_s, day(5, 9, 0));
    sweep->setProject(home);
    TaskItem *filed = make(u"보고"_s, day(5, 9, 0), 2);
    filed->setProject(home);
    TaskItem *call = make(u"전화"_s, day(5, 10, 0));
    call->setProject(work);
    TaskItem *loose = make(u"우편"_s, day(5, 11, 0));
    const QList<TaskItem *> list{home, work, sweep, filed, call, loose};

    EXPECT_EQ(titles(TaskQueries::filter(list, TaskFilter::project(home->uid()), false, {}, now)),
        QStringList{u"청소"_s});
    EXPECT_EQ(titles(TaskQueries::filter(list, TaskFilter::project(home->uid()), true, {}, now)),
        (QStringList{u"청소"_s, u"보고"_s}));
    EXPECT_EQ(titles(TaskQueries::filter(list, TaskFilter::inbox(), false, {}, now)), QStringList{u"우편"_s});
    // The open tasks follow their due times of 09:00, 10:00 and 11:00. The done one comes last
    // although it is also due at 09:00, because status is compared before the due date.
    EXPECT_EQ(titles(TaskQueries::filter(list, TaskFilter::all(), true, {}, now)),
        (QStringList{u"청소"_s, u"전화"_s, u"우편"_s, u"보고"_s}));
    // A done project has the status the completed filter asks for, so its absence below shows that
    // being a project is enough to keep a record out.
    home->setStatusRaw(2);
    EXPECT_EQ(
        titles(TaskQueries::filter(list, TaskFilter::completed(), false, {}, now)), QStringList{u"보고"_s});
    EXPECT_TRUE(TaskQueries::tasks(day(5), {home, work}, true, true, now).isEmpty());
    for (TaskFilter f : {TaskFilter::inbox(), TaskFilter::today(), TaskFilter::completed()})
        EXPECT_TRUE(TaskQueries::filter({}, f, true, u"x"_s, now).isEmpty());
}

// Dated and undated completions alternate in the input. The result must therefore move the 4th
// ahead of the 1st and gather the two undated ones at the end, still in the order they were given.
TEST_F(TaskQueriesTest, CompletedListsTheLatestFirstAndUndatedCompletionsLast)
{
    TaskItem *none1 = make(u"none1"_s, {}, 2);
    // Cleared explicitly, so the case does not depend on what setting the raw status leaves in
    // this field.
    none1->setCompletedAt({});
    TaskItem *early = make(u"early"_s, {}, 2);
    early->setCompletedAt(day(1, 9, 0));
    TaskItem *none2 = make(u"none2"_s, {}, 2);
    none2->setCompletedAt({});
    TaskItem *late = make(u"late"_s, {}, 2);
    late->setCompletedAt(day(4, 9, 0));
    EXPECT_EQ(
        titles(TaskQueries::filter({none1, early, none2, late}, TaskFilter::completed(), false, {}, now)),
        (QStringList{u"late"_s, u"early"_s, u"none1"_s, u"none2"_s}));
}

TEST_F(TaskQueriesTest, SearchLooksAtTitleThenNoteAfterTheFilter)
{
    TaskItem *title = make(u"buy milk"_s);
    TaskItem *note = make(u"shop"_s);
    note->setNote(u"Get Milk and eggs"_s);
    TaskItem *other = make(u"call mom"_s);
    TaskItem *doneMilk = make(u"milk done"_s, {}, 2);
    const QList<TaskItem *> list{title, note, other, doneMilk};
    // One task matches by title and one only by its note, both regardless of case. The done task
    // also contains the word, but the filter has already removed it because completed tasks are
    // not asked for.
    EXPECT_EQ(titles(TaskQueries::filter(list, TaskFilter::all(), false, u"MILK"_s, now)),
        (QStringList{u"buy milk"_s, u"shop"_s}));
    EXPECT_EQ(TaskQueries::filter(list, TaskFilter::all(), false, {}, now).size(), 3);
    // A blank search is a search, not "no search".
    EXPECT_EQ(titles(TaskQueries::filter({other, make(u"word"_s)}, TaskFilter::all(), false, u" "_s, now)),
        QStringList{u"call mom"_s});
    // Composed and decomposed Hangul are the same text.
    TaskItem *decomposed = make(u"치과 예약"_s.normalized(QString::NormalizationForm_D));
    // Here the stored title is decomposed and the search composed. The next check swaps the roles,
    // so normalizing only one of the two sides would fail one of them.
    EXPECT_EQ(TaskQueries::filter({decomposed}, TaskFilter::all(), false, u"예약"_s, now).size(), 1);
    const QString typed = u"치과"_s.normalized(QString::NormalizationForm_D);
    EXPECT_EQ(TaskQueries::filter({make(u"치과"_s)}, TaskFilter::all(), false, typed, now).size(), 1);
}

// The chosen day and the real today are separate inputs. Overdue means due before the 5th, the day
// of now, even when the list is drawn for the 6th.
TEST_F(TaskQueriesTest, TasksOnADayAddOverdueFromTheRealToday)
{
    TaskItem *earlier = make(u"earlier"_s, day(2, 9, 0));
    TaskItem *todayOpen = make(u"todayOpen"_s, day(5, 18, 0));
    TaskItem *todayDone = make(u"todayDone"_s, day(5, 8, 0), 2);
    TaskItem *tomorrow = make(u"tomorrow"_s, day(6, 9, 0));
    TaskItem *undated = make(u"undated"_s);
    const QList<TaskItem *> list{earlier, todayOpen, todayDone, tomorrow, undated};

    // Measured from the 6th, the open task due on the 5th at 18:00 would look overdue. It is left
    // out because the 5th is still running, so only the task of the 2nd joins the one due on the
    // 6th.
    EXPECT_EQ(titles(TaskQueries::tasks(day(6, 12, 0), list, true, false, now)),
        (QStringList{u"earlier"_s, u"tomorrow"_s}));
    EXPECT_EQ(titles(TaskQueries::tasks(day(5), list, true, false, now)),
        (QStringList{u"earlier"_s, u"todayOpen"_s}));
    EXPECT_EQ(titles(TaskQueries::tasks(day(5), list, false, true, now)),
        (QStringList{u"todayOpen"_s, u"todayDone"_s}));
}

// Uses filter as the reference for which tasks belong and the input list for their order, so the
// two functions cannot drift apart in what they admit.
TEST_F(TaskQueriesTest, UnorderedGivesTheFilteredTasksInTheirOwnOrder)
{
    // Arranged so that sorting visibly changes the order. Under the all filter without completed
    // tasks, filter gives today high, undated high, late low, overdue, while unordered must give
    // late low, undated high, overdue, today high.
    const QList<TaskItem *> list = {make(u"late low"_s, day(9), 0, 1), make(u"undated high"_s, {}, 0, 3),
        make(u"done"_s, day(4), 2, 2), make(u"overdue"_s, day(1), 0, 0), project(u"project"_s),
        make(u"today high"_s, day(5, 18), 0, 3)};
    for (const TaskFilter &f : {TaskFilter::today(), TaskFilter::dueSoon(), TaskFilter::inbox(),
             TaskFilter::overdue(), TaskFilter::all(), TaskFilter::completed()}) {
        SCOPED_TRACE(int(f.kind));
        for (const bool showCompleted : {false, true}) {
            const QList<TaskItem *> sorted = TaskQueries::filter(list, f, showCompleted, {}, now);
            QList<TaskItem *> inListOrder;
            for (TaskItem *t : list) {
                if (sorted.contains(t))
                    inListOrder.append(t);
            }
            EXPECT_EQ(titles(TaskQueries::unordered(list, f, showCompleted, {}, now)), titles(inListOrder));
        }
    }
}

// Each pair is compared in both directions, since a comparison used for sorting must be strict:
// two tasks equal in all fields have to give false both ways. In the sortOrder case the values are
// 5 and 2, and the smaller one goes first.
TEST_F(TaskQueriesTest, DefaultOrderDecidesByStatusPriorityDueThenManualOrder)
{
    const struct
    {
        const char *name;
        TaskItem *a;
        TaskItem *b;
        bool aFirst;
        bool bFirst;
    } cases[] = {
        {"open low before done high", make(u"a"_s, {}, 0, 1), make(u"b"_s, {}, 2, 3), true, false},
        {"higher priority first", make(u"a"_s, day(9), 0, 2), make(u"b"_s, day(1), 0, 3), false, true},
        {"dated before undated", make(u"a"_s, {}, 0, 1), make(u"b"_s, day(9), 0, 1), false, true},
        {"earlier due first", make(u"a"_s, day(3)), make(u"b"_s, day(4)), true, false},
        {"then sortOrder", make(u"a"_s, day(3), 0, 0, 5), make(u"b"_s, day(3), 0, 0, 2), false, true},
        {"in progress is not done", make(u"a"_s, {}, 1), make(u"b"_s, {}, 2), true, false},
        {"all equal", make(u"a"_s, day(3), 0, 0, 1), make(u"b"_s, day(3), 0, 0, 1), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskQueries::ordered(c.a, c.b), c.aFirst);
        EXPECT_EQ(TaskQueries::ordered(c.b, c.a), c.bFirst);
    }
}

// The two tasks due on the 6th, one done and one open, share due and creation times, which shows
// how each order breaks a tie.
TEST_F(TaskQueriesTest, SortOrders)
{
    TaskItem *undatedHigh = make(u"undatedHigh"_s, {}, 0, 3);
    TaskItem *laterOpen = make(u"laterOpen"_s, day(8, 9, 0));
    TaskItem *sameDone = make(u"sameDone"_s, day(6, 9, 0), 2);
    TaskItem *sameOpen = make(u"sameOpen"_s, day(6, 9, 0));
    TaskItem *earlyDone = make(u"earlyDone"_s, day(3, 9, 0), 2, 0);
    undatedHigh->setCreatedAt(day(1));
    laterOpen->setCreatedAt(day(4));
    sameDone->setCreatedAt(day(2));
    sameOpen->setCreatedAt(day(2));
    earlyDone->setCreatedAt(day(3));
    const QList<TaskItem *> list{undatedHigh, laterOpen, sameDone, sameOpen, earlyDone};

    // Priority puts open tasks before done ones, so earlyDone falls behind laterOpen despite its
    // earlier date. Due ignores status until dates tie, then puts sameOpen before sameDone.
    // Created runs from newest to oldest and leaves that pair as listed, with sameDone first.
    const struct
    {
        TaskSort sort;
        QStringList order;
    } cases[] = {
        {TaskSort::priority,
            {u"undatedHigh"_s, u"sameOpen"_s, u"laterOpen"_s, u"earlyDone"_s, u"sameDone"_s}},
        {TaskSort::due, {u"earlyDone"_s, u"sameOpen"_s, u"sameDone"_s, u"laterOpen"_s, u"undatedHigh"_s}},
        {TaskSort::created, {u"laterOpen"_s, u"earlyDone"_s, u"sameDone"_s, u"sameOpen"_s, u"undatedHigh"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sort));
        EXPECT_EQ(titles(TaskQueries::sort(list, c.sort)), c.order);
    }
    // Sorting returns a new list; the one passed in keeps its order.
    EXPECT_EQ(titles(list).first(), u"undatedHigh"_s);
}

// The sorts read each task's key once; they must give exactly the order of a stable sort by the
// comparison of two tasks, ties in the order given.
TEST_F(TaskQueriesTest, SortsGiveTheOrderOfAStableSortByTheComparison)
{
    // Few values per field, so that many tasks tie in some and all of them: equal due dates, the
    // same instant in local time and in UTC, no due date, done and in-progress tasks, equal sortOrders.
    const QDateTime dues[] = {QDateTime(), day(3, 9), day(3, 9).toUTC(), day(3, 9, 0, 1), day(1), day(9, 23),
        QDateTime(QDate(2025, 3, 40), QTime(9, 0))};
    // The 40th of March makes a QDateTime that is invalid but not the same as a default one, since
    // its time part is set. The assertion makes sure this entry really tests an invalid date.
    ASSERT_FALSE(dues[6].isValid());
    QList<TaskItem *> list;
    // A fixed seed repeats the same sequence in each run. The unsigned arithmetic wraps at 32 bits
    // by definition, and the upper half is used because the low bits of such a generator repeat
    // after short periods. The first step from 7 gives 3429651764, whose upper half is 52332.
    quint32 seed = 7;
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    // Seven due dates, three statuses, four priorities and four sortOrders make 336 combinations,
    // so among 400 tasks some must agree in all four. The running number as title keeps such ties
    // apart when the orders are compared.
    for (int i = 0; i < 400; ++i) {
        list.append(make(QString::number(i), dues[next(std::size(dues))], int(next(3)), int(next(4)),
            double(next(4)) / 2));
    }
    for (const TaskSort sort : {TaskSort::priority, TaskSort::due, TaskSort::created}) {
        SCOPED_TRACE(static_cast<int>(sort));
        QList<TaskItem *> expected = list;
        std::stable_sort(expected.begin(), expected.end(),
            [sort](const TaskItem *a, const TaskItem *b) { return TaskQueries::sortsBefore(sort, a, b); });
        EXPECT_EQ(titles(TaskQueries::sort(list, sort)), titles(expected));
    }
    // filter has its own path to the default order, so it is compared with a stable sort of the
    // unordered result. Completed tasks are included to bring the status comparison into play.
    QList<TaskItem *> expected = TaskQueries::unordered(list, TaskFilter::all(), true, {}, now);
    std::stable_sort(expected.begin(), expected.end(), TaskQueries::ordered);
    EXPECT_EQ(titles(TaskQueries::filter(list, TaskFilter::all(), true, {}, now)), titles(expected));
}

} // namespace

namespace {

// A store of tasks in every state the lists tell apart, edited step by step.
class TaskListQueriesTest : public ::testing::Test
{
protected:
    // The constants of the loop interlock. Seven due dates over 14 tasks give each date twice,
    // tasks 0, 5 and 10 are done, tasks 1, 5, 9 and 13 belong to the project, and tasks 2 and 8
    // carry the searched note.
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Test.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        m_project = add(u"프로젝트"_s, {}, 0, 0, 0);
        m_project->setIsProject(true);
        const QDateTime dues[] = {day(3, 9), day(5), day(5, 18), day(6, 8), day(11), day(12), QDateTime()};
        for (int i = 0; i < 14; ++i) {
            TaskItem *task = add(u"할 일 %1"_s.arg(i), dues[i % 7], i % 5 == 0 ? 2 : 0, i % 4, i % 3);
            if (i % 4 == 1)
                task->setProject(m_project);
            if (i % 6 == 2)
                task->setNote(u"장보기 메모"_s);
            // Task 5 is completed on the 2nd, task 0 on the 1st, and task 10 has no completion
            // time, so the completed list has both dated and undated entries to order.
            if (task->statusRaw() == 2)
                task->setCompletedAt(i == 10 ? QDateTime() : day(1 + i % 4, 9));
        }
    }

    // The context takes ownership of the task; the pointer returned is only borrowed from it.
    TaskItem *add(
        const QString &title, const QDateTime &due, int statusRaw, int priorityRaw, double sortOrder)
    {
        auto task = std::make_unique<TaskItem>(title, due, TaskPriority::none, false, now);
        task->setStatusRaw(statusRaw);
        task->setPriorityRaw(priorityRaw);
        task->setSortOrder(sortOrder);
        return m_context->insert(std::move(task));
    }
    // Counts positions in the current fetch, which includes projects, so the index need not match
    // the number in a title and can shift once records are added or removed.
    TaskItem *task(int i) const { return m_context->fetch<TaskItem>().at(i); }

    static QStringList titles(const RecordList<TaskItem> &list)
    {
        QStringList out;
        for (int row = 0; row < list.size(); ++row)
            out << list.at(row)->title();
        return out;
    }
    static QStringList titles(const QList<TaskItem *> &tasks)
    {
        QStringList out;
        for (const TaskItem *t : tasks)
            out << t->title();
        return out;
    }

    const QDateTime now = day(5, 14, 0);
    // Declared before the context so that it is destroyed after it: the store is closed before its
    // folder is deleted.
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    // Owned by m_context and not to be used once the record has been removed.
    TaskItem *m_project = nullptr;
};

} // namespace

// The queries are set once, before the first edit. From then on each model has to follow the
// records by itself.
TEST_F(TaskListQueriesTest, ListModelsStayEqualToTheQueriesThroughEdits)
{
    // Pairs a live query with the plain function that computes the same list from scratch.
    struct List
    {
        std::string name;
        RecordList<TaskItem>::Query query;
        std::function<QList<TaskItem *>(const QList<TaskItem *> &)> expected;
    };
    std::vector<List> lists;
    // The project's uid is read here and copied into the filter, so the lists for that project can
    // still be evaluated after the project itself has been deleted.
    const TaskFilter filters[]
        = {TaskFilter::inbox(), TaskFilter::today(), TaskFilter::dueSoon(), TaskFilter::overdue(),
            TaskFilter::all(), TaskFilter::completed(), TaskFilter::project(m_project->uid())};
    // Seven filters, with and without completed tasks, with and without a search, give 28 lists;
    // the day queries below add four. The lambdas capture by value because they run long after
    // these loop variables are gone.
    for (const TaskFilter &filter : filters) {
        for (const bool showCompleted : {false, true}) {
            for (const QString &search : {QString(), u"장보기"_s}) {
                lists.push_back({"filter " + std::to_string(int(filter.kind))
                        + (showCompleted ? " +done" : "") + (search.isEmpty() ? "" : " search"),
                    TaskQueries::filterQuery(filter, showCompleted, search, now),
                    [=, this](const QList<TaskItem *> &all) {
                        return TaskQueries::filter(all, filter, showCompleted, search, now);
                    }});
            }
        }
    }
    for (const bool overdue : {false, true}) {
        for (const bool completed : {false, true}) {
            lists.push_back({std::string("day") + (overdue ? " +overdue" : "") + (completed ? " +done" : ""),
                TaskQueries::dayQuery(day(5), overdue, completed, now),
                [=, this](const QList<TaskItem *> &all) {
                    return TaskQueries::tasks(day(5), all, overdue, completed, now);
                }});
        }
    }
    // The testers watch the models' change signals and end the run at the first inconsistent one,
    // which comparing titles alone would miss. They are declared after the models, so they are
    // destroyed first.
    std::vector<std::unique_ptr<RecordList<TaskItem>>> models;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (List &list : lists) {
        models.push_back(std::make_unique<RecordList<TaskItem>>(m_context.get()));
        models.back()->setQuery(list.query);
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            models.back().get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }

    // The steps build on one another, and the first changes nothing in order to check the initial
    // state. Removing the project has to come after the steps that assign it, because m_project is
    // dangling from then on.
    const struct
    {
        const char *name;
        std::function<void()> edit;
    } edits[] = {
        {"nothing", [] {}},
        {"ticked", [&] { task(3)->setStatus(TaskStatus::done, now); }},
        {"reopened", [&] { task(1)->setStatus(TaskStatus::open, now); }},
        {"due moved to tomorrow", [&] { task(2)->setDueDate(day(6, 10)); }},
        {"due removed", [&] { task(4)->setDueDate(QDateTime()); }},
        {"priority raised", [&] { task(7)->setPriorityRaw(3); }},
        {"into the project", [&] { task(8)->setProject(m_project); }},
        {"out of the project", [&] { task(2)->setProject(nullptr); }},
        {"found by its note", [&] { task(9)->setNote(u"장보기"_s); }},
        {"title no longer found", [&] { task(3)->setNote(QString()); }},
        {"became a project", [&] { task(12)->setIsProject(true); }},
        {"new task due today", [&] { add(u"새 할 일"_s, day(5, 9), 0, 1, 5); }},
        {"project deleted with its tasks", [&] { m_context->remove(m_project); }},
        {"task deleted", [&] { m_context->remove(task(0)); }},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.edit();
        // Fetched anew after each edit, since pointers from an earlier fetch may belong to records
        // that are now deleted.
        const QList<TaskItem *> all = m_context->fetch<TaskItem>();
        for (std::size_t i = 0; i < lists.size(); ++i) {
            SCOPED_TRACE(lists[i].name);
            EXPECT_EQ(titles(*models[i]), titles(lists[i].expected(all)));
        }
    }
}

// A key must stay the same while the list means the same and change when it does not. 14:00 and
// 23:00 on the 5th share one key, whereas the 6th needs another because today has moved.
TEST_F(TaskListQueriesTest, KeysTellListsAndDaysApart)
{
    const QString today = TaskQueries::filterQuery(TaskFilter::today(), false, QString(), now).key;
    EXPECT_EQ(TaskQueries::filterQuery(TaskFilter::today(), false, QString(), day(5, 23)).key, today);
    const QStringList others{
        TaskQueries::filterQuery(TaskFilter::today(), false, QString(), day(6)).key,
        TaskQueries::filterQuery(TaskFilter::today(), true, QString(), now).key,
        TaskQueries::filterQuery(TaskFilter::today(), false, u"a"_s, now).key,
        TaskQueries::filterQuery(TaskFilter::project(m_project->uid()), false, QString(), now).key,
        TaskQueries::filterQuery(TaskFilter::project(QUuid::createUuid()), false, QString(), now).key,
        TaskQueries::dayQuery(day(5), true, false, now).key,
        TaskQueries::dayQuery(day(5), false, false, now).key,
    };
    EXPECT_FALSE(others.contains(today));
    // A set drops duplicates, so equal sizes prove that the other keys also differ from each
    // other, not just from today's.
    EXPECT_EQ(QSet<QString>(others.begin(), others.end()).size(), others.size());
}
