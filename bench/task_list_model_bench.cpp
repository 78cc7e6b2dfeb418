#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/record_list_model.h"
#include "core/tasks/task_queries.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int taskCount = 10'000;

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
            u"할 일 %1 — 출시 준비"_s.arg(i), due, TaskPriority(i % 4), isProject);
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

// Inserting one task into the store of the open-task list against building that list (target: at
// most 1/100): the list takes the new row where it belongs instead of being built again.
void BM_InsertOneTaskIntoListOf10000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QDateTime now = Dates::make(2025, 6, 2, 10, 0);
    std::unique_ptr<ModelContext> context = generatedStore(dir, now);
    const RecordList<TaskItem>::Query query
        = TaskQueries::filterQuery(TaskFilter::all(), true, QString(), now);

    constexpr int buildRounds = 5;
    Clock::duration buildTime{};
    RecordList<TaskItem> list(context.get());
    for (int round = 0; round < buildRounds; ++round) {
        RecordList<TaskItem>::Query fresh = query;
        fresh.key.clear(); // builds again every round
        const auto t0 = Clock::now();
        list.setQuery(fresh);
        buildTime += Clock::now() - t0;
    }
    const qsizetype builtRows = list.size();

    qint64 insertedRows = 0, resets = 0, inserts = 0;
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, &list,
        [&](const QModelIndex &, int first, int last) { insertedRows += last - first + 1; });
    QObject::connect(&list, &QAbstractItemModel::modelReset, &list, [&] { ++resets; });
    Clock::duration insertTime{};
    for (auto _ : state) {
        auto task = std::make_unique<TaskItem>(
            u"새 할 일"_s, Dates::addingDays(now, int(inserts % 30)), TaskPriority(inserts % 4), false, now);
        const auto t0 = Clock::now();
        TaskItem *inserted = context->insert(std::move(task));
        insertTime += Clock::now() - t0;
        ++inserts;
        state.PauseTiming();
        context->remove(inserted);
        state.ResumeTiming();
    }
    state.counters["rows_built"] = double(builtRows);
    state.counters["rows_inserted"] = double(insertedRows);
    state.counters["tasks_inserted"] = double(inserts);
    state.counters["list_rebuilds"] = double(resets);
    state.counters["ratio_insert_to_build"]
        = (double(insertTime.count()) / double(inserts)) / (double(buildTime.count()) / buildRounds);
}
BENCHMARK(BM_InsertOneTaskIntoListOf10000)->Unit(benchmark::kMicrosecond);

} // namespace
