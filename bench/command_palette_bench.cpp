#include "all_open_store.h"
#include "app/brindlewick_app.h"
#include "app/main_window.h"
#include "bench_goal.h"
#include "bench_store.h"
#include "core/calendar/calendar_service.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/store_lists.h"
#include "core/sync/app_update.h"
#include "core/sync/memory_token_store.h"
#include "core/sync/sync_engine.h"
#include "core/tasks/notification_service.h"
#include "platform/api/day_watch.h"
#include "platform/api/in_memory_calendar_store.h"
#include "platform/api/in_memory_notification_center.h"
#include "platform/api/manual_color_scheme.h"
#include "platform/api/recording_sound_player.h"
#include "platform/api/system_clock.h"
#include "ui/design/theme_provider.h"
#include "ui/shell/command_palette_view.h"
#include "ui/shell/mono_root_view.h"
#include "ui/state/app_state.h"
#include "ui/state/command_palette.h"
#include "ui/state/command_registry.h"
#include "ui/state/gram_signature.h"
#include "ui/state/palette_search_index.h"
#include "ui/state/unit_presence.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 10'000;
constexpr int noteCount = 10'000;
constexpr int noteBytes = 2'048;
constexpr int projectEvery = 50; // of the tasks

const QStringList words{u"회의"_s, u"보고서"_s, u"정리"_s, u"일정"_s, u"Project"_s, u"예산"_s, u"검토"_s,
    u"메모"_s, u"draft"_s, u"운동"_s, u"장보기"_s, u"가족"_s, u"여행"_s, u"준비"_s, u"Review"_s, u"자료"_s,
    u"공유"_s, u"확인"_s, u"디자인"_s, u"출시"_s};

// Deterministic text of about `bytes` UTF-8 bytes, in words of the list.
QString text(int seed, int bytes)
{
    QString out;
    int i = seed;
    while (out.toUtf8().size() < bytes) {
        for (int k = 0; k < 40; ++k) {
            out += words.at((i * 7 + k * 13) % words.size());
            out += (k % 12 == 11) ? u'\n' : u' ';
        }
        ++i;
    }
    return out;
}

// A store of 10,000 tasks and 10,000 notes of 2 KB, and the palette over it.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> context;
    Defaults defaults{dir.filePath(u"defaults.json"_s)};
    InMemoryCalendarStore calendarStore;
    CalendarService calendar{calendarStore, defaults};
    SystemClock clock;
    DayWatch day{clock};
    InMemoryNotificationCenter notifications;
    NotificationService reminders{notifications, clock, &defaults};
    ManualColorScheme desktopScheme;
    ThemeProvider themes{&defaults, &desktopScheme};
    AppUpdate update{clock, &defaults, QUrl()};
    RecordingSoundPlayer sounds;
    std::unique_ptr<PomodoroTimer> pomodoro;
    MemoryTokenStore tokens;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AppState> state;
    std::unique_ptr<StoreLists> lists;
    std::unique_ptr<CommandRegistry> commands;
    std::unique_ptr<PaletteSearchIndex> index;
    std::unique_ptr<CommandPalette> palette;

    Fixture()
    {
        QString error;
        context = ModelContext::open(dir.filePath(u"Brindlewick.store"_s), &error);
        for (int i = 0; i < taskCount; ++i) {
            auto task = std::make_unique<TaskItem>(
                text(i, 40).left(24), QDateTime(), TaskPriority(i % 4), i % projectEvery == 0, clock.now());
            task->setNote(text(i + 3, 120));
            context->insert(std::move(task));
        }
        for (int i = 0; i < noteCount; ++i)
            context->insert(std::make_unique<Note>(
                text(i, 40).left(20), text(i + 1, noteBytes), clock.now().addSecs(-60 * i), clock.now()));
        pomodoro = std::make_unique<PomodoroTimer>(context.get(), clock, defaults, reminders, sounds);
        sync = std::make_unique<SyncEngine>(
            context.get(), tokens, dir.filePath(u"sync.json"_s), reminders, clock);
        state = std::make_unique<AppState>(defaults, clock);
        lists = std::make_unique<StoreLists>(context.get());
        commands = std::make_unique<CommandRegistry>(environment());
        index = std::make_unique<PaletteSearchIndex>(context.get());
        palette = std::make_unique<CommandPalette>(environment(), index.get());
    }

    ShellEnvironment environment()
    {
        ShellEnvironment environment{state.get(), &calendar, pomodoro.get(), sync.get(), context.get(),
            &defaults, &themes, &reminders, &update, &clock, lists.get(), &day};
        environment.commands = commands.get();
        return environment;
    }
};

