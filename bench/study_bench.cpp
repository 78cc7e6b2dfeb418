#include "bench_goal.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/study/study.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int projectCount = 50;
constexpr int slotsPerProject = 5;
constexpr int historyDays = 365;

// `projects` study projects with five daily slots each and a year of their generated tasks, of
// which the first `studying` still study (the others were finished yesterday), and settings whose
// made list still holds the whole year; the day's first run has been made.
struct StudyStore
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> context;
    std::unique_ptr<Defaults> defaults;
    QDateTime now = Dates::make(2025, 3, 5, 12);
    qint64 storedTasks = 0;

    StudyStore(int projects, int studying)
    {
        QString error;
        context = ModelContext::open(dir.filePath(u"Study.store"_s), &error);
        defaults = std::make_unique<Defaults>(dir.filePath(u"Brindlewick.json"_s));
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
        const QDateTime created = Dates::addingDays(now, -historyDays - 1);
        QStringList made;
        for (int p = 0; p < projects; ++p) {
            auto item = std::make_unique<TaskItem>(
                u"자격증 %1"_s.arg(p), Dates::addingDays(now, 90), TaskPriority::none, true, created);
            QList<StudySlot> slots;
            for (int s = 0; s < slotsPerProject; ++s)
                slots.append({{1, 2, 3, 4, 5, 6, 7}, 360 + 180 * s, 50, std::nullopt});
            item->setStudySlots(slots);
            item->setProgressTotal(120);
            if (p >= studying)
                item->setStatus(TaskStatus::done, Dates::addingDays(now, -1));
            TaskItem *project = context->insert(std::move(item));
            const QString projectText = UuidText::format(project->uid());
            for (int d = historyDays; d >= 1; --d) {
                const QDateTime day = Dates::startOfDay(Dates::addingDays(now, -d));
                for (const StudySlot &slot : slots) {
                    auto task = std::make_unique<TaskItem>(Study::taskTitle(*project),
                        day.addSecs(slot.start * 60), TaskPriority::none, false, day);
                    task->setUid(Study::taskID(project->uid(), day, slot.start));
                    task->setHasDueTime(true);
                    task->setBlockMinutes(slot.minutes);
                    if (d % 3 != 0)
                        task->setStatus(TaskStatus::done, day.addSecs(slot.start * 60 + 3000));
                    context->insert(std::move(task))->setProject(project);
                    made.append(Study::dayKey(day) + u'|' + projectText + u'|' + QString::number(slot.start));
                }
            }
        }
        if (!context->save(&error))
            qFatal("cannot save the store: %s", qPrintable(error));
        defaults->setValue(Settings::studyMadeTasks.key, made);
        Study::ensureTodayTasks(*context, *defaults, now);
        storedTasks = context->fetch<TaskItem>().size();
    }
    qint64 slotsToday() const { return defaults->stringList(Settings::studyMadeTasks.key).size(); }
};

// Made once per run of the program: building a year of history takes seconds.
StudyStore &store(int projects, int studying)
{
    static std::map<std::pair<int, int>, std::unique_ptr<StudyStore>> stores;
    std::unique_ptr<StudyStore> &slot = stores[{projects, studying}];
    if (!slot)
        slot = std::make_unique<StudyStore>(projects, studying);
    return *slot;
}

// How a minute's call is made.
enum Minute {
    fullRun, // every call a full run: what each minute cost before runs were skipped
    quiet, // through the upkeep as the window does, nothing changed since its last run
    afterChange, // through the upkeep, after a change of a record it reads, so that it runs
};

// What the minute after a change, the one that runs whole through the upkeep, is held to: the
// fifty against the one, at most
enum class Goal {
    // 1.6x: they cost about 1.15x, where twice passed the fifty at twice that.
    fiftyAsTheOne,
    // 50x, as they pass over fifty times the tasks: they cost some 35x. Held to a frame, the
    // fifty's run of half a millisecond passed at thirty times its cost, and held to a budget of
    // its own, it moved with the machine's load by more than half.
    inProportion,
};

