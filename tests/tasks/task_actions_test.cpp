/*
 * Checks the actions that change a task together with what hangs on it: its reminder, its
 * subtasks, the checklist lines in notes that link to it, and the tasks of a project. Each test
 * uses a real store in a temporary directory and a recorder in place of the reminder service. The
 * recorder keeps the titles synced and the identifiers cancelled, so the tests can check how often
 * and in what order the actions called it. The time is passed into the actions, which makes the
 * update stamps exact.
 */
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/tasks/task_actions.h"
#include "fixtures/recording_reminders.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

QDateTime day(int d, int hour = 0, int minute = 0)
{
    return Dates::make(2025, 3, d, hour, minute);
}

class TaskActionsTest : public ::testing::Test
{
protected:
    // Half past nine lies after the 9:00 due times used below, so those tasks are already late
    // when they are toggled.
    const QDateTime now = day(5, 9, 30);

    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
    }

    TaskItem *task(const QString &title, const QDateTime &due = {})
    {
        return m_context->insert(std::make_unique<TaskItem>(title, due, TaskPriority::none, false, day(1)));
    }
    Note *note(const QString &content)
    {
        Note *n = m_context->insert(std::make_unique<Note>(u"메모"_s, content, day(1), madeAt));
        // The constructor was given madeAt, which is later than now. Setting the stamp to 1 March
        // gives the tests a known old value, so any write by an action shows.
        n->setUpdatedAt(day(1));
        return n;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    RecordingReminders m_reminders;
};

