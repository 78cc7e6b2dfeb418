#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/study/study.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int projectCount = 50;
constexpr int slotsPerProject = 5;
constexpr int historyDays = 365;

// Fifty study projects with five daily slots each and a year of their generated tasks, of which
// the first `studying` still study (the others were finished yesterday), and settings whose made
// list still holds the whole year; the day's first run has been made.
struct StudyStore
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> context;
    std::unique_ptr<Defaults> defaults;
    QDateTime now = Dates::make(2025, 3, 5, 12);
    qint64 storedTasks = 0;

    explicit StudyStore(int studying)
    {
        QString error;
        context = ModelContext::open(dir.filePath(u"Study.store"_s), &error);
        defaults = std::make_unique<Defaults>(dir.filePath(u"Brindlewick.json"_s));
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
        const QDateTime created = Dates::addingDays(now, -historyDays - 1);
        QStringList made;
        for (int p = 0; p < projectCount; ++p) {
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
        storedTasks = context->fetch<TaskItem>().size();
        defaults->setValue(Settings::studyMadeTasks.key, made);
        Study::ensureTodayTasks(*context, *defaults, now);
    }
};

// The once-a-minute upkeep on a quiet minute in a store that holds a year of study tasks: fifty
// projects that study today against one (target: at most 2). Older days' tasks are neither looked
// up nor indexed again and older entries are gone from the list, so the history costs both the
// same: the one pass over the store that finds the projects.
void BM_QuietUpkeep(benchmark::State &state)
{
    StudyStore fifty(projectCount);
    StudyStore one(1);
    Clock::duration fiftyTime{}, oneTime{};
    qint64 calls = 0, changedRuns = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        changedRuns += Study::ensureTodayTasks(*fifty.context, *fifty.defaults, fifty.now) ? 1 : 0;
        const auto t1 = Clock::now();
        changedRuns += Study::ensureTodayTasks(*one.context, *one.defaults, one.now) ? 1 : 0;
        const auto t2 = Clock::now();
        fiftyTime += t1 - t0;
        oneTime += t2 - t1;
        ++calls;
    }
    state.counters["stored_tasks_fifty"] = double(fifty.storedTasks);
    state.counters["stored_tasks_one"] = double(one.storedTasks);
    state.counters["slots_today_fifty"]
        = double(fifty.defaults->stringList(Settings::studyMadeTasks.key).size());
    state.counters["slots_today_one"] = double(one.defaults->stringList(Settings::studyMadeTasks.key).size());
    state.counters["runs_that_changed"] = double(changedRuns);
    state.counters["us_per_call_fifty"]
        = double(std::chrono::duration_cast<std::chrono::nanoseconds>(fiftyTime).count()) / 1000.0 / calls;
    state.counters["us_per_call_one"]
        = double(std::chrono::duration_cast<std::chrono::nanoseconds>(oneTime).count()) / 1000.0 / calls;
    state.counters["ratio_fifty_to_one"] = double(fiftyTime.count()) / double(oneTime.count());
}
BENCHMARK(BM_QuietUpkeep)->Unit(benchmark::kMicrosecond);

} // namespace
