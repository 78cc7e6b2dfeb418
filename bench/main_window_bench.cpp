#include "all_open_store.h"
#include "app/brindlewick_app.h"
#include "app/main_window.h"
#include "bare_read.h"
#include "bench_goal.h"
#include "bench_store.h"
#include "core/calendar/calendar_range_feed.h"
#include "core/notes/note_position.h"
#include "core/notes/note_side_panel_model.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/sample_data.h"
#include "core/store/settings_table.h"
#include "core/store/uuid_text.h"
#include "core/text/plain_text.h"
#include "note_open_peer.h"
#include "platform/api/clock.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/calendar/day_note_list.h"
#include "ui/calendar/day_panel.h"
#include "ui/calendar/month_screen.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/markdown_view.h"
#include "ui/notes/note_editor_pane.h"
#include "ui/notes/note_list_pane.h"
#include "ui/notes/note_side_panel.h"
#include "ui/notes/notes_screen.h"
#include "ui/shell/command_palette_view.h"
#include "ui/shell/mono_root_view.h"
#include "ui/state/app_state.h"
#include "ui/state/command_palette.h"
#include "ui/state/palette_search_index.h"
#include "ui/tasks/filter_chip_strip.h"
#include "ui/tasks/quick_add_row.h"
#include "ui/tasks/task_list_model.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/task_list_view.h"
#include "ui/tasks/task_row_delegate.h"
#include "ui/tasks/task_sidebar.h"
#include "ui/tasks/tasks_screen.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

// The processor time used so far by the process, on all its threads, or by the calling thread.
std::chrono::nanoseconds cpuTime(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds processCpuTime()
{
    return cpuTime(CLOCK_PROCESS_CPUTIME_ID);
}

// One user's data, settings and cache folders, and the program started on them as at a later
// start: the first start's sample data in the store, and for the big stores the generated records
// of `store` besides (a file of BenchStore; none for the sample store).
class Planner
{
public:
    // `afterShow`, when given, follows the program from the moment its window is asked to show
    // instead of the wait for an idle program below.
    explicit Planner(const char *name, const QString &store = {},
        const std::function<void(BrindlewickApp &)> &afterShow = {})
        : m_name(name)
    {
        if (!m_home.isValid())
            qFatal("cannot make a temporary folder");
        const QString storeFolder = folder("XDG_DATA_HOME") + u"/Brindlewick"_s;
        QDir().mkpath(storeFolder);
        if (!store.isEmpty() && !QFile::copy(store, storeFolder + u"/Brindlewick.store"_s))
            qFatal("cannot copy the benchmark store");
        enter();
        QString error;
        m_app = BrindlewickApp::create({u"brindlewick"_s}, &error);
        if (!m_app)
            qFatal("cannot start the program: %s", qPrintable(error));
        m_app->showMainWindow();
        // At its designed size, as on a desktop that has room for it (the test screen is smaller).
        m_app->mainWindow()->resize(MainWindow::defaultWindowSize);
        if (afterShow) {
            afterShow(*m_app);
            return;
        }
        settle();
        // What the window does once it is up (the palette's texts, the link index, the tag counts,
        // the daily tasks) goes on in slices, a turn of the event loop each: it is done once a run
        // of turns comes back at once. Every action is then measured on an idle program.
        QElapsedTimer waited;
        waited.start();
        int quietTurns = 0;
        while (quietTurns < 20 && waited.elapsed() < 600'000) {
            QThread::msleep(5);
            const auto t0 = Steady::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            quietTurns = Steady::now() - t0 < std::chrono::milliseconds(1) ? quietTurns + 1 : 0;
        }
        m_settledMs = double(waited.elapsed());
    }

    // Ends the program and copies the store file it leaves to `file`, for a later start.
    void quitKeepingStore(const QString &file)
    {
        const QString store = m_app->context().path();
        m_app.reset();
        for (const QString &suffix : {QString(), u"-wal"_s}) {
            if (QFile::exists(store + suffix) && !QFile::copy(store + suffix, file + suffix))
                qFatal("cannot copy the store the program left");
        }
    }

    // How long the work after the window was up went on.
    double settledMs() const { return m_settledMs; }

    const char *name() const { return m_name; }
    BrindlewickApp &app() const { return *m_app; }
    AppState &state() const { return m_app->appState(); }
    MonoRootView *root() const { return m_app->mainWindow()->rootView(); }
    qsizetype records() const
    {
        return m_app->context().fetch<TaskItem>().size() + m_app->context().fetch<Note>().size();
    }

    // The welcome note, which every store holds. It is looked up once: a look through every note
    // before each round of keystrokes would leave the caches full of notes for the keystrokes timed
    // after it, the more of them the larger the store.
    Note *welcomeNote()
    {
        if (!m_welcome) {
            const QList<Note *> notes = m_app->context().fetch<Note>();
            const auto found = std::find_if(notes.begin(), notes.end(),
                [](const Note *note) { return note->title() == SampleData::welcomeNoteTitle; });
            m_welcome = found == notes.end() ? nullptr : *found;
        }
        return m_welcome;
    }

    // Points the process's folders at this user's, for whatever the program looks up as it goes.
    void enter() const
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, folder(name).toUtf8());
    }

    // Runs what the last action left waiting (queued calls, timers due, deferred deletions, layout)
    // and paints what it changed, as the next frame would.
    void settle() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The milliseconds `action` and what it leaves to do take, up to the painted window.
    template <class Action> double timed(Action action) const
    {
        enter();
        const auto t0 = Steady::now();
        action();
        settle();
        return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
    }

private:
    QString folder(const char *name) const { return m_home.filePath(QString::fromLatin1(name)); }

    const char *m_name;
    QTemporaryDir m_home;
    std::unique_ptr<BrindlewickApp> m_app;
    double m_settledMs = 0;
    Note *m_welcome = nullptr;
};

// The milliseconds `action` takes and all it leaves to do, until a turn of the event loop finds
// nothing waiting and the window is painted.
template <class Action> double timedUntilEmpty(const Planner &planner, Action action)
{
    return planner.timed([&] {
        action();
        QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher();
        do
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        while (dispatcher->processEvents(QEventLoop::AllEvents));
    });
}

TaskListPane *taskPane(const Planner &planner)
{
    auto *screen = qobject_cast<TasksScreen *>(planner.root()->screen());
    return screen ? screen->listPane() : nullptr;
}

MonthScreen *monthScreen(const Planner &planner)
{
    auto *screen = qobject_cast<CalendarScreen *>(planner.root()->screen());
    return screen ? qobject_cast<MonthScreen *>(screen->period()) : nullptr;
}

