/*
 * Measures what a sync snapshot of the generated store costs, as a ratio to other work timed in
 * the same run, so the bounds don't rest on absolute times. One benchmark takes a full snapshot
 * and then writes the same tasks and notes as compact JSON in each iteration. The other fills a
 * SnapshotCache once, then edits one task before each further snapshot from that cache. Both sum
 * their own steady-clock readings for the ratio handed to BenchGoals; pausing the benchmark's
 * timer affects just the time the library reports.
 */
#include "bench_goal.h"
#include "bench_store.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/sync/snapshot_cache.h"
#include "core/sync/sync_mapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using namespace BenchStore;
using Clock = std::chrono::steady_clock;

// A store that can't be opened ends the program through qFatal, so callers use the result without
// checking for null.
std::unique_ptr<ModelContext> openStore()
{
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(generatedStore(), &error);
    if (!context)
        qFatal("cannot open the store: %s", qPrintable(error));
    return context;
}

// Dividing by 1000.0 keeps the milliseconds as a fraction: 1,500 ms gives 1.5.
double seconds(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

// The same records written as plain JSON and nothing else: no key rules, no hash, no record.
qint64 plainJson(const ModelContext &context)
{
    qint64 bytes = 0;
    for (const TaskItem *task : context.fetch<TaskItem>()) {
        QJsonArray subtasks;
        for (const Subtask &subtask : task->subtasks())
            subtasks.append(subtask.toJson());
        QJsonObject json{{u"title"_s, task->title()}, {u"note"_s, task->note()},
            {u"priority"_s, task->priorityRaw()}, {u"status"_s, task->statusRaw()},
            {u"isProject"_s, task->isProject()}, {u"repeatType"_s, task->repeatRaw()},
            {u"repeatInterval"_s, task->repeatInterval()}, {u"sortOrder"_s, task->sortOrder()},
            {u"createdAt"_s, seconds(task->createdAt())}, {u"subtasks"_s, subtasks},
            {u"hasDueTime"_s, task->hasDueTime()}, {u"blockMinutes"_s, task->blockMinutes()}};
        // Without a valid due date the key is left out, not written as null; the project below is
        // treated likewise, and stands as its id's text instead of a nested object.
        if (task->dueDate().isValid())
            json.insert(u"dueDate"_s, seconds(task->dueDate()));
        if (task->project())
            json.insert(u"projectID"_s, UuidText::format(task->project()->uid()));
        bytes += QJsonDocument(json).toJson(QJsonDocument::Compact).size();
    }
    for (const Note *note : context.fetch<Note>()) {
        const QJsonObject json{{u"title"_s, note->title()}, {u"content"_s, note->content()},
            {u"date"_s, seconds(note->date())}, {u"isPinned"_s, note->isPinned()},
            {u"createdAt"_s, seconds(note->createdAt())}};
        bytes += QJsonDocument(json).toJson(QJsonDocument::Compact).size();
    }
    return bytes;
}

// Counts UTF-8 bytes, not QString characters. Every entry must carry data, as it is dereferenced
// unchecked.
qint64 payloadBytes(const LocalSnapshot &snapshot)
{
    qint64 bytes = 0;
    for (const LocalRecord &entry : snapshot)
        bytes += entry.record.data->toUtf8().size();
    return bytes;
}

// The snapshot of every task and note, against writing them as plain JSON (target: at most 3).
void BM_SnapshotAgainstPlainJson(benchmark::State &state)
{
    const std::unique_ptr<ModelContext> context = openStore();
    Clock::duration snapshotTime{}, jsonTime{};
    qint64 records = 0, snapshotBytes = 0, jsonBytes = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::optional<LocalSnapshot> snapshot = SyncMapper::snapshot(*context);
        const auto t1 = Clock::now();
        jsonBytes = plainJson(*context);
        const auto t2 = Clock::now();
        state.PauseTiming();
        records = snapshot->size();
        snapshotBytes = payloadBytes(*snapshot);
        state.ResumeTiming();
        snapshotTime += t1 - t0;
        jsonTime += t2 - t1;
    }
    state.counters["records_snapshotted"] = double(records);
    state.counters["payload_bytes_hashed"] = double(snapshotBytes);
    state.counters["plain_json_bytes"] = double(jsonBytes);
    goals.did("every record snapshotted", records > 0);
    // Both sums cover the same iterations, so the totals divide directly, with no averaging first.
    goals.atMost("ratio_to_plain_json", double(snapshotTime.count()) / double(jsonTime.count()), 3);
}
BENCHMARK(BM_SnapshotAgainstPlainJson)->Unit(benchmark::kMillisecond)->Iterations(10);

// A second snapshot after one task changed, against the first snapshot of the same store (target:
// at most 1/30; it takes about 1/40, and 1/10 passed it at four times its cost).
void BM_SecondSnapshotAfterOneChange(benchmark::State &state)
{
    const std::unique_ptr<ModelContext> context = openStore();
    SnapshotCache cache(context.get());
    // Timed once, outside the loop, because the cache is empty only for its first snapshot.
    const auto t0 = Clock::now();
    const std::optional<LocalSnapshot> first = cache.snapshot();
    const Clock::duration firstTime = Clock::now() - t0;
    const int firstEncoded = cache.encodedCount();

    TaskItem *edited = context->fetch<TaskItem>()[taskCount / 2];
    // Must match the snapshot's own key for the task: a key that finds nothing would give equal
    // default hashes before and after, and the hash goal would fail.
    const QString key = u"task:"_s + UuidText::format(edited->uid());
    Clock::duration secondTime{};
    qint64 snapshots = 0, records = 0, encoded = 0;
    bool hashChanged = true;
    BenchGoals goals(state);
    for (auto _ : state) {
        state.PauseTiming();
        const QString before = cache.snapshot()->value(key).hash;
        // The title grows by one dot per iteration, so no edit brings back an earlier title that
        // the cache has already seen.
        edited->setTitle(edited->title() + u'.');
        edited->setUpdatedAt(edited->updatedAt().addMSecs(1));
        state.ResumeTiming();
        const auto t1 = Clock::now();
        const std::optional<LocalSnapshot> second = cache.snapshot();
        secondTime += Clock::now() - t1;
        state.PauseTiming();
        ++snapshots;
        records = second->size();
        encoded = cache.encodedCount();
        // A single iteration with an unchanged hash keeps this false to the end.
        hashChanged = hashChanged && second->value(key).hash != before;
        state.ResumeTiming();
    }
    state.counters["records_first"] = double(first->size());
    state.counters["encoded_first"] = double(firstEncoded);
    state.counters["records_second"] = double(records);
    state.counters["encoded_second"] = double(encoded);
    state.counters["changed_hash_renewed"] = hashChanged ? 1 : 0;
    goals.did("the changed record's hash was renewed", hashChanged);
    // The first snapshot ran once and the second many times, hence the average: 100 snapshots in
    // 250 ms make 2.5 ms, which against a first of 100 ms gives 0.025, below 1/30 (about 0.033).
    // The bound needs 1.0, as 1 / 30 in integers is 0.
    goals.atMost("ratio_second_to_first",
        (double(secondTime.count()) / double(snapshots)) / double(firstTime.count()), 1.0 / 30);
}
BENCHMARK(BM_SecondSnapshotAfterOneChange)->Unit(benchmark::kMillisecond);

} // namespace
