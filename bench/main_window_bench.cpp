#include "all_open_store.h"
#include "app/brindlewick_app.h"
#include "app/main_window.h"
#include "bench_goal.h"
#include "bench_store.h"
#include "core/calendar/calendar_range_feed.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/sample_data.h"
#include "core/text/plain_text.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/calendar/month_screen.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/note_editor_pane.h"
#include "ui/notes/note_list_pane.h"
#include "ui/notes/notes_screen.h"
#include "ui/shell/command_palette_view.h"
#include "ui/shell/mono_root_view.h"
#include "ui/state/app_state.h"
#include "ui/state/command_palette.h"
#include "ui/state/palette_search_index.h"
#include "ui/tasks/quick_add_row.h"
#include "ui/tasks/task_list_model.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/task_list_view.h"
#include "ui/tasks/task_row_delegate.h"
#include "ui/tasks/tasks_screen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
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
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

// One user's data, settings and cache folders, and the program started on them as at a later
// start: the first start's sample data in the store, and for the big stores the generated records
// besides (`allOpen`: those of the store where every task is open).
class Planner
{
public:
    // `afterShow`, when given, follows the program from the moment its window is asked to show
    // instead of the wait for an idle program below.
    Planner(const char *name, int records, bool allOpen = false,
        const std::function<void(BrindlewickApp &)> &afterShow = {})
        : m_name(name)
    {
        if (!m_home.isValid())
            qFatal("cannot make a temporary folder");
        const QString storeFolder = folder("XDG_DATA_HOME") + u"/Brindlewick"_s;
        QDir().mkpath(storeFolder);
        if (records > 0
            && !QFile::copy(allOpen ? BenchStore::allOpenStore(records) : BenchStore::generatedStore(records),
                storeFolder + u"/Brindlewick.store"_s))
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

// Each arm's median and the work shown, as the counters of the store `name`.
void report(benchmark::State &state, const std::string &name, const Figures &f)
{
    for (const auto &[arm, samples] : f.ms)
        state.counters[name + "_" + arm + "_ms"] = f.median(arm);
    for (const auto &[what, count] : f.work)
        state.counters[name + "_" + what] = count;
}

// One round of every action on one store, each from the same state as in every other round.
void round(Planner &planner, Figures &figures)
{
    AppState &state = planner.state();
    // Switching between the calendar's month and the tasks tab's today list, both ways.
    figures.ms["tasks_tab"].push_back(planner.timed([&] { state.setTab(MainTab::tasks); }));
    if (TaskListPane *pane = taskPane(planner))
        figures.work["task_rows_shown"] = pane->model()->rowCount();
    figures.ms["calendar_tab"].push_back(planner.timed([&] { state.setTab(MainTab::calendar); }));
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
        planner.timed([&] { state.setTab(MainTab::calendar); }));
    figures.work["month_builds_after_change"] = double(pageBuilds() - builds);

    // A second keystroke in the palette, "출시", which many records hold, against the plain scan of
    // the same texts.
    planner.timed([&] { state.setShowPalette(true); });
    if (CommandPaletteView *palette = planner.root()->paletteView()) {
        planner.timed([&] { type(palette->input(), u"출"_s); });
        figures.ms["palette_keystroke"].push_back(planner.timed([&] { type(palette->input(), u"시"_s); }));
        figures.work["palette_rows_shown"] = double(palette->palette()->results().size());
    }
    planner.timed([&] { state.setShowPalette(false); });
    const QStringList texts = searchedTexts(planner);
    const auto t0 = Steady::now();
    const qint64 hits = plainScan(texts, u"출시"_s);
    figures.ms["plain_scan"].push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
    figures.work["records_holding_line"] = double(hits);
    figures.work["records_in_store"] = double(planner.records());
    figures.work["after_start_work_ms"] = planner.settledMs();
}

// Every row of what a user does, on the sample store, 10k and 50k, driving the real main window in
// this process, the three stores in turn in every round. Each figure is the median of the rounds,
// given as a ratio to the sample store. Goals: at 50k a switch to the tasks, the calendar or the
// notes tab and Return in the quick-add line at most 2x the sample store, and a palette keystroke
// at most 3x the plain scan of the same store's texts.
void BM_MainWindowOnThreeStores(benchmark::State &state)
{
    // No session bus: no other instance, keyring or desktop service answers.
    const QTemporaryDir bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.filePath(u"no-bus"_s)).toUtf8());
    Planner sample("sample", 0), tenK("10k", BenchStore::tenK), fiftyK("50k", BenchStore::fiftyK);
    std::vector<Planner *> planners{&sample, &tenK, &fiftyK};
    for (Planner *planner : planners)
        planner->timed([planner] { planner->state().setTab(MainTab::calendar); });
    std::map<const Planner *, Figures> figures;
    // A first round that is not counted: every screen has been shown once.
    for (Planner *planner : planners) {
        Figures warm;
        round(*planner, warm);
    }
    BenchGoals goals(state);
    for (auto _ : state) {
        for (Planner *planner : planners)
            round(*planner, figures[planner]);
    }
    for (const Planner *planner : planners)
        report(state, planner->name(), figures.at(planner));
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
    goals.did("the 50k tasks tab showed its list",
        big.work.count("task_rows_shown") && big.work.at("task_rows_shown") > 0);
    goals.did("the 50k notes tab lists nearly every note",
        big.work.count("note_rows_shown") && big.work.at("note_rows_shown") > 0.9 * BenchStore::fiftyK);
    goals.did("the calendar built its changed page once on coming back",
        big.work.count("month_builds_after_change") && big.work.at("month_builds_after_change") == 1);
    goals.did("Return made one task",
        big.work.count("quick_add_tasks_made") && big.work.at("quick_add_tasks_made") == 1);
    goals.did("the palette listed matches",
        big.work.count("palette_rows_shown") && big.work.at("palette_rows_shown") > 0);
    goals.atMost("50k_tasks_tab_to_sample", big.median("tasks_tab") / base.median("tasks_tab"), 2);
    goals.atMost("50k_calendar_tab_to_sample", big.median("calendar_tab") / base.median("calendar_tab"), 2);
    goals.atMost("50k_notes_tab_to_sample", big.median("notes_tab") / base.median("notes_tab"), 2);
    goals.atMost("50k_quick_add_return_to_sample",
        big.median("quick_add_return") / base.median("quick_add_return"), 2);
    goals.atMost(
        "50k_palette_keystroke_to_scan", big.median("palette_keystroke") / big.median("plain_scan"), 3);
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

