#include "bench_goal.h"
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/store_lists.h"
#include "core/tasks/task_reminders.h"
#include "platform/api/day_watch.h"
#include "platform/api/manual_clock.h"
#include "ui/tasks/task_list_model.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

constexpr int taskCount = 10'000;

struct NoReminders : TaskReminders
{
    void sync(const TaskItem &) override { }
    void cancel(const QString &) override { }
};

// 10,000 tasks of every priority and state, due over two years, a few of them projects.
std::unique_ptr<ModelContext> generatedStore(const QTemporaryDir &dir, const QDateTime &now)
{
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(dir.filePath(u"Bench.store"_s), &error);
    if (!context)
        qFatal("cannot open the store: %s", qPrintable(error));
    TaskItem *project = nullptr;
    for (int i = 0; i < taskCount; ++i) {
        const bool isProject = i % 200 == 0;
        const QDateTime due = i % 7 == 0 ? QDateTime() : Dates::addingDays(now, i % 730 - 365);
        auto task = std::make_unique<TaskItem>(
            u"할 일 %1 — 출시 준비"_s.arg(i), due, TaskPriority(i % 4), isProject, now);
        task->setSortOrder(i);
        if (i % 5 == 0)
            task->setStatus(TaskStatus::done, now);
        if (!isProject && project)
            task->setProject(project);
        TaskItem *inserted = context->insert(std::move(task));
        if (isProject)
            project = inserted;
    }
    return context;
}

// Inserting one task into the store while the tasks tab shows its all list, through the list's
// grouped model as the screen holds it, against building that list (target: at most 1/2,000): the
// list places the new row in its section instead of grouping every row again. It takes about
// 1/3,000; 1/100 passed it at thirty times its cost.
void BM_InsertOneTaskIntoListOf10000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QDateTime now = Dates::make(2025, 6, 2, 10, 0);
    ManualClock clock(now);
    DayWatch day(clock);
    std::unique_ptr<ModelContext> context = generatedStore(dir, now);
    StoreLists lists(context.get());
    NoReminders reminders;
    TaskListModel model(&lists.taskList, context.get(), reminders, day);

    // Built afresh in every round: the sort order alternates, so the list's query changes.
    constexpr int buildRounds = 6;
    Steady::duration buildTime{};
    for (int round = 0; round < buildRounds; ++round) {
        const auto t0 = Steady::now();
        model.show(TaskFilter::all(), round % 2 ? TaskSort::due : TaskSort::priority);
        buildTime += Steady::now() - t0;
    }
    const int builtRows = model.rowCount();

    qint64 insertedRows = 0, otherChanges = 0, inserts = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
        [&](const QModelIndex &, int first, int last) { insertedRows += last - first + 1; });
    const auto other = [&] { ++otherChanges; };
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model, other);
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model, other);
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, other);
    Steady::duration insertTime{};
    BenchGoals goals(state);
    for (auto _ : state) {
        // Due from tomorrow on, in the sections the list shows (none is due today).
        auto task = std::make_unique<TaskItem>(u"새 할 일"_s, Dates::addingDays(now, 1 + int(inserts % 30)),
            TaskPriority(inserts % 4), false, now);
        const auto t0 = Steady::now();
        TaskItem *inserted = context->insert(std::move(task));
        insertTime += Steady::now() - t0;
        ++inserts;
        // Taken out again, so that every insert meets the same list.
        state.PauseTiming();
        context->remove(inserted);
        state.ResumeTiming();
    }
    state.counters["rows_built"] = double(builtRows);
    state.counters["tasks_inserted"] = double(inserts);
    state.counters["rows_inserted"] = double(insertedRows);
    // Each insert and each removal changes one row, and nothing else moves.
    goals.did("each task took one row", insertedRows == inserts && otherChanges == inserts);
    goals.atMost("ratio_insert_to_build",
        (double(insertTime.count()) / double(inserts)) / (double(buildTime.count()) / buildRounds),
        1.0 / 2000);
}
BENCHMARK(BM_InsertOneTaskIntoListOf10000)->Unit(benchmark::kMicrosecond);

} // namespace
