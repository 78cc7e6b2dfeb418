#include "bench_goal.h"
#include "core/calendar/calendar_service.h"
#include "core/calendar/range_data.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "platform/api/in_memory_calendar_store.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr int plainTasks = 2'000;
constexpr int noteCount = 1'000;
constexpr int sessionCount = 1'500;
constexpr int eventCount = 300;
constexpr int repeatingTasks = 50;

// A store of a year of use (tasks, notes and focus sessions spread around the month shown) and a
// calendar with 300 events in the month page of March 2026, with or without 50 tasks that have
// repeated daily for three years.
struct MonthData
{
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"defaults.json"_s)};
    InMemoryCalendarStore calendarStore;
    CalendarService calendar{calendarStore, defaults};
    std::unique_ptr<ModelContext> context;
    const QDateTime from = Dates::make(2026, 3, 1);
    const QDateTime to = Dates::addingDays(from, 42);
    QList<TaskItem *> tasks;
    QList<Note *> notes;
    QList<PomodoroSession *> sessions;

    explicit MonthData(bool repeating)
    {
        QString error;
        context = ModelContext::open(dir.filePath(u"Brindlewick.store"_s), &error);
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
        CalendarInfo personal{u"personal"_s, u"개인"_s};
        calendarStore.setCalendars({personal});
        calendarStore.setStatus(CalendarStore::Status::fullAccess);
        calendar.refreshStatus();
        QList<CalendarEvent> events;
        for (int i = 0; i < eventCount; ++i) {
            CalendarEvent event;
            event.title = u"일정 "_s + QString::number(i);
            event.startDate = Dates::at(Dates::addingDays(from, i % 42), 8 + i % 10, 0);
            event.endDate = event.startDate.addSecs(3600);
            event.isAllDay = i % 15 == 0;
            event.calendar = personal;
            events << event;
        }
        calendarStore.setEvents(events);
        calendar.reload();
        for (int i = 0; i < plainTasks; ++i) {
            auto task = std::make_unique<TaskItem>(u"할 일 "_s + QString::number(i),
                Dates::addingDays(from, i % 365 - 180), TaskPriority(i % 4), false, from);
            task->setSortOrder(i);
            tasks << context->insert(std::move(task));
        }
        if (repeating) {
            for (int i = 0; i < repeatingTasks; ++i) {
                auto task = std::make_unique<TaskItem>(u"매일 "_s + QString::number(i),
                    Dates::at(Dates::addingDays(from, -3 * 365 - i), 7 + i % 12, 0), TaskPriority::none,
                    false, from);
                task->setRepeatType(RepeatType::daily);
                task->setHasDueTime(true);
                task->setSortOrder(plainTasks + i);
                tasks << context->insert(std::move(task));
            }
        }
        // By date, as the calendar takes them from the store's list.
        for (int i = 0; i < noteCount; ++i)
            notes << context->insert(std::make_unique<Note>(u"노트 "_s + QString::number(i), u"본문"_s,
                Dates::addingDays(from, i * 365 / noteCount - 300), from));
        for (int i = 0; i < sessionCount; ++i) {
            const QDateTime start = Dates::addingDays(from, i % 365 - 320).addSecs(9 * 3600);
            sessions << context->insert(std::make_unique<PomodoroSession>(
                u"집중"_s, start, start.addSecs(1500), 1500, true, QString(), start.addSecs(1500)));
        }
    }
};

using Steady = std::chrono::steady_clock;

// Building the month page's data and slicing its 42 days, as the month view does on every change;
// gives the task rows the days list.
qint64 buildMonth(const MonthData &month)
{
    qint64 taskRows = 0;
    const RangeData data(month.calendar, month.from, month.to, month.tasks, month.notes, month.sessions);
    for (QDateTime day = month.from; day < month.to; day = Dates::addingDays(day, 1))
        taskRows += data.day(day).tasks.size();
    return taskRows;
}

// The month with 50 daily repeating tasks against the same month without them, built in turns
// (target: at most 3 times).
void BM_MonthRangeWith50DailyRepeats(benchmark::State &state)
{
    const MonthData plain(false);
    const MonthData repeating(true);
    Steady::duration plainTime{}, repeatingTime{};
    qint64 plainRows = 0, repeatingRows = 0, builds = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Steady::now();
        plainRows = buildMonth(plain);
        const auto t1 = Steady::now();
        repeatingRows = buildMonth(repeating);
        const auto t2 = Steady::now();
        plainTime += t1 - t0;
        repeatingTime += t2 - t1;
        ++builds;
    }
    state.counters["days_sliced"] = 42;
    state.counters["task_rows_without_repeats"] = double(plainRows);
    state.counters["task_rows_with_repeats"] = double(repeatingRows);
    state.counters["ms_without_repeats"]
        = std::chrono::duration<double, std::milli>(plainTime).count() / double(builds);
    state.counters["ms_with_repeats"]
        = std::chrono::duration<double, std::milli>(repeatingTime).count() / double(builds);
    // Each of the 50 tasks stands on every day of the page.
    goals.did("every repetition listed", repeatingRows == plainRows + repeatingTasks * 42);
    goals.atMost(
        "ratio_with_to_without_repeats", double(repeatingTime.count()) / double(plainTime.count()), 3);
}
BENCHMARK(BM_MonthRangeWith50DailyRepeats)->Unit(benchmark::kMillisecond);

} // namespace
