/*
 * Checks how the FocusRows functions turn a task queue, a timer and stored sessions into lists and
 * texts for display. Each case first puts its tasks and sessions in the fixture's store and then
 * passes them on as plain lists, so the order and content of those lists decide the result. Only
 * the log case needs a timer, which it drives through the fixture's manual clock.
 */
#include "core/focus/focus_rows.h"
#include "core/store/uuid_text.h"
#include "focus_fixture.h"

using namespace Qt::StringLiterals;
using Phase = PomodoroTimer::Phase;

namespace {

QStringList titles(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *t : tasks)
        out.append(t->title());
    return out;
}

} // namespace

class FocusRowsTest : public FocusFixture
{
};

TEST_F(FocusRowsTest, QueuedTasksSkipIdsWithoutATask)
{
    TaskItem *a = addTask(u"a"_s);
    TaskItem *b = addTask(u"b"_s);
    // The random id has no task behind it, and b stands before a although a was added first, so
    // the result must follow the queue and not the store.
    const QList<QUuid> queue{QUuid::createUuid(), b->uid(), a->uid()};
    EXPECT_EQ(
        titles(FocusRows::queuedTasks(queue, m_context->fetch<TaskItem>())), (QStringList{u"b"_s, u"a"_s}));
}

TEST_F(FocusRowsTest, ImportCandidatesAreOpenPlainTasksByDueDate)
{
    const QDateTime day(QDate(2025, 3, 14), QTime(0, 0));
    const auto dated = [&](const QString &title, int days, TaskPriority priority = TaskPriority::none) {
        TaskItem *t = addTask(title);
        if (days >= 0)
            t->setDueDate(day.addDays(days));
        t->setPriority(priority);
        return t;
    };
    dated(u"undated"_s, -1);
    dated(u"later"_s, 5);
    dated(u"soon"_s, 1);
    dated(u"soon, urgent"_s, 1, TaskPriority::high);
    dated(u"done"_s, 0)->setStatusRaw(2);
    dated(u"project"_s, 0)->setIsProject(true);
    // Only its id in the queue set keeps this task out; its due date would otherwise put it among
    // the first.
    TaskItem *queued = dated(u"queued"_s, 0);
    dated(u"in progress"_s, 3)->setStatusRaw(1);

    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    // Due dates ascend with undated tasks last, and on the same day the higher priority comes
    // first. Status 1 still counts as open; status 2, projects and queued tasks are left out.
    EXPECT_EQ(titles(FocusRows::importCandidates({queued->uid()}, tasks)),
        (QStringList{u"soon, urgent"_s, u"soon"_s, u"in progress"_s, u"later"_s, u"undated"_s}));
    // Projects stay valid queue entries; done tasks do not.
    const QSet<QUuid> valid = FocusRows::validQueueIDs(tasks);
    EXPECT_EQ(valid.size(), 7);
    EXPECT_TRUE(valid.contains(queued->uid()));
}

TEST_F(FocusRowsTest, LogListsTheFocusUnderWayThenTodaysSessions)
{
    TaskItem *task = addTask(u"보고서"_s);
    PomodoroTimer &timer = makeTimer();
    const QDateTime at(QDate(2025, 3, 14), QTime(8, 0));
    PomodoroSession *done = addSession(at, 1500, true);
    PomodoroSession *early = addSession(at.addSecs(1800), 95, false);
    PomodoroSession *long_ = addSession(at.addSecs(3600), 5400, true);
    const QList<PomodoroSession *> today{long_, early, done};
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();

    // Part minutes are cut off, so 95 seconds show as 1m, and the cross marks a session that was
    // not completed.
    const QList<FocusRows::LogRow> idle{
        {u"09:00"_s, u"집중"_s, u"1h 30m"_s, false},
        {u"08:30"_s, u"집중"_s, u"1m ✕"_s, false},
        {u"08:00"_s, u"집중"_s, u"25m"_s, false},
    };
    EXPECT_EQ(FocusRows::logRows(timer, tasks, today), idle);

    timer.enqueue(*task, false);
    timer.toggle();
    run(30);
    // A paused focus is still active, so its row stays on top and still reads RUNNING.
    timer.pause();
    QList<FocusRows::LogRow> running = idle;
    running.prepend({u"09:00"_s, u"보고서"_s, u"RUNNING"_s, true});
    EXPECT_EQ(FocusRows::logRows(timer, tasks, today), running);
    // A deleted current task: the general title.
    EXPECT_EQ(FocusRows::logRows(timer, {}, {}).value(0).title, u"집중"_s);
    // A break has no running row.
    timer.skip();
    EXPECT_EQ(FocusRows::logRows(timer, tasks, {}), QList<FocusRows::LogRow>());

    QList<PomodoroSession *> thirteen;
    // Starts run back from 08:00 a minute apart, newest first. The last row kept is 07:49, eleven
    // minutes back, so twelve rows remain and the oldest session is dropped.
    for (int i = 0; i < 13; ++i)
        thirteen.append(addSession(at.addSecs(-i * 60), 1500, true));
    const QList<FocusRows::LogRow> rows = FocusRows::logRows(timer, tasks, thirteen);
    ASSERT_EQ(rows.size(), FocusRows::maxLogRows);
    EXPECT_EQ(rows.last().time, u"07:49"_s);
}

TEST_F(FocusRowsTest, WorkingOnBlock)
{
    TaskItem *project = addTask(u"정보처리기사"_s);
    project->setIsProject(true);
    TaskItem *inbox = addTask(u"메일"_s);
    TaskItem *study = addTask(u"기출문제"_s);
    study->setProject(project);
    const QString id = UuidText::format(study->uid());
    // Two completed sessions count for the study task whatever their day; the 600-second one was
    // interrupted and does not.
    const QList<PomodoroSession *> sessions{addSession(start().addDays(-9), 1500, true, id),
        addSession(start().addDays(-1), 1500, true, id), addSession(start(), 600, false, id),
        addSession(start(), 1500, true, UuidText::format(inbox->uid()))};

    const QHash<QString, int> counts = FocusRows::completedByTask(sessions);
    // The minutes come from the last argument and not from the sessions, so a 25-minute session
    // can read as 50m in the next check.
    EXPECT_EQ(FocusRows::workingOnDetail(*study, counts.value(id), 25), u"정보처리기사 · 2 × 25m 완료"_s);
    EXPECT_EQ(FocusRows::workingOnDetail(*inbox, counts.value(UuidText::format(inbox->uid())), 50),
        u"수신함 · 1 × 50m 완료"_s);
    EXPECT_EQ(counts.value(UuidText::format(QUuid::createUuid())), 0);
    EXPECT_EQ(FocusRows::workingOnTitle(study, Phase::shortBreak), u"기출문제"_s);
    EXPECT_EQ(FocusRows::workingOnTitle(nullptr, Phase::focus), u"대기열에서 작업을 고르세요"_s);
    EXPECT_EQ(FocusRows::workingOnTitle(nullptr, Phase::shortBreak), u"짧은 휴식"_s);
    EXPECT_EQ(FocusRows::workingOnTitle(nullptr, Phase::longBreak), u"긴 휴식"_s);
}