// Types `text` into `field` as keystrokes.
void type(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

void press(QWidget *field, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(field, &up);
}

void pressReturn(QWidget *field)
{
    press(field, Qt::Key_Return);
}

// The texts a palette keystroke searches, as plain strings held apart from the program: every
// task's title and note and every note's title and content, in the form the palette compares them
// (the notes' contents read from the store here, outside the timed scan).
QStringList searchedTexts(const Planner &planner)
{
    QStringList texts;
    auto *index = planner.root()->findChild<PaletteSearchIndex *>();
    if (!index)
        return texts;
    const ModelContext &context = planner.app().context();
    for (const TaskItem *task : context.fetch<TaskItem>())
        texts << index->texts(task).first << index->texts(task).second;
    context.visitLoaded<Note>(
        context.fetch<Note>(), PersistentModel::mask(Note::Property::content), [&texts, index](Note &note) {
            texts << index->texts(&note).first << PlainText::searchKey(note.content());
        });
    return texts;
}

// The plain scan a palette keystroke is held against: each record's two texts searched
// case-insensitively for the line, nothing kept between scans; gives the records that hold it.
qint64 plainScan(const QStringList &texts, const QString &line)
{
    qint64 hits = 0;
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
        hits += texts[i].contains(line, Qt::CaseInsensitive)
            || texts[i + 1].contains(line, Qt::CaseInsensitive);
    return hits;
}

// The palette line of the all-open rounds that only a search of the records' texts tells no
// record holds (allOpenRound).
const QString searchedLine = u"출시 할"_s;

// Whether only a search of the texts the palette searches on `planner`'s store tells that no
// record holds `line`: no text holds it, and every unit and every pair of adjacent units of it
// stands in the texts of the tasks and in those of the notes (the palette rules out a line that
// lacks one, for the tasks or for the notes, without a look at their texts).
bool onlyASearchTellsNoneHolds(const Planner &planner, const QString &line)
{
    const QStringList texts = searchedTexts(planner);
    const qsizetype taskTexts = 2 * planner.app().context().fetch<TaskItem>().size();
    for (const QStringList &kind : {texts.first(taskTexts), texts.sliced(taskTexts)}) {
        for (qsizetype at = 0; at < line.size(); ++at) {
            const QString gram = line.mid(at, at + 1 < line.size() ? 2 : 1);
            if (std::none_of(
                    kind.cbegin(), kind.cend(), [&gram](const QString &text) { return text.contains(gram); }))
                return false;
        }
    }
    return plainScan(texts, line) == 0;
}

// The figures of one store: the milliseconds of each round of every action, and the work shown.
struct Figures
{
    std::map<std::string, std::vector<double>> ms;
    std::map<std::string, double> work;

    // Not a number for an action that never ran.
    double median(const std::string &arm) const
    {
        const auto found = ms.find(arm);
        if (found == ms.end() || found->second.empty())
            return std::nan("");
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// The work an arm showed on store `f`, or -1 where it never ran.
double work(const Figures &f, const std::string &what)
{
    const auto found = f.work.find(what);
    return found == f.work.end() ? -1.0 : found->second;
}

// Each arm's median and the work shown, as the counters of the store `name`.
void report(benchmark::State &state, const std::string &name, const Figures &f)
{
    for (const auto &[arm, samples] : f.ms)
        state.counters[name + "_" + arm + "_ms"] = f.median(arm);
    for (const auto &[what, count] : f.work)
        state.counters[name + "_" + what] = count;
}

// The figures of `round` on every planner: a first round that is not counted, so that every screen
// has been shown once, then in every iteration one round on each planner in turn, so that the load
// of the machine falls alike on all of them; each planner's figures are reported as its counters.
// `goals` is made right before the timed loop.
template <class Round>
std::map<const Planner *, Figures> rounds(benchmark::State &state, std::optional<BenchGoals> &goals,
    const std::vector<Planner *> &planners, Round round)
{
    std::map<const Planner *, Figures> figures;
    for (Planner *planner : planners) {
        Figures warm;
        round(*planner, warm);
    }
    goals.emplace(state);
    for (auto _ : state) {
        for (Planner *planner : planners)
            round(*planner, figures[planner]);
    }
    for (const Planner *planner : planners)
        report(state, planner->name(), figures.at(planner));
    return figures;
}

// One round of every action on one store, each from the same state as in every other round.
void round(Planner &planner, Figures &figures)
{
    AppState &state = planner.state();
    // Switching between the calendar's month and the tasks tab's today list, both ways.
    figures.ms["tasks_tab"].push_back(planner.timed([&] { state.setTab(MainTab::tasks); }));
    if (TaskListPane *pane = taskPane(planner))
        figures.work["task_rows_shown"] = pane->model()->rowCount();
    figures.ms["calendar_tab"].push_back(timedUntilEmpty(planner, [&] { state.setTab(MainTab::calendar); }));
    if (MonthScreen *month = monthScreen(planner)) {
        const RangeData &page = month->feed().data();
        figures.work["month_tasks_shown"] = double(page.tasks().size());
        figures.work["month_notes_shown"] = double(page.notes().size());
    }
    // The notes tab's list of every note, shown from the calendar's month as the tasks tab is.
    figures.ms["notes_tab"].push_back(planner.timed([&] { state.setTab(MainTab::notes); }));
    if (auto *notes = qobject_cast<NotesScreen *>(planner.root()->screen()); notes && notes->listPane())
        figures.work["note_rows_shown"] = double(notes->listPane()->listView()->model()->rowCount());

    // Return in the quick-add line of the today list: one task due tomorrow.
    planner.timed([&] { state.setTab(MainTab::tasks); });
    TaskListPane *pane = taskPane(planner);
    if (!pane)
        return;
    QLineEdit *field = pane->quickAdd()->field();
    field->setText(u"내일 출시 일정 회의 !p1"_s);
    qint64 inserted = 0, moved = 0, rebuilt = 0;
    TaskListModel *model = pane->model();
    const auto counting = std::make_unique<QObject>();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, counting.get(),
        [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, counting.get(), [&] { ++moved; });
    QObject::connect(model, &QAbstractItemModel::modelReset, counting.get(), [&] { ++rebuilt; });
    QList<TaskItem *> made;
    QObject::connect(
        &planner.app().context(), &ModelContext::inserted, counting.get(), [&](PersistentModel *record) {
            if (auto *task = dynamic_cast<TaskItem *>(record))
                made.append(task);
        });
    figures.ms["quick_add_return"].push_back(planner.timed([&] { pressReturn(field); }));
    figures.work["quick_add_rows_inserted"] = double(inserted);
    figures.work["quick_add_rows_moved"] = double(moved);
    figures.work["quick_add_list_rebuilds"] = double(rebuilt);
    figures.work["quick_add_tasks_made"] = double(made.size());
    for (TaskItem *task : std::as_const(made))
        planner.app().context().remove(task);
    planner.app().context().save();
    // Back to the calendar, whose page changed meanwhile (a task came tomorrow and went): the
    // page kept while the tasks tab showed is built again once.
    const auto pageBuilds = [&] {
        const auto *month = planner.root()->findChild<MonthScreen *>();
        return month ? month->feed().builds() : 0;
    };
    const int builds = pageBuilds();
    figures.ms["calendar_tab_after_change"].push_back(
        timedUntilEmpty(planner, [&] { state.setTab(MainTab::calendar); }));
    figures.work["month_builds_after_change"] = double(pageBuilds() - builds);

    // Two keystrokes in the palette: the second of "출시", which many records hold, and then, a space
    // on, the "할" of searchedLine, which no record holds though the texts of the tasks and of the
    // notes hold each of its characters and pairs: a search of every record the line before did not
    // reach. Each against the plain scan of the same texts for its line.
    planner.timed([&] { state.setShowPalette(true); });
    auto *index = planner.root()->findChild<PaletteSearchIndex *>();
    if (CommandPaletteView *palette = planner.root()->paletteView(); palette && index) {
        planner.timed([&] { type(palette->input(), u"출"_s); });
        for (const auto &[arm, typed] : {std::pair{"palette_keystroke", u"시"_s}, {nullptr, u" "_s},
                 {"palette_keystroke_search", u"할"_s}}) {
            const qint64 looked = index->recordsLookedAt();
            const double ms = planner.timed([&] { type(palette->input(), typed); });
            if (!arm)
                continue;
            figures.ms[arm].push_back(ms);
            figures.work[std::string(arm) + "_rows_shown"] = double(palette->palette()->results().size());
            figures.work[std::string(arm) + "_records_looked_at"] = double(index->recordsLookedAt() - looked);
        }
    }
    planner.timed([&] { state.setShowPalette(false); });
    const QStringList texts = searchedTexts(planner);
    for (const auto &[arm, line] :
        {std::pair{"plain_scan", u"출시"_s}, {"plain_scan_search", searchedLine}}) {
        const auto t0 = Steady::now();
        const qint64 hits = plainScan(texts, line);
        figures.ms[arm].push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
        figures.work[std::string(arm) + "_hits"] = double(hits);
    }
    figures.work["records_in_store"] = double(planner.records());
    figures.work["after_start_work_ms"] = planner.settledMs();
}

// Every row of what a user does, on the sample store, 10k and 50k, driving the real main window in
// this process, the three stores in turn in every round. Each figure is the median of the rounds,
// also given as a ratio to the sample store. A bigger store is a longer history, not a busier day,
// so each action shows as much on every store. Goals: at 50k a switch to the tasks or the notes
// tab, Return in the quick-add line and a palette keystroke at most 1.5x the 10k store's,
// and the rows the today list shows and the records the keystroke looked at likewise; the keystroke
// of a line that only a search of every record tells no record holds at most a fiftieth of the
// plain scan of the same texts for it (held to 3x the plain scan, a palette keystroke of a fiftieth
// of it passed a hundred times slower). A growth counted from a frame at least would have hidden a
// tenfold one of actions that take a few milliseconds, and a multiple of the sample store fails
// whenever what every store pays is made cheaper. The calendar tab, unchanged and after a change,
// timed until the event queue is empty, adds at most a tenth of a frame to the 10k store's.
void BM_MainWindowOnThreeStores(benchmark::State &state)
{
    // No session bus: no other instance, keyring or desktop service answers.
    const QTemporaryDir bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.filePath(u"no-bus"_s)).toUtf8());
    Planner sample("sample"), tenK("10k", BenchStore::generatedStore(BenchStore::tenK)),
        fiftyK("50k", BenchStore::generatedStore(BenchStore::fiftyK));
    std::vector<Planner *> planners{&sample, &tenK, &fiftyK};
    for (Planner *planner : planners)
        planner->timed([planner] { planner->state().setTab(MainTab::calendar); });
    std::optional<BenchGoals> goals;
    const std::map<const Planner *, Figures> figures
        = rounds(state, goals, planners, [](Planner &planner, Figures &f) { round(planner, f); });
    const Figures &base = figures.at(&sample);
    for (const Planner *planner : {&tenK, &fiftyK}) {
        const Figures &f = figures.at(planner);
        const std::string name = planner->name();
        for (const char *arm : {"tasks_tab", "calendar_tab", "notes_tab", "calendar_tab_after_change",
                 "quick_add_return", "palette_keystroke"})
            state.counters[name + "_" + arm + "_to_sample"] = f.median(arm) / base.median(arm);
        state.counters[name + "_palette_keystroke_to_scan"]
            = f.median("palette_keystroke") / f.median("plain_scan");
    }
    const Figures &big = figures.at(&fiftyK);
    const Figures &small = figures.at(&tenK);
    goals->did("the 50k tasks tab showed its list", work(big, "task_rows_shown") > 0);
    goals->did(
        "the 50k notes tab lists nearly every note", work(big, "note_rows_shown") > 0.9 * BenchStore::fiftyK);
    goals->did("the calendar built its changed page once on coming back",
        work(big, "month_builds_after_change") == 1);
    goals->did("Return made one task", work(big, "quick_add_tasks_made") == 1);
    goals->did("the palette listed matches", work(big, "palette_keystroke_rows_shown") > 0);
    goals->did("only a search tells that no record holds the searched line at 50k",
        onlyASearchTellsNoneHolds(fiftyK, searchedLine) && work(big, "plain_scan_search_hits") == 0);
    goals->did("the searched line looked at every record at 50k",
        work(big, "palette_keystroke_search_records_looked_at") >= 2 * BenchStore::fiftyK);
    for (const char *arm : {"tasks_tab", "notes_tab", "quick_add_return", "palette_keystroke"})
        goals->growsAtMost(
            ("50k_" + std::string(arm) + "_to_10k").c_str(), big.median(arm), small.median(arm), 1.5);
    for (const char *arm : {"calendar_tab", "calendar_tab_after_change"})
        goals->addsAtMost(("50k_" + std::string(arm) + "_frames_added_to_10k").c_str(), big.median(arm),
            small.median(arm), 0.1);
    for (const char *what : {"task_rows_shown", "palette_keystroke_records_looked_at"})
        goals->growsAtMost(
            ("50k_" + std::string(what) + "_to_10k").c_str(), work(big, what), work(small, what), 1.5);
    goals->atMost("50k_palette_keystroke_search_to_scan",
        big.median("palette_keystroke_search") / big.median("plain_scan_search"), 0.02);
}
BENCHMARK(BM_MainWindowOnThreeStores)->Iterations(5)->Unit(benchmark::kMillisecond);

// Paints the task rows as the list's own delegate does, counting the rows it is asked about: the
// rows an action touched, whatever it showed.
class CountingRowDelegate : public TaskRowDelegate
{
public:
    using TaskRowDelegate::TaskRowDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++asked;
        TaskRowDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++asked;
        return TaskRowDelegate::sizeHint(option, index);
    }

    mutable qint64 asked = 0;
};