// The plain scan a keystroke is measured against: every task's title and note and every note's
// title and content, searched case-insensitively, nothing cached.
qint64 plainScan(const ModelContext &context, const QString &query)
{
    qint64 hits = 0;
    for (const TaskItem *task : context.fetch<TaskItem>())
        hits += task->title().contains(query, Qt::CaseInsensitive)
            || task->note().contains(query, Qt::CaseInsensitive);
    for (const Note *note : context.fetch<Note>())
        hits += note->title().contains(query, Qt::CaseInsensitive)
            || note->content().contains(query, Qt::CaseInsensitive);
    return hits;
}

using Clock = std::chrono::steady_clock;

// The palette's time for one keystroke that makes the line `line` and the plain scan's for it, each
// added to its total, and what each found.
struct Keystroke
{
    Clock::duration paletteTime{}, scanTime{};
    qint64 count = 0;
    qsizetype shown = 0; // the palette's rows
    qint64 hits = 0; // the records the scan found

    void type(Fixture &f, const QString &line)
    {
        ++count;
        const auto t0 = Clock::now();
        f.palette->setQuery(line);
        shown = f.palette->results().size();
        const auto t1 = Clock::now();
        hits = plainScan(*f.context, line);
        const auto t2 = Clock::now();
        paletteTime += t1 - t0;
        scanTime += t2 - t1;
    }
    double toScan() const { return double(paletteTime.count()) / double(scanTime.count()); }
    // The counters of the keystrokes, `scanned` the records the palette looked at for them.
    void report(benchmark::State &state, qint64 scanned) const
    {
        state.counters["records_scanned"] = double(scanned);
        state.counters["records_matching"] = double(hits);
        state.counters["results_shown"] = double(shown);
        state.counters["keystroke_ms"]
            = std::chrono::duration<double, std::milli>(paletteTime).count() / double(count);
    }
};

// The lines typed in turn: with characters no text holds, which the palette rules out at once
// without a look at any record, or matching nearly every task and note, so that the palette ranks
// the tasks and the scan stops early in each text.
const QString missing[] = {u"분기 재무 감사"_s, u"분기 재무 감사서"_s};
const QString common[] = {u"회의"_s, u"보고서"_s};
// A line every character and every pair of adjacent characters of which stand in the texts of the
// tasks and of the notes, and which no text holds (no text has "보고서" right after "회의"): only a
// look at the records' texts tells, so it times the search itself. Typed after the line before it,
// which nearly every record holds, as a user types it.
const QString searched = u"회의 보"_s;
const QString searchedBefore = u"회의 "_s;

// Whether every unit and every pair of adjacent units of `line` stands somewhere in `texts`.
bool everyPairIn(const QStringList &texts, const QString &line)
{
    for (qsizetype at = 0; at < line.size(); ++at) {
        const QString gram = line.mid(at, at + 1 < line.size() ? 2 : 1);
        if (std::none_of(
                texts.cbegin(), texts.cend(), [&gram](const QString &text) { return text.contains(gram); }))
            return false;
    }
    return true;
}

