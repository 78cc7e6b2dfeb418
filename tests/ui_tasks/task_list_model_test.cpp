/*
 * Checks the model behind the task list against a store kept in a temporary folder: its rows, the
 * signals it sends, the data of a row and the text of a drag. The usual pattern is to change a
 * task, compare the model's rows with a grouping worked out afresh from the whole store, and read
 * the signal log to see that the change came as single rows and not as a reset. The clock is moved
 * by hand; it decides which day is today and when a task just completed leaves the list.
 */
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/store_lists.h"
#include "core/tasks/task_drag.h"
#include "fixtures/recording_reminders.h"
#include "fixtures/signal_log.h"
#include "platform/api/day_watch.h"
#include "platform/api/manual_clock.h"
#include "transfer/qstring_printing.h"
#include "ui/tasks/task_list_model.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// "Now" is Wednesday 5 March 2025, 14:00 in Seoul.
QDateTime day(int d, int hour = 0, int minute = 0)
{
    return Dates::make(2025, 3, d, hour, minute);
}

// The order of the members matters, as they are destroyed from last to first: the tester goes
// before the model, the model before the lists, context, reminders and day watch it refers to, and
// the folder after the store inside it.
class TaskListModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        m_lists = std::make_unique<StoreLists>(m_context.get());
        m_model = std::make_unique<TaskListModel>(&m_lists->taskList, m_context.get(), m_reminders, m_day);
        // Fatal mode ends the run at the first breach of the item model rules, so a wrong insert
        // or remove is caught at the change that caused it, even where no check looks.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Tasks get rising sort orders, so no two are equal in it. Nothing is saved here: the model
    // has to follow inserts that are still unsaved.
    TaskItem *add(const QString &title, const QDateTime &due = {}, TaskPriority priority = TaskPriority::none)
    {
        auto task = std::make_unique<TaskItem>(title, due, priority, false, m_clock.now().toUTC());
        task->setSortOrder(++m_order);
        return m_context->insert(std::move(task));
    }
    // A project is a task item too, marked by the fifth argument. It gets no row of its own in the
    // lists below; its tasks do.
    TaskItem *project(const QString &title)
    {
        auto task = std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, m_clock.now());
        task->setSortOrder(++m_order);
        return m_context->insert(std::move(task));
    }
    // The rows as shown: "# caption" for a caption, the title for a task.
    QStringList rows() const
    {
        QStringList out;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QModelIndex index = m_model->index(row);
            out.append(index.data(TaskListModel::isCaptionRole).toBool()
                    ? u"# "_s + index.data(TaskListModel::captionRole).toString()
                    : index.data().toString());
        }
        return out;
    }
    // The same over every task of the store, worked out afresh.
    QStringList expected(const QSet<QUuid> &recent = {}) const
    {
        // An empty set of recent ids fits a status set on the task itself, which starts no stay in
        // the list. After toggle() completes a task the two can differ for a second, so that test
        // spells out its rows.
        TaskGrouping::Options o{m_model->filter(), m_model->sort(), true, recent, m_clock.now()};
        QStringList out;
        for (const TaskGroup &g : TaskGrouping::makeGroups(m_context->fetch<TaskItem>(), o)) {
            // A group without a label gives no caption row, as with today's section in the today
            // list.
            if (!g.label.isEmpty())
                out.append(u"# "_s + g.label);
            for (const TaskItem *t : g.tasks)
                out.append(t->title());
        }
        return out;
    }

    QTemporaryDir m_dir;
    ManualClock m_clock{day(5, 14, 0)};
    DayWatch m_day{m_clock};
    RecordingReminders m_reminders;
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<StoreLists> m_lists;
    std::unique_ptr<TaskListModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    double m_order = 0;
};