// The counting delegate of the tasks tab's list, put in on first use.
CountingRowDelegate *countingDelegate(const Planner &planner)
{
    TaskListPane *pane = taskPane(planner);
    if (!pane)
        return nullptr;
    if (auto *counting = dynamic_cast<CountingRowDelegate *>(pane->view()->itemDelegate()))
        return counting;
    auto *counting = new CountingRowDelegate(pane->view());
    pane->view()->setItemDelegate(counting);
    return counting;
}

// The keystrokes of words typed at the end of the first heading of the welcome note, which every
// store holds, opened in the notes tab's editor: each keystroke timed until the window is idle
// again. The words are then taken back and the store saved, so that every round starts from the
// same note.
void noteKeystrokes(Planner &planner, Figures &figures)
{
    AppState &state = planner.state();
    Note *note = planner.welcomeNote();
    if (!note)
        return;
    planner.timed([&] { state.open(*note); });
    auto *screen = qobject_cast<NotesScreen *>(planner.root()->screen());
    MarkdownEditor *editor = screen && screen->editorPane() ? screen->editorPane()->editor() : nullptr;
    if (!editor || screen->shownNote() != note)
        return;
    const QString text = note->content();
    QTextBlock heading = editor->document()->begin();
    while (heading.isValid() && !heading.text().startsWith(u"## "_s))
        heading = heading.next();
    if (!heading.isValid())
        return;
    const int at = heading.position() + heading.length() - 1;
    editor->setFocus();
    QTextCursor caret(editor->document());
    caret.setPosition(at);
    editor->setTextCursor(caret);
    // The blocks a keystroke restyled: those whose look it changed, the heading growing among them.
    const auto looks = [editor] {
        QList<QList<QTextLayout::FormatRange>> all;
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            all.append(block.layout()->formats());
        return all;
    };
    qint64 restyled = 0;
    const QString line = u" 내일 회의 자료"_s;
    for (const QChar c : line) {
        const QList<QList<QTextLayout::FormatRange>> was = looks();
        figures.ms["note_keystroke"].push_back(planner.timed([&] { type(editor, QString(c)); }));
        const QList<QList<QTextLayout::FormatRange>> now = looks();
        for (qsizetype i = 0; i < now.size(); ++i)
            restyled += i >= was.size() || now[i] != was[i];
    }
    figures.work["note_characters_typed"] = double(line.size());
    figures.work["note_blocks_restyled"] = double(restyled);
    figures.work["note_typed_into_note"] = note->content() == QString(text).insert(at, line) ? 1 : 0;
    planner.timed([&] {
        for (qsizetype i = 0; i < line.size(); ++i) {
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(editor, &back);
        }
        screen->editorPane()->save();
    });
}

