#include "bench_goal.h"
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/store_lists.h"
#include "core/tasks/task_queries.h"
#include "core/tasks/task_reminders.h"
#include "platform/api/day_watch.h"
#include "platform/api/manual_clock.h"
#include "ui/tasks/task_list_model.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

constexpr int taskCount = 5'000;

struct NoReminders : TaskReminders
{
    void sync(const TaskItem &) override { }
    void cancel(const QString &) override { }
};

// 5,000 open tasks of every priority, due from two weeks ago to two months ahead, one in seven
// undated, one in ten in one of a few projects.
std::unique_ptr<ModelContext> generatedStore(const QTemporaryDir &dir, const QDateTime &now)
{
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(dir.filePath(u"Bench.store"_s), &error);
    if (!context)
        qFatal("cannot open the store: %s", qPrintable(error));
    QList<TaskItem *> projects;
    for (int p = 0; p < 5; ++p)
        projects.append(context->insert(
            std::make_unique<TaskItem>(u"프로젝트 %1"_s.arg(p), QDateTime(), TaskPriority::none, true, now)));
    for (int i = 0; i < taskCount; ++i) {
        const QDateTime due = i % 7 == 0 ? QDateTime() : Dates::addingDays(now, i % 75 - 14);
        auto task = std::make_unique<TaskItem>(
            u"할 일 %1 — 출시 준비"_s.arg(i), due, TaskPriority(i % 4), false, now);
        task->setSortOrder(i);
        TaskItem *inserted = context->insert(std::move(task));
        if (i % 10 == 0)
            inserted->setProject(projects[i / 10 % projects.size()]);
    }
    context->save();
    return context;
}

// Completing one task of the all list of 5,000 open tasks, as the list follows once its one-second
// stay ends (the task leaves its section, and only its row goes), against a plain sort of the same
// tasks in the default order (target: at most 1/125 of the sort; it takes about 1/180, and 3 times
// the sort passed it at five hundred times its cost).
void BM_RegroupAfterOneCompletes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QDateTime now = Dates::make(2025, 6, 2, 10, 0);
    ManualClock clock(now);
    DayWatch day(clock);
    std::unique_ptr<ModelContext> context = generatedStore(dir, now);
    StoreLists lists(context.get());
    NoReminders reminders;
    TaskListModel model(&lists.taskList, context.get(), reminders, day);
    model.show(TaskFilter::all(), TaskSort::priority);

    const QList<TaskItem *> tasks
        = context->fetch<TaskItem>([](const TaskItem &t) { return !t.isProject(); });
    constexpr int sortRounds = 20;
    Steady::duration sortTime{};
    qint64 sorted = 0;
    for (int round = 0; round < sortRounds; ++round) {
        QList<TaskItem *> copy = tasks;
        const auto t0 = Steady::now();
        std::stable_sort(copy.begin(), copy.end(), TaskQueries::ordered);
        sortTime += Steady::now() - t0;
        sorted += copy.size();
    }

    qint64 completions = 0, rowsMoved = 0, rowsRemoved = 0, resets = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model, [&] { ++rowsMoved; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
        [&](const QModelIndex &, int first, int last) { rowsRemoved += last - first + 1; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [&] { ++resets; });
    Steady::duration regroupTime{};
    BenchGoals goals(state);
    for (auto _ : state) {
        TaskItem *task = tasks[(completions * 37) % tasks.size()];
        // The whole tick as the list runs it, without the store's write to disk.
        const auto t0 = Steady::now();
        task->setStatus(TaskStatus::done, now);
        regroupTime += Steady::now() - t0;
        ++completions;
        state.PauseTiming();
        task->setStatus(TaskStatus::open, now);
        state.ResumeTiming();
    }
    state.counters["tasks_listed"] = double(model.rowCount());
    state.counters["tasks_sorted"] = double(sorted) / sortRounds;
    state.counters["completions"] = double(completions);
    state.counters["rows_removed"] = double(rowsRemoved);
    state.counters["rows_moved"] = double(rowsMoved);
    state.counters["list_rebuilds"] = double(resets);
    goals.did("each completed task left the list", rowsRemoved == completions);
    goals.atMost("ratio_regroup_to_sort",
        (double(regroupTime.count()) / double(completions)) / (double(sortTime.count()) / sortRounds),
        1.0 / 125);
}
BENCHMARK(BM_RegroupAfterOneCompletes)->Unit(benchmark::kMicrosecond);

} // namespace