// One minute of fifty studying projects against one, taken in turns, each store's upkeep having
// run once before; the argument is the Minute. The other minutes are shown, not judged: a quiet
// minute skips both calls, and a full run is what the upkeep is set against.
void minutes(benchmark::State &state, StudyStore &fifty, StudyStore &one, Goal goal)
{
    const auto minute = Minute(state.range(0));
    const bool throughUpkeep = minute != fullRun;
    Study::Upkeep fiftyUpkeep, oneUpkeep;
    if (throughUpkeep) {
        fiftyUpkeep.run(*fifty.context, *fifty.defaults, fifty.now);
        oneUpkeep.run(*one.context, *one.defaults, one.now);
    }
    const auto call = [&](Study::Upkeep &upkeep, StudyStore &store) {
        if (!throughUpkeep)
            return Study::ensureTodayTasks(*store.context, *store.defaults, store.now)
                ? Study::Upkeep::Outcome::changed
                : Study::Upkeep::Outcome::unchanged;
        return upkeep.run(*store.context, *store.defaults, store.now);
    };
    const qint64 fiftySlots = fifty.slotsToday(), oneSlots = one.slotsToday();
    Clock::duration fiftyTime{}, oneTime{};
    qint64 calls = 0, skipped = 0, changed = 0, slotsChecked = 0;
    const auto count = [&](Study::Upkeep::Outcome outcome, qint64 slots) {
        skipped += outcome == Study::Upkeep::Outcome::skipped ? 1 : 0;
        changed += outcome == Study::Upkeep::Outcome::changed ? 1 : 0;
        slotsChecked += outcome == Study::Upkeep::Outcome::skipped ? 0 : slots;
    };
    // A change outside the study tasks that moves what the upkeep reads: a task's title.
    TaskItem *fiftyEdited = fifty.context->fetch<TaskItem>().last();
    TaskItem *oneEdited = one.context->fetch<TaskItem>().last();
    BenchGoals goals(state);
    for (auto _ : state) {
        if (minute == afterChange) {
            for (TaskItem *task : {fiftyEdited, oneEdited})
                task->setTitle(
                    task->title().endsWith(u'.') ? task->title().chopped(1) : task->title() + u'.');
        }
        const auto t0 = Clock::now();
        const Study::Upkeep::Outcome fiftyOutcome = call(fiftyUpkeep, fifty);
        const auto t1 = Clock::now();
        const Study::Upkeep::Outcome oneOutcome = call(oneUpkeep, one);
        const auto t2 = Clock::now();
        fiftyTime += t1 - t0;
        oneTime += t2 - t1;
        count(fiftyOutcome, fiftySlots);
        count(oneOutcome, oneSlots);
        ++calls;
    }
    state.counters["stored_tasks_fifty"] = double(fifty.storedTasks);
    state.counters["stored_tasks_one"] = double(one.storedTasks);
    state.counters["slots_today_fifty"] = double(fiftySlots);
    state.counters["slots_today_one"] = double(oneSlots);
    // Every call that ran looked at each slot of the day.
    state.counters["slots_checked"] = double(slotsChecked);
    state.counters["runs_skipped"] = double(skipped);
    state.counters["runs_run"] = double(2 * calls - skipped);
    state.counters["runs_that_changed"] = double(changed);
    state.counters["us_per_call_fifty"]
        = double(std::chrono::duration_cast<std::chrono::nanoseconds>(fiftyTime).count()) / 1000.0 / calls;
    state.counters["us_per_call_one"]
        = double(std::chrono::duration_cast<std::chrono::nanoseconds>(oneTime).count()) / 1000.0 / calls;
    goals.did("the calls ran or were skipped as the minute asks",
        minute == quiet ? skipped == 2 * calls : skipped == 0 && slotsChecked > 0);
    const double ratio = double(fiftyTime.count()) / double(oneTime.count());
    state.counters["ms_per_call_fifty"]
        = std::chrono::duration<double, std::milli>(fiftyTime).count() / double(calls);
    if (minute == afterChange)
        goals.atMost("ratio_fifty_to_one", ratio, goal == Goal::fiftyAsTheOne ? 1.6 : 50);
    else
        state.counters["ratio_fifty_to_one"] = ratio;
}

// Both stores hold the same year of fifty projects' tasks; fifty of them study today against one,
// so the figures show what fifty times the slots cost: the run after a change is judged, the full
// run of every minute is what it is set against.
void BM_QuietUpkeep(benchmark::State &state)
{
    minutes(state, store(projectCount, projectCount), store(projectCount, 1), Goal::fiftyAsTheOne);
}
BENCHMARK(BM_QuietUpkeep)->ArgName("minute")->DenseRange(fullRun, afterChange)->Unit(benchmark::kMicrosecond);

// Each store holds its own projects' year: fifty projects (91,250 tasks) against one (1,825). A
// run, full or after a change, passes once over fifty times the tasks, so it costs some fifty
// times as much: the run after a change is judged by that proportion.
void BM_QuietUpkeepOwnHistory(benchmark::State &state)
{
    minutes(state, store(projectCount, projectCount), store(1, 1), Goal::inProportion);
}
BENCHMARK(BM_QuietUpkeepOwnHistory)
    ->ArgName("minute")
    ->DenseRange(fullRun, afterChange)
    ->Unit(benchmark::kMicrosecond);

} // namespace
