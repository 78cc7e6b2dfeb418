#include "bench_goal.h"
#include "bench_store.h"
#include "core/notes/link_index.h"
#include "core/notes/tag_counts.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr int noteCount = 10'000;
constexpr int noteLength = 2'000; // UTF-16 units, about 2 KB of Korean text

// A realistic note store: meeting notes and journals whose bodies carry tags, checklists and a few
// wiki links to other notes' titles, some differing in letter case or padded with spaces.
QList<LinkIndex::NoteEntry> makeNotes()
{
    static const QStringList words = {u"회의"_s, u"정리"_s, u"일정"_s, u"보고서"_s, u"검토"_s, u"Weekly"_s,
        u"마감"_s, u"준비"_s, u"자료"_s, u"확인"_s, u"#업무"_s, u"#개인"_s, u"- [ ] "_s, u"**중요**"_s};
    QRandomGenerator random(42);
    QList<LinkIndex::NoteEntry> notes;
    notes.reserve(noteCount);
    for (int i = 0; i < noteCount; ++i) {
        QString content = u"# 메모 %1\n"_s.arg(i);
        while (content.size() < noteLength) {
            if (random.bounded(12) == 0) {
                const int target = random.bounded(noteCount);
                content
                    += random.bounded(2) ? u"[[메모 %1]] "_s.arg(target) : u"[[ 메모 %1 ]] "_s.arg(target);
            } else {
                content += words[random.bounded(words.size())] + (random.bounded(8) ? u' ' : u'\n');
            }
        }
        notes.append({QUuid::createUuid(), u"메모 %1"_s.arg(i), content});
    }
    return notes;
}

const QList<LinkIndex::NoteEntry> &notes()
{
    static const QList<LinkIndex::NoteEntry> generated = makeNotes();
    return generated;
}

// The index is built once per change of the notes.
void BM_LinkIndexBuild(benchmark::State &state)
{
    notes(); // generated outside the timing
    qsizetype backlinksOfFirst = 0;
    for (auto _ : state) {
        const LinkIndex index(notes(), {});
        backlinksOfFirst = index.backlinks(notes().first()).size();
        benchmark::DoNotOptimize(backlinksOfFirst);
    }
    state.counters["notes_indexed"] = double(notes().size());
    state.counters["backlinks_of_first"] = double(backlinksOfFirst);
}
BENCHMARK(BM_LinkIndexBuild)->Unit(benchmark::kMillisecond);

// A backlink query against one build (target: the query at most 1/50,000 of the build; it takes
// about 1/80,000, and 1/100 passed a query eight hundred times slower).
void BM_LinkIndexBacklinks(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const auto buildStart = Clock::now();
    const LinkIndex index(notes(), {});
    const Clock::duration buildTime = Clock::now() - buildStart;

    Clock::duration queryTime{};
    qint64 queries = 0;
    qint64 found = 0;
    int next = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const QList<qsizetype> backlinks = index.backlinks(notes()[next]);
        queryTime += Clock::now() - t0;
        found += backlinks.size();
        ++queries;
        next = (next + 7919) % noteCount;
        benchmark::DoNotOptimize(backlinks);
    }
    state.counters["notes_indexed"] = double(notes().size());
    state.counters["backlinks_found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
    state.counters["build_ms"] = std::chrono::duration<double, std::milli>(buildTime).count();
    goals.did("backlinks found", found > 0);
    goals.atMost(
        "query_to_build", double(queryTime.count()) / double(queries) / double(buildTime.count()), 2e-5);
}
BENCHMARK(BM_LinkIndexBacklinks)->Unit(benchmark::kMicrosecond);

