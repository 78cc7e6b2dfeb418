/*
 * Measures the processor time an hour of the running focus timer costs with its screen on show.
 * FocusTab builds the store, the timer and the screen around one manual clock, so the hour passes
 * as fast as its ticks are worked off. The benchmark advances that clock tick by tick and lets the
 * event loop paint after each, while a PaintCounter on the application sorts the paint events by
 * widget. The CPU time is held to a goal; the paint counts are reported beside it.
 */
#include "bench_goal.h"
#include "core/calendar/calendar_service.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/sync/app_update.h"
#include "core/sync/memory_token_store.h"
#include "core/sync/sync_engine.h"
#include "core/tasks/notification_service.h"
#include "platform/api/day_watch.h"
#include "platform/api/in_memory_calendar_store.h"
#include "platform/api/in_memory_notification_center.h"
#include "platform/api/manual_clock.h"
#include "platform/api/manual_color_scheme.h"
#include "platform/api/recording_sound_player.h"
#include "ui/design/theme_provider.h"
#include "ui/focus/focus_screen.h"
#include "ui/focus/focus_side_pane.h"
#include "ui/focus/focus_timer_pane.h"
#include "ui/focus/progress_ring.h"
#include "ui/state/app_state.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int taskCount = 1000;
constexpr int sessionCount = 3000; // about a year of focus
// A tick of 250 ms gives 14,400. The division is in whole numbers, so the ticks fill the hour only
// when tickMs divides 3,600,000 evenly.
constexpr int ticksPerHour = 3600 * 1000 / PomodoroTimer::tickMs;

// Counts the paint events of the ring, of the side pane and of everything else.
class PaintCounter : public QObject
{
public:
    PaintCounter(const QWidget *ring, const QWidget *side)
        : m_ring(ring)
        , m_side(side)
    { }
    qint64 ring = 0;
    qint64 side = 0;
    qint64 other = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application and also sees objects that are not widgets, so the
        // type is checked before the cast.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto *widget = static_cast<const QWidget *>(watched);
            if (widget == m_ring)
                ++ring;
            else if (widget == m_side || m_side->isAncestorOf(widget))
                ++side;
            else
                ++other;
        }
        // False lets the event go on to the widget; true would keep it from painting.
        return false;
    }

private:
    const QWidget *m_ring;
    const QWidget *m_side;
};

// The focus tab on screen over a store of a thousand tasks and a year of sessions, with five
// tasks queued, on a manual clock.
struct FocusTab
{
    // Members are built from the top down and destroyed from the bottom up, so each stands below
    // what it refers to: the defaults need the folder's path, and the screen, given plain pointers
    // to the others, goes first.
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"defaults.json"_s)};
    ManualClock clock{QDateTime(QDate(2025, 3, 14), QTime(9, 0))};
    DayWatch day{clock};
    InMemoryCalendarStore calendarStore;
    CalendarService calendar{calendarStore, defaults};
    InMemoryNotificationCenter notifications;
    NotificationService reminders{notifications, clock, &defaults};
    ManualColorScheme desktopScheme;
    ThemeProvider themes{&defaults, &desktopScheme};
    AppUpdate update{clock, &defaults, QUrl()};
    RecordingSoundPlayer sounds;
    std::unique_ptr<ModelContext> context;
    std::unique_ptr<PomodoroTimer> pomodoro;
    MemoryTokenStore tokens;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AppState> state;
    std::unique_ptr<FocusScreen> screen;

    FocusTab()
    {
        QString error;
        context = ModelContext::open(dir.filePath(u"Brindlewick.store"_s), &error);
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
        QList<TaskItem *> tasks;
        for (int i = 0; i < taskCount; ++i)
            tasks.append(context->insert(std::make_unique<TaskItem>(
                u"할 일 "_s + QString::number(i), QDateTime(), TaskPriority(i % 4), false, clock.now())));
        const QDateTime start = clock.now();
        for (int i = 0; i < sessionCount; ++i) {
            // The sessions go back from the clock's start three hours apart: session 8 is a day
            // earlier, the last one some 375 days. At 25 minutes each they do not overlap, and the
            // modulus gives each task three.
            const QDateTime at = start.addSecs(-qint64(i) * 3 * 3600);
            context->insert(
                std::make_unique<PomodoroSession>(tasks[i % taskCount]->title(), at, at.addSecs(1500), 1500,
                    i % 5 != 0, UuidText::format(tasks[i % taskCount]->uid()), at.addSecs(1500)));
        }
        context->save();
        pomodoro = std::make_unique<PomodoroTimer>(context.get(), clock, defaults, reminders, sounds);
        for (int i = 0; i < 5; ++i)
            pomodoro->enqueue(*tasks[i], false);
        sync = std::make_unique<SyncEngine>(
            context.get(), tokens, dir.filePath(u"sync.json"_s), reminders, clock);
        state = std::make_unique<AppState>(defaults, clock);
        screen = std::make_unique<FocusScreen>(ShellEnvironment{state.get(), &calendar, pomodoro.get(),
            sync.get(), context.get(), &defaults, &themes, &reminders, &update, &clock, nullptr, &day});
        screen->resize(1440, 860);
        screen->show();
        // The window is first painted here, before a counter is installed, so showing it stays out
        // of the figures.
        QCoreApplication::processEvents();
    }
};

// An hour of the running timer on the focus tab: 14,400 ticks, each followed by the repaints it
// asked for. Two focus phases end within it (two sessions written, two breaks begun).
void BM_FocusTabHourOfTicks(benchmark::State &state)
{
    FocusTab tab;
    PaintCounter counter(tab.screen->timerPane()->ring(), tab.screen->sidePane());
    qApp->installEventFilter(&counter);
    qint64 ticks = 0;
    double cpuSeconds = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        tab.pomodoro->reset();
        tab.pomodoro->toggle();
        QCoreApplication::processEvents();
        // The repaints of the reset and the start are done by now, so the counts cover the hour
        // alone.
        counter.ring = counter.side = counter.other = 0;
        const std::clock_t before = std::clock();
        for (int i = 0; i < ticksPerHour; ++i) {
            tab.clock.advance(std::chrono::milliseconds(PomodoroTimer::tickMs));
            // Drained after each tick, as repaints left waiting would merge into fewer paints.
            QCoreApplication::processEvents();
            ++ticks;
        }
        cpuSeconds += double(std::clock() - before) / CLOCKS_PER_SEC;
    }
    qApp->removeEventFilter(&counter);
    state.counters["ticks"] = double(ticks);
    state.counters["ringPaints"] = double(counter.ring);
    state.counters["sidePanePaints"] = double(counter.side);
    state.counters["otherPaints"] = double(counter.other);
    // The goal: at most a four-hundredth of a CPU second per second of the timer running, some 1.5
    // times what it takes; a hundredth passed it at six times its cost.
    goals.did("the ring was repainted", counter.ring > 0);
    // Over 3,600 seconds the limit allows 9 CPU seconds, or 0.625 ms for each of the 14,400 ticks.
    goals.atMost("cpuSecondsPerSecond", cpuSeconds / (double(state.iterations()) * 3600), 0.0025);
}
BENCHMARK(BM_FocusTabHourOfTicks)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