// One round of the actions on an all-open store, each from the state it always starts from and on
// the path the user takes: the tasks tab shown from the calendar, Return in its quick-add line, and
// the second keystroke of a palette line. `tasksTab`: whether the tab's arm runs (no goal names it
// at 200k).
void allOpenRound(Planner &planner, Figures &figures, bool tasksTab)
{
    AppState &state = planner.state();
    if (tasksTab) {
        planner.timed([&] { state.setTab(MainTab::calendar); });
        // The list counts the rows it is asked for from the switch on, whether the tab is built anew
        // or comes back as it was left.
        CountingRowDelegate *counting = nullptr;
        qint64 before = 0;
        figures.ms["tasks_tab"].push_back(planner.timed([&] {
            state.setTab(MainTab::tasks);
            counting = countingDelegate(planner);
            before = counting ? counting->asked : 0;
        }));
        figures.work["tasks_tab_rows_asked"] = counting ? double(counting->asked - before) : -1;
    }

    planner.timed([&] { state.setTab(MainTab::tasks); });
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

    // The keystrokes of one palette line: "출시", which nearly every record holds, then on to a line
    // that none holds, which looks at every record, and back again by a deleted character.
    planner.timed([&] { state.setShowPalette(true); });
    if (CommandPaletteView *palette = planner.root()->paletteView()) {
        const struct
        {
            const char *arm; // null for a keystroke that is not measured
            QString text; // typed, or else `key` pressed
            Qt::Key key = Qt::Key_unknown;
        } keys[] = {{nullptr, u"출"_s}, {"palette_keystroke", u"시"_s},
            {"palette_keystroke_no_match", u"q"_s}, {"palette_backspace", QString(), Qt::Key_Backspace}};
        for (const auto &key : keys) {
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
        }
    }
    planner.timed([&] { state.setShowPalette(false); });
    noteKeystrokes(planner, figures);
}

