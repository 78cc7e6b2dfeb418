#include "bare_read.h"
#include "bench_goal.h"
#include "bench_store.h"
#include "core/store/model_context.h"
#include "core/store/note_body_pass.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using namespace BenchStore;
using Clock = std::chrono::steady_clock;

// Opening the store and loading every task and note, against the bare loop (target: at most 1.9;
// it takes about 1.25, and 3 passed it twice as slow).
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
        bareRows = BareRead::rows(path, {BareRead::select<TaskItem>(), BareRead::select<Note>()});
        const auto t3 = Clock::now();
        state.ResumeTiming();
        storeTime += t1 - t0;
        bareTime += t3 - t2;
    }
    state.counters["records_loaded"] = double(loaded);
    state.counters["bare_rows_read"] = double(bareRows);
    goals.did("every record loaded", loaded > 0 && loaded == bareRows);
    goals.atMost("ratio_to_bare_sqlite", double(storeTime.count()) / double(bareTime.count()), 1.9);
}
BENCHMARK(BM_OpenAndLoadStore)->Unit(benchmark::kMillisecond)->Iterations(30);

qint64 pendingRecords(const ModelContext &context)
{
    const auto changed = [](const PersistentModel &record) { return record.hasChanges(); };
    return context.fetch<TaskItem>(changed).size() + context.fetch<Note>(changed).size();
}

// Saving after one edited task, against saving after every record was edited (target: at most
// 1/2,500; it takes about 1/4,000, and 1/50 passed it eighty times slower).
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
        (double(oneTime.count()) / double(saves)) / (double(allTime.count()) / allRounds), 1.0 / 2500);
}
BENCHMARK(BM_SaveOneEditInLargeStore)->Unit(benchmark::kMicrosecond);

// The bare loop of the pass below: every note's body read, then a row of `digestBytes` for each
// note written into the store's table of digests in transactions of `perKeep` rows, as the pass
// keeps what its reader made of each. Gives the bodies read.
qint64 bareReadAndKeep(const QString &path, int digestBytes, int perKeep)
{
    const qint64 rows = BareRead::rows(path, {"SELECT id, content FROM Note"});
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *keep = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT OR REPLACE INTO NoteDigest (note, value) VALUES (?, ?)", -1, &keep, nullptr);
    const QByteArray digest(digestBytes, 'x');
    for (qint64 id = 1; id <= rows; ++id) {
        if (id % perKeep == 1)
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(keep, 1, id);
        sqlite3_bind_blob(keep, 2, digest.constData(), int(digest.size()), SQLITE_STATIC);
        sqlite3_step(keep);
        sqlite3_reset(keep);
        if (id % perKeep == 0 || id == rows)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(keep);
    sqlite3_close(db);
    return rows;
}

// The pass over every note's body that the indexes share, as the window runs it at the first start
// on a store: slices on turns of the event loop within the program's turn budget, each body read,
// taken in and dropped again, and what the reader made of each kept in the store. Against a bare
// loop reading the same bodies and writing as many digests of the same size (target: at most 1.75x;
// it takes about 1.15x, and 3x passed it twice as slow);
// what the indexes make of the bodies is theirs to time.
void BM_NoteBodyPass(benchmark::State &state)
{
    const QString &path = generatedStore(fiftyK);
    Clock::duration passTime{}, bareTime{};
    qint64 bodies = 0, bodyUnits = 0, bareRows = 0, rounds = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        state.PauseTiming();
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(path, &error);
        context->setTurnBudget(std::chrono::milliseconds(6)); // the program's own
        context->fetch<Note>();
        QObject reader;
        bodies = bodyUnits = 0;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        NoteBodyPass *pass = NoteBodyPass::of(context.get());
        NoteBodyPass::Reader counter;
        // A kind of its own each round: digests kept by the round before stand for none of the
        // bodies, as at the first start of a program that makes them.
        counter.kind = u"bench.%1"_s.arg(++rounds);
        counter.take = [&](Note &note) {
            ++bodies;
            bodyUnits += note.content().size();
            return QByteArray();
        };
        counter.recall = [](Note &, QByteArrayView) {};
        pass->join(&reader, std::move(counter));
        QEventLoop loop;
        QObject::connect(pass, &NoteBodyPass::done, &loop, &QEventLoop::quit);
        loop.exec();
        const auto t1 = Clock::now();
        state.PauseTiming();
        context.reset();
        const auto t2 = Clock::now();
        bareRows = bareReadAndKeep(path,
            int(BareRead::number(path, "SELECT length(value) FROM NoteDigest LIMIT 1")),
            int(NoteBodyPass::digestsPerKeep));
        const auto t3 = Clock::now();
        state.ResumeTiming();
        passTime += t1 - t0;
        bareTime += t3 - t2;
    }
    state.counters["bodies_read"] = double(bodies);
    state.counters["body_units_read"] = double(bodyUnits);
    state.counters["bare_rows_read"] = double(bareRows);
    goals.did("every body read", bodies > 0 && bodies == bareRows);
    goals.atMost("ratio_to_bare_sqlite", double(passTime.count()) / double(bareTime.count()), 1.75);
}
BENCHMARK(BM_NoteBodyPass)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
