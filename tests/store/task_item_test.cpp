/*
 * Checks how a task keeps its derived facts in step with its fields: status with completedAt, a
 * due date with overdue and time block, a project with its list and done count. Setters report
 * whether anything changed, and Touchable::edit builds on that answer to decide whether updatedAt
 * moves. The tasks here are made on their own, outside any ModelContext, and the moments that
 * matter are passed in, so the expected values are fixed. Projects and children point at each
 * other, so the order in which they are made and destroyed counts.
 */
#include "core/store/dates.h"
#include "core/store/task_item.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// Returning the new object directly builds it in the caller's variable, so its address is final
// from the start; projects list their tasks by pointer.
TaskItem makeTask(const QDateTime &due = {})
{
    return TaskItem(u"할 일"_s, due, TaskPriority::none, false, madeAt);
}

} // namespace

TEST(TaskItem, NewTaskHasTheDefaults)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'767'225'600'123, Qt::UTC);
    const TaskItem task(u"회의"_s, {}, TaskPriority::high, false, now);
    EXPECT_FALSE(task.uid().isNull());
    EXPECT_EQ(task.title(), u"회의"_s);
    EXPECT_EQ(task.priority(), TaskPriority::high);
    EXPECT_EQ(task.status(), TaskStatus::open);
    EXPECT_FALSE(task.completedAt().isValid());
    EXPECT_EQ(task.repeatInterval(), 1);
    EXPECT_TRUE(task.projectTasks().isEmpty());
    EXPECT_EQ(task.project(), nullptr);
    EXPECT_EQ(task.createdAt(), now);
    EXPECT_EQ(task.updatedAt(), now);
    // The sort order starts as the creation time in seconds, with the milliseconds kept as a
    // fraction: 1767225600123 ms gives 1767225600.123.
    EXPECT_DOUBLE_EQ(task.sortOrder(), 1'767'225'600.123);
    // Filling in the fields while constructing does not count as a change.
    EXPECT_FALSE(task.hasChanges());
    EXPECT_NE(makeTask().uid(), makeTask().uid());
}

TEST(TaskItem, OutOfRangeCodesReadAsTheFirstCase)
{
    // The due date is needed for the isRepeating check below, since a task without one does not
    // repeat whatever its code.
    TaskItem task = makeTask(madeAt);
    const struct
    {
        int code;
        TaskPriority priority;
        TaskStatus status;
        RepeatType repeat;
    } cases[] = {
        {-1, TaskPriority::none, TaskStatus::open, RepeatType::none},
        {1, TaskPriority::low, TaskStatus::inProgress, RepeatType::daily},
        {2, TaskPriority::medium, TaskStatus::done, RepeatType::weekly},
        {3, TaskPriority::high, TaskStatus::open, RepeatType::monthly},
        {4, TaskPriority::none, TaskStatus::open, RepeatType::yearly},
        {6, TaskPriority::none, TaskStatus::open, RepeatType::monthlyLastWeekday},
        {7, TaskPriority::none, TaskStatus::open, RepeatType::none},
        {9, TaskPriority::none, TaskStatus::open, RepeatType::none},
    };
    // One number goes to all three setters, though their ranges differ: 3 is high and monthly but
    // lies past the last status, so that reads as open. Code 7 is past every range and reads as
    // none, open and none.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        task.setPriorityRaw(c.code);
        task.setStatusRaw(c.code);
        task.setRepeatRaw(c.code);
        EXPECT_EQ(task.priority(), c.priority);
        EXPECT_EQ(task.status(), c.status);
        EXPECT_EQ(task.repeatType(), c.repeat);
        EXPECT_EQ(task.isRepeating(), c.code >= 1 && c.code <= 6);
    }
}

TEST(TaskItem, StatusKeepsCompletedAt)
{
    TaskItem task = makeTask();
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC);
    const QDateTime second = first.addSecs(60);

    EXPECT_TRUE(task.setStatus(TaskStatus::done, first));
    EXPECT_EQ(task.completedAt(), first);
    // The status is done before and after, so true is returned for the moved completedAt alone.
    EXPECT_TRUE(task.setStatus(TaskStatus::done, second)) << "writing done again moves completedAt";
    EXPECT_EQ(task.completedAt(), second);
    EXPECT_EQ(task.statusRaw(), 2);

    EXPECT_TRUE(task.setStatus(TaskStatus::inProgress, second));
    EXPECT_FALSE(task.completedAt().isValid());
    // Done again first, so that the next step goes from done straight to open; after inProgress
    // completedAt was already clear.
    task.setStatus(TaskStatus::done, first);
    EXPECT_TRUE(task.setStatus(TaskStatus::open, second));
    EXPECT_FALSE(task.completedAt().isValid());
    EXPECT_FALSE(task.setStatus(TaskStatus::open, second)) << "nothing changes";
}