// The actions whose cost grew with the rows a list shows, on stores where every task is open: the
// sample store, 10k and 50k (the today list shows nearly all their tasks), and for Return and the
// palette 200k. Each figure is the median of the rounds. Goals: at 50k the tasks tab and Return at
// most 2x the sample store, Return at 200k at most 1.5x the 50k store's, a palette keystroke (one
// that matches, one after which nothing matches) at 50k at most 2x the sample store's and at 200k
// at most 100 ms, as a deleted character at 200k, and a keystroke in a note at 50k and at 200k at
// most 1.2x the sample store's.
void BM_MainWindowOnAllOpenStores(benchmark::State &state)
{
    const QTemporaryDir bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.filePath(u"no-bus"_s)).toUtf8());
    Planner sample("sample", 0), tenK("10k", BenchStore::tenK, true), fiftyK("50k", BenchStore::fiftyK, true),
        twoHundredK("200k", BenchStore::twoHundredK, true);
    const std::vector<Planner *> planners{&sample, &tenK, &fiftyK, &twoHundredK};
    const auto tasksTabArm = [&](const Planner *planner) { return planner != &twoHundredK; };
    std::map<const Planner *, Figures> figures;
    for (Planner *planner : planners) {
        Figures warm;
        allOpenRound(*planner, warm, tasksTabArm(planner));
    }
    BenchGoals goals(state);
    for (auto _ : state) {
        for (Planner *planner : planners)
            allOpenRound(*planner, figures[planner], tasksTabArm(planner));
    }
    for (const Planner *planner : planners) {
        report(state, planner->name(), figures.at(planner));
        state.counters[std::string(planner->name()) + "_records_in_store"] = double(planner->records());
    }
    const Figures &base = figures.at(&sample);
    const Figures &big = figures.at(&fiftyK);
    const Figures &biggest = figures.at(&twoHundredK);
    goals.did("the 50k today list shows nearly every task",
        big.work.count("task_rows_shown") && big.work.at("task_rows_shown") > 0.9 * BenchStore::fiftyK);
    goals.did("Return made one task at 50k and 200k",
        big.work.count("quick_add_tasks_made") && big.work.at("quick_add_tasks_made") == 1
            && biggest.work.count("quick_add_tasks_made") && biggest.work.at("quick_add_tasks_made") == 1);
    goals.did("the palette listed matches",
        big.work.count("palette_keystroke_rows_shown") && big.work.at("palette_keystroke_rows_shown") > 0);
    goals.atMost("50k_all_open_tasks_tab_to_sample", big.median("tasks_tab") / base.median("tasks_tab"), 2);
    goals.atMost("50k_all_open_quick_add_return_to_sample",
        big.median("quick_add_return") / base.median("quick_add_return"), 2);
    goals.atMost("200k_all_open_quick_add_return_to_50k",
        biggest.median("quick_add_return") / big.median("quick_add_return"), 1.5);
    goals.atMost("50k_all_open_palette_keystroke_to_sample",
        big.median("palette_keystroke") / base.median("palette_keystroke"), 2);
    goals.atMost("200k_all_open_palette_keystroke_ms", biggest.median("palette_keystroke"), 100);
    const auto rows = [](const Figures &f, const std::string &arm) {
        const auto found = f.work.find(arm + "_rows_shown");
        return found == f.work.end() ? -1.0 : found->second;
    };
    goals.did("the line that matches nothing listed no task or note at 200k",
        rows(biggest, "palette_keystroke_no_match") >= 0
            && rows(biggest, "palette_keystroke_no_match") == rows(base, "palette_keystroke_no_match"));
    goals.did("the deleted character brought back the rows of the line before at 200k",
        rows(biggest, "palette_backspace") == rows(biggest, "palette_keystroke"));
    goals.atMost("50k_all_open_palette_keystroke_no_match_to_sample",
        big.median("palette_keystroke_no_match") / base.median("palette_keystroke_no_match"), 2);
    goals.atMost(
        "200k_all_open_palette_keystroke_no_match_ms", biggest.median("palette_keystroke_no_match"), 100);
    // The rows a deleted character brings back are drawn anew (the sample store lists none of
    // them), so that keystroke is held to the time alone.
    goals.atMost("200k_all_open_palette_backspace_ms", biggest.median("palette_backspace"), 100);
    goals.did("the keystrokes restyled the heading at 50k and 200k",
        big.work.count("note_blocks_restyled") && big.work.at("note_blocks_restyled") > 0
            && biggest.work.count("note_blocks_restyled") && biggest.work.at("note_blocks_restyled") > 0);
    goals.did("every keystroke reached the note at 50k and 200k",
        big.work.count("note_typed_into_note") && big.work.at("note_typed_into_note") == 1
            && biggest.work.count("note_typed_into_note") && biggest.work.at("note_typed_into_note") == 1);
    for (const Planner *planner : {&tenK, &fiftyK, &twoHundredK}) {
        const Figures &f = figures.at(planner);
        state.counters[std::string(planner->name()) + "_all_open_note_keystroke_to_sample"]
            = f.median("note_keystroke") / base.median("note_keystroke");
    }
    goals.atMost("50k_all_open_note_keystroke_to_sample",
        big.median("note_keystroke") / base.median("note_keystroke"), 1.2);
    goals.atMost("200k_all_open_note_keystroke_to_sample",
        biggest.median("note_keystroke") / base.median("note_keystroke"), 1.2);
}
BENCHMARK(BM_MainWindowOnAllOpenStores)->Iterations(5)->Unit(benchmark::kMillisecond);

