/*
 * Measures how long the calendar's week grid takes to draw itself, once at rest and once while a
 * card is dragged. A shared fixture wires the calendar, store, timer and sync objects to a real
 * grid widget and fills one week with events and tasks. Each benchmark builds its own fixture
 * before its loop, then paints into an image and adds up the placed cards. The count of event
 * queries is compared before and after, to show whether drawing went back to the calendar. Widgets
 * need a QApplication, so one must exist before the fixture is made.
 */
#include "core/calendar/calendar_service.h"
#include "core/calendar/range_data.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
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
#include "ui/calendar/time_grid.h"
#include "ui/design/theme_provider.h"
#include "ui/state/app_state.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int eventCount = 200;
constexpr int taskCount = 100;

// A week grid 1200 × 900 on screen over 200 events and 100 time-blocked tasks of that week, many
// of them overlapping.
struct WeekGrid
{
    // Declaration order matters from here on: the initialisers use members declared above them,
    // and destruction runs in reverse, so the grid goes before the services it points to and the
    // folder goes last.
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"defaults.json"_s)};
    ManualClock clock{Dates::make(2026, 3, 11, 14, 5)};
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
    std::unique_ptr<TimeGrid> grid;
    QList<QDateTime> days;
    QImage picture;

    WeekGrid()
    {
        QString error;
        context = ModelContext::open(dir.filePath(u"Brindlewick.store"_s), &error);
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
        CalendarInfo personal{u"personal"_s, u"개인"_s};
        personal.source = CalendarSource{u"내 캘린더"_s};
        calendarStore.setCalendars({personal});
        // The store's status and calendars are set before refreshStatus(), and its events before
        // reload(), so that the service finds them when it asks.
        calendarStore.setStatus(CalendarStore::Status::fullAccess);
        calendar.refreshStatus();
        const QDateTime sunday = Dates::make(2026, 3, 8);
        for (int i = 0; i < 7; ++i)
            days << Dates::addingDays(sunday, i);
        QList<CalendarEvent> events;
        for (int i = 0; i < eventCount; ++i) {
            CalendarEvent event;
            event.title = u"회의 "_s + QString::number(i);
            event.location = u"회의실 "_s + QString::number(i % 9);
            // Event 10 falls on day 3 (Wednesday) at 18:30 and lasts 30 minutes. Starts lie
            // between 8:00 and 18:45 and lengths between 30 and 90 minutes, so no event runs past
            // midnight.
            event.startDate = Dates::at(days[i % 7], 8 + i % 11, (i % 4) * 15);
            event.endDate = event.startDate.addSecs(60 * (30 + 15 * (i % 5)));
            event.calendar = personal;
            events << event;
        }
        calendarStore.setEvents(events);
        calendar.reload();
        for (int i = 0; i < taskCount; ++i) {
            auto task = std::make_unique<TaskItem>(u"할 일 "_s + QString::number(i),
                Dates::at(days[i % 7], 9 + i % 9, (i % 2) * 30), TaskPriority::none, false, clock.now());
            // Besides its due date a task gets a due-time flag and a length of 30, 45 or 60
            // minutes: task 10 is Wednesday 10:00 for 45 minutes.
            task->setHasDueTime(true);
            task->setBlockMinutes(30 + 15 * (i % 3));
            context->insert(std::move(task));
        }
        context->save();
        pomodoro = std::make_unique<PomodoroTimer>(context.get(), clock, defaults, reminders, sounds);
        sync = std::make_unique<SyncEngine>(
            context.get(), tokens, dir.filePath(u"sync.json"_s), reminders, clock);
        state = std::make_unique<AppState>(defaults, clock);
        // The fields are filled by position, so a change in their order in ShellEnvironment must
        // be followed here; the eleventh is left null.
        grid = std::make_unique<TimeGrid>(ShellEnvironment{state.get(), &calendar, pomodoro.get(), sync.get(),
            context.get(), &defaults, &themes, &reminders, &update, &clock, nullptr, &day});
        grid->resize(1200, 900);
        grid->show();
        grid->setDays(days,
            RangeData(calendar, days.first(), Dates::addingDays(days.first(), 7), context->fetch<TaskItem>(),
                context->fetch<Note>(), context->fetch<PomodoroSession>()));
        // Handles the pending show and layout events first, so the canvas has its laid-out size
        // when the image is made to match it.
        QCoreApplication::processEvents();
        picture = QImage(grid->canvas()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    qint64 cards() const
    {
        // Counts entries in the layout, not drawing calls; the loop's day hides the member of that
        // name.
        qint64 count = 0;
        for (const QList<PlacedEntry> &day : grid->canvas()->placed())
            count += day.size();
        return count;
    }
    // render() draws at once into the image, so each call is a full paint instead of an update
    // request that the event loop could merge with others.
    void paint() { grid->canvas()->render(&picture); }
    void mouse(QEvent::Type type, const QPointF &point, Qt::MouseButtons buttons)
    {
        // Qt expects NoButton as the cause of a move, with the held button given only in buttons.
        // The same point serves as local and global position.
        QMouseEvent event(type, point, point, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            buttons, Qt::NoModifier);
        // Delivered synchronously, so the canvas has dealt with the move before the next paint()
        // begins.
        QApplication::sendEvent(grid->canvas(), &event);
    }
};

// Drawing the whole week as it stands.
void BM_PaintWeekIdle(benchmark::State &state)
{
    WeekGrid week;
    qint64 cards = 0;
    // Read after the fixture is built, which leaves out the queries made while loading the week.
    const int queries = week.calendarStore.eventQueries();
    for (auto _ : state) {
        week.paint();
        cards += week.cards();
    }
    state.counters["cardsPainted"] = double(cards);
    state.counters["eventQueries"] = double(week.calendarStore.eventQueries() - queries);
}
BENCHMARK(BM_PaintWeekIdle)->Unit(benchmark::kMillisecond);

// Drawing the week after each move of a card being dragged: the pointer moves, the card follows,
// the week is drawn again. No event is asked of the calendar and nothing is laid out again.
void BM_PaintWeekDragging(benchmark::State &state)
{
    WeekGrid week;
    // Column 3 must hold at least one card, as first() may not be called on an empty list; the
    // fixture puts events 3, 10, 17 and so on there.
    const PlacedEntry &first = week.grid->canvas()->placed()[3].first();
    const QPointF start = week.grid->canvas()->blockRect(first, 3).center();
    week.mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    qint64 cards = 0;
    qint64 moves = 0;
    const int queries = week.calendarStore.eventQueries();
    for (auto _ : state) {
        // Offsets run from 20 to 59 across and 30 to 54 down, so the pointer is never back at the
        // press point. Move 0 is at (20, 30), move 40 at (20, 45), and two moves in a row always
        // differ.
        week.mouse(QEvent::MouseMove, start + QPointF(20 + moves % 40, 30 + moves % 25), Qt::LeftButton);
        week.paint();
        cards += week.cards();
        ++moves;
    }
    // Checked before the release, which ends the drag. If the press had not caught a card, the
    // loop would have timed plain repaints, so the result is marked as an error.
    if (!week.grid->canvas()->gestures().moving())
        state.SkipWithError("the card was not being dragged");
    week.mouse(QEvent::MouseButtonRelease, start, Qt::NoButton);
    state.counters["cardsPainted"] = double(cards);
    state.counters["pointerMoves"] = double(moves);
    // Taken after the release, so a query caused by the drop is counted along with those of the
    // moves.
    state.counters["eventQueries"] = double(week.calendarStore.eventQueries() - queries);
}
BENCHMARK(BM_PaintWeekDragging)->Unit(benchmark::kMillisecond);

} // namespace
