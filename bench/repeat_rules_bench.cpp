#include "bench_goal.h"
#include "core/store/dates.h"
#include "core/store/task_item.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Asks a monthly-weekday task about every day of a six-week window, as the calendar does.
int repetitionsInWindow(const TaskItem &task, const QDateTime &windowStart)
{
    int found = 0;
    for (int i = 0; i < 42; ++i)
        found += task.repeats(Dates::addingDays(windowStart, i)).isValid() ? 1 : 0;
    return found;
}

std::unique_ptr<TaskItem> monthlyMeeting(int ageYears)
{
    const QDateTime due = Dates::make(2026 - ageYears, 11, 3, 10, 0);
    auto task = std::make_unique<TaskItem>(u"월간 회의"_s, due, TaskPriority::none, false, due);
    task->setRepeatType(RepeatType::monthlyWeekday);
    task->setRepeatInterval(1);
    return task;
}

// The cost of the window for a ten-year-old task against a one-year-old one (target: at most 1.5;
// they cost the same, and 2 passed the older one twice as slow).
void BM_RepeatsOverSixWeeksByAge(benchmark::State &state)
{
    const QDateTime window = Dates::make(2026, 11, 30, 12, 0);
    const auto young = monthlyMeeting(1);
    const auto old = monthlyMeeting(10);
    using Clock = std::chrono::steady_clock;
    Clock::duration youngTime{}, oldTime{};
    int found = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        found = repetitionsInWindow(*young, window);
        const auto t1 = Clock::now();
        found += repetitionsInWindow(*old, window);
        const auto t2 = Clock::now();
        youngTime += t1 - t0;
        oldTime += t2 - t1;
        benchmark::DoNotOptimize(found);
    }
    state.counters["days_asked"] = 2 * 42;
    state.counters["repetitions_found"] = found;
    goals.did("repetitions found", found > 0);
    goals.atMost("ratio_10y_to_1y", double(oldTime.count()) / double(youngTime.count()), 1.5);
}
BENCHMARK(BM_RepeatsOverSixWeeksByAge)->Unit(benchmark::kMillisecond);

} // namespace