// Return in the quick-add line of the tasks tab's list, which shows: one task made, the rows the
// list is asked about for it, and its row count after. The task is taken out again and the store
// saved, so that every round starts from the same list.
void quickAddReturn(Planner &planner, Figures &figures)
{
    planner.timed([&] { planner.state().setTab(MainTab::tasks); });
    TaskListPane *pane = taskPane(planner);
    CountingRowDelegate *counting = countingDelegate(planner);
    if (!pane || !counting)
        return;
    figures.work["task_rows_shown"] = pane->model()->rowCount();
    QLineEdit *field = pane->quickAdd()->field();
    field->setText(u"출시 일정 회의 !p1"_s);
    QList<TaskItem *> made;
    const auto watching = std::make_unique<QObject>();
    QObject::connect(
        &planner.app().context(), &ModelContext::inserted, watching.get(), [&](PersistentModel *record) {
            if (auto *task = dynamic_cast<TaskItem *>(record))
                made.append(task);
        });
    const qint64 before = counting->asked;
    figures.ms["quick_add_return"].push_back(planner.timed([&] { pressReturn(field); }));
    figures.work["quick_add_rows_asked"] = double(counting->asked - before);
    figures.work["quick_add_tasks_made"] = double(made.size());
    figures.work["quick_add_rows_after"] = pane->model()->rowCount();
    for (TaskItem *task : std::as_const(made))
        planner.app().context().remove(task);
    planner.timed([&] { planner.app().context().save(); });
}

// The switches between the calendar's month and the tasks tab, both ways, each from the other tab
// as it was left: the rows the task list is asked about from the switch on, whether the tab is
// built anew or comes back as it was left, the rows of the sidebar, and the notes and tasks of the
// month's page.
void tabSwitches(Planner &planner, Figures &figures)
{
    AppState &state = planner.state();
    planner.timed([&] { state.setTab(MainTab::calendar); });
    CountingRowDelegate *counting = nullptr;
    qint64 before = 0;
    figures.ms["tasks_tab"].push_back(planner.timed([&] {
        state.setTab(MainTab::tasks);
        counting = countingDelegate(planner);
        before = counting ? counting->asked : 0;
    }));
    figures.work["tasks_tab_rows_asked"] = counting ? double(counting->asked - before) : -1;
    if (auto *tasks = qobject_cast<TasksScreen *>(planner.root()->screen()); tasks && tasks->sidebar())
        figures.work["sidebar_rows"]
            = double(tasks->sidebar()->rows().size() + tasks->sidebar()->projectList()->model()->rowCount());
    figures.ms["calendar_tab"].push_back(timedUntilEmpty(planner, [&] { state.setTab(MainTab::calendar); }));
    if (MonthScreen *month = monthScreen(planner)) {
        const RangeData &page = month->feed().data();
        figures.work["month_tasks_shown"] = double(page.tasks().size());
        figures.work["month_notes_shown"] = double(page.notes().size());
    }
}

// The same switches and Return with the window at its smallest size, where the tasks tab shows the
// chip row of the smart lists and projects in place of its sidebar: each arm named "narrow_" and
// then as above, with the chips the row holds. The window is back at its designed size after.
void narrowTabSwitches(Planner &planner, Figures &figures)
{
    MainWindow *window = planner.app().mainWindow();
    window->resize(MainWindow::minimumWindowSize);
    planner.settle();
    Figures narrow;
    tabSwitches(planner, narrow);
    quickAddReturn(planner, narrow);
    for (const auto &[arm, samples] : narrow.ms) {
        std::vector<double> &all = figures.ms["narrow_" + arm];
        all.insert(all.end(), samples.begin(), samples.end());
    }
    for (const auto &[what, count] : narrow.work)
        figures.work["narrow_" + what] = count;
    const TaskListPane *pane = taskPane(planner);
    figures.work["narrow_chips"]
        = pane && pane->chipRow()->isVisible() ? double(pane->chipStrip()->chips().count()) : -1;
    window->resize(MainWindow::defaultWindowSize);
    planner.settle();
}

// One round of the actions on an all-open store, each from the state it always starts from and on
// the path the user takes: the switches between the calendar and the tasks tab, Return in the
// tasks tab's quick-add line, the keystrokes of a palette line and those in a note.
void allOpenRound(Planner &planner, Figures &figures)
{
    AppState &state = planner.state();
    figures.work["records_in_store"] = double(planner.records());
    tabSwitches(planner, figures);
    quickAddReturn(planner, figures);

    // The keystrokes of one palette line: "출시", which nearly every record holds, then on to
    // "출시일", which none holds though every one of its characters stands in nearly every record,
    // and back again by a deleted character; then "출시q", whose last character no text holds.
    // The palette answers both at once, without a look at any record: "시일" stands in no text.
    // Then "출시 할" (searchedLine), which the texts of the tasks and of the notes hold each
    // character and pair of, and none holds: only the search itself tells, a look at every record
    // that the line before, held by nearly every one, did not reach.
    planner.timed([&] { state.setShowPalette(true); });
    auto *index = planner.root()->findChild<PaletteSearchIndex *>();
    if (CommandPaletteView *palette = planner.root()->paletteView(); palette && index) {
        const struct
        {
            const char *arm; // null for a keystroke that is not measured
            QString text; // typed, or else `key` pressed
            Qt::Key key = Qt::Key_unknown;
        } keys[] = {{nullptr, u"출"_s}, {"palette_keystroke", u"시"_s},
            {"palette_keystroke_no_match", u"일"_s}, {"palette_backspace", QString(), Qt::Key_Backspace},
            {"palette_keystroke_unheld", u"q"_s}, {nullptr, QString(), Qt::Key_Backspace}, {nullptr, u" "_s},
            {"palette_keystroke_search", u"할"_s}, {nullptr, QString(), Qt::Key_Backspace},
            {nullptr, QString(), Qt::Key_Backspace}};
        for (const auto &key : keys) {
            const qint64 looked = index->recordsLookedAt();
            const double ms = planner.timed([&] {
                if (key.text.isEmpty())
                    press(palette->input(), key.key);
                else
                    type(palette->input(), key.text);
            });
            if (!key.arm)
                continue;
            figures.ms[key.arm].push_back(ms);
            figures.work[std::string(key.arm) + "_rows_shown"] = double(palette->palette()->results().size());
            figures.work[std::string(key.arm) + "_records_looked_at"]
                = double(index->recordsLookedAt() - looked);
        }
    }
    planner.timed([&] { state.setShowPalette(false); });
    noteKeystrokes(planner, figures);
}