TEST_F(TaskListModelTest, FollowsTheStoreRowByRow)
{
    TaskItem *a = add(u"a"_s, day(5, 9, 0));
    TaskItem *b = add(u"b"_s, day(6));
    add(u"c"_s, day(3));
    add(u"undated"_s);
    m_model->show(TaskFilter::all(), TaskSort::priority);
    EXPECT_EQ(rows(),
        (QStringList{u"# OVERDUE"_s, u"c"_s, u"# TODAY"_s, u"a"_s, u"# TOMORROW"_s, u"b"_s, u"# NO DATE"_s,
            u"undated"_s}));

    // Made after show(), so the first filling of the list is not logged. In the log "~3" is a
    // repaint of row 3, "+4" an insert at row 4 and "-4" a removal there.
    SignalLog log(m_model.get());
    const struct
    {
        const char *name;
        std::function<void()> change;
        QStringList signals; // empty: not checked
    } steps[] = {
        {"a title repaints its row", [&] { a->setTitle(u"a2"_s); }, {u"~3"_s}},
        {"subtasks repaint the row",
            [&] {
                a->setSubtasks({Subtask{QUuid::createUuid(), u"s"_s, false}});
            },
            {u"~3"_s}},
        {"an insert adds one row", [&] { add(u"d"_s, day(5, 10, 0)); }, {u"+4"_s}},
        {"a new section adds its caption", [&] { add(u"e"_s, day(9)); }, {}},
        {"a move to another section", [&] { b->setDueDate(day(5, 8, 0)); }, {}},
        {"a higher priority moves up", [&] { b->setPriority(TaskPriority::high); }, {}},
        {"done leaves the all list", [&] { a->setStatus(TaskStatus::done, m_clock.now()); }, {}},
        {"deleted", [&] { m_context->remove(b); }, {}},
        {"a project's task joins", [&] { add(u"f"_s, day(20))->setProject(project(u"p"_s)); }, {}},
    };
    // The steps run on the same store one after another. Row 3 is "a" at first, below two captions
    // and "c", so the task due at 10:00 goes in at 4, right after the one due at 9:00.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        log.take();
        s.change();
        EXPECT_EQ(rows(), expected());
        const QStringList seen = log.take();
        // A reset could still leave the right rows, but a view would lose its selection and
        // current item, so it counts as a failure by itself.
        EXPECT_FALSE(seen.contains(u"reset"_s)) << seen.join(u' ').toStdString();
        if (!s.signals.isEmpty()) {
            EXPECT_EQ(seen, s.signals);
        }
    }
    // Another list and another sort are drawn afresh from the same store.
    for (const TaskFilter &filter : {TaskFilter::today(), TaskFilter::dueSoon(), TaskFilter::completed()}) {
        for (const TaskSort sort : TaskSorts::all) {
            m_model->show(filter, sort);
            EXPECT_EQ(rows(), expected());
        }
    }
}

TEST_F(TaskListModelTest, ASectionThatStaysChangesByTheOneRow)
{
    for (const TaskFilter &filter : {TaskFilter::today(), TaskFilter::all()}) {
        SCOPED_TRACE(int(filter.kind));
        // The second filter starts from an empty store, so the same tasks can be added again.
        for (TaskItem *task : m_context->fetch<TaskItem>())
            m_context->remove(task);
        TaskItem *high = add(u"high"_s, day(5, 9, 0), TaskPriority::high);
        TaskItem *low = add(u"low"_s, day(5, 10, 0), TaskPriority::low);
        TaskItem *none = add(u"none"_s, day(5, 11, 0));
        add(u"tomorrow"_s, day(6));
        add(u"late"_s, day(3));
        // Due today but completed yesterday at 18:00. It stays in the store without being a row,
        // so it must not shift the positions below.
        TaskItem *doneBefore = add(u"done yesterday"_s, day(5, 8, 0));
        doneBefore->setStatus(TaskStatus::done, day(4, 18, 0));
        m_model->show(filter, TaskSort::priority);
        ASSERT_EQ(rows(), expected());
        EXPECT_EQ(m_lists->taskList.rowOf(doneBefore), -1) << "a task done before today is no row to group";

        SignalLog log(m_model.get());
        // The today list shows today's section first and without a caption; the all list starts
        // with OVERDUE. Either way "high" stands first in today's tasks.
        const int first = rows().indexOf(u"high"_s);
        // In the today list "high" is row 0, in the all list row 3. From there: "medium" enters at
        // first + 1 and pushes "none" to first + 3; raised to high, "none" leaves that row and
        // enters at first + 1, behind the earlier "high". The order is then high, none, medium,
        // low, which puts "low" at first + 3 when it is done.
        const struct
        {
            const char *name;
            std::function<void()> change;
            QStringList signals;
        } steps[] = {
            {"a task due today goes in after the higher ones",
                [&] { add(u"medium"_s, day(5, 12, 0), TaskPriority::medium); }, {u"+%1"_s.arg(first + 1)}},
            {"a higher priority takes the row out and puts it in again",
                [&] { none->setPriority(TaskPriority::high); },
                {u"-%1"_s.arg(first + 3), u"+%1"_s.arg(first + 1), u"~%1"_s.arg(first + 1)}},
            {"done, the task's row goes", [&] { low->setStatus(TaskStatus::done, m_clock.now()); },
                {u"-%1"_s.arg(first + 3)}},
            {"deleted, its row goes", [&] { m_context->remove(high); }, {u"-%1"_s.arg(first)}},
        };
        for (const auto &s : steps) {
            SCOPED_TRACE(s.name);
            log.take();
            s.change();
            EXPECT_EQ(rows(), expected());
            EXPECT_EQ(log.take(), s.signals);
        }
    }
}

