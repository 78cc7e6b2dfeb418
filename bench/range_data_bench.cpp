#include "bench_goal.h"
#include "core/calendar/calendar_service.h"
#include "core/calendar/range_data.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "platform/api/in_memory_calendar_store.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr int plainTasks = 2'000;
constexpr int noteCount = 1'000;
constexpr int sessionCount = 1'500;
constexpr int eventCount = 300;
constexpr int repeatingTasks = 50;
constexpr int crowdedNotes = 23'000;

// A store of a year of use (tasks, notes and focus sessions spread around the month shown) and a
// calendar with 300 events in the month page of March 2026, with or without 50 tasks that have
// repeated daily for three years, and with or without 23,000 notes more on the days of the page.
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

    explicit MonthData(bool repeating, bool crowded = false)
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
        for (int i = 0; i < noteCount; ++i)
            notes << context->insert(std::make_unique<Note>(
                u"노트 "_s + QString::number(i), u"본문"_s, Dates::addingDays(from, i % 365 - 300), from));
        for (int i = 0; crowded && i < crowdedNotes; ++i)
            notes << context->insert(std::make_unique<Note>(u"회의록 "_s + QString::number(i), u"본문"_s,
                Dates::at(Dates::addingDays(from, i % 42), 8 + i % 12, 0), from));
        // By date, as the calendar takes them from the store's list.
        std::stable_sort(
            notes.begin(), notes.end(), [](const Note *a, const Note *b) { return a->date() < b->date(); });
        for (int i = 0; i < sessionCount; ++i) {
            const QDateTime start = Dates::addingDays(from, i % 365 - 320).addSecs(9 * 3600);
            sessions << context->insert(std::make_unique<PomodoroSession>(
                u"집중"_s, start, start.addSecs(1500), 1500, true, QString(), start.addSecs(1500)));
        }
    }
};

using Steady = std::chrono::steady_clock;

// What the month view makes on every change: the page's data, its 42 days sliced for the cells
// and the selected day (11 March) for the day panel, notes and all. Gives the rows the days list:
// their tasks, and the selected day's notes.
struct Built
{
    qint64 taskRows = 0;
    qint64 noteRows = 0;
};

Built buildMonth(const MonthData &month)
{
    Built built;
    const RangeData data(month.calendar, month.from, month.to, month.tasks, month.notes, month.sessions);
    for (QDateTime day = month.from; day < month.to; day = Dates::addingDays(day, 1))
        built.taskRows += data.dayWithoutNotes(day).tasks.size();
    built.noteRows = data.day(Dates::addingDays(month.from, 10)).notes.size();
    return built;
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
        plainRows = buildMonth(plain).taskRows;
        const auto t1 = Steady::now();
        repeatingRows = buildMonth(repeating).taskRows;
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

// The month with 23,000 notes more on its days (some 550 a day) against the same month without
// them, built in turns: the cells show no note and the day panel one day's, so the crowd may cost
// at most a fifth more (target: at most 1.2 times).
void BM_MonthRangeWithCrowdedNotes(benchmark::State &state)
{
    const MonthData plain(false);
    const MonthData crowded(false, true);
    Steady::duration plainTime{}, crowdedTime{};
    Built plainRows, crowdedRows;
    qint64 builds = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Steady::now();
        plainRows = buildMonth(plain);
        const auto t1 = Steady::now();
        crowdedRows = buildMonth(crowded);
        const auto t2 = Steady::now();
        plainTime += t1 - t0;
        crowdedTime += t2 - t1;
        ++builds;
    }
    state.counters["notes_in_month_crowded"] = double(crowded.notes.size() - plain.notes.size());
    state.counters["selected_day_notes_crowded"] = double(crowdedRows.noteRows);
    state.counters["ms_plain"]
        = std::chrono::duration<double, std::milli>(plainTime).count() / double(builds);
    state.counters["ms_crowded"]
        = std::chrono::duration<double, std::milli>(crowdedTime).count() / double(builds);
    goals.did("the same tasks on both pages, and the selected day's crowd of notes listed",
        crowdedRows.taskRows == plainRows.taskRows && crowdedRows.noteRows >= crowdedNotes / 42);
    goals.atMost("ratio_crowded_to_plain", double(crowdedTime.count()) / double(plainTime.count()), 1.2);
}
BENCHMARK(BM_MonthRangeWithCrowdedNotes)->Unit(benchmark::kMillisecond);

} // namespace