TEST(TaskItem, OverdueFromTheStartOfTheNextDay)
{
    const QDateTime dueMidnight = Dates::make(2026, 3, 10);
    // The whole due day is allowed, whatever the time of day: a task due on 10 March at 08:00 is
    // not overdue at 20:00, and one due at 22:00 is overdue a second after midnight. The limit
    // itself, 11 March 00:00, already counts as overdue.
    const struct
    {
        const char *name;
        QDateTime due;
        QDateTime now;
        bool done;
        bool overdue;
    } cases[] = {
        {"due at 00:00, same day", dueMidnight, Dates::make(2026, 3, 10, 23, 59, 59), false, false},
        {"due at 00:00, next midnight", dueMidnight, Dates::make(2026, 3, 11), false, true},
        {"due in the evening, just after midnight", Dates::make(2026, 3, 10, 22),
            Dates::make(2026, 3, 11, 0, 0, 1), false, true},
        {"due earlier today", Dates::make(2026, 3, 10, 8), Dates::make(2026, 3, 10, 20), false, false},
        {"done", dueMidnight, Dates::make(2026, 4, 1), true, false},
        {"no due date", QDateTime(), Dates::make(2026, 4, 1), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem task = makeTask(c.due);
        if (c.done)
            task.setStatus(TaskStatus::done, c.now);
        EXPECT_EQ(task.isOverdue(c.now), c.overdue);
    }
}

TEST(TaskItem, TimeBlockNeedsTimeMinutesAndDueDate)
{
    const QDateTime due = Dates::make(2026, 3, 10, 14, 0);
    const struct
    {
        const char *name;
        QDateTime due;
        bool hasTime;
        int minutes;
        // The block starts at the due time and its length is in seconds, so 90 minutes give 5400.
        // Each later case spoils one of the three conditions and leaves the other two met.
        std::optional<DateInterval> block;
    } cases[] = {
        {"ninety minutes", due, true, 90, DateInterval{due, 5400}},
        {"no minutes", due, true, 0, std::nullopt},
        {"negative minutes", due, true, -5, std::nullopt},
        {"no time of day", due, false, 90, std::nullopt},
        {"no due date", QDateTime(), true, 90, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem task = makeTask(c.due);
        task.setHasDueTime(c.hasTime);
        task.setBlockMinutes(c.minutes);
        EXPECT_EQ(task.timeBlock(), c.block);
    }
}

TEST(TaskItem, ProjectsDoNotRepeat)
{
    // The project has a due date and a daily rule, so only its being a project can stop it from
    // repeating.
    TaskItem project(u"프로젝트"_s, madeAt, TaskPriority::none, true, madeAt);
    project.setRepeatType(RepeatType::daily);
    EXPECT_FALSE(project.isRepeating());
    // The other way round: an ordinary task with a daily rule that lacks only the due date.
    TaskItem undated = makeTask();
    undated.setRepeatType(RepeatType::daily);
    EXPECT_FALSE(undated.isRepeating());
}

TEST(TaskItem, SetProjectMovesTheTaskBetweenLists)
{
    TaskItem a(u"A"_s, {}, TaskPriority::none, true, madeAt);
    TaskItem b(u"B"_s, {}, TaskPriority::none, true, madeAt);
    // Held by pointer so that the test can destroy it while project b is still alive.
    auto child = std::make_unique<TaskItem>(u"하위"_s, QDateTime(), TaskPriority::none, false, madeAt);

    EXPECT_TRUE(child->setProject(&a));
    // Setting the same project again reports no change, and the list checked next still holds the
    // child once.
    EXPECT_FALSE(child->setProject(&a));
    EXPECT_EQ(a.projectTasks(), QList<TaskItem *>{child.get()});
    EXPECT_TRUE(child->setProject(&b));
    EXPECT_TRUE(a.projectTasks().isEmpty());
    EXPECT_EQ(b.projectTasks(), QList<TaskItem *>{child.get()});
    EXPECT_EQ(child->project(), &b);

    child.reset();
    EXPECT_TRUE(b.projectTasks().isEmpty()) << "a destroyed task leaves no dangling entry";
}

TEST(TaskItem, ProjectProgressCountsDoneChildren)
{
    TaskItem project(u"P"_s, {}, TaskPriority::none, true, madeAt);
    EXPECT_EQ(project.projectProgress(), (TaskItem::Progress{0, 0}));
    // The children are declared after the project and so are destroyed before it.
    TaskItem done = makeTask(), started = makeTask(), open = makeTask();
    // Raw code 2 is done and 1 is in progress; a started task counts towards the total but not as
    // done, which gives 1 of 3.
    done.setStatusRaw(2);
    started.setStatusRaw(1);
    for (TaskItem *child : {&done, &started, &open})
        child->setProject(&project);
    EXPECT_EQ(project.projectProgress(), (TaskItem::Progress{1, 3}));
}

// The done count a project keeps follows every way a task joins, leaves or changes status, in
// either order.
TEST(TaskItem, ProjectProgressFollowsStatusAndMoves)
{
    TaskItem a(u"A"_s, {}, TaskPriority::none, true, madeAt);
    TaskItem b(u"B"_s, {}, TaskPriority::none, true, madeAt);
    // On the heap because the last step destroys it; the steps capture the pointer by reference
    // and so see it empty afterwards.
    auto first = std::make_unique<TaskItem>(u"할 일"_s, QDateTime(), TaskPriority::none, false, madeAt);
    TaskItem second = makeTask();
    const int done = TaskCodes::code(TaskStatus::done);
    const int open = TaskCodes::code(TaskStatus::open);
    struct Step
    {
        const char *what;
        std::function<void()> apply;
        // The progress expected of each project after the step, as done and then total.
        TaskItem::Progress a, b;
    };
    // The steps run in order on the same two tasks, so each expectation rests on the steps before
    // it and none can be moved alone. When the done task moves, a goes from 1 of 2 to 0 of 1 and b
    // from 0 of 0 to 1 of 1. Ticking twice must not count twice, and a status changed outside any
    // project must leave both counts alone.
    const std::vector<Step> steps{
        {"a done task joins", [&] { first->setStatusRaw(done), first->setProject(&a); }, {1, 1}, {0, 0}},
        {"an open one joins", [&] { second.setProject(&a); }, {1, 2}, {0, 0}},
        {"it is ticked in the project", [&] { second.setStatusRaw(done); }, {2, 2}, {0, 0}},
        {"ticked again", [&] { second.setStatusRaw(done); }, {2, 2}, {0, 0}},
        {"reopened", [&] { second.setStatusRaw(open); }, {1, 2}, {0, 0}},
        {"the done one moves", [&] { first->setProject(&b); }, {0, 1}, {1, 1}},
        {"it leaves for none", [&] { first->setProject(nullptr); }, {0, 1}, {0, 0}},
        {"it is reopened outside", [&] { first->setStatusRaw(open); }, {0, 1}, {0, 0}},
        {"it joins and is ticked", [&] { first->setProject(&b), first->setStatusRaw(done); }, {0, 1}, {1, 1}},
        {"it is destroyed", [&] { first.reset(); }, {0, 1}, {0, 0}},
    };
    for (const Step &step : steps) {
        step.apply();
        // Both projects are checked after each step, so a count taken from or added to the wrong
        // one shows at once.
        EXPECT_EQ(a.projectProgress(), step.a) << step.what;
        EXPECT_EQ(b.projectProgress(), step.b) << step.what;
    }
}

TEST(TaskItem, SubtaskProgressOutsideAContextIsEmpty)
{
    TaskItem task = makeTask();
    // One of these two subtasks is done, yet the progress reads 0 of 0 rather than 1 of 2, because
    // the task belongs to no context.
    task.setSubtasks({{QUuid::createUuid(), u"a"_s, true}, {QUuid::createUuid(), u"b"_s, false}});
    EXPECT_EQ(task.subtaskProgress(), (TaskItem::Progress{0, 0}));
}

TEST(TaskItem, StudySlotsUndecodableTextStaysUntilWritten)
{
    TaskItem task = makeTask();
    // Text that cannot be decoded reads as no slots, but reading leaves it in place, so it is lost
    // only when new slots are written over it.
    task.setStudySlotsJSON(u"{not json"_s);
    EXPECT_TRUE(task.studySlots().isEmpty());
    EXPECT_EQ(task.studySlotsJSON(), u"{not json"_s);

    const StudySlot slot{{2, 4}, 480, 50, std::nullopt};
    EXPECT_TRUE(task.setStudySlots({slot}));
    // The text is compared exactly: keys in alphabetical order, no spaces, and no key at all for
    // the optional that is empty.
    EXPECT_EQ(task.studySlotsJSON(), uR"([{"days":[2,4],"minutes":50,"start":480}])"_s);
    EXPECT_EQ(task.studySlots(), QList<StudySlot>{slot});
    EXPECT_TRUE(task.setStudySlots({}));
    // An empty list is stored as empty text, not as "[]".
    EXPECT_EQ(task.studySlotsJSON(), QString());
}

TEST(TaskItem, PropertiesFewTasksHoldChangeOnlyForAnotherValue)
{
    // Each case writes its property's default (`set` false) or a value of its own (`set` true).
    const struct
    {
        const char *name;
        std::function<bool(TaskItem &, bool set)> write;
        std::function<bool(const TaskItem &)> holdsValue;
    } cases[] = {
        {"colour", [](TaskItem &t, bool set) { return t.setColorHex(set ? u"#2F6FDE"_s : QString()); },
            [](const TaskItem &t) { return t.colorHex() == u"#2F6FDE"_s; }},
        {"study slots", [](TaskItem &t, bool set) { return t.setStudySlotsJSON(set ? u"[]"_s : QString()); },
            [](const TaskItem &t) { return t.studySlotsJSON() == u"[]"_s; }},
        {"progress done", [](TaskItem &t, bool set) { return t.setProgressDone(set ? 3 : 0); },
            [](const TaskItem &t) { return t.progressDone() == 3; }},
        {"progress total", [](TaskItem &t, bool set) { return t.setProgressTotal(set ? 12 : 0); },
            [](const TaskItem &t) { return t.progressTotal() == 12; }},
        {"progress unit", [](TaskItem &t, bool set) { return t.setProgressUnit(set ? u"장"_s : QString()); },
            [](const TaskItem &t) { return t.progressUnit() == u"장"_s; }},
        {"linked notes",
            [](TaskItem &t, bool set) { return t.setNoteIDs(set ? QStringList{u"A1"_s} : QStringList()); },
            [](const TaskItem &t) { return t.noteIDs() == QStringList{u"A1"_s}; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem task = makeTask();
        // A fresh task already reads as the default, so writing it must report nothing and leave
        // the task unchanged.
        EXPECT_FALSE(c.write(task, false));
        EXPECT_FALSE(task.hasChanges());
        EXPECT_TRUE(c.write(task, true));
        EXPECT_TRUE(c.holdsValue(task));
        EXPECT_TRUE(task.hasChanges());
        EXPECT_FALSE(c.write(task, true));
        // Going back to the default is a real change when another value is held, and that value
        // must be gone afterwards.
        EXPECT_TRUE(c.write(task, false));
        EXPECT_FALSE(c.holdsValue(task));
    }
}

TEST(TaskItem, NotificationIDUsesTheUppercaseUid)
{
    TaskItem task = makeTask();
    // A fixed uid written in lower case, so the expected text shows both the upper case and the
    // missing braces.
    task.setUid(QUuid(u"0f3a9c1e-7b2d-4e5f-a1b2-c3d4e5f60718"_s));
    EXPECT_EQ(task.notificationID(), u"task-0F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718"_s);
}

TEST(TaskItem, TouchableEditStampsOnlyRealChanges)
{
    TaskItem task = makeTask();
    const QDateTime created = task.updatedAt();
    const QDateTime later = created.addSecs(30);

    // This is the title makeTask gives, so the setter returns false and the later time is not
    // stamped.
    EXPECT_FALSE(Touchable::edit(task, &TaskItem::setTitle, u"할 일"_s, later));
    EXPECT_EQ(task.updatedAt(), created);
    EXPECT_TRUE(Touchable::edit(task, &TaskItem::setTitle, u"새 제목"_s, later));
    EXPECT_EQ(task.updatedAt(), later);
    // The time given to edit also reaches setStatus, so completedAt and updatedAt get the same
    // moment, 35 seconds after creation.
    EXPECT_TRUE(Touchable::edit(task, &TaskItem::setStatus, TaskStatus::done, later.addSecs(5)));
    EXPECT_EQ(task.completedAt(), later.addSecs(5));
    EXPECT_EQ(task.updatedAt(), later.addSecs(5));

    // A plain write never stamps.
    task.setNote(u"메모"_s);
    EXPECT_EQ(task.updatedAt(), later.addSecs(5));
}
