#include "bench_goal.h"
#include "linux/linux_notification_center.h"
#include "platform/api/day_watch.h"
#include "platform/api/manual_clock.h"
#include "platform/api/recording_sound_player.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A folder holding `count` pending reminders, a minute apart, as a store of tasks leaves them.
struct PendingFile
{
    PendingFile(ManualClock &clock, RecordingSoundPlayer &sounds, int count)
    {
        DayWatch day(clock);
        LinuxNotificationCenter center(day, sounds, dir.path(), dir.path());
        const QDateTime first = clock.now().addDays(1);
        for (int i = 0; i < count; ++i)
            center.add({u"task-%1"_s.arg(i), u"할 일 %1"_s.arg(i), u"내일 09:00"_s, {},
                first.addSecs(60 * (i % 5000))});
    }
    QTemporaryDir dir;
};

// Reading 20,000 pending reminders at start against reading 1,000. The file is parsed whole by
// QJsonDocument, whose own parse grows 17 to 21 times from 1,000 to 20,000 as the document outgrows
// the processor's caches, so growth is shown (ratio_20k_to_1k) and the start is judged by what it
// costs: 20,000 reminders read in at most 65 ms, which a read that grew faster than the file
// would miss by far (it takes about 45 ms; 100 ms passed a read twice as slow).
void BM_ReadPendingReminders(benchmark::State &state)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    DayWatch day(clock);
    RecordingSoundPlayer sounds;
    const PendingFile small(clock, sounds, 1000);
    const PendingFile large(clock, sounds, 20000);
    using Clock = std::chrono::steady_clock;
    Clock::duration smallTime{}, largeTime{};
    qsizetype read = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const LinuxNotificationCenter a(day, sounds, small.dir.path(), small.dir.path());
        const auto t1 = Clock::now();
        const LinuxNotificationCenter b(day, sounds, large.dir.path(), large.dir.path());
        const auto t2 = Clock::now();
        smallTime += t1 - t0;
        largeTime += t2 - t1;
        read = a.pendingRequests().size() + b.pendingRequests().size();
        benchmark::DoNotOptimize(read);
    }
    state.counters["requests_read"] = double(read);
    state.counters["ms_1k"]
        = std::chrono::duration<double, std::milli>(smallTime).count() / double(state.iterations());
    state.counters["ratio_20k_to_1k"] = double(largeTime.count()) / double(smallTime.count());
    goals.did("every request read", read == 21000);
    goals.atMost("ms_20k",
        std::chrono::duration<double, std::milli>(largeTime).count() / double(state.iterations()), 65);
}
BENCHMARK(BM_ReadPendingReminders)->Unit(benchmark::kMillisecond);

// Replacing each of 20,000 pending reminders once, as a resync of every task does, against 1,000.
void BM_ReplacePendingReminders(benchmark::State &state)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    DayWatch day(clock);
    RecordingSoundPlayer sounds;
    const PendingFile small(clock, sounds, 1000);
    const PendingFile large(clock, sounds, 20000);
    LinuxNotificationCenter a(day, sounds, small.dir.path(), small.dir.path());
    LinuxNotificationCenter b(day, sounds, large.dir.path(), large.dir.path());
    const QDateTime at = clock.now().addDays(2);
    using Clock = std::chrono::steady_clock;
    Clock::duration smallTime{}, largeTime{};
    qsizetype replaced = 0;
    for (auto _ : state) {
        replaced = 0;
        const auto t0 = Clock::now();
        for (int i = 0; i < 1000; ++i, ++replaced)
            a.add({u"task-%1"_s.arg(i), u"바뀐 할 일"_s, {}, {}, at.addSecs(i)});
        const auto t1 = Clock::now();
        for (int i = 0; i < 20000; ++i, ++replaced)
            b.add({u"task-%1"_s.arg(i), u"바뀐 할 일"_s, {}, {}, at.addSecs(i)});
        const auto t2 = Clock::now();
        smallTime += t1 - t0;
        largeTime += t2 - t1;
    }
    state.counters["requests_replaced"] = double(replaced);
    state.counters["pending_after"] = double(a.pendingRequests().size() + b.pendingRequests().size());
    state.counters["ratio_20k_to_1k"] = double(largeTime.count()) / double(smallTime.count());
}
BENCHMARK(BM_ReplacePendingReminders)->Unit(benchmark::kMillisecond);

} // namespace