// The actions whose cost grew with the rows a list shows, on stores where every task is open: the
// sample store, 10k, 50k and 200k (the today list shows nearly all their tasks). Each figure is the
// median of the rounds. The goals judge a cost against the same action on a smaller store, with
// nothing added to either side, or against the sample store by what the bigger one adds, never as
// a multiple of the sample store's cost: that store's few records cost next to nothing, so a
// multiple of it fails whenever what every store pays is made cheaper. The work an action does
// (the rows the list is asked about, the records the palette looked at, the lines restyled) is
// judged beside its time, as it may not grow with the store either. Goals: at 50k the tasks tab,
// Return and each palette keystroke (a line many records hold, the two lines the palette rules out
// without a look, a deleted character) at most 1.5x the 10k store's, and at 200k the same at most
// 1.5x the 50k store's, and the keystroke of the line that only a search of every record tells,
// which looks at four times the records, at most 3x (at 10k what every keystroke costs outweighs
// the search); the rows asked and the records looked at at 200k at most 1.5x the 10k store's, the
// search looking at no record twice; a keystroke in a note at 50k and at 200k at most three
// hundredths of a frame more than on the sample store, restyling as many lines. Held to a frame, or
// to 100 ms, these keystrokes of a few milliseconds passed at twice and ten times their cost. The
// calendar tab, which shows as much on a day, adds at most a tenth of a frame at 200k to the 50k
// store's.
void BM_MainWindowOnAllOpenStores(benchmark::State &state)
{
    const QTemporaryDir bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.filePath(u"no-bus"_s)).toUtf8());
    Planner sample("sample"), tenK("10k", BenchStore::allOpenStore(BenchStore::tenK)),
        fiftyK("50k", BenchStore::allOpenStore(BenchStore::fiftyK)),
        twoHundredK("200k", BenchStore::allOpenStore(BenchStore::twoHundredK));
    const std::vector<Planner *> planners{&sample, &tenK, &fiftyK, &twoHundredK};
    std::optional<BenchGoals> goals;
    const std::map<const Planner *, Figures> figures = rounds(state, goals, planners, &allOpenRound);
    const Figures &base = figures.at(&sample);
    const Figures &small = figures.at(&tenK);
    const Figures &big = figures.at(&fiftyK);
    const Figures &biggest = figures.at(&twoHundredK);
    goals->did("the 50k and 200k today lists show nearly every task",
        work(big, "task_rows_shown") > 0.9 * BenchStore::fiftyK
            && work(biggest, "task_rows_shown") > 0.9 * BenchStore::twoHundredK);
    goals->did("Return made one task at 50k and 200k",
        work(big, "quick_add_tasks_made") == 1 && work(biggest, "quick_add_tasks_made") == 1);
    goals->did("the month showed its notes at 200k", work(biggest, "month_notes_shown") > 0);
    goals->did("the palette listed matches", work(big, "palette_keystroke_rows_shown") > 0);
    const auto matchesNothing = [&](const Figures &f, const std::string &arm) {
        return work(f, arm + "_rows_shown") >= 0
            && work(f, arm + "_rows_shown") == work(base, arm + "_rows_shown");
    };
    for (const auto &[name, f] : {std::pair{"50k", &big}, std::pair{"200k", &biggest}}) {
        goals->did(
            (std::string("the lines ruled out at once listed no task or note and looked at no record at ")
                + name)
                .c_str(),
            matchesNothing(*f, "palette_keystroke_no_match") && matchesNothing(*f, "palette_keystroke_unheld")
                && work(*f, "palette_keystroke_no_match_records_looked_at") == 0
                && work(*f, "palette_keystroke_unheld_records_looked_at") == 0);
        goals->did(
            (std::string("the searched line listed no task or note and looked at every record at ") + name)
                .c_str(),
            matchesNothing(*f, "palette_keystroke_search")
                && work(*f, "palette_keystroke_search_records_looked_at") >= work(*f, "records_in_store"));
    }
    goals->did("only a search tells that no record holds the searched line at 50k and 200k",
        onlyASearchTellsNoneHolds(fiftyK, searchedLine)
            && onlyASearchTellsNoneHolds(twoHundredK, searchedLine));
    goals->did("the deleted character brought back the rows of the line before at 200k",
        work(biggest, "palette_backspace_rows_shown") == work(biggest, "palette_keystroke_rows_shown"));
    goals->did("the keystrokes restyled the heading at 50k and 200k",
        work(big, "note_blocks_restyled") > 0 && work(biggest, "note_blocks_restyled") > 0);
    goals->did("every keystroke reached the note at 50k and 200k",
        work(big, "note_typed_into_note") == 1 && work(biggest, "note_typed_into_note") == 1);
    const struct
    {
        const char *arm;
        double from10kTo50k; // 0: not judged at 50k
        double from50kTo200k;
    } growth[] = {
        {"tasks_tab", 1.5, 1.5},
        {"quick_add_return", 1.5, 1.5},
        {"palette_keystroke", 1.5, 1.5},
        {"palette_keystroke_no_match", 1.5, 1.5},
        {"palette_keystroke_unheld", 1.5, 1.5},
        {"palette_backspace", 1.5, 1.5},
        {"palette_keystroke_search", 0, 3},
    };
    for (const auto &g : growth) {
        const std::string arm = g.arm;
        if (g.from10kTo50k > 0)
            goals->growsAtMost(("50k_all_open_" + arm + "_to_10k").c_str(), big.median(arm),
                small.median(arm), g.from10kTo50k);
        goals->growsAtMost(("200k_all_open_" + arm + "_to_50k").c_str(), biggest.median(arm), big.median(arm),
            g.from50kTo200k);
    }
    goals->addsAtMost("200k_all_open_calendar_tab_frames_added_to_50k", biggest.median("calendar_tab"),
        big.median("calendar_tab"), 0.1);
    for (const char *what :
        {"tasks_tab_rows_asked", "quick_add_rows_asked", "palette_keystroke_records_looked_at"})
        goals->growsAtMost(("200k_all_open_" + std::string(what) + "_to_10k").c_str(), work(biggest, what),
            work(small, what), 1.5);
    goals->growsAtMost("200k_all_open_palette_keystroke_search_looks_per_record",
        work(biggest, "palette_keystroke_search_records_looked_at"), work(biggest, "records_in_store"), 1.5);
    for (const auto &[name, f] : {std::pair{"50k", &big}, std::pair{"200k", &biggest}}) {
        goals->addsAtMost((std::string(name) + "_all_open_note_keystroke_frames_added").c_str(),
            f->median("note_keystroke"), base.median("note_keystroke"), 0.03);
        goals->growsAtMost((std::string(name) + "_all_open_note_blocks_restyled_to_sample").c_str(),
            work(*f, "note_blocks_restyled"), work(base, "note_blocks_restyled"), 1.5);
    }
}
BENCHMARK(BM_MainWindowOnAllOpenStores)->Iterations(5)->Unit(benchmark::kMillisecond);

// The shapes real stores take beside the all-open 200k store of 40 projects whose notes fall six a
// day over its history: the same store with 2,000 projects, and with the notes of the last half
// year crowded into it, tens of thousands in the month on show. Each arm is the median of the
// rounds, the three stores in turn in every round. What the projects or the crowded notes add is
// judged against the 40-project store in the same run, in frames: a speed-up of that store alone
// is not possible, as the rows are the same. Goals: 2,000 projects add at most a twentieth of a
// frame to the tasks tab (its sidebar shown with it) and to Return (the sidebar's counts and rows
// follow it), and so in the window's smallest size, where the chip row stands for the sidebar;
// the crowded notes add at most a twentieth of a frame to the calendar tab, whose month cells and
// day panel show only so many of them. A tenth of a frame let the narrow arms of under 2 ms take
// twice as long.
void BM_MainWindowOnStoreShapes(benchmark::State &state)
{
    const QTemporaryDir bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.filePath(u"no-bus"_s)).toUtf8());
    Planner plain("200k", BenchStore::allOpenStore(BenchStore::twoHundredK)),
        projects("200k_many_projects", BenchStore::manyProjectsStore(BenchStore::twoHundredK)),
        notes("200k_crowded_notes", BenchStore::crowdedNotesStore(BenchStore::twoHundredK));
    const std::vector<Planner *> planners{&plain, &projects, &notes};
    const auto shapeRound = [](Planner &planner, Figures &f) {
        tabSwitches(planner, f);
        quickAddReturn(planner, f);
        narrowTabSwitches(planner, f);
    };
    std::optional<BenchGoals> goals;
    const std::map<const Planner *, Figures> figures = rounds(state, goals, planners, shapeRound);
    const Figures &peer = figures.at(&plain);
    const Figures &many = figures.at(&projects);
    const Figures &crowded = figures.at(&notes);
    goals->did("the sidebar holds 2,000 projects",
        work(many, "sidebar_rows") >= BenchStore::twoHundredK / 100 && work(peer, "sidebar_rows") > 0);
    goals->did("Return made one task on each store",
        work(peer, "quick_add_tasks_made") == 1 && work(many, "quick_add_tasks_made") == 1
            && work(peer, "narrow_quick_add_tasks_made") == 1
            && work(many, "narrow_quick_add_tasks_made") == 1);
    goals->did("the narrow tasks tab's chip row holds every project",
        work(many, "narrow_chips") > BenchStore::twoHundredK / 100 && work(peer, "narrow_chips") > 0);
    goals->did("the crowded month holds tens of thousands of notes",
        work(crowded, "month_notes_shown") > 10'000 && work(peer, "month_notes_shown") > 0);
    const struct
    {
        const char *goal;
        const Figures &store;
        const char *arm;
    } added[] = {
        {"2000_projects_tasks_tab_frames_added", many, "tasks_tab"},
        {"2000_projects_quick_add_return_frames_added", many, "quick_add_return"},
        {"2000_projects_narrow_tasks_tab_frames_added", many, "narrow_tasks_tab"},
        {"2000_projects_narrow_quick_add_return_frames_added", many, "narrow_quick_add_return"},
        {"crowded_notes_calendar_tab_frames_added", crowded, "calendar_tab"},
    };
    for (const auto &a : added)
        goals->addsAtMost(a.goal, a.store.median(a.arm), peer.median(a.arm), 0.05);
}
BENCHMARK(BM_MainWindowOnStoreShapes)->Iterations(5)->Unit(benchmark::kMillisecond);