// One keystroke (a change of the line) against the plain scan of the same texts. Each line is
// typed again and again, so past the first keystrokes the palette narrows what it found for the
// line before (the line ruled out at once looks at no record, the line most records hold at the
// few it lists): targets at most 6.5% of the scan for the first line and 4.5% for the second, some
// 1.5 times what they cost, where 3 times the scan passed them at seventy times their cost.
void BM_PaletteKeystroke(benchmark::State &state)
{
    Fixture f;
    const QString *lines = state.range(0) == 0 ? missing : common;
    f.palette->setQuery(lines[1]); // the texts are taken in once, before the first keystroke
    Keystroke typed;
    const qint64 lookedBefore = f.index->recordsLookedAt();
    BenchGoals goals(state);
    for (auto _ : state)
        typed.type(f, lines[typed.count % 2]);
    typed.report(state, f.index->recordsLookedAt() - lookedBefore);
    goals.did("the line matched what it was chosen for",
        state.range(0) == 0 ? typed.hits == 0 : typed.hits > taskCount);
    goals.atMost("ratio_keystroke_to_scan", typed.toScan(), state.range(0) == 0 ? 0.065 : 0.045);
}
BENCHMARK(BM_PaletteKeystroke)->ArgName("many_matches")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The keystroke that makes the line one no record holds though the texts hold each of its
// characters and pairs (`searched`), typed after the line before it in a palette opened anew, so
// that no earlier search of it is kept: the records the line before did not reach are looked at,
// through one pass over the texts of them all. Against the plain scan of the same texts (target: at
// most 3/4 of it; it takes about half).
void BM_PaletteSearchKeystroke(benchmark::State &state)
{
    Fixture f;
    f.palette->setQuery(searched); // the texts are taken in once, before the first keystroke
    QStringList taskTexts, noteTexts;
    for (const TaskItem *task : f.context->fetch<TaskItem>())
        taskTexts << task->title() << task->note();
    for (const Note *note : f.context->fetch<Note>())
        noteTexts << note->title() << note->content();
    Keystroke typed;
    qint64 scanned = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        state.PauseTiming();
        f.palette = std::make_unique<CommandPalette>(f.environment(), f.index.get());
        f.palette->setQuery(searchedBefore);
        const qint64 lookedBefore = f.index->recordsLookedAt();
        state.ResumeTiming();
        typed.type(f, searched);
        scanned += f.index->recordsLookedAt() - lookedBefore;
    }
    typed.report(state, scanned);
    goals.did("the texts of the tasks and of the notes hold every character and pair of the line",
        everyPairIn(taskTexts, searched) && everyPairIn(noteTexts, searched));
    goals.did("no record holds the line", typed.hits == 0);
    // Every task but the projects, which the palette lists apart, and every note.
    goals.did("the palette looked at every record",
        scanned >= typed.count * (taskCount - taskCount / projectEvery + noteCount));
    goals.atMost("ratio_keystroke_to_scan", typed.toScan(), 0.75);
}
BENCHMARK(BM_PaletteSearchKeystroke)->Unit(benchmark::kMillisecond);

// The first keystroke after the store's 20,000 records are loaded, the palette's index built anew
// and the program idle once, against the plain scan (target: at most 3 times it). The line
// matches nothing, so every record's texts are taken in.
void BM_PaletteFirstKeystroke(benchmark::State &state)
{
    Fixture f;
    const QString &line = missing[0];
    Clock::duration paletteTime{}, scanTime{};
    qint64 keystrokes = 0;
    qint64 scanned = 0;
    qsizetype found = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        f.palette.reset();
        f.index = std::make_unique<PaletteSearchIndex>(f.context.get());
        f.palette = std::make_unique<CommandPalette>(f.environment(), f.index.get());
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        f.palette->setQuery(line);
        found = f.palette->results().size();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(plainScan(*f.context, line));
        const auto t2 = Clock::now();
        paletteTime += t1 - t0;
        scanTime += t2 - t1;
        ++keystrokes;
        scanned += f.index->recordsLookedAt();
    }
    state.counters["records_scanned"] = double(scanned);
    state.counters["results_shown"] = double(found);
    state.counters["first_keystroke_ms"]
        = std::chrono::duration<double, std::milli>(paletteTime).count() / double(keystrokes);
    goals.atMost("ratio_first_keystroke_to_scan", double(paletteTime.count()) / double(scanTime.count()), 3);
}
BENCHMARK(BM_PaletteFirstKeystroke)->Unit(benchmark::kMillisecond);

// Sends a key to the palette's line as the keyboard does, then lets the program do all that
// follows, up to the painted window; gives the milliseconds it took.
double keystroke(QWidget *field, Qt::Key key, const QString &text)
{
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Lets the window's background work (the palette's texts, the indexes) run out: done once a run
// of turns of the event loop comes back at once.
void idle()
{
    using Clock = std::chrono::steady_clock;
    for (int quiet = 0; quiet < 20;) {
        QThread::msleep(2);
        const auto t0 = Clock::now();
        QCoreApplication::processEvents();
        quiet = Clock::now() - t0 < std::chrono::milliseconds(1) ? quiet + 1 : 0;
    }
}