TEST_F(TaskActionsTest, ToggleFollowsTheStateTable)
{
    // Both subtasks start ticked, so a repeat that moves on and clears them can be told from a
    // toggle that leaves them alone.
    const Subtask ticked1{QUuid::createUuid(), u"우유"_s, true};
    const Subtask ticked2{QUuid::createUuid(), u"빵"_s, true};
    // Raw codes are used so that the table can hold a repeat value outside the enum: 9 behaves
    // like no repeat. Status 0 is open, 1 in progress and 2 done; repeat 1 is daily and 2 weekly.
    // An open task moves on only if it has both a valid repeat and a due date. It moves a single
    // step even when far behind, so 2 March goes to the 3rd, still in the past. The alert moves by
    // the same step as the due date.
    const struct
    {
        const char *name;
        int statusRaw;
        int repeatRaw;
        QDateTime due;
        QDateTime alert;
        int statusAfter;
        QDateTime dueAfter;
        QDateTime alertAfter;
        bool subtasksTicked;
    } cases[] = {
        {"done reopens", 2, 0, day(5, 9, 0), day(5, 8, 50), 0, day(5, 9, 0), day(5, 8, 50), true},
        {"done repeating reopens in place", 2, 1, day(5, 9, 0), day(5, 8, 50), 0, day(5, 9, 0), day(5, 8, 50),
            true},
        {"open without repeat is done", 0, 0, day(5, 9, 0), {}, 2, day(5, 9, 0), {}, true},
        {"in progress without repeat is done", 1, 0, {}, {}, 2, {}, {}, true},
        {"repeating without due date is done", 0, 1, {}, day(5, 8, 50), 2, {}, day(5, 8, 50), true},
        {"repeat out of range is done", 0, 9, day(5, 9, 0), {}, 2, day(5, 9, 0), {}, true},
        {"daily advances one day", 0, 1, day(5, 9, 0), day(5, 8, 50), 0, day(6, 9, 0), day(6, 8, 50), false},
        {"three days behind moves one step", 0, 1, day(2, 9, 0), {}, 0, day(3, 9, 0), {}, false},
        {"in progress weekly becomes open", 1, 2, day(5, 9, 0), day(5, 9, 0), 0, day(12, 9, 0), day(12, 9, 0),
            false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem *t = task(u"할 일"_s, c.due);
        t->setStatusRaw(c.statusRaw);
        // Only a done task starts with a completion time, so the check below also proves that
        // reopening clears it.
        t->setCompletedAt(c.statusRaw == 2 ? day(4) : QDateTime());
        t->setRepeatRaw(c.repeatRaw);
        t->setAlertDate(c.alert);
        t->setSubtasks({ticked1, ticked2});
        // One recorder serves all rows. Without clearing it, the check for exactly one sync would
        // see the titles of earlier rows.
        m_reminders.synced.clear();

        TaskActions::toggleComplete(*t, m_reminders, now);

        EXPECT_EQ(t->statusRaw(), c.statusAfter);
        EXPECT_EQ(t->completedAt(), c.statusAfter == 2 ? now : QDateTime());
        EXPECT_EQ(t->dueDate(), c.dueAfter);
        EXPECT_EQ(t->alertDate(), c.alertAfter);
        const QList<Subtask> subtasks = t->subtasks();
        // Stops the test here if the list is shorter, since the next lines index into it.
        ASSERT_EQ(subtasks.size(), 2);
        EXPECT_EQ(subtasks[0].id, ticked1.id);
        EXPECT_EQ(subtasks[1].title, ticked2.title);
        EXPECT_EQ(subtasks[0].done, c.subtasksTicked);
        EXPECT_EQ(subtasks[1].done, c.subtasksTicked);
        EXPECT_EQ(t->updatedAt(), now);
        EXPECT_EQ(m_reminders.synced, QStringList{t->title()});
    }
}

TEST_F(TaskActionsTest, LinkedChecklistItemsFollowTheTask)
{
    // The title matches without regard to case, but the link has to be the whole item: "[[Buy
    // milk]] today" stays unticked. Other titles in the same note are left as they are.
    const QString before = u"장보기\n- [ ] [[Buy milk]]\n- [ ] [[buy milk]]\n- [ ] [[Buy milk]] today\n"
                           u"- [ ] [[ Buy milk ]]\n- [ ] [[Bread]]"_s;
    Note *list = note(before);
    Note *unrelated = note(u"- [ ] [[Bread]]"_s);
    TaskItem *t = task(u"buy milk"_s);

    TaskActions::toggleComplete(*t, m_reminders, now);
    // Blanks inside the brackets are trimmed, as the preview reads the link.
    EXPECT_EQ(list->content(),
        u"장보기\n- [x] [[Buy milk]]\n- [x] [[buy milk]]\n- [ ] [[Buy milk]] today\n"
        u"- [x] [[ Buy milk ]]\n- [ ] [[Bread]]"_s);
    EXPECT_EQ(list->updatedAt(), now);
    // A note without a matching line is not stamped, so it does not look freshly edited.
    EXPECT_EQ(unrelated->updatedAt(), day(1));

    // A later moment for the second toggle lets its write be told from the first one.
    const QDateTime later = now.addSecs(60);
    TaskActions::toggleComplete(*t, m_reminders, later);
    EXPECT_EQ(list->content(), before);
    EXPECT_EQ(list->updatedAt(), later);

    // Already in the task's state: the note is not written.
    TaskActions::syncLinkedChecklists(*t, later.addSecs(60));
    EXPECT_EQ(list->updatedAt(), later);
}

TEST_F(TaskActionsTest, ALinkWithBlanksInsideItsBracketsFollowsTheTask)
{
    // Matching trims the title inside the brackets, including a tab and the full-width space
    // U+3000, but the text is written back with its blanks; only the mark changes. Trimming does
    // not loosen the match, so "우유 사기" is not taken for "우유".
    const struct
    {
        const char *name;
        QString before;
        QString after;
    } cases[] = {
        {"spaces", u"- [ ] [[ 우유 ]]"_s, u"- [x] [[ 우유 ]]"_s},
        {"a tab and a full-width space", u"- [ ] [[\t우유\u3000]]"_s, u"- [x] [[\t우유\u3000]]"_s},
        {"another title inside blanks", u"- [ ] [[ 우유 사기 ]]"_s, u"- [ ] [[ 우유 사기 ]]"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Note *n = note(c.before);
        TaskItem *t = task(u"우유"_s);
        TaskActions::toggleComplete(*t, m_reminders, now);
        EXPECT_EQ(n->content(), c.after);
    }
}

TEST_F(TaskActionsTest, RepeatingTaskLeavesItsItemsUnticked)
{
    // The line starts ticked on purpose. Toggling a daily task moves it to the next day and leaves
    // it open, and the line follows that resulting state, not the click.
    Note *n = note(u"- [x] [[운동]]"_s);
    TaskItem *t = task(u"운동"_s, day(5, 7, 0));
    t->setRepeatType(RepeatType::daily);
    TaskActions::toggleComplete(*t, m_reminders, now);
    EXPECT_EQ(n->content(), u"- [ ] [[운동]]"_s);
}

TEST_F(TaskActionsTest, EmptyTitleOrNoStoreChangesNoNote)
{
    Note *n = note(u"- [ ] [[]]"_s);
    TaskItem *untitled = task(QString());
    // The status is set on the item directly, without the action, so the sync call below is the
    // only thing that could write to the note.
    untitled->setStatus(TaskStatus::done, now);
    TaskActions::syncLinkedChecklists(*untitled, now);
    EXPECT_EQ(n->content(), u"- [ ] [[]]"_s);

    // This task lives on the stack and was not inserted into a context, so there is no store to
    // search for notes. The call has to return without touching anything.
    TaskItem loose(u"Buy milk"_s, {}, TaskPriority::none, false, now);
    loose.setStatus(TaskStatus::done, now);
    TaskActions::syncLinkedChecklists(loose, now);
    EXPECT_EQ(n->updatedAt(), day(1));
}

TEST_F(TaskActionsTest, DeletingAProjectCancelsEveryReminderAndSaves)
{
    TaskItem *project = task(u"출시"_s);
    project->setIsProject(true);
    TaskItem *a = task(u"문서"_s);
    TaskItem *b = task(u"배포"_s);
    a->setProject(project);
    b->setProject(project);
    TaskItem *other = task(u"다른 일"_s);
    ASSERT_TRUE(m_context->save());
    // Collected before the deletion. The order matters for the comparison: the tasks of the
    // project are cancelled first, in the order they were added, and the project itself last.
    const QStringList expected{a->notificationID(), b->notificationID(), project->notificationID()};

    TaskActions::deleteTask(*project, *m_context, m_reminders);
    EXPECT_EQ(m_reminders.cancelled, expected);
    // Deleting the project takes its two tasks along and leaves the unrelated one.
    EXPECT_EQ(m_context->fetch<TaskItem>(), QList<TaskItem *>{other});
    // The action saves by itself; the caller does not have to.
    EXPECT_FALSE(m_context->hasChanges());

    m_reminders.cancelled.clear();
    TaskActions::deleteTask(*other, *m_context, m_reminders);
    EXPECT_EQ(m_reminders.cancelled, QStringList{other->notificationID()});
    EXPECT_TRUE(m_context->fetch<TaskItem>().isEmpty());
}

TEST_F(TaskActionsTest, MovingTheDueDayKeepsATimeOfDay)
{
    // The target gives only the day. A task with a due time keeps its own clock time, so 8:15
    // moved to a target of 22:00 on the 6th is due at 8:15. A task without one lands on the start
    // of the day, even if its stored date carried hours. When the result equals the present due
    // date, nothing is stamped or synced.
    const struct
    {
        const char *name;
        QDateTime due;
        bool hasTime;
        QDateTime target;
        QDateTime dueAfter;
        bool stamped;
    } cases[] = {
        {"timed, three days ago, to today", day(2, 14, 30), true, day(5), day(5, 14, 30), true},
        {"undated to today", {}, false, day(5), day(5), true},
        {"a day without time to tomorrow", day(5), false, day(6), day(6), true},
        {"a stray time on an untimed task goes", day(5, 11, 0), false, day(6), day(6), true},
        {"the target is taken to its day", day(5, 8, 15), true, day(6, 22, 0), day(6, 8, 15), true},
        {"already there", day(5), false, day(5), day(5), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem *t = task(u"t"_s, c.due);
        t->setHasDueTime(c.hasTime);
        // The alert and the block length are set so the test can show that moving the day leaves
        // both alone: the alert stays at its own moment and does not shift with the due date.
        t->setAlertDate(day(4, 20, 0));
        t->setBlockMinutes(30);
        // Comes after the other setters, so the old stamp holds whatever they do to it.
        t->setUpdatedAt(day(1));
        m_reminders.synced.clear();
        TaskActions::moveDue(*t, c.target, m_reminders, now);
        EXPECT_EQ(t->dueDate(), c.dueAfter);
        EXPECT_EQ(t->hasDueTime(), c.hasTime);
        EXPECT_EQ(t->alertDate(), day(4, 20, 0));
        EXPECT_EQ(t->blockMinutes(), 30);
        EXPECT_EQ(t->updatedAt(), c.stamped ? now : day(1));
        EXPECT_EQ(m_reminders.synced.size(), c.stamped ? 1 : 0);
    }
}

TEST_F(TaskActionsTest, ClearingTheDueDateKeepsTheReminder)
{
    TaskItem *t = task(u"t"_s, day(6, 9, 0));
    t->setHasDueTime(true);
    t->setBlockMinutes(60);
    t->setAlertDate(day(6, 8, 0));
    t->setUpdatedAt(day(1));
    // Clearing takes away the date, the time flag and the block length, which have no meaning
    // without a day. The alert is a moment of its own and survives.
    TaskActions::clearDue(*t, now);
    EXPECT_FALSE(t->dueDate().isValid());
    EXPECT_FALSE(t->hasDueTime());
    EXPECT_EQ(t->blockMinutes(), 0);
    EXPECT_EQ(t->alertDate(), day(6, 8, 0));
    EXPECT_EQ(t->updatedAt(), now);
    // The second call uses a later time; the stamp staying at the first one shows that it changed
    // nothing.
    TaskActions::clearDue(*t, now.addSecs(60));
    EXPECT_EQ(t->updatedAt(), now) << "nothing to clear, nothing stamped";
    EXPECT_TRUE(m_reminders.synced.isEmpty());
}

} // namespace