// The records of type `Model` the context makes while `action` runs.
template <class Model, class Action> QList<Model *> madeBy(Planner &planner, Action action)
{
    QList<Model *> records;
    const auto watching = std::make_unique<QObject>();
    QObject::connect(
        &planner.app().context(), &ModelContext::inserted, watching.get(), [&](PersistentModel *record) {
            if (auto *model = dynamic_cast<Model *>(record))
                records.append(model);
        });
    action();
    return records;
}

// Takes `records` out of the store again and saves it, until the program is idle.
template <class Model> void removeAndSave(Planner &planner, const QList<Model *> &records)
{
    timedUntilEmpty(planner, [&] {
        for (Model *record : records)
            planner.app().context().remove(record);
        planner.app().context().save();
    });
}

// The calendar's month as kept while another tab shows; null before it was first shown.
MonthScreen *keptMonth(const Planner &planner)
{
    return planner.root()->findChild<MonthScreen *>();
}

// One arm of the calendar's month: `action` timed until the event queue is empty, with the work
// the month did for it: the builds of its page, the day cells it painted and the notes its day
// panel read (a title wrapped, a text looked at).
template <class Action>
void monthArm(Planner &planner, Figures &figures, const std::string &arm, Action action)
{
    const MonthScreen *month = keptMonth(planner);
    const DayNoteList *notes = month ? month->findChild<DayNoteList *>() : nullptr;
    if (!notes)
        return;
    const int builds = month->feed().builds();
    const qint64 cells = month->grid()->cellsPainted();
    const qint64 read = notes->rows()->notesRead();
    figures.ms[arm].push_back(timedUntilEmpty(planner, action));
    figures.work[arm + "_builds"] = double(month->feed().builds() - builds);
    figures.work[arm + "_cells_drawn"] = double(month->grid()->cellsPainted() - cells);
    figures.work[arm + "_notes_read"] = double(notes->rows()->notesRead() - read);
}

// One round of the calendar's month on the path the user takes, each switch to it from the tasks
// tab: unchanged since it was last shown, after Return in the tasks tab's quick-add line made a
// task due tomorrow, and after a note was written today (the selected day); then Return in the
// day panel's own quick-add line with the month on show. Each change is made and taken out again
// until the program is idle, outside the timing, so that every arm starts from the same store.
void calendarRound(Planner &planner, Figures &figures)
{
    AppState &state = planner.state();
    ModelContext &context = planner.app().context();
    const auto toTasks = [&] { timedUntilEmpty(planner, [&] { state.setTab(MainTab::tasks); }); };
    const auto toCalendar = [&] { state.setTab(MainTab::calendar); };
    toTasks();
    monthArm(planner, figures, "calendar_tab", toCalendar);
    MonthScreen *month = keptMonth(planner);
    const DayNoteList *dayNotes = month ? month->findChild<DayNoteList *>() : nullptr;
    if (!dayNotes)
        return;
    figures.work["month_notes"] = double(month->feed().data().notes().size());
    figures.work["day_panel_notes"] = double(dayNotes->rows()->rowCount());

    toTasks();
    TaskListPane *pane = taskPane(planner);
    if (!pane)
        return;
    pane->quickAdd()->field()->setText(u"내일 출시 일정 회의 !p1"_s);
    const QList<TaskItem *> tasks = madeBy<TaskItem>(
        planner, [&] { timedUntilEmpty(planner, [&] { pressReturn(pane->quickAdd()->field()); }); });
    monthArm(planner, figures, "calendar_tab_after_quick_add", toCalendar);
    figures.work["quick_add_on_page"]
        = tasks.size() == 1 && month->feed().data().taskIDs().contains(tasks[0]->uid());
    removeAndSave(planner, tasks);

    toTasks();
    const QDateTime now = planner.app().environment().clock->now();
    const QList<Note *> notes = madeBy<Note>(planner, [&] {
        timedUntilEmpty(planner, [&] {
            context.insert(std::make_unique<Note>(u"출시 회의 메모"_s, u"회의에서 정한 것"_s, now, now));
            context.save();
        });
    });
    const int rows = dayNotes->rows()->rowCount();
    monthArm(planner, figures, "calendar_tab_after_note", toCalendar);
    figures.work["note_listed"] = notes.size() == 1 && dayNotes->rows()->rowCount() == rows + 1;
    removeAndSave(planner, notes);

    if (!month->panel())
        return;
    QLineEdit *field = month->panel()->quickAdd();
    field->setText(u"출시 점검"_s);
    const QList<TaskItem *> panelTasks = madeBy<TaskItem>(
        planner, [&] { monthArm(planner, figures, "day_panel_quick_add", [&] { pressReturn(field); }); });
    figures.work["day_panel_task_made"] = panelTasks.size() == 1;
    removeAndSave(planner, panelTasks);
}

// The calendar's month on the sample store, the 50k and the 200k store where every task is open,
// and the 200k store with 23,000 notes in the month on show (some 750 a day, every one of them
// listed in the day panel when its day is selected): each arm of calendarRound, the median of the
// rounds, the four stores in turn in every round. Goals on the crowded month, for every arm: at
// most a frame less a fifth, the margin left for a busy machine, and at most a tenth of a frame
// more than on the 200k store with six notes a day, which shows the same page and tasks: the
// notes add nothing the user waits on but the rows the panel draws. A change builds the page once,
// paints only the day cells it touches and reads only the note it brought.
void BM_CalendarTab(benchmark::State &state)
{
    const QTemporaryDir bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.filePath(u"no-bus"_s)).toUtf8());
    Planner sample("sample"), fiftyK("50k", BenchStore::allOpenStore(BenchStore::fiftyK)),
        twoHundredK("200k", BenchStore::allOpenStore(BenchStore::twoHundredK)),
        crowded("200k_crowded_month", BenchStore::crowdedMonthStore(BenchStore::twoHundredK));
    const std::vector<Planner *> planners{&sample, &fiftyK, &twoHundredK, &crowded};
    for (Planner *planner : planners)
        planner->timed([planner] { planner->state().setTab(MainTab::calendar); });
    std::optional<BenchGoals> goals;
    const std::map<const Planner *, Figures> figures = rounds(state, goals, planners, &calendarRound);
    const Figures &peer = figures.at(&twoHundredK);
    const Figures &full = figures.at(&crowded);
    goals->did("the crowded month holds its notes and its day panel lists hundreds of them",
        work(full, "month_notes") >= BenchStore::crowdedMonthNotes && work(full, "day_panel_notes") > 500);
    goals->did("each change reached the month: the task on its page, the note in the day panel",
        work(full, "quick_add_on_page") == 1 && work(full, "note_listed") == 1
            && work(full, "day_panel_task_made") == 1 && work(peer, "note_listed") == 1);
    const struct
    {
        const char *arm;
        double builds;
        double cells;
        double notes;
    } arms[] = {
        {"calendar_tab", 0, 0, 0},
        {"calendar_tab_after_quick_add", 1, 1, 0},
        {"calendar_tab_after_note", 1, 0, 4},
        {"day_panel_quick_add", 1, 1, 0},
    };
    for (const auto &a : arms) {
        const std::string arm = a.arm;
        goals->did(
            ("the crowded month's " + arm + " built, painted and read no more than it changed").c_str(),
            work(full, arm + "_builds") == a.builds && work(full, arm + "_cells_drawn") >= 0
                && work(full, arm + "_cells_drawn") <= a.cells && work(full, arm + "_notes_read") >= 0
                && work(full, arm + "_notes_read") <= a.notes);
        goals->atMost(
            ("200k_crowded_month_" + arm + "_frames").c_str(), full.median(arm) / BenchGoals::frameMs, 0.8);
        goals->addsAtMost(
            ("crowded_month_" + arm + "_frames_added").c_str(), full.median(arm), peer.median(arm), 0.1);
    }
}
BENCHMARK(BM_CalendarTab)->Iterations(5)->Unit(benchmark::kMillisecond);