TEST_F(TaskListModelTest, ACompletedTaskStaysForASecond)
{
    TaskItem *a = add(u"a"_s, day(5, 9, 0));
    add(u"b"_s, day(5, 10, 0));
    TaskItem *weekly = add(u"weekly"_s, day(5, 11, 0));
    // Completing this one moves its due date on instead of closing it, which the end of the test
    // relies on.
    weekly->setRepeatType(RepeatType::weekly);
    m_model->show(TaskFilter::today(), TaskSort::priority);
    ASSERT_EQ(rows(), (QStringList{u"a"_s, u"b"_s, u"weekly"_s}));

    m_model->toggle(*a);
    EXPECT_EQ(a->status(), TaskStatus::done);
    EXPECT_FALSE(m_context->hasChanges()) << "saved";
    EXPECT_EQ(rows(), (QStringList{u"b"_s, u"weekly"_s, u"a"_s})) << "drawn done in its section";
    EXPECT_TRUE(m_model->index(2).data(TaskListModel::doneRole).toBool());
    // The completed task still has a row but is not counted as open: three rows, two open.
    EXPECT_EQ(TaskGrouping::openCount(m_model->groups(), TaskFilter::today()), 2);
    // The stay ends at exactly 1000 ms: at 999 the row is there, and one more millisecond takes it
    // out.
    m_clock.advance(999ms);
    EXPECT_EQ(rows().size(), 3);
    m_clock.advance(1ms);
    EXPECT_EQ(rows(), (QStringList{u"b"_s, u"weekly"_s}));

    // Completed, reopened and completed again: the first removal ends the stay.
    TaskItem *b = m_context->fetch<TaskItem>([](const TaskItem &t) { return t.title() == u"b"_s; }).first();
    // Counted from here, the first completion sets its removal for 1000 ms. The task is reopened
    // at 300 and completed again at 600; 400 ms later the first removal falls due and takes the
    // row, though the second completion is only 400 ms old.
    m_model->toggle(*b);
    m_clock.advance(300ms);
    m_model->toggle(*b);
    EXPECT_EQ(b->status(), TaskStatus::open);
    m_clock.advance(300ms);
    m_model->toggle(*b);
    m_clock.advance(400ms);
    EXPECT_EQ(rows(), (QStringList{u"weekly"_s}));
    // Runs past 1600 ms, when the second completion's own second is over; by then there is nothing
    // left to change.
    m_clock.advance(2000ms);
    EXPECT_EQ(rows(), (QStringList{u"weekly"_s}));

    // A repeating task moves on at once, without a stay.
    m_model->toggle(*weekly);
    EXPECT_EQ(weekly->status(), TaskStatus::open);
    // One week on from the 5th, at the same time of day, which puts the task outside today's list.
    EXPECT_EQ(weekly->dueDate(), day(12, 11, 0));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(m_model->isEmpty());
    // isEmpty() goes by the tasks and not by the groups, which remain even when they hold nothing.
    EXPECT_EQ(m_model->groups().size(), 4) << "the today list keeps its four empty sections";
}

TEST_F(TaskListModelTest, ReopeningFromTheListKeepsItInPlace)
{
    TaskItem *p = project(u"p"_s);
    TaskItem *done = add(u"done"_s, day(5));
    done->setProject(p);
    // Set on the task and not through toggle(), so it stands under DONE from the start.
    done->setStatus(TaskStatus::done, m_clock.now());
    add(u"open"_s, day(5))->setProject(p);
    m_model->show(TaskFilter::project(p->uid()), TaskSort::priority);
    EXPECT_EQ(rows(), (QStringList{u"open"_s, u"# DONE"_s, u"done"_s}));
    m_model->setShowCompleted(false);
    // The caption goes together with the completed tasks below it.
    EXPECT_EQ(rows(), (QStringList{u"open"_s}));
    m_model->setShowCompleted(true);
    m_model->toggle(*done);
    EXPECT_EQ(done->status(), TaskStatus::open);
    // With its only task reopened the DONE section disappears. The two tasks are equal in due date
    // and priority, and the one added first comes first.
    EXPECT_EQ(rows(), (QStringList{u"done"_s, u"open"_s}));
    EXPECT_EQ(m_reminders.synced, QStringList{u"done"_s}) << "reopening re-syncs the reminder";
}

