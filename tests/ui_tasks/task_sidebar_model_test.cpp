/*
 * Checks the texts and counts of the task sidebar's rows against a real store in a temporary
 * directory and a clock set by hand. The tests change tasks or the clock, let the model catch up
 * through refresh() or a run of the event loop, and compare its rows as short strings. The first
 * six rows are the smart lists and the projects follow from index 6, which is why the tests split
 * the list with mid(). Changes to the store are gathered until the turn of the event loop ends,
 * while a new day needs a refresh().
 */
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/store_lists.h"
#include "core/tasks/store_task_counts.h"
#include "platform/api/manual_clock.h"
#include "transfer/qstring_printing.h"
#include "ui/tasks/task_sidebar_model.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// March 2025 throughout, with midnight as the default time. The fixture's clock starts at day(5,
// 14, 0), so day(6) is ten hours ahead and yet one calendar day.
QDateTime day(int d, int hour = 0, int minute = 0)
{
    return Dates::make(2025, 3, d, hour, minute);
}

class TaskSidebarModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // The assertion stops SetUp() when the store does not open, and GoogleTest then skips the
        // test's body, which would use the null context.
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        m_lists = std::make_unique<StoreLists>(m_context.get());
        m_counts = std::make_unique<StoreTaskCounts>(m_context.get());
        m_model = std::make_unique<TaskSidebarModel>(
            m_context.get(), &m_lists->projects, m_counts.get(), m_clock);
    }
    TaskItem *add(const QString &title, const QDateTime &due = {}, bool isProject = false)
    {
        auto task = std::make_unique<TaskItem>(title, due, TaskPriority::none, isProject, m_clock.now());
        // Rising sort orders put the rows in the order of the calls: the first record gets 1, the
        // next 2. The context takes ownership on insert, and the returned pointer is only
        // borrowed.
        task->setSortOrder(++m_order);
        return m_context->insert(std::move(task));
    }
    // "label count" per row, "!" after a count in danger, "~" before a dimmed label.
    QStringList lines() const
    {
        QStringList out;
        for (const TaskSidebarModel::Item &item : m_model->items()) {
            QString line = (item.dim ? u"~"_s : QString()) + item.label;
            // An empty count and a count of 0 are different things: the first adds nothing to the
            // line, the second adds " 0".
            if (item.count)
                line += u' ' + QString::number(*item.count) + (item.countDanger ? u"!"_s : QString());
            if (!item.trailing.isEmpty())
                line += u' ' + item.trailing;
            out.append(line);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the model goes before the counts, lists and
    // context it points to, and the context closes before its directory is removed.
    QTemporaryDir m_dir;
    ManualClock m_clock{day(5, 14, 0)};
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<StoreLists> m_lists;
    std::unique_ptr<StoreTaskCounts> m_counts;
    std::unique_ptr<TaskSidebarModel> m_model;
    double m_order = 0;
};

TEST_F(TaskSidebarModelTest, CountsTheSmartLists)
{
    EXPECT_EQ(lines(),
        (QStringList{
            u"오늘 0"_s, u"7일 이내 0"_s, u"수신함 0"_s, u"기한 지남 0"_s, u"전체 0"_s, u"~완료됨"_s}));
    // On the 5th the week runs to the 11th, so the task on the 12th is outside it. Today has
    // "today late" and "in project"; the week adds "in six days", making 3. The inbox holds the
    // five open tasks without a project, and the full list has those and "in project", 6. The done
    // task and the project itself are not counted.
    add(u"yesterday"_s, day(4, 18, 0));
    add(u"today late"_s, day(5, 23, 0));
    add(u"in six days"_s, day(11));
    add(u"in a week"_s, day(12));
    add(u"undated"_s);
    add(u"done"_s, day(5))->setStatus(TaskStatus::done, m_clock.now());
    add(u"in project"_s, day(5))->setProject(add(u"p"_s, {}, true));
    m_model->refresh();
    EXPECT_EQ(lines().mid(0, 6),
        (QStringList{
            u"오늘 2"_s, u"7일 이내 3"_s, u"수신함 5"_s, u"기한 지남 1!"_s, u"전체 6"_s, u"~완료됨"_s}));
}

TEST_F(TaskSidebarModelTest, BadgesWaitForCountsLeftForLater)
{
    add(u"today"_s, day(5, 9, 0));
    add(u"yesterday"_s, day(4, 9, 0));
    m_counts = std::make_unique<StoreTaskCounts>(m_context.get());
    // Puts the counting off, so the model made next has no figures to show and its rows carry
    // labels alone.
    m_counts->countLater(m_clock.now());
    m_model
        = std::make_unique<TaskSidebarModel>(m_context.get(), &m_lists->projects, m_counts.get(), m_clock);
    EXPECT_EQ(lines(),
        (QStringList{u"오늘"_s, u"7일 이내"_s, u"수신함"_s, u"기한 지남"_s, u"전체"_s, u"~완료됨"_s}))
        << "no figure before it is known";
    EXPECT_TRUE(m_counts->isCounting()) << "showing the sidebar counts nothing";

    QSignalSpy changed(m_model.get(), &TaskSidebarModel::itemsChanged);
    m_counts->countInBackground();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 1);
    // At 14:00 the task due at 09:00 today still counts under today and not as overdue; the one
    // overdue task is yesterday's.
    EXPECT_EQ(lines().mid(0, 6),
        (QStringList{
            u"오늘 1"_s, u"7일 이내 1"_s, u"수신함 2"_s, u"기한 지남 1!"_s, u"전체 2"_s, u"~완료됨"_s}));
}