// The turns of the event loop, told by a zero-timeout probe that runs once a turn: the time
// between two of its runs is what the work of one turn kept an input waiting.
class TurnWatch : public QObject
{
public:
    // A turn at least this long did work (a slice); shorter ones only went round.
    static constexpr double busyMs = 1;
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
            if (!m_counting) {
                m_counting = m_painted;
                m_start = m_lastBusy = now;
            } else {
                const double turn = std::chrono::duration<double, std::milli>(now - m_last).count();
                m_longestMs = std::max(m_longestMs, turn);
                if (turn >= busyMs) {
                    ++m_busyTurns;
                    m_lastBusy = now;
                }
                m_turnsOverGoal += turn > goalMs;
            }
            m_last = now;
            const double quiet = std::chrono::duration<double, std::milli>(now - m_lastBusy).count();
            if (m_counting && quiet >= quietMs)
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
    double busyForMs() const
    {
        return std::chrono::duration<double, std::milli>(m_lastBusy - m_start).count();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
    bool m_counting = false;
    Steady::time_point m_start, m_last, m_lastBusy;
    double m_longestMs = 0;
    qint64 m_busyTurns = 0;
    qint64 m_turnsOverGoal = 0;
};

// The main thread after the first paint, on the 50k store and the 200k store where every task is
// open: the longest turn of the event loop from the first paint until the work after it (the rest
// of the store, the link index, the tag counts, the task counts, the palette's texts, the daily
// tasks) is done, which is the longest an input waits meanwhile. Goal: at most 50 ms on both. The
// turns of the palette's texts alone are shown beside it, made as at the start on the same store.
void BM_WaitAfterFirstPaint(benchmark::State &state)
{
    const QTemporaryDir bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus.filePath(u"no-bus"_s)).toUtf8());
    const struct
    {
        const char *name;
        int records;
        bool allOpen;
    } stores[] = {{"50k", BenchStore::fiftyK, false}, {"200k_all_open", BenchStore::twoHundredK, true}};
    // Each store is written before its program starts, so the start reads a store on disk as usual.
    for (const auto &store : stores)
        store.allOpen ? BenchStore::allOpenStore(store.records) : BenchStore::generatedStore(store.records);
    BenchGoals goals(state);
    for (auto _ : state) {
        for (const auto &store : stores) {
            const std::string name = store.name;
            TurnWatch watch;
            const Planner planner(store.name, store.records, store.allOpen,
                [&watch](BrindlewickApp &app) { watch.follow(app.mainWindow()); });
            const ModelContext &context = planner.app().context();
            state.counters[name + "_slices_run"] = double(watch.busyTurns());
            state.counters[name + "_busy_for_ms"] = watch.busyForMs();
            state.counters[name + "_turns_over_goal"] = double(watch.turnsOverGoal());
            state.counters[name + "_records_read"] = double(context.recordsRead());
            goals.did("every stored record was read after the first paint",
                !context.isLoading() && context.recordsRead() >= 2 * store.records);
            goals.atMost((name + "_longest_wait_ms").c_str(), watch.longestMs(), TurnWatch::goalMs);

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
            // The fold begins on a turn of its own, in this call.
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

} // namespace