TEST_F(TaskListModelTest, RowsCarryWhatTheDelegateDraws)
{
    TaskItem *p = project(u"가족 여행"_s);
    p->setColorHex(u"#2F6FDE"_s);
    TaskItem *late = add(u"late"_s, day(3, 14, 30));
    late->setHasDueTime(true);
    TaskItem *inProject = add(u"in project"_s, day(9));
    inProject->setProject(p);
    TaskItem *urgent = add(u"urgent"_s, day(9), TaskPriority::high);
    urgent->setProject(p);
    m_model->show(TaskFilter::all(), TaskSort::priority);
    ASSERT_EQ(
        rows(), (QStringList{u"# OVERDUE"_s, u"late"_s, u"# THIS WEEK"_s, u"urgent"_s, u"in project"_s}));
    const auto at = [this](int row, int role) { return m_model->index(row).data(role); };
    // The task has a due time of 14:30, yet the text gives the day alone.
    EXPECT_EQ(at(1, TaskListModel::metaRole).toString(), u"03-03"_s);
    EXPECT_TRUE(at(1, TaskListModel::metaDangerRole).toBool());
    EXPECT_TRUE(at(0, TaskListModel::dangerRole).toBool());
    EXPECT_EQ(at(4, TaskListModel::metaRole).toString(), u"03-09 · 가족 여행"_s);
    EXPECT_EQ(at(4, TaskListModel::projectColorRole).toString(), u"#2F6FDE"_s);
    // Row 3 is the high priority task. It belongs to the same project as row 4 but hands out no
    // colour.
    EXPECT_FALSE(at(3, TaskListModel::projectColorRole).isValid()) << "a badge instead of the dot";
    EXPECT_EQ(m_model->flags(m_model->index(0)), Qt::NoItemFlags) << "captions take no clicks";
    EXPECT_TRUE(m_model->flags(m_model->index(1)).testFlag(Qt::ItemIsDragEnabled));

    SignalLog log(m_model.get());
    p->setTitle(u"여행"_s);
    // A project's name may appear in the text of other rows, so a new title repaints the whole
    // range, captions included.
    EXPECT_EQ(log.take(), QStringList{u"~0..4"_s});
    EXPECT_EQ(at(4, TaskListModel::metaRole).toString(), u"03-09 · 여행"_s);
    m_model->setPhoneLayout(true);
    EXPECT_EQ(at(4, TaskListModel::metaRole).toString(), u"03-09"_s);

    m_model->setSelectedID(inProject->uid());
    // The log was last emptied before the phone layout was set, so that full repaint comes first;
    // the selection itself repaints only its own row.
    EXPECT_EQ(log.take(), (QStringList{u"~0..4"_s, u"~4"_s}));
    EXPECT_TRUE(at(4, TaskListModel::selectedRole).toBool());
    EXPECT_FALSE(at(3, TaskListModel::selectedRole).toBool());

    // A project list shows no project names or dots.
    m_model->show(TaskFilter::project(p->uid()), TaskSort::priority);
    // The phone layout leaves out project names too, so it is turned off here to show that the
    // project filter alone removes them.
    m_model->setPhoneLayout(false);
    ASSERT_EQ(rows(), (QStringList{u"urgent"_s, u"in project"_s}));
    EXPECT_EQ(at(1, TaskListModel::metaRole).toString(), u"03-09"_s);
    EXPECT_FALSE(at(1, TaskListModel::projectColorRole).isValid());
}

// Reads the time as a ManualClock does, counting the reads.
class CountingClock : public ManualClock
{
public:
    using ManualClock::ManualClock;
    QDateTime now() const override
    {
        ++reads;
        return ManualClock::now();
    }
    // Mutable because now() is const and still has to count.
    mutable int reads = 0;
};