TEST_F(TaskSidebarModelTest, ProjectTextsFollowTheirRules)
{
    // The exam date comes first while it is today or later, even when its hour has passed: 09:00
    // is still D-DAY at 14:00. Progress follows, rounded down, so 45 of 120 is 37.5 and shows 37%.
    // Without a progress total the tasks are counted: open ones alone while none is done, with one
    // in progress among them, otherwise done/total.
    const struct
    {
        const char *name;
        QDateTime exam;
        int progressDone;
        int progressTotal;
        QList<TaskStatus> children;
        QString trailing;
    } cases[] = {
        {"exam today", day(5, 9, 0), 0, 0, {}, u"D-DAY"_s},
        {"exam tomorrow", day(6), 0, 0, {}, u"D-1"_s},
        {"exam past: progress instead", day(4), 45, 120, {}, u"37%"_s},
        {"a total without progress", {}, 0, 120, {}, u"0%"_s},
        {"three open tasks", {}, 0, 0, {TaskStatus::open, TaskStatus::inProgress, TaskStatus::open}, u"3"_s},
        {"one of three done", {}, 0, 0, {TaskStatus::open, TaskStatus::done, TaskStatus::open}, u"1/3"_s},
        {"no tasks", {}, 0, 0, {}, u"0/0"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem *project = add(u"p"_s, c.exam, true);
        project->setProgressTotal(c.progressTotal);
        project->setProgressDone(c.progressDone);
        for (const TaskStatus status : c.children) {
            TaskItem *child = add(u"c"_s);
            child->setStatus(status, m_clock.now());
            child->setProject(project);
        }
        EXPECT_EQ(TaskSidebarModel::projectTrailing(*project, m_clock.now()), c.trailing);
    }
}

// Two projects share an exam date; the days left follow the day, a moved exam date and a project
// whose date is taken away.
TEST_F(TaskSidebarModelTest, ExamCountdownsFollowTheDayAndTheDate)
{
    TaskItem *a = add(u"A"_s, day(8, 10, 0), true);
    TaskItem *b = add(u"B"_s, day(8, 18, 0), true);
    struct Step
    {
        const char *what;
        std::function<void()> apply;
        QStringList lines;
    };
    // The steps build on each other and must keep their order. The days left are the difference of
    // the dates: A's exam on the 20th gives D-14 on the 6th and D-12 on the 8th. B still shows
    // D-DAY at 23:00, five hours after its exam, and falls back to its task count once the date is
    // gone.
    const std::vector<Step> steps{
        {"as made", [] {}, {u"A D-3"_s, u"B D-3"_s}},
        {"the next day", [&] { m_clock.setNow(day(6, 0, 5)); }, {u"A D-2"_s, u"B D-2"_s}},
        {"A's exam moves", [&] { a->setDueDate(day(20)); }, {u"A D-14"_s, u"B D-2"_s}},
        {"B's exam day", [&] { m_clock.setNow(day(8, 23, 0)); }, {u"A D-12"_s, u"B D-DAY"_s}},
        {"B without a date", [&] { b->setDueDate({}); }, {u"A D-12"_s, u"B 0/0"_s}},
        {"a day back", [&] { m_clock.setNow(day(7, 12, 0)); }, {u"A D-13"_s, u"B 0/0"_s}},
    };
    for (const Step &step : steps) {
        step.apply();
        m_model->refresh();
        EXPECT_EQ(lines().mid(6), step.lines) << step.what;
    }
}

TEST_F(TaskSidebarModelTest, ProjectsFollowInOrderOncePerTurn)
{
    TaskItem *b = add(u"B"_s, {}, true);
    TaskItem *a = add(u"A"_s, {}, true);
    // B was added first and has sort order 1, so 0 moves A ahead of it.
    a->setSortOrder(0);
    a->setColorHex(u"#C8403A"_s);
    TaskItem *task = add(u"task"_s, day(5));
    task->setProject(b);
    m_model->refresh();
    EXPECT_EQ(lines().mid(6), (QStringList{u"A 0/0"_s, u"B 1"_s}));
    EXPECT_EQ(m_model->items().at(6).colorHex, u"#C8403A"_s);
    EXPECT_EQ(m_model->items().at(6).filter, TaskFilter::project(a->uid()));

    QSignalSpy changed(m_model.get(), &TaskSidebarModel::itemsChanged);
    task->setTitle(u"renamed"_s);
    task->setNote(u"note"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 0) << "a task's title changes no count";
    // Three changes in one turn, to the task and to its project, must end in one signal. With its
    // single task done, B goes from "1" to "1/1".
    task->setStatus(TaskStatus::done, m_clock.now());
    task->setUpdatedAt(m_clock.now());
    b->setTitle(u"B2"_s);
    EXPECT_EQ(changed.size(), 0) << "not before the turn ends";
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(lines().mid(6), (QStringList{u"A 0/0"_s, u"B2 1/1"_s}));
}

// The projects' rows are made again only after a change that can touch one; each change below
// must reach them, at the turn's end or at a refresh of a new day.
TEST_F(TaskSidebarModelTest, ProjectRowsFollowEveryChangeThatTouchesThem)
{
    TaskItem *p = add(u"P"_s, {}, true);
    TaskItem *q = add(u"Q"_s, {}, true);
    // Set by the first step and used by the later ones through the reference capture, so that step
    // has to run first. After "deleted" no step touches it again.
    TaskItem *task = nullptr;
    struct Step
    {
        const char *what;
        std::function<void()> apply;
        QStringList lines;
    };
    const std::vector<Step> steps{
        {"a task outside the projects", [&] { task = add(u"t"_s, day(5)); }, {u"P 0/0"_s, u"Q 0/0"_s}},
        {"put in P", [&] { task->setProject(p); }, {u"P 1"_s, u"Q 0/0"_s}},
        {"ticked off", [&] { task->setStatus(TaskStatus::done, m_clock.now()); }, {u"P 1/1"_s, u"Q 0/0"_s}},
        {"moved to Q", [&] { task->setProject(q); }, {u"P 0/0"_s, u"Q 1/1"_s}},
        {"deleted", [&] { m_context->remove(task); }, {u"P 0/0"_s, u"Q 0/0"_s}},
        {"inserted into Q",
            [&] {
                auto made = std::make_unique<TaskItem>(
                    u"u"_s, QDateTime(), TaskPriority::none, false, m_clock.now());
                // The project is set before the insert, so the insert is the one change that can
                // tell the model that Q has a new task.
                made->setProject(q);
                m_context->insert(std::move(made));
            },
            {u"P 0/0"_s, u"Q 1"_s}},
        {"P renamed", [&] { p->setTitle(u"P2"_s); }, {u"P2 0/0"_s, u"Q 1"_s}},
        {"P's exam set", [&] { p->setDueDate(day(8)); }, {u"P2 D-3"_s, u"Q 1"_s}},
        {"the next day",
            [&] {
                m_clock.setNow(day(6, 0, 5));
                m_model->refresh();
            },
            {u"P2 D-2"_s, u"Q 1"_s}},
        {"a new project", [&] { add(u"R"_s, {}, true); }, {u"P2 D-2"_s, u"Q 1"_s, u"R 0/0"_s}},
    };
    for (const Step &step : steps) {
        step.apply();
        // No refresh() here: apart from the step that sets the clock, the rows have to follow from
        // the store's own changes when the turn ends.
        QCoreApplication::processEvents();
        EXPECT_EQ(lines().mid(6), step.lines) << step.what;
    }
}

} // namespace