// The turns of the event loop, told by a zero-timeout probe that runs once a turn: the time
// between two of its runs is what the work of one turn kept an input waiting. A turn did work when
// the main thread spent at least `workedMs` of processor time in it: one the machine's load only
// held up is none, and neither is the probe's own round, whose time is no part of the program's.
class TurnWatch : public QObject
{
public:
    static constexpr double workedMs = 0.5;
    // The program idles once no turn did work for this long.
    static constexpr double quietMs = 1000;
    // The longest an input may wait.
    static constexpr double goalMs = 50;

    // Follows the turns, from the first one after `window` has been painted (every turn when null),
    // until the program idles.
    void follow(QWidget *window)
    {
        m_painted = !window;
        if (window)
            window->installEventFilter(this);
        QEventLoop loop;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setSingleShot(true);
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, this, [&] {
            const Steady::time_point now = Steady::now();
            const std::chrono::nanoseconds own = cpuTime(CLOCK_THREAD_CPUTIME_ID);
            if (!m_counting) {
                m_counting = m_painted;
                m_start = m_lastBusy = now;
                m_cpuAtStart = m_cpuAtLastBusy = processCpuTime();
            } else {
                m_longestMs = std::max(m_longestMs, milliseconds(now - m_last));
                if (milliseconds(own - m_ownAtLast) >= workedMs) {
                    ++m_busyTurns;
                    m_lastBusy = now;
                    m_cpuAtLastBusy = processCpuTime();
                    m_idleAtLastBusy = m_idle;
                } else {
                    m_idle += own - m_ownAtLast;
                }
                m_turnsOverGoal += milliseconds(now - m_last) > goalMs;
            }
            m_last = now;
            m_ownAtLast = own;
            if (m_counting && milliseconds(now - m_lastBusy) >= quietMs)
                loop.quit();
            else
                probe.start();
        });
        probe.start();
        loop.exec();
        if (window)
            window->removeEventFilter(this);
    }

    double longestMs() const { return m_longestMs; }
    qint64 busyTurns() const { return m_busyTurns; }
    qint64 turnsOverGoal() const { return m_turnsOverGoal; }
    // From the first counted turn until the last that did work.
    double busyForMs() const { return milliseconds(m_lastBusy - m_start); }
    // The processor time of the process over the same span, on every thread, but for the main
    // thread's in the turns that did no work.
    double busyCpuMs() const { return milliseconds(m_cpuAtLastBusy - m_cpuAtStart - m_idleAtLastBusy); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    template <class Duration> static double milliseconds(Duration span)
    {
        return std::chrono::duration<double, std::milli>(span).count();
    }

    bool m_painted = false;
    bool m_counting = false;
    Steady::time_point m_start, m_last, m_lastBusy;
    std::chrono::nanoseconds m_cpuAtStart{}, m_cpuAtLastBusy{}, m_ownAtLast{};
    // The main thread's, in the turns that did no work.
    std::chrono::nanoseconds m_idle{}, m_idleAtLastBusy{};
    double m_longestMs = 0;
    qint64 m_busyTurns = 0;
    qint64 m_turnsOverGoal = 0;
};