// Builds its own store and model instead of using the fixture, because the model must be given the
// counting clock through its day watch.
TEST(TaskListModelDangerTest, AnOverdueMetaIsInDangerUntilTheTaskChanges)
{
    QTemporaryDir dir;
    QString error;
    const std::unique_ptr<ModelContext> context
        = ModelContext::open(dir.filePath(u"Brindlewick.store"_s), &error);
    ASSERT_TRUE(context) << error.toStdString();
    StoreLists lists(context.get());
    CountingClock clock(day(5, 14, 0));
    DayWatch today(clock);
    RecordingReminders reminders;
    TaskListModel model(&lists.taskList, context.get(), reminders, today);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Inserted in the opposite order of their due dates, so sorting by due has to turn them round:
    // "later", due the 2nd, comes before "late", due the 3rd.
    TaskItem *late = context->insert(
        std::make_unique<TaskItem>(u"late"_s, day(3), TaskPriority::none, false, clock.now()));
    TaskItem *later = context->insert(
        std::make_unique<TaskItem>(u"later"_s, day(2), TaskPriority::none, false, clock.now()));
    context->insert(std::make_unique<TaskItem>(u"today"_s, day(5), TaskPriority::none, false, clock.now()));
    model.show(TaskFilter::today(), TaskSort::due);
    // The rows as shown, each task with whether its meta text is in danger ("!").
    const auto shown = [&model] {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            if (index.data(TaskListModel::isCaptionRole).toBool())
                out << u"# "_s + index.data(TaskListModel::captionRole).toString();
            else
                out << index.data().toString()
                        + (index.data(TaskListModel::metaDangerRole).toBool() ? u" !"_s : u""_s);
        }
        return out;
    };
    // The inserts above have read the clock, so the count starts again here. From now on a read
    // could come only from asking for rows, and the danger marks must have been worked out before
    // that.
    clock.reads = 0;
    EXPECT_EQ(shown(), (QStringList{u"today"_s, u"# OVERDUE"_s, u"later !"_s, u"late !"_s}));
    EXPECT_EQ(clock.reads, 0) << "a paint of the rows reads no clock";

    model.toggle(*late);
    EXPECT_EQ(shown(), (QStringList{u"today"_s, u"# OVERDUE"_s, u"later !"_s, u"late"_s}))
        << "done, in its place for a second";
    model.toggle(*late);
    EXPECT_EQ(shown(), (QStringList{u"today"_s, u"# OVERDUE"_s, u"later !"_s, u"late !"_s}));
    // Due the 4th, it now comes after the 3rd. It is still overdue, so it keeps its mark in the
    // new place.
    later->setDueDate(day(4));
    EXPECT_EQ(shown(), (QStringList{u"today"_s, u"# OVERDUE"_s, u"late !"_s, u"later !"_s}))
        << "moved within the section";
    // Ten hours after 14:00 is midnight, the first moment of 6 March, and a task due on the 5th is
    // then overdue.
    clock.advance(std::chrono::hours(10));
    EXPECT_EQ(shown(), (QStringList{u"# OVERDUE"_s, u"late !"_s, u"later !"_s, u"today !"_s}))
        << "past midnight, today's task is overdue too";
    clock.setNow(day(5, 14, 0));
    // After the clock is set back, time moves on by one interval of the day watch, so its next
    // check can notice that the day is another one.
    clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs));
    EXPECT_EQ(shown(), (QStringList{u"today"_s, u"# OVERDUE"_s, u"late !"_s, u"later !"_s}))
        << "the clock set back to the day before";
}

TEST_F(TaskListModelTest, DraggedRowsCarryTheirPayload)
{
    TaskItem *a = add(u"a"_s, day(5));
    TaskItem *b = add(u"b"_s, day(5));
    m_model->show(TaskFilter::today(), TaskSort::priority);
    EXPECT_EQ(m_model->mimeTypes(), QStringList{u"text/plain"_s});
    // mimeData() hands its object to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> one(m_model->mimeData({m_model->index(m_model->rowOf(b))}));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text(), TaskDrag::payload(*b));
    // The prefix takes 17 characters, the same number mid(17) cuts off below, and the task's id
    // the other 36.
    EXPECT_EQ(one->text().size(), 53);
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    EXPECT_EQ(TaskDrag::droppedTasks(one->text(), tasks), QList<TaskItem *>{b});
    // Two rows share one text, and reading it back gives both tasks in the order of the rows.
    std::unique_ptr<QMimeData> two(m_model->mimeData({m_model->index(0), m_model->index(1)}));
    EXPECT_EQ(TaskDrag::droppedTasks(two->text(), tasks), (QList<TaskItem *>{a, b}));

    const QString payload = TaskDrag::payload(*a);
    m_context->remove(b);
    // The first text is well formed, but its task is gone. The others are built from "a", which is
    // still in the store, so they are turned down for their form. The last starts with a valid
    // line and fails by its length, as the filler alone is already maxTextLength long.
    const struct
    {
        const char *name;
        QString text;
    } foreign[] = {
        {"a deleted task", one->text()},
        {"another prefix", u"other-task:"_s + payload.mid(17)},
        {"text around it", u"see "_s + payload},
        {"a payload with more after it", payload + u"0"_s},
        {"far too long", payload + u"\n"_s + QString(TaskDrag::maxTextLength, u'x')},
    };
    for (const auto &f : foreign) {
        SCOPED_TRACE(f.name);
        // The tasks are fetched again for every text, so the removed one is not among them.
        EXPECT_TRUE(TaskDrag::droppedTasks(f.text, m_context->fetch<TaskItem>()).isEmpty());
    }
}

} // namespace
