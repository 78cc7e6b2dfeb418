/*
 * Times the task inspector's switch from one task to the next and sets it beside a full build of
 * the task list over the same store. A temporary store is filled by index arithmetic, so the
 * links, projects and dates fall the same way in every run. The list is built in ten
 * untimed-by-the-library rounds first, then the benchmark loop steps a single inspector through
 * the tasks. Both spans are summed by hand with a steady clock, and those sums, not the library's
 * own timing, feed the ratio and the goal.
 */
#include "bench_goal.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/record_list_model.h"
#include "core/store/uuid_text.h"
#include "core/tasks/task_reminders.h"
#include "platform/api/day_watch.h"
#include "platform/api/manual_clock.h"
#include "ui/state/app_state.h"
#include "ui/tasks/task_inspector.h"
#include "ui/tasks/task_list_model.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

constexpr int taskCount = 5'000;
constexpr int noteCount = 2'000;
constexpr int sessionCount = 3'000;

// Stands in where the list model and the environment need a TaskReminders; both calls do nothing,
// so no reminder work enters the timings.
struct NoReminders : TaskReminders
{
    void sync(const TaskItem &) override { }
    void cancel(const QString &) override { }
};

// Selecting another task in a list of 5,000 (the inspector shows it: fields, subtasks, linked notes
// among 2,000 notes, focus record among 3,000 sessions), beside building that list from the store
// (target: at most 0.3 ms a selection, so that stepping through the list with the arrow keys shows
// each task within a fiftieth of a frame; its share of the build is shown with it). It takes about
// 0.2 ms; 1 ms passed it at five times its cost.
void BM_SelectAnotherTask(benchmark::State &state)
{
    QTemporaryDir dir;
    // The clock stands still at this moment and all due dates are counted from it, so the split
    // into past and coming days doesn't depend on when the benchmark runs.
    const QDateTime now = Dates::make(2025, 6, 2, 10, 0);
    ManualClock clock(now);
    DayWatch day(clock);
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(dir.filePath(u"Bench.store"_s), &error);
    if (!context)
        qFatal("cannot open the store: %s", qPrintable(error));
    QList<TaskItem *> projects;
    for (int p = 0; p < 5; ++p)
        projects.append(context->insert(
            std::make_unique<TaskItem>(u"프로젝트 %1"_s.arg(p), QDateTime(), TaskPriority::none, true, now)));
    QList<TaskItem *> tasks;
    for (int i = 0; i < taskCount; ++i) {
        // Dates run from 14 days back to 60 ahead: task 1 gets 1 - 14 = -13 days, task 74 gets 60,
        // and task 70 none, since 7 divides it.
        const QDateTime due = i % 7 == 0 ? QDateTime() : Dates::addingDays(now, i % 75 - 14);
        auto task = std::make_unique<TaskItem>(u"할 일 %1"_s.arg(i), due, TaskPriority(i % 4), false, now);
        task->setSortOrder(i);
        // Note titles repeat after 2,000 tasks, so tasks 6, 2006 and 4006 all name note 6. In the
        // other direction note n names task 2n, so task 6 is also named by note 3.
        task->setNote(u"[[회의록 %1]]"_s.arg(i % noteCount));
        task->setSubtasks({Subtask{QUuid::createUuid(), u"첫 단계"_s, false},
            Subtask{QUuid::createUuid(), u"둘째"_s, true}});
        TaskItem *inserted = context->insert(std::move(task));
        if (i % 10 == 0)
            inserted->setProject(projects[i / 10 % projects.size()]);
        tasks.append(inserted);
    }
    for (int n = 0; n < noteCount; ++n)
        context->insert(std::make_unique<Note>(u"회의록 %1"_s.arg(n),
            u"- [ ] [[할 일 %1]]\n본문 %2"_s.arg(n * 2).arg(n), Dates::addingDays(now, -n), now));
    // A session points to its task by uid text. With fewer sessions than tasks, the first 3,000
    // tasks get one each and the rest have none.
    for (int s = 0; s < sessionCount; ++s)
        context->insert(std::make_unique<PomodoroSession>(
            u"집중"_s, now, now, 1500, true, UuidText::format(tasks[s % taskCount]->uid()), now));
    context->save();

    Defaults defaults(dir.filePath(u"defaults.json"_s));
    AppState appState(defaults, clock);
    NoReminders reminders;
    ShellEnvironment environment;
    environment.appState = &appState;
    environment.context = context.get();
    environment.defaults = &defaults;
    environment.reminders = &reminders;
    environment.clock = &clock;
    environment.day = &day;

    constexpr int buildRounds = 10;
    Steady::duration buildTime{};
    qint64 rowsBuilt = 0;
    for (int round = 0; round < buildRounds; ++round) {
        // Rows and model are new in each round, so show() can't reuse an earlier round's grouping;
        // their construction stays outside the timed span.
        RecordList<TaskItem> rows(context.get());
        TaskListModel model(&rows, context.get(), reminders, day);
        const auto t0 = Steady::now();
        model.show(TaskFilter::all(), TaskSort::priority);
        buildTime += Steady::now() - t0;
        rowsBuilt += model.rowCount();
    }

    RecordList<TaskItem> projectList(context.get());
    TaskInspector inspector(environment, &projectList);
    // Shows task 0 beforehand, so the first timed call already replaces a task; the loop starts at
    // task 1.
    inspector.setTask(tasks.first());
    qint64 selections = 0, linked = 0, subtaskRows = 0;
    Steady::duration selectTime{};
    BenchGoals goals(state);
    for (auto _ : state) {
        // 37 shares no factor with 5,000, so the steps 1, 38, 75 and so on reach every task before
        // one repeats, and no selection picks the task already shown.
        TaskItem *task = tasks[(selections * 37 + 1) % tasks.size()];
        const auto t0 = Steady::now();
        inspector.setTask(task);
        selectTime += Steady::now() - t0;
        ++selections;
        // The rows are counted after the clock is read, so this adds nothing to select_us.
        linked += inspector.linkedNotes().size();
        subtaskRows += inspector.subtaskRows().size();
    }
    state.counters["rows_built"] = double(rowsBuilt) / buildRounds;
    state.counters["selections"] = double(selections);
    state.counters["linked_notes_shown"] = double(linked) / double(selections);
    state.counters["subtask_rows_shown"] = double(subtaskRows) / double(selections);
    const double selectUs
        = std::chrono::duration<double, std::micro>(selectTime).count() / double(selections);
    const double buildUs = std::chrono::duration<double, std::micro>(buildTime).count() / buildRounds;
    state.counters["build_us"] = buildUs;
    state.counters["ratio_select_to_build"] = selectUs / buildUs;
    // Guards against a fast but empty result: without subtask rows or list rows the times would
    // mean nothing.
    goals.did("the selected tasks were shown", subtaskRows > 0 && rowsBuilt > 0);
    goals.atMost("select_us", selectUs, 300);
}
BENCHMARK(BM_SelectAnotherTask)->Unit(benchmark::kMicrosecond);

} // namespace