// Taking in `count` notes that all link to one title, with the ranks of a store's link index (the
// newest day first), in the order the store is read: oldest first, as a store that has grown holds
// its notes, against newest first. Each arm takes them into an empty index and asks for the title's
// backlinks once, as the first note opened after the start does (target: oldest first within 1.25x
// of newest first; it takes about as long, and 1.5x passed it twice as slow).
void BM_LinkIndexSharedLinkTakeIn(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const auto count = qsizetype(state.range(0));
    const QString content = u"[[회의]]"_s;
    QList<QUuid> uids;
    QStringList titles;
    uids.reserve(count);
    titles.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        uids.append(QUuid::createUuid());
        titles.append(u"회의록 %1"_s.arg(i));
    }
    const LinkIndex::NoteEntry target{QUuid::createUuid(), u"회의"_s, {}};
    // Slot i is the note of day i: a later day ranks first.
    const auto takeIn = [&](bool oldestFirst, qsizetype &taken, qsizetype &newestBacklink) {
        LinkIndex index;
        index.reserve(count, 0);
        for (qsizetype n = 0; n < count; ++n) {
            const qsizetype slot = oldestFirst ? n : count - 1 - n;
            index.setNote(slot, uids[slot], titles[slot], content, {-double(slot), slot});
            ++taken;
        }
        const QList<qsizetype> backlinks = index.backlinks(target);
        newestBacklink = backlinks.isEmpty() ? -1 : backlinks.first();
        benchmark::DoNotOptimize(backlinks);
    };

    Clock::duration oldestTime{};
    Clock::duration newestTime{};
    qsizetype taken = 0;
    bool newestComesFirst = true;
    BenchGoals goals(state);
    for (auto _ : state) {
        qsizetype first = -1;
        const auto t0 = Clock::now();
        takeIn(true, taken, first);
        const auto t1 = Clock::now();
        newestComesFirst = newestComesFirst && first == count - 1;
        takeIn(false, taken, first);
        const auto t2 = Clock::now();
        newestComesFirst = newestComesFirst && first == count - 1;
        oldestTime += t1 - t0;
        newestTime += t2 - t1;
    }
    state.counters["notes_taken_in"] = benchmark::Counter(double(taken), benchmark::Counter::kAvgIterations);
    state.counters["oldest_first_ms"]
        = std::chrono::duration<double, std::milli>(oldestTime).count() / double(state.iterations());
    state.counters["newest_first_ms"]
        = std::chrono::duration<double, std::milli>(newestTime).count() / double(state.iterations());
    goals.did("every note taken in", taken == 2 * count * qsizetype(state.iterations()));
    goals.did("backlinks newest first", newestComesFirst);
    goals.atMost("oldest_to_newest", double(oldestTime.count()) / double(newestTime.count()), 1.25);
}
BENCHMARK(BM_LinkIndexSharedLinkTakeIn)->Arg(20'000)->Unit(benchmark::kMillisecond);

// What a store's link index and tag counts do at each note body the start's background pass reads:
// the note's links and tags read and taken in, over `count` notes as the benchmark stores write them
// (about 2 KB, a link to one shared title and one shared tag on every line). Beside it, as a peer
// in the same run, a plain pass over the same bodies that finds every "[" and "#" and does nothing
// with them.
void BM_LinkIndexAndTagCountsTakeInStoreNotes(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const auto count = qsizetype(state.range(0));
    QStringList bodies;
    QStringList titles;
    QList<QUuid> uids;
    bodies.reserve(count);
    titles.reserve(count);
    uids.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        bodies.append(BenchStore::noteBody(int(i)));
        titles.append(u"노트 %1"_s.arg(i));
        uids.append(QUuid::createUuid());
    }

    Clock::duration takeInTime{};
    Clock::duration scanTime{};
    qsizetype backlinks = 0;
    int tagged = 0;
    qsizetype marks = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        LinkIndex index;
        TagCounts counts;
        index.reserve(count, 0);
        for (qsizetype i = 0; i < count; ++i) {
            index.setNote(i, uids[i], titles[i], bodies[i], {-double(i), i});
            counts.setText(i, bodies[i]);
        }
        const auto t1 = Clock::now();
        marks = 0;
        for (const QString &body : std::as_const(bodies)) {
            for (const QChar mark : {QChar(u'['), QChar(u'#')}) {
                for (qsizetype at = body.indexOf(mark); at >= 0; at = body.indexOf(mark, at + 1))
                    ++marks;
            }
        }
        const auto t2 = Clock::now();
        backlinks = index.backlinks(u"검토"_s, QUuid()).size();
        tagged = counts.count(u"개인금융부"_s);
        takeInTime += t1 - t0;
        scanTime += t2 - t1;
        benchmark::DoNotOptimize(marks);
    }
    const double iterations = double(state.iterations());
    state.counters["notes_taken_in"] = double(count);
    state.counters["take_in_ms"] = std::chrono::duration<double, std::milli>(takeInTime).count() / iterations;
    state.counters["bare_scan_ms"] = std::chrono::duration<double, std::milli>(scanTime).count() / iterations;
    state.counters["take_in_to_bare_scan"] = double(takeInTime.count()) / double(scanTime.count());
    state.counters["marks_found"] = double(marks);
    goals.did("every note's link taken in", backlinks == count);
    goals.did("every note's tag counted", tagged == count);
}
BENCHMARK(BM_LinkIndexAndTagCountsTakeInStoreNotes)->Arg(20'000)->Unit(benchmark::kMillisecond);

// What a store's link index does at each task it reads: the task taken in under its row id and
// title, over `count` tasks titled as the benchmark stores title them, each title its own. Beside it,
// as a peer in the same run, a plain hash taking in the same titles by the same row ids.
void BM_LinkIndexTakeInStoreTasks(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const auto count = qsizetype(state.range(0));
    QList<LinkIndex::TaskEntry> tasks;
    tasks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        tasks.append({u"할 일 %1 — 출시 준비"_s.arg(i), {}, false});

    Clock::duration takeInTime{};
    Clock::duration hashTime{};
    bool everyTaskNamed = true;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        LinkIndex index;
        index.reserve(0, count);
        for (qsizetype i = 0; i < count; ++i)
            index.setTask(i + 1, tasks[i], {double(i), i + 1});
        const auto t1 = Clock::now();
        QHash<QString, qsizetype> titles;
        titles.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            titles.insert(tasks[i].title, i + 1);
        const auto t2 = Clock::now();
        takeInTime += t1 - t0;
        hashTime += t2 - t1;
        everyTaskNamed
            = everyTaskNamed && index.taskNamed(tasks.last().title) == count && titles.size() == count;
    }
    const double iterations = double(state.iterations());
    state.counters["tasks_taken_in"] = double(count);
    state.counters["take_in_ms"] = std::chrono::duration<double, std::milli>(takeInTime).count() / iterations;
    state.counters["bare_hash_ms"] = std::chrono::duration<double, std::milli>(hashTime).count() / iterations;
    state.counters["take_in_to_bare_hash"] = double(takeInTime.count()) / double(hashTime.count());
    goals.did("every task taken in", everyTaskNamed);
}
BENCHMARK(BM_LinkIndexTakeInStoreTasks)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace
