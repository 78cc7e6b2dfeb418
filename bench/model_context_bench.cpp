#include "bench_goal.h"
#include "bench_store.h"
#include "core/store/model_context.h"
#include "core/store/store_schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using namespace BenchStore;
using Clock = std::chrono::steady_clock;

// The columns the store reads of a model's rows when it opens: the row id and every column but
// the large ones (a note's body, drawing and pages are read when first asked for).
template <class Model> QByteArray loadedColumns()
{
    QByteArray list = "id";
    const StoreSchema::Table<Model> &table = StoreSchema::table<Model>();
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if constexpr (requires { Model::largeProperties; }) {
            if (Model::largeProperties & (PersistentModel::PropertyMask(1) << i))
                continue;
        }
        list += QByteArray(", ") + table.columns[i].name;
    }
    return "SELECT " + list + " FROM " + table.name;
}

// What a bare sqlite3 loop does with the same rows: step through them and read each column the
// store reads, asked for as the store asks.
qint64 readRowsBare(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    qint64 rows = 0;
    for (const QByteArray &sql : {loadedColumns<TaskItem>(), loadedColumns<Note>()}) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        qint64 bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    bytes += sqlite3_column_int64(statement, c);
                    break;
                case SQLITE_FLOAT:
                    bytes += qint64(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_TEXT:
                    bytes += sqlite3_column_text(statement, c)[0] + sqlite3_column_bytes(statement, c);
                    break;
                case SQLITE_BLOB:
                    bytes += sqlite3_column_bytes(statement, c);
                    break;
                }
            }
            ++rows;
        }
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Opening the store and loading every task and note, against the bare loop (target: at most 3).
// Thirty rounds take longer than the least run the goals are judged on.
void BM_OpenAndLoadStore(benchmark::State &state)
{
    const QString &path = generatedStore();
    Clock::duration storeTime{}, bareTime{};
    qint64 loaded = 0, bareRows = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(path, &error);
        loaded = context->fetch<TaskItem>().size() + context->fetch<Note>().size();
        const auto t1 = Clock::now();
        state.PauseTiming();
        context.reset();
        const auto t2 = Clock::now();
        bareRows = readRowsBare(path);
        const auto t3 = Clock::now();
        state.ResumeTiming();
        storeTime += t1 - t0;
        bareTime += t3 - t2;
    }
    state.counters["records_loaded"] = double(loaded);
    state.counters["bare_rows_read"] = double(bareRows);
    goals.did("every record loaded", loaded > 0 && loaded == bareRows);
    goals.atMost("ratio_to_bare_sqlite", double(storeTime.count()) / double(bareTime.count()), 3);
}
BENCHMARK(BM_OpenAndLoadStore)->Unit(benchmark::kMillisecond)->Iterations(30);

qint64 pendingRecords(const ModelContext &context)
{
    const auto changed = [](const PersistentModel &record) { return record.hasChanges(); };
    return context.fetch<TaskItem>(changed).size() + context.fetch<Note>(changed).size();
}

// Saving after one edited task, against saving after every record was edited (target: at most
// 1/50).
void BM_SaveOneEditInLargeStore(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Save.store"_s);
    QFile::copy(generatedStore(), path);
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(path, &error);
    const QList<TaskItem *> tasks = context->fetch<TaskItem>();
    const QList<Note *> notes = context->fetch<Note>();

    // Saving everything: every task and every note edited once.
    constexpr int allRounds = 3;
    Clock::duration allTime{};
    qint64 writtenAll = 0;
    for (int round = 0; round < allRounds; ++round) {
        for (TaskItem *task : tasks)
            task->setSortOrder(task->sortOrder() + 1);
        for (Note *note : notes)
            note->setIsPinned(!note->isPinned());
        writtenAll = pendingRecords(*context);
        const auto t0 = Clock::now();
        context->save();
        allTime += Clock::now() - t0;
    }

    Clock::duration oneTime{};
    qint64 writtenOne = 0, saves = 0;
    TaskItem *edited = tasks[taskCount / 2];
    BenchGoals goals(state);
    for (auto _ : state) {
        state.PauseTiming();
        edited->setTitle(edited->title() == u"a"_s ? u"b"_s : u"a"_s);
        writtenOne = pendingRecords(*context);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        context->save();
        oneTime += Clock::now() - t0;
        ++saves;
    }
    state.counters["records_written_one_edit"] = double(writtenOne);
    state.counters["records_written_all"] = double(writtenAll);
    goals.did("one record written", writtenOne == 1);
    goals.atMost("ratio_one_to_all",
        (double(oneTime.count()) / double(saves)) / (double(allTime.count()) / allRounds), 1.0 / 50);
}
BENCHMARK(BM_SaveOneEditInLargeStore)->Unit(benchmark::kMicrosecond);

} // namespace