// Backspace in the palette over the window of the all-open store of 200,000 tasks and as many
// notes, from "출시일", which no record holds, back to "출시", which nearly every one holds: the
// window shows the rows of "출시" again. Timed with all it leaves to do, the painting of the window
// included, against a frame of 16 ms (the median of the rounds); the forward keystroke to "출시일"
// is not timed.
void BM_PaletteBackspaceOnAllOpenStore(benchmark::State &state)
{
    // Judged over the whole run, the program's start included: the rounds alone are too short.
    BenchGoals goals(state);
    // The program on a user's folders of its own, the store copied in, no session bus.
    const QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.filePath(QString::fromLatin1(name)).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.filePath(u"no-bus"_s)).toUtf8());
    const QString storeFolder = home.filePath(u"XDG_DATA_HOME/Brindlewick"_s);
    QDir().mkpath(storeFolder);
    if (!QFile::copy(
            BenchStore::allOpenStore(BenchStore::twoHundredK), storeFolder + u"/Brindlewick.store"_s))
        qFatal("cannot copy the benchmark store");
    QString error;
    std::unique_ptr<BrindlewickApp> app = BrindlewickApp::create({u"brindlewick"_s}, &error);
    if (!app)
        qFatal("cannot start the program: %s", qPrintable(error));
    app->showMainWindow();
    app->mainWindow()->resize(MainWindow::defaultWindowSize);
    app->appState().setTab(MainTab::tasks);
    idle();
    app->appState().setShowPalette(true);
    idle();
    const MonoRootView &root = *app->mainWindow()->rootView();
    CommandPaletteView *view = root.paletteView();
    if (!view) {
        state.SkipWithError("the palette did not open");
        return;
    }
    QLineEdit *line = view->input();
    keystroke(line, Qt::Key_unknown, u"출"_s);
    keystroke(line, Qt::Key_unknown, u"시"_s);
    const qsizetype matching = view->rows().size();
    std::vector<double> backspaces;
    qsizetype shown = 0, afterForward = 0;
    for (auto _ : state) {
        keystroke(line, Qt::Key_unknown, u"일"_s);
        afterForward = view->rows().size();
        backspaces.push_back(keystroke(line, Qt::Key_Backspace, QString()));
        shown = view->rows().size();
    }
    std::sort(backspaces.begin(), backspaces.end());
    const double median = backspaces[backspaces.size() / 2];
    state.counters["records_in_store"]
        = double(app->context().fetch<TaskItem>().size() + app->context().fetch<Note>().size());
    state.counters["rows_made"] = double(shown);
    state.counters["rows_after_forward_key"] = double(afterForward);
    state.counters["backspace_ms"] = median;
    state.counters["slowest_backspace_ms"] = backspaces.back();
    goals.did("the line back to 출시 listed its matches again", shown == matching && shown > afterForward);
    goals.atMost("backspace_frames", median / BenchGoals::frameMs, 1);
}
BENCHMARK(BM_PaletteBackspaceOnAllOpenStore)->Iterations(9)->Unit(benchmark::kMillisecond);

// The signatures of the bench stores' notes, as the palette's index makes them once the bodies are
// read, with the units and pairs of all of them taken in besides: what a note's text costs, unit
// for unit.
void BM_NoteSignatures(benchmark::State &state)
{
    constexpr int notes = 2'000;
    QList<QString> bodies;
    for (int i = 0; i < notes; ++i)
        bodies.append(BenchStore::noteBody(i * 100));
    UnitPresence seen;
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    qint64 units = 0, words = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const QString &body : std::as_const(bodies)) {
            const GramSignature signature(body, &seen);
            words += signature.words().size();
        }
        spent += Clock::now() - t0;
        for (const QString &body : std::as_const(bodies))
            units += body.size();
    }
    state.counters["units"] = double(units);
    state.counters["signature_words"] = double(words);
    state.counters["ns_per_unit"] = std::chrono::duration<double, std::nano>(spent).count() / double(units);
}
BENCHMARK(BM_NoteSignatures)->Unit(benchmark::kMillisecond);

} // namespace