// The main thread after the first paint, on the 50k store and the 200k store where every task is
// open: the longest turn of the event loop from the first paint until the work after it (the rest
// of the store, the link index, the tag counts, the task counts, the palette's texts, the daily
// tasks) is done, which is the longest an input waits meanwhile, and the processor time that work
// takes, against a bare sqlite3 loop that reads the columns the start reads of every task and note
// (the notes' bodies among them) from the same file, right after it in the same run. Two starts on
// each store: the first one the program makes on it, whose indexes read every body and keep their
// digests of them in the store, and the next one, as every start after it is, whose indexes take
// the digests in and read no body. Goals: the longest wait at most 50 ms on both starts of the
// 200k store and 35 ms on those of the 50k store, whose longest turn of some 20 ms passed 50 ms at
// twice its length; on the 200k store the work of the first start at most 3x the bare read and
// that of the next start at most 2x (shown for the 50k store). That work is a read of the whole
// store, or of what the indexes kept of it, and what the indexes make of it, so the bare read of
// the same rows is the cost it stands against; making the program faster only lowers the ratio.
// The turns of the palette's texts alone are shown beside it, made as at the start on the same
// store.
void BM_WaitAfterFirstPaint(benchmark::State &state)
{
    const QTemporaryDir bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.filePath(u"no-bus"_s)).toUtf8());
    // Each store is written before its program starts, so the start reads a store on disk as usual.
    const struct
    {
        const char *name;
        int records;
        QString file;
        double longestWaitMs;
    } stores[] = {{"50k", BenchStore::fiftyK, BenchStore::generatedStore(BenchStore::fiftyK), 35},
        {"200k_all_open", BenchStore::twoHundredK, BenchStore::allOpenStore(BenchStore::twoHundredK),
            TurnWatch::goalMs}};
    BenchGoals goals(state);
    for (auto _ : state) {
        for (const auto &store : stores) {
            const std::string name = store.name;
            const QTemporaryDir kept;
            const QString next = kept.filePath(u"next.store"_s);
            double firstCpuMs = 0;
            {
                TurnWatch watch;
                Planner planner(store.name, store.file,
                    [&watch](BrindlewickApp &app) { watch.follow(app.mainWindow()); });
                firstCpuMs = watch.busyCpuMs();
                const qint64 bodies = planner.app().context().largeReads();
                state.counters[name + "_first_start_cpu_after_paint_ms"] = firstCpuMs;
                state.counters[name + "_first_start_bodies_read"] = double(bodies);
                goals.did("the first start read each note's body once",
                    bodies >= store.records && bodies < store.records + store.records / 100);
                goals.atMost(
                    (name + "_first_start_longest_wait_ms").c_str(), watch.longestMs(), store.longestWaitMs);
                planner.quitKeepingStore(next);
            }
            TurnWatch watch;
            const Planner planner(
                store.name, next, [&watch](BrindlewickApp &app) { watch.follow(app.mainWindow()); });
            const ModelContext &context = planner.app().context();
            state.counters[name + "_slices_run"] = double(watch.busyTurns());
            state.counters[name + "_busy_for_ms"] = watch.busyForMs();
            state.counters[name + "_turns_over_goal"] = double(watch.turnsOverGoal());
            state.counters[name + "_records_read"] = double(context.recordsRead());
            state.counters[name + "_bodies_read"] = double(context.largeReads());
            goals.did("every stored record was read after the first paint",
                !context.isLoading() && context.recordsRead() >= 2 * store.records);
            goals.did("the next start read no more bodies than a few notes' worth",
                context.largeReads() < store.records / 100);
            goals.atMost((name + "_longest_wait_ms").c_str(), watch.longestMs(), store.longestWaitMs);

            const std::chrono::nanoseconds bareBegun = processCpuTime();
            const qint64 bareRows = BareRead::rows(context.path(),
                {BareRead::select<TaskItem>(),
                    BareRead::select<Note>(PersistentModel::mask(Note::Property::content))});
            const double bareMs
                = std::chrono::duration<double, std::milli>(processCpuTime() - bareBegun).count();
            state.counters[name + "_cpu_after_paint_ms"] = watch.busyCpuMs();
            state.counters[name + "_bare_read_cpu_ms"] = bareMs;
            state.counters[name + "_bare_rows_read"] = double(bareRows);
            goals.did("the bare loop read every task and note", bareRows >= 2 * store.records);
            const struct
            {
                const char *figure;
                double cpuMs;
                double toBare;
            } starts[] = {
                {"_first_start_to_bare", firstCpuMs, 3}, {"_cpu_after_paint_to_bare", watch.busyCpuMs(), 2}};
            for (const auto &start : starts) {
                if (store.records == BenchStore::twoHundredK)
                    goals.atMost((name + start.figure).c_str(), start.cpuMs / bareMs, start.toBare);
                else
                    state.counters[name + start.figure] = start.cpuMs / bareMs;
            }

            // The palette's texts as the start makes them, on records fresh from the store.
            QString error;
            const std::unique_ptr<ModelContext> fresh = ModelContext::open(context.path(), &error);
            if (!fresh) {
                state.SkipWithError("cannot open the store again");
                return;
            }
            fresh->fetch<Note>();
            TurnWatch palette;
            PaletteSearchIndex index(fresh.get());
            // The fold joins the pass over the notes in this call, and goes on from the next turn.
            const Steady::time_point begun = Steady::now();
            index.foldInBackground();
            state.counters[name + "_palette_begin_ms"]
                = std::chrono::duration<double, std::milli>(Steady::now() - begun).count();
            palette.follow(nullptr);
            state.counters[name + "_palette_longest_slice_ms"] = palette.longestMs();
            state.counters[name + "_palette_slices_run"] = double(palette.busyTurns());
        }
    }
}
BENCHMARK(BM_WaitAfterFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 200 KB note in the window on the sample store, each action timed until the event loop is idle
// (a text view laying a long text out in steps after its first paint is still opening it): opened
// in the notes tab from another note, in EDIT; switched to SPLIT, from the note just opened, with
// the caret at the top, and again from the note opened anew with the caret at its end and the
// editor scrolled there, where the user who was typing has it; against a plain text edit with the
// baseline highlighter given the same text over the editor's place in the same window, in the same
// run. Goals: the open within 3 frames and at most 1.5x the plain edit; each switch to SPLIT at
// most 2x the plain edit (the 3x it had while the switch laid the whole note out again would pass
// a switch twice as slow as it is). Each figure is the median of nine rounds, as in the arms above,
// so that a round the machine interrupts does not decide; every round opens the note at its top.
void BM_LongNoteInTheWindow(benchmark::State &state)
{
    const auto ms = [](Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const NoteOpenPeer::StillCaret stillCaret;
    const QString text = NoteOpenPeer::longNote(200 * 1024);
    Planner planner("sample", 0);
    ModelContext &context = planner.app().context();
    Defaults &defaults = planner.app().defaults();
    const QDateTime now = planner.app().environment().clock->now();
    Note *note = context.insert(std::make_unique<Note>(u"긴 메모"_s, text, now, now));
    context.save();
    const QString position = MarkdownEditor::savedPositionKey(UuidText::format(note->uid()));
    Note *other = planner.welcomeNote();
    Figures figures;
    qint64 rounds = 0;
    bool opened = other != nullptr;
    bool split = true;
    bool caretKept = true;
    bool bareStyled = true;
    qsizetype blocks = 0;
    qint64 blocksMade = 0;
    qint64 blocksMeasured = 0;
    qint64 sideLinesRead = 0;
    // The note opened anew in EDIT at its top, from another note; its pane, or none.
    const auto open = [&]() -> NoteEditorPane * {
        defaults.set(Settings::noteEditorMode, qint64(EditorMode::edit));
        planner.timed([&] { planner.state().open(*other); });
        // The pane gone now wrote where its editor stood.
        NotePosition::save(defaults, position, {0});
        NoteOpenPeer::untilIdle([] {});
        planner.enter();
        figures.ms["open"].push_back(ms(NoteOpenPeer::untilIdle([&] { planner.state().open(*note); })));
        auto *screen = qobject_cast<NotesScreen *>(planner.root()->screen());
        NoteEditorPane *pane = screen ? screen->editorPane() : nullptr;
        if (!pane || screen->shownNote() != note || pane->mode() != EditorMode::edit
            || pane->editor()->text() != text)
            return nullptr;
        // The side panel starts from the pane's reading of the text: the note is read once.
        if (NoteSidePanel *side = screen->sidePanel())
            sideLinesRead += side->model()->linesRead();
        return pane;
    };
    BenchGoals goals(state);
    for (auto _ : state) {
        for (const bool atEnd : {false, true}) {
            NoteEditorPane *pane = opened ? open() : nullptr;
            opened = pane != nullptr;
            if (!opened)
                break;
            MarkdownEditor *editor = pane->editor();
            if (atEnd) {
                editor->selectRange({text.size(), 0});
                editor->ensureCursorVisible();
                // The user paused there: where the editor stands is written.
                NoteOpenPeer::untilIdle([] {}, NoteOpenPeer::IdleWatch::settled);
            }
            figures.ms[atEnd ? "split_at_end" : "split"].push_back(
                ms(NoteOpenPeer::untilIdle([&] { pane->chooseMode(EditorMode::split); })));
            split = split && pane->preview() && pane->preview()->isVisible();
            if (split) {
                blocks = pane->preview()->blocks().size();
                blocksMade += pane->preview()->blocksMade();
                blocksMeasured += pane->preview()->blocksMeasured();
            }
            // The switch keeps the caret where it was, and in sight.
            caretKept = caretKept && editor->editedSelection().location == (atEnd ? text.size() : 0)
                && editor->viewport()->rect().intersects(editor->cursorRect());
            if (!atEnd) {
                NoteOpenPeer::untilIdle([&] { pane->chooseMode(EditorMode::edit); });
                const QRect place(editor->mapTo(editor->window(), QPoint()), editor->size());
                const NoteOpenPeer::PlainOpen bare
                    = NoteOpenPeer::openInPlainEdit(text, editor->window(), place);
                figures.ms["bare"].push_back(ms(bare.time));
                bareStyled = bareStyled && bare.styled && bare.same;
            }
        }
        ++rounds;
    }
    const double perSplit = double(std::max<qint64>(2 * rounds, 1));
    state.counters["note_kb"] = double(text.toUtf8().size()) / 1024;
    const double openMs = figures.median("open");
    const double bareMs = figures.median("bare");
    state.counters["open_ms"] = openMs;
    state.counters["split_ms"] = figures.median("split");
    state.counters["split_at_end_ms"] = figures.median("split_at_end");
    state.counters["bare_ms"] = bareMs;
    state.counters["side_panel_lines_read_per_open"] = double(sideLinesRead) / perSplit;
    state.counters["preview_blocks"] = double(blocks);
    state.counters["preview_blocks_made_per_split"] = double(blocksMade) / perSplit;
    state.counters["preview_blocks_measured_per_split"] = double(blocksMeasured) / perSplit;
    goals.did("the note opened in EDIT in the notes tab", opened);
    goals.did("SPLIT showed the preview", split);
    goals.did("SPLIT kept the caret where it was, in sight", caretKept);
    goals.did("the plain edit styled every line of the note", bareStyled);
    goals.atMost("open_frames", openMs / BenchGoals::frameMs, 3);
    goals.atMost("open_to_bare", openMs / bareMs, 1.5);
    goals.atMost("split_to_bare", figures.median("split") / bareMs, 2);
    goals.atMost("split_at_end_to_bare", figures.median("split_at_end") / bareMs, 2);
}
BENCHMARK(BM_LongNoteInTheWindow)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace
