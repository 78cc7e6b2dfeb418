/*
 * Compares counts that are kept up to date through store changes with counts taken afresh from the
 * fetched tasks. The fixture turns both into the same line of six figures, so one string
 * comparison covers each list. The tests check that changes are followed without a recount, that
 * nothing is counted before the first ask, and that counting in slices through the event loop ends
 * with the same figures when tasks change on the way.
 */
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/tasks/store_task_counts.h"
#include "core/tasks/task_grouping.h"
#include "core/tasks/task_queries.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// "Now" is Wednesday 5 March 2025, 14:00 in Seoul.
QDateTime day(int d, int hour = 0)
{
    return Dates::make(2025, 3, d, hour, 0);
}

// The order is the order of the figures in every expected string. The completed filter has to stay
// last and the other five before it, because kept() overwrites the last figure and counted() takes
// only the first five.
const QList<TaskFilter> smartLists{TaskFilter::today(), TaskFilter::dueSoon(), TaskFilter::inbox(),
    TaskFilter::overdue(), TaskFilter::all(), TaskFilter::completed()};

// Gives each test an empty store in its own temporary directory. The counts are attached before
// any task exists, so the tests can tell followed changes from counted ones.
class StoreTaskCountsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        m_counts = std::make_unique<StoreTaskCounts>(m_context.get());
    }
    TaskItem *add(const QString &title, const QDateTime &due = {}, bool isProject = false)
    {
        // The context takes ownership; the returned pointer stays usable for later edits until the
        // task is removed from the store.
        return m_context->insert(
            std::make_unique<TaskItem>(title, due, TaskPriority::none, isProject, madeAt));
    }
    // "today dueSoon inbox overdue all done" as kept.
    QString kept(const QDateTime &now)
    {
        QStringList out;
        // A filter for which no count is kept shows as a dash, so it cannot be mistaken for zero.
        for (const TaskFilter &filter : smartLists)
            out << (m_counts->count(filter, now) ? QString::number(*m_counts->count(filter, now)) : u"-"_s);
        // The last figure is not the whole completed list but the tasks done on the day of now,
        // which has its own call.
        out.last() = QString::number(m_counts->doneToday(now));
        return out.join(u' ');
    }
    // The same, counted over every task of the store as the lists choose them.
    QString counted(const QDateTime &now) const
    {
        // Fetches everything again on each call and uses none of the kept figures, which is what
        // makes it a fair reference.
        const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
        QStringList out;
        for (const TaskFilter &filter : smartLists.mid(0, 5)) {
            QList<TaskItem *> listed = TaskQueries::unordered(tasks, filter, false, QString(), now);
            // The today list also shows overdue tasks, but the figure for today leaves them out,
            // since they have a figure of their own. They are dropped here so that both sides
            // count the same tasks.
            if (filter.kind == TaskFilter::Kind::today)
                listed.removeIf([&now](const TaskItem *t) { return t->dueDate() < Dates::startOfDay(now); });
            out << QString::number(listed.size());
        }
        out << QString::number(std::count_if(tasks.cbegin(), tasks.cend(),
            [&now](const TaskItem *t) { return TaskGrouping::isDoneToday(*t, now); }));
        return out.join(u' ');
    }

    // Members are destroyed in reverse order: the counts go before the context they watch, and the
    // context closes before its directory is deleted.
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<StoreTaskCounts> m_counts;
};

TEST_F(StoreTaskCountsTest, FollowsEveryChangeWithoutCountingAgain)
{
    const QDateTime now = day(5, 14);
    TaskItem *today = add(u"today"_s, day(5, 9));
    add(u"later"_s, day(20));
    EXPECT_EQ(kept(now), u"1 1 2 0 2 0"_s);
    TaskItem *project = add(u"project"_s, {}, true);
    // Set by the second step. The later steps capture it by reference, so they see the task and
    // not the null that stands here while the table is built.
    TaskItem *soon = nullptr;
    const struct
    {
        const char *name;
        std::function<void()> change;
        QString counts; // today dueSoon inbox overdue all done
    } steps[] = {
        {"an overdue task", [&] { add(u"late"_s, day(3)); }, u"1 1 3 1 3 0"_s},
        {"a task in a project",
            [&] {
                // The task enters the store without a project and is moved right after, so the
                // inbox gains it and loses it again: that figure stays 3 while due soon rises to 2
                // and all to 4.
                soon = add(u"soon"_s, day(8));
                soon->setProject(project);
            },
            u"1 2 3 1 4 0"_s},
        {"moved due today", [&] { soon->setDueDate(day(5, 20)); }, u"2 2 3 1 4 0"_s},
        {"out of its project", [&] { soon->setProject(nullptr); }, u"2 2 4 1 4 0"_s},
        {"done today", [&] { today->setStatus(TaskStatus::done, now); }, u"1 1 3 1 3 1"_s},
        {"its completion dated yesterday", [&] { today->setCompletedAt(day(4, 9)); }, u"1 1 3 1 3 0"_s},
        {"reopened", [&] { today->setStatus(TaskStatus::open, now); }, u"2 2 4 1 4 0"_s},
        {"made a project", [&] { today->setIsProject(true); }, u"1 1 3 1 3 0"_s},
        {"deleted", [&] { m_context->remove(soon); }, u"0 0 2 1 2 0"_s},
        {"a note changes nothing",
            [&] { m_context->insert(std::make_unique<Note>(u"n"_s, u"x"_s, madeAt, madeAt)); },
            u"0 0 2 1 2 0"_s},
    };
    // The steps build on one another and cannot be reordered. Each is checked against the written
    // figures and against a fresh count, so a mistake shared by both counting rules would still
    // show in the table.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(kept(now), s.counts);
        EXPECT_EQ(kept(now), counted(now));
    }
    EXPECT_EQ(m_counts->recounts(), 1) << "changes are followed, not counted again";

    // On another day the counts are taken for it.
    const QDateTime tomorrow = day(6, 9);
    // The figures depend on the day of now, so a change of day needs a full recount even though no
    // task has changed.
    EXPECT_EQ(kept(tomorrow), counted(tomorrow));
    EXPECT_EQ(m_counts->recounts(), 2);
}

TEST_F(StoreTaskCountsTest, CountsNothingBeforeTheFirstAsk)
{
    add(u"today"_s, day(5, 9));
    add(u"done"_s, day(5, 9))->setStatus(TaskStatus::done, day(5, 10));
    // Attaching the object and changing tasks does no counting; the first ask does the only one.
    EXPECT_EQ(m_counts->recounts(), 0);
    EXPECT_EQ(kept(day(5, 14)), u"1 1 1 0 1 1"_s);
    EXPECT_EQ(m_counts->recounts(), 1);
}

// Counting left for later, in slices or at an ask, gives the figures counting at once gives,
// also when tasks change, come or go before their turn.
TEST_F(StoreTaskCountsTest, CountsLeftForLaterAnswerAsCountedAtOnce)
{
    const QDateTime now = day(5, 14);
    QList<TaskItem *> tasks;
    // More tasks than one slice counts, so the counting takes several turns.
    for (int i = 0; i < 5000; ++i) {
        // Every third task is undated and the others are spread over 1 to 20 March, so the store
        // holds overdue, due today, due soon and later tasks. For example, i = 1 falls on 2 March
        // and i = 4 on the 5th.
        TaskItem *task = add(u"t%1"_s.arg(i), i % 3 == 0 ? QDateTime() : day(1 + i % 20, 9));
        if (i % 7 == 0)
            task->setStatus(TaskStatus::done, now);
        tasks.append(task);
    }
    ASSERT_TRUE(m_context->save());
    // All cases work on the same store, which is not reset between them. Each case therefore names
    // tasks by indexes that no earlier case has removed.
    const struct
    {
        const char *name;
        // Before any counting; then after the first slice has been counted.
        std::function<void()> before, between;
        bool inBackground; // else the first ask counts the rest
    } cases[] = {
        {"asked at once", [] {}, [] {}, false},
        {"in the background", [] {}, [] {}, true},
        {"changes before their turn",
            [&] {
                tasks.last()->setDueDate(day(5, 9));
                tasks[4998]->setStatus(TaskStatus::done, now);
                m_context->remove(tasks[4997]);
                add(u"new"_s, day(3));
            },
            [&] {
                tasks[4996]->setDueDate(day(4));
                tasks[1]->setStatus(TaskStatus::done, now);
                m_context->remove(tasks[4995]);
                add(u"newer"_s, day(5, 20));
            },
            true},
        {"asked between slices", [&] { tasks[4994]->setDueDate(day(5, 10)); },
            [&] { tasks[4993]->setStatus(TaskStatus::done, now); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto counts = std::make_unique<StoreTaskCounts>(m_context.get());
        QSignalSpy done(counts.get(), &StoreTaskCounts::counted);
        // This call only marks the counting as due. The slices start with countInBackground() and
        // run from the event loop, which leaves room for the changes made before the first one.
        counts->countLater(now);
        EXPECT_TRUE(counts->isCounting());
        c.before();
        counts->countInBackground();
        // One turn of the event loop counts one slice, not every task.
        QCoreApplication::processEvents();
        EXPECT_TRUE(counts->isCounting());
        c.between();
        if (c.inBackground) {
            // The limit on turns makes counting that does not finish fail the test instead of
            // hanging it.
            for (int turn = 0; turn < 100 && counts->isCounting(); ++turn)
                QCoreApplication::processEvents();
            EXPECT_FALSE(counts->isCounting());
            EXPECT_EQ(done.size(), 1);
        }
        // kept() reads m_counts, so the new object has to take its place first. The object from
        // the previous case is destroyed here; until now it was following the same changes
        // alongside.
        m_counts = std::move(counts);
        // When the case did not wait for the background, this ask has to finish the remaining
        // tasks itself before it can answer.
        EXPECT_EQ(kept(now), counted(now));
        EXPECT_FALSE(m_counts->isCounting());
        EXPECT_EQ(m_counts->recounts(), 1) << "one count of every task, however it is done";
    }
}

} // namespace
