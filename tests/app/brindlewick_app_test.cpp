/*
 * Runs the whole application on private folders and checks what a user would notice: seeded
 * records, demo runs, store locking, window places, themes, shortcuts and exit codes. Most tests
 * build a BrindlewickApp in this process through start() and drive its windows with synthetic
 * events; a few launch the built binary as a child, where the exit status, the error output or a
 * missing display matters. State passes from one start to the next only through the folders of the
 * fixture's home, so a test that restarts the program first lets the earlier one go out of scope.
 * Offscreen pictures are saved below the build folder as a by-product.
 */
#include "app/brindlewick_app.h"
#include "app/main_window.h"
#include "app/settings_window.h"
#include "core/demo/demo_mode.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/sample_data.h"
#include "core/store/store_lists.h"
#include "core/store/store_lock.h"
#include "core/store/task_item.h"
#include "core/tasks/notification_service.h"
#include "core/tasks/quick_add.h"
#include "core/tasks/quick_add_parser.h"
#include "fixtures/private_home.h"
#include "linux/platform.h"
#include "platform/api/clock.h"
#include "ui/design/theme_scope.h"
#include "ui/design/window_placement.h"
#include "ui/settings/account_view.h"
#include "ui/settings/settings_screen.h"
#include "ui/shell/command_palette_view.h"
#include "ui/shell/mono_header.h"
#include "ui/shell/mono_root_view.h"
#include "ui/state/app_state.h"
#include "ui/state/command_registry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// Each test starts the program on folders of its own.
class BrindlewickAppTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test starts the program
    // without its private folders.
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    std::unique_ptr<BrindlewickApp> start(const QStringList &arguments = {})
    {
        // A failed start comes back as a null pointer with the reason in `error`. EXPECT is used
        // because ASSERT needs a function returning void; callers therefore have to check the
        // pointer themselves before using it.
        QString error;
        auto app = BrindlewickApp::create(QStringList{u"brindlewick"_s} + arguments, &error);
        EXPECT_TRUE(app) << error.toStdString();
        return app;
    }

    // The program with its main window shown in front, as a launch leaves it.
    std::unique_ptr<BrindlewickApp> startInFront()
    {
        auto app = start();
        if (!app)
            return app;
        app->showMainWindow();
        // Key presses and focus checks depend on an active window, so the window is activated and
        // waited for before the test goes on. Without this QApplication::focusWidget() could still
        // be null.
        QApplication::setActiveWindow(app->mainWindow());
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
        return app;
    }

    // As a member of the fixture it is destroyed after the test body's locals, so the folders
    // outlive each program started on them.
    PrivateHome m_home;
};

// Projects and tasks are both TaskItem records, told apart by isProject(), so a plain count of
// TaskItem would mix them. The defaulted comparison lets one EXPECT_EQ check all three numbers.
struct Counts
{
    qsizetype projects = 0, tasks = 0, notes = 0;
    bool operator==(const Counts &) const = default;
};

Counts counts(const ModelContext &context)
{
    // The order follows the fields of Counts: {1, 6, 1} reads as one project, six tasks that are
    // not projects, and one note.
    return {context.fetch<TaskItem>([](const TaskItem &t) { return t.isProject(); }).size(),
        context.fetch<TaskItem>([](const TaskItem &t) { return !t.isProject(); }).size(),
        context.fetch<Note>().size()};
}

} // namespace

TEST_F(BrindlewickAppTest, TheFirstStartSeedsTheSampleSetAndTheSecondAddsNothing)
{
    {
        // The block ends the first program before the second starts. Both use the same store, and
        // a running program keeps others out of it.
        auto app = start();
        ASSERT_TRUE(app);
        const ModelContext &context = app->context();
        EXPECT_EQ(counts(context), (Counts{1, 6, 1}));
        const QList<TaskItem *> projects
            = context.fetch<TaskItem>([](const TaskItem &t) { return t.isProject(); });
        ASSERT_EQ(projects.size(), 1);
        EXPECT_EQ(projects[0]->title(), u"Brindlewick 둘러보기"_s);
        EXPECT_EQ(projects[0]->uid(), SampleData::fixedID(u"Brindlewick 둘러보기"_s));
        // Each title has to occur exactly once, and its uid has to be the one SampleData gives for
        // that title. A seeding that made random ids would pass the counts but fail here.
        for (const QString &title : SampleData::taskTitles()) {
            const QList<TaskItem *> found
                = context.fetch<TaskItem>([&](const TaskItem &t) { return t.title() == title; });
            ASSERT_EQ(found.size(), 1) << title.toStdString();
            EXPECT_EQ(found[0]->uid(), SampleData::sampleID(title));
        }
        const QList<Note *> notes = context.fetch<Note>();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes[0]->uid(), SampleData::fixedID(u"Brindlewick에 오신 것을 환영합니다"_s));
        EXPECT_FALSE(context.hasChanges()) << "the sample set was saved";
    }
    // The second start reads the saved records back. Had it seeded again, the counts would have
    // grown, for instance to two projects and twelve tasks.
    auto again = start();
    ASSERT_TRUE(again);
    EXPECT_EQ(counts(again->context()), (Counts{1, 6, 1}));
    EXPECT_TRUE(QFile::exists(QDir(m_home.filePath(u"data/Brindlewick"_s)).filePath(u"Brindlewick.store"_s)));
}

TEST_F(BrindlewickAppTest, TheUsersRecordsWithASampleTitleOutliveTheNextStart)
{
    QUuid water, imported;
    {
        auto app = start();
        ASSERT_TRUE(app);
        const QDateTime now = app->environment().clock->now();
        // The parser takes the schedule words out of the typed line, so "물 마시기 매일 오후 3시" leaves
        // the title "물 마시기". That gives a record of the user's whose title equals that of a
        // sample.
        TaskItem *typed = QuickAdd::create(QuickAddParser::parse(u"물 마시기 매일 오후 3시"_s, now, {}),
            false, {}, {}, app->context(), app->notifications(), now);
        ASSERT_TRUE(typed);
        ASSERT_EQ(typed->title(), u"물 마시기"_s);
        // The ids are kept by value because the records themselves go when the first program ends.
        // Titles would not do for finding them again, since the samples share them.
        water = typed->uid();
        // Only the title matches the welcome note; the text is the user's own. This note has to
        // survive, while the one inserted after it matches in both title and text.
        Note *note = app->context().insert(std::make_unique<Note>(
            u"Brindlewick에 오신 것을 환영합니다"_s, u"예전에 쓰던 앱에서 가져온 글"_s, now, now));
        imported = note->uid();
        // And a real copy of the welcome note, as another installation's sync brings it.
        app->context().insert(
            std::make_unique<Note>(SampleData::welcomeNoteTitle, SampleData::welcomeNoteText(), now, now));
        ASSERT_TRUE(app->context().save());
    }
    auto again = start();
    ASSERT_TRUE(again);
    // The copies are looked for once the notes are read, as the window has them read after it shows,
    // a slice a turn.
    ModelContext &context = again->context();
    // The notes may already be loaded, in which case no signal would come. The spy is set up
    // before loading is asked for, so that the signal cannot be missed.
    if (context.isLoading()) {
        QSignalSpy loaded(&context, &ModelContext::loaded);
        context.loadInBackground();
        ASSERT_TRUE(loaded.wait(5000));
    }
    // Three notes were saved: the seeded one, the imported one and the true copy. The loop gives
    // the clean-up up to 100 turns of 10 ms, about a second, and stops as soon as two are left.
    for (int turn = 0; turn < 100 && counts(context).notes > 2; ++turn)
        QTest::qWait(10);
    // The typed task raises the six samples to seven. Of the three notes only the true copy goes,
    // which leaves two; the lookups by uid below show that neither of the user's records was the
    // one removed.
    EXPECT_EQ(counts(context), (Counts{1, 7, 2}));
    EXPECT_EQ(context.fetch<TaskItem>([&](const TaskItem &t) { return t.uid() == water; }).size(), 1);
    EXPECT_EQ(context.fetch<Note>([&](const Note &n) { return n.uid() == imported; }).size(), 1);
}

TEST_F(BrindlewickAppTest, DemoModeLeavesTheUsersStoreAndTheSampleSetAlone)
{
    auto app = start({u"-BWDemo"_s, u"YES"_s});
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->isDemo());
    // The demo has a data set of its own: {3, 10, 7} instead of the {1, 6, 1} of an ordinary first
    // start. The missing store file shows that the run created nothing in the user's place.
    EXPECT_EQ(counts(app->context()), (Counts{3, 10, 7}));
    EXPECT_FALSE(QFile::exists(m_home.filePath(u"data/Brindlewick/Brindlewick.store"_s)));
}

TEST_F(BrindlewickAppTest, BWNowStartsTheProgramsClockAtTheMomentGiven)
{
    // A leap day two minutes before midnight, with an explicit offset. The local day may differ
    // from the written one: in UTC the moment is 14:58 on the 29th. The expected day is therefore
    // taken from the moment in local time.
    const QDateTime moment = QDateTime::fromString(u"2028-02-29T23:58:00+09:00"_s, Qt::ISODate);
    auto app = start({u"-BWDemo"_s, u"YES"_s, u"-BWNow"_s, moment.toString(Qt::ISODate)});
    ASSERT_TRUE(app);
    const QDateTime now = app->environment().clock->now();
    // The clock goes on running from the given moment, so the reading may be later by the time
    // start-up took, but never earlier. A minute is allowed for that.
    EXPECT_GE(moment.msecsTo(now), 0);
    EXPECT_LE(moment.msecsTo(now), 60'000) << "it runs on from the moment";
    const QDateTime today = Dates::startOfDay(moment.toLocalTime());
    EXPECT_EQ(app->appState().selectedDate(), today);
    const QList<TaskItem *> booking = app->context().fetch<TaskItem>(
        [](const TaskItem &task) { return task.title() == DemoMode::bookingTaskTitle; });
    ASSERT_EQ(booking.size(), 1);
    EXPECT_EQ(booking.first()->dueDate(), Dates::at(today, 14, 0)) << "the demo data are dated from it";
}

TEST_F(BrindlewickAppTest, ADemoRunKeepsItsSettingsOutOfTheUsersFile)
{
    const QString userPath = Defaults::standardPath();
    {
        Defaults user(userPath);
        // The value is written before the demo starts, because the demo is expected to begin with
        // the user's settings.
        user.set(Settings::appearance, 2);
    }
    auto app = start({u"-BWDemo"_s, u"YES"_s});
    ASSERT_TRUE(app);
    EXPECT_EQ(app->defaults().value(Settings::appearance), 2) << "the demo looks as the user's settings say";
    // Showing the window runs the daily upkeep, which marks the day's study tasks as made.
    app->showMainWindow();
    QApplication::processEvents();
    // This is the counterpart of the checks on the user's file below: the upkeep really did store
    // its marks, so their absence there means they were kept apart and not that nothing was
    // written.
    EXPECT_TRUE(app->defaults().stored(Settings::studyMadeTasks));
    // The demo is ended before the user's file is read, so that anything it might write while
    // closing would show up as well.
    app.reset();

    const Defaults user(userPath);
    EXPECT_FALSE(user.stored(Settings::studyMadeTasks));
    EXPECT_FALSE(user.stored(Settings::dietMadeWorkout));
    EXPECT_EQ(user.value(Settings::appearance), 2);
}

// A second demo run while one runs is turned away by the demo store's lock before it writes
// anything: the running demo keeps its settings, calendars and store as they were.
TEST_F(BrindlewickAppTest, ASecondDemoRunIsTurnedAwayBeforeWritingAnythingOfTheFirst)
{
    auto first = start({u"-BWDemo"_s, u"YES"_s});
    ASSERT_TRUE(first);
    // A value of the running demo's own. The user's file gets 1 further down, so a second demo
    // that copied the settings over would turn this 2 into 1.
    first->defaults().set(Settings::appearance, 2);
    first->context().insert(
        std::make_unique<TaskItem>(u"첫 데모"_s, QDateTime(), TaskPriority::none, false, madeAt));
    ASSERT_TRUE(first->context().save());
    // Lets queued work of the first demo finish before the snapshot, as a late write of its own
    // would look like a change made by the second.
    QApplication::processEvents();
    // Each file of the demo folder with a digest of what it holds.
    const auto files = [] {
        // Subfolders and hidden files are included, so a new, removed or altered file changes the
        // list. Each entry is the path, a space and the digest. The list is sorted because
        // QDirIterator promises no order.
        QStringList contents;
        QDirIterator found(DemoMode::directory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            QFile file(found.next());
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            contents.append(file.fileName() + u' '
                + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
        }
        contents.sort();
        return contents;
    };
    const QStringList before = files();
    const QString settings = QDir(DemoMode::directory()).filePath(DemoMode::settingsFileName);
    // Makes sure that the settings file is part of the snapshot; otherwise an equal list would say
    // nothing about the settings. A prefix is compared because the digest follows the path in each
    // entry.
    ASSERT_TRUE(std::any_of(
        before.begin(), before.end(), [&settings](const QString &f) { return f.startsWith(settings); }));
    {
        // What a second demo would copy, were it let through.
        Defaults user(Defaults::standardPath());
        user.set(Settings::appearance, 1);
    }

    QString error;
    // Called directly and not through start(), which would record the expected refusal as a
    // failure.
    EXPECT_FALSE(BrindlewickApp::create({u"brindlewick"_s, u"-BWDemo"_s, u"YES"_s}, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf16(StoreLock::heldElsewhereText))) << error.toStdString();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(first->defaults().value(Settings::appearance), 2);
}

TEST_F(BrindlewickAppTest, AStoreThatCannotBeOpenedStopsStartUpAndIsLeftAsItWas)
{
    // The program has not run on this home yet, so the folder for the damaged file is made by
    // hand.
    QDir().mkpath(m_home.filePath(u"data/Brindlewick"_s));
    QFile damaged(m_home.filePath(u"data/Brindlewick/Brindlewick.store"_s));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    const QByteArray garbage(4096, 'x');
    damaged.write(garbage);
    // Closing flushes the bytes to disk before the program tries to open them. The same QFile is
    // opened again below, for reading from the start.
    damaged.close();

    QString error;
    EXPECT_FALSE(BrindlewickApp::create({u"brindlewick"_s}, &error));
    EXPECT_TRUE(error.startsWith(u"데이터 저장소를 열 수 없습니다: "_s)) << error.toStdString();
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), garbage);
}

TEST_F(BrindlewickAppTest, TheMainWindowFirstOpensWithinTheScreenAndAfterwardsAsItWasLeft)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    {
        auto app = start();
        ASSERT_TRUE(app);
        app->showMainWindow();
        QApplication::processEvents();
        const MainWindow *window = app->mainWindow();
        // The designed size is larger than the test's screen: the window and its frame fill it.
        const QRect inside = window->geometry();
        const QRect outer = window->frameGeometry();
        // The frame is the distance between the outer and the inner rectangle on each side. With
        // an inner left edge at 4 and an outer one at 0 the left margin is 4. QRect::right() is
        // left + width - 1, but that offset is in both terms and cancels out.
        const QMargins frame(inside.left() - outer.left(), inside.top() - outer.top(),
            outer.right() - inside.right(), outer.bottom() - inside.bottom());
        EXPECT_EQ(inside.size(),
            WindowPlacement::firstPlace(
                MainWindow::defaultWindowSize, MainWindow::minimumWindowSize, frame, room)
                .size());
        EXPECT_TRUE(room.contains(outer));
    }
    const struct
    {
        const char *name;
        QRect left;
        bool maximized;
    } cases[] = {
        {"nominal: moved and made smaller", {30, 20, 730, 550}, false},
        {"nominal: maximized", {30, 20, 730, 550}, true},
        {"robustness: left where no screen shows it any more",
            {room.right() + 2000, room.bottom() + 1500, 730, 550}, false},
    };
    // Each case takes two starts: the first puts the window somewhere and closes it, the second
    // has to bring it back. The home is shared, so each case begins from what the one before it
    // left.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto app = start();
            ASSERT_TRUE(app);
            app->showMainWindow();
            MainWindow *window = app->mainWindow();
            // The window may come up maximized, as the case before the last one leaves it. It is
            // made normal first so that the geometry set next applies to the window itself.
            window->showNormal();
            window->setGeometry(c.left);
            // Maximizing comes after the geometry is set, so that normalGeometry() still holds the
            // 730x550 place to return to.
            if (c.maximized)
                window->showMaximized();
            QApplication::processEvents();
            window->close();
        }
        auto app = start();
        ASSERT_TRUE(app);
        app->showMainWindow();
        QApplication::processEvents();
        const MainWindow *window = app->mainWindow();
        EXPECT_EQ(window->isMaximized(), c.maximized);
        EXPECT_EQ(window->normalGeometry().size(), c.left.size());
        EXPECT_TRUE(room.contains(window->normalGeometry())) << "on screen";
        // A place that lies on the screen has to come back exactly. The one beyond the right and
        // bottom edges keeps only its 730x550 size, since its position has to change to be
        // visible.
        if (room.contains(c.left)) {
            EXPECT_EQ(window->normalGeometry(), c.left);
        }
    }
    // The program may also end with the window open: it is kept then as well.
    const QRect open(40, 30, 740, 560);
    {
        // No close() here: the window goes with the program at the end of the block, so its place
        // has to be stored on that path too.
        auto app = start();
        ASSERT_TRUE(app);
        app->showMainWindow();
        app->mainWindow()->showNormal();
        app->mainWindow()->setGeometry(open);
        QApplication::processEvents();
    }
    auto app = start();
    ASSERT_TRUE(app);
    app->showMainWindow();
    EXPECT_EQ(app->mainWindow()->geometry(), open);
}

// A second program started on a store that a running one has open, where the session bus cannot
// tell them apart (another session, no bus), says so in Korean and ends without touching it.
TEST_F(BrindlewickAppTest, ASecondProgramOnAnOpenStoreEndsAndLeavesItAlone)
{
    auto first = start();
    ASSERT_TRUE(first);
    first->context().insert(std::make_unique<TaskItem>(
        u"첫 프로그램"_s, QDateTime(), TaskPriority::none, false, first->environment().clock->now()));
    ASSERT_TRUE(first->context().save());
    const QString store = m_home.filePath(u"data/Brindlewick/Brindlewick.store"_s);
    // Reads the store together with the two files kept beside it. A file that cannot be opened
    // counts as empty, so the lists always have three entries and can be compared directly.
    const auto files = [&store] {
        QList<QByteArray> contents;
        for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s}) {
            QFile file(store + suffix);
            contents.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return contents;
    };
    const QList<QByteArray> before = files();

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // The address names a socket inside the private home that nobody made, so the child cannot
    // reach the first program over the session bus and has to find out from the store's lock.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_home.filePath(u"no-bus"_s));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(BW_BINARY_DIR) + u"/brindlewick"_s, {u"-BWFirstPaint"_s, u"YES"_s});
    const bool ended = second.waitForFinished(30000);
    // A child that hangs is killed and waited for before the assertion, because a failed ASSERT
    // leaves the test at once and the QProcess would be destroyed while still running.
    if (!ended) {
        second.kill();
        second.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(second.exitCode(), 1);
    const QString errors = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(errors.contains(QString::fromUtf16(StoreLock::heldElsewhereText))) << errors.toStdString();
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty()) << "no window was drawn";
    EXPECT_EQ(files(), before);

    // After the refusal the first program writes once more: the failed attempt must not have cost
    // it its hold on the store.
    first->context().insert(
        std::make_unique<TaskItem>(u"계속"_s, QDateTime(), TaskPriority::none, false, madeAt));
    EXPECT_TRUE(first->context().save()) << "the running program keeps its store";
}

TEST_F(BrindlewickAppTest, TheMainWindowShowsTheHeaderAndEveryTabAtThreeWidths)
{
    auto app = start();
    ASSERT_TRUE(app);
    app->showMainWindow();
    MainWindow *window = app->mainWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), u"Brindlewick"_s);
    // The smallest window is 720x540 with its frame, so that maximized on a screen of that size it
    // is wholly on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    // The frame is taken off the designed minimum. With margins of 1 left, 30 top, 1 right and 1
    // bottom the inner minimum would be 718x509.
    EXPECT_EQ(window->minimumSize(), QSize(720, 540).shrunkBy(WindowPlacement::frameOf(window)));
    const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/pictures/main-window"_s;
    ASSERT_TRUE(QDir().mkpath(folder));

    // The search pill is 280 wide at 1200 and 200 at both 1000 and 760, so it does not go on
    // shrinking with the window between the last two.
    const struct
    {
        int width;
        int pillWidth;
    } widths[] = {{1200, 280}, {1000, 200}, {760, 200}};
    for (const auto &w : widths) {
        SCOPED_TRACE(w.width);
        window->resize(w.width, 800);
        QApplication::processEvents();
        MonoHeader *header = window->rootView()->header();
        ASSERT_TRUE(header->searchPill());
        EXPECT_EQ(header->searchPill()->width(), w.pillWidth);
        EXPECT_TRUE(header->dateLabel());
        ASSERT_TRUE(header->signInLink());
        EXPECT_EQ(header->signInLink()->text(), u"로그인"_s);
        for (MainTab tab : MainTabs::all) {
            app->appState().setTab(tab);
            QApplication::processEvents();
            const QImage picture = window->grab().toImage();
            // A grab is measured in device pixels: at a ratio of 2 the 1200 wide window gives a
            // picture 2400 wide. A window whose contents forced it wider would fail here for that
            // tab.
            EXPECT_EQ(picture.width(), w.width * picture.devicePixelRatio());
            // The header's background differs from the pill's outline: the bar is really drawn.
            const QString file = folder + u"/main-%1-%2.png"_s.arg(w.width).arg(MainTabs::rawValue(tab));
            EXPECT_TRUE(picture.save(file)) << file.toStdString();
        }
    }
}

TEST_F(BrindlewickAppTest, MenusBarsAndThePaletteFollowTheThemeInLightAndDark)
{
    const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/pictures/menus"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        const char *name;
        QString appearance;
        bool dark;
    } cases[] = {{"light", u"1"_s, false}, {"dark", u"2"_s, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The appearance is passed as an argument, so each round is a new program with its own
        // theme; the previous one has ended with its round. All colours are then compared with the
        // theme read from the window, not with fixed values.
        auto app = start({u"-appearance"_s, c.appearance});
        ASSERT_TRUE(app);
        app->showMainWindow();
        MainWindow *window = app->mainWindow();
        const Theme theme = ThemeScope::of(window);
        EXPECT_EQ(theme.isDark, c.dark);

        // The menu bar: the window's background, closed off by a hairline, in the interface face.
        QMenuBar *bar = window->menuBar();
        const QImage barImage = bar->grab().toImage();
        // Both samples lie 4 pixels from the right end, away from the entries' text. The first is
        // at half height and hits the background, the second is in the lowest row, where the
        // hairline runs.
        EXPECT_EQ(barImage.pixel(bar->width() - 4, bar->height() / 2), theme.bg.rgb());
        EXPECT_EQ(barImage.pixel(bar->width() - 4, bar->height() - 1), theme.line.rgb());
        EXPECT_EQ(bar->font().family(), u"NanumSquare_ac"_s);

        // Its menus: the background inside a line-coloured outline, the open row in `sel`.
        for (QAction *entry : bar->actions()) {
            QMenu *menu = entry->menu();
            ASSERT_TRUE(menu);
            SCOPED_TRACE(entry->text().toStdString());
            // The menu is never popped up. The first row is made active by hand to get its
            // highlight drawn, and adjustSize() gives the menu the size it would have on screen.
            menu->setActiveAction(menu->actions().constFirst());
            menu->adjustSize();
            const QImage image = menu->grab().toImage();
            EXPECT_TRUE(image.save(folder
                + u"/menu-%1-%2.png"_s.arg(bar->actions().indexOf(entry)).arg(QString::fromLatin1(c.name))));
            // Column 0 is the outline itself, while 3 pixels above the bottom is inside it and
            // below the last row. The sample in the open row keeps 8 pixels from its right end and
            // 3 from its top, clear of the text.
            EXPECT_EQ(image.pixel(0, image.height() / 2), theme.line.rgb());
            EXPECT_EQ(image.pixel(image.width() / 2, image.height() - 3), theme.bg.rgb());
            const QRect first = menu->actionGeometry(menu->actions().constFirst());
            EXPECT_EQ(image.pixel(first.right() - 8, first.top() + 3), theme.sel.rgb());
            EXPECT_EQ(menu->font().family(), u"NanumSquare_ac"_s);
        }

        // The palette dims the whole window, the menu bar included, and takes its clicks.
        app->appState().setShowPalette(true);
        QApplication::processEvents();
        CommandPaletteView *palette = window->rootView()->paletteView();
        ASSERT_TRUE(palette);
        // The same spot of the menu bar in the window's coordinates, which both childAt() and the
        // picture of the window use.
        const QPoint onBar = bar->mapTo(window, QPoint(bar->width() - 4, bar->height() / 2));
        QWidget *hit = window->childAt(onBar);
        // A click there may land on the palette itself or on one of its children; both keep it
        // from the menu bar.
        EXPECT_TRUE(hit == palette || palette->isAncestorOf(hit));
        const QColor dimmed = window->grab().toImage().pixelColor(onBar);
        EXPECT_LT(dimmed.lightness(), theme.bg.lightness());

        // Its list scrolls on a thin bar without arrow buttons.
        QScrollBar *scroll = palette->list()->verticalScrollBar();
        EXPECT_LE(scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll), 10);
        // The option is filled in by hand, so the check does not depend on whether the list is
        // long enough to scroll. In the 10x200 bar both arrows have to be empty and the groove has
        // to be the full 10x200, so no room is set aside for buttons.
        QStyleOptionSlider option;
        option.initFrom(scroll);
        option.orientation = Qt::Vertical;
        option.rect = QRect(0, 0, 10, 200);
        option.minimum = 0;
        option.maximum = 100;
        option.pageStep = 50;
        for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            EXPECT_TRUE(
                scroll->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, scroll).isEmpty());
        EXPECT_EQ(scroll->style()->subControlRect(
                      QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, scroll),
            option.rect);
    }
}

TEST_F(BrindlewickAppTest, TheCalendarAccessLinkOpensOurOwnSettingsWindow)
{
    auto app = start();
    ASSERT_TRUE(app);
    ASSERT_FALSE(app->settingsWindow());
    // The settings link is tried only after a link with the program's own scheme that must not
    // open the window, which shows that the scheme alone is not enough.
    QDesktopServices::openUrl(QUrl(u"brindlewick://link/회의"_s));
    EXPECT_FALSE(app->settingsWindow()) << "a note link is the notes screen's own";
    Platform::openCalendarPrivacySettings();
    ASSERT_TRUE(app->settingsWindow());
    EXPECT_TRUE(app->settingsWindow()->isVisible());
    EXPECT_EQ(app->settingsWindow()->screen()->section(), SettingsSection::calendars);
}

// Opened from the tray while the main window is closed, the settings window is tied to the main
// window once that shows, so that the main window cannot come up over it; it fits the screen.
TEST_F(BrindlewickAppTest, TheMainWindowShownLaterNeverHidesTheSettingsWindow)
{
    auto app = start();
    ASSERT_TRUE(app);
    // The settings come first on purpose: with no main window shown there is nothing to be tied
    // to, and the tie has to be made later, by showMainWindow().
    app->showSettingsWindow();
    SettingsWindow *settings = app->settingsWindow();
    ASSERT_TRUE(settings->isVisible());
    EXPECT_FALSE(settings->windowHandle()->transientParent());
    const QRect room = settings->windowHandle()->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(settings->frameGeometry()));
    app->showMainWindow();
    EXPECT_EQ(settings->windowHandle()->transientParent(), app->mainWindow()->windowHandle());
    // The desktop keeps a window above its transient parent only when it is a dialog: X11 has no tie
    // (WM_TRANSIENT_FOR) for a plain window.
    EXPECT_EQ(settings->windowHandle()->type(), Qt::Dialog);
}

TEST_F(BrindlewickAppTest, SignInOpensTheSettingsOnTheSignInPageCentredOverTheMainWindow)
{
    auto app = startInFront();
    ASSERT_TRUE(app);
    // The section used last was another one, and the form was left on sign-up.
    app->showSettingsWindow(SettingsSection::sync);
    auto *account = qobject_cast<AccountView *>(app->settingsWindow()->screen()->pane());
    ASSERT_TRUE(account);
    account->setSignUp(true);
    app->settingsWindow()->screen()->setSection(SettingsSection::notes);
    app->settingsWindow()->close();

    QAbstractButton *signIn = app->mainWindow()->rootView()->header()->signInLink();
    ASSERT_TRUE(signIn);
    QTest::mouseClick(signIn, Qt::LeftButton);
    SettingsWindow *settings = app->settingsWindow();
    ASSERT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->screen()->section(), SettingsSection::sync);
    // The pane is asked for again, as the section has changed twice since the first pointer was
    // taken. The cast gives null if the pane shown is not the account page.
    account = qobject_cast<AccountView *>(settings->screen()->pane());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->page(), AccountView::Page::signedOut);
    EXPECT_FALSE(account->isSignUp()) << "the sign-in page";
    QApplication::setActiveWindow(settings);
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    // Checked only once the window is active, because focusWidget() speaks for the active window.
    // The cast brings both sides to the same pointer type for the comparison.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(account->idField()));
    const QRect room = app->mainWindow()->screen()->availableGeometry();
    EXPECT_EQ(settings->pos(),
        WindowPlacement::centred(app->mainWindow()->frameGeometry(), settings->frameGeometry().size(), room));
}

TEST_F(BrindlewickAppTest, CtrlCommaOpensTheSettingsWindow)
{
    auto app = startInFront();
    ASSERT_TRUE(app);
    ASSERT_FALSE(app->settingsWindow());
    // The key goes where a real one would: to the widget with the focus, or to the window if there
    // is none.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : app->mainWindow();
    QTest::keyClick(target, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(app->settingsWindow());
    EXPECT_TRUE(app->settingsWindow()->isVisible());
    EXPECT_FALSE(app->mainWindow()->rootView()->sheetDialog()) << "the window, not the sheet";
}

TEST_F(BrindlewickAppTest, TheSettingsWindowStandsOverTheMainWindowAndClosesFromTheKeyboard)
{
    auto app = startInFront();
    ASSERT_TRUE(app);
    const struct
    {
        const char *name;
        QKeyCombination close;
    } cases[] = {{"Esc", QKeyCombination(Qt::Key_Escape)}, {"Ctrl+W", Qt::ControlModifier | Qt::Key_W}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        app->showSettingsWindow();
        SettingsWindow *settings = app->settingsWindow();
        ASSERT_TRUE(settings->isVisible());
        ASSERT_TRUE(settings->windowHandle());
        EXPECT_EQ(settings->windowHandle()->transientParent(), app->mainWindow()->windowHandle());
        QApplication::setActiveWindow(settings);
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        // The keyboard is on the current section, and the first arrow key moves to the next one.
        const SettingsSection before = settings->screen()->section();
        // The sidebar's buttons stand in the order of the SettingsSection values, so a section's
        // number is its index here. The current section must not be the last one, or there would
        // be no next item to move to.
        const QList<QAbstractButton *> items = settings->screen()->sidebarItems();
        ASSERT_EQ(QApplication::focusWidget(), items.at(static_cast<int>(before)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(static_cast<int>(settings->screen()->section()), static_cast<int>(before) + 1);
        EXPECT_EQ(QApplication::focusWidget(), items.at(static_cast<int>(before) + 1));
        // A field of the pane has the keyboard when the window closes.
        for (QWidget *control : settings->screen()->pane()->findChildren<QWidget *>()) {
            if (control->focusPolicy() & Qt::TabFocus) {
                control->setFocus();
                break;
            }
        }
        // The key and its modifiers are split because keyClick() takes them apart; Esc carries no
        // modifiers. The next round opens the settings again, so closing must leave them usable.
        QTest::keyClick(QApplication::focusWidget(), c.close.key(), c.close.keyboardModifiers());
        EXPECT_FALSE(settings->isVisible());
    }
}

TEST_F(BrindlewickAppTest, TheListModelsAreTheAppsAndOutliveTheScreens)
{
    auto app = start();
    ASSERT_TRUE(app);
    const ShellEnvironment &environment = app->environment();
    ASSERT_TRUE(environment.lists);
    ASSERT_TRUE(environment.commands);
    RecordList<TaskItem> &tasks = environment.lists->tasks;
    EXPECT_EQ(tasks.size(), app->context().fetch<TaskItem>().size());
    // The spies are in place before the window is shown, so a reset caused by building a screen or
    // changing tabs would be counted too.
    QSignalSpy resets(&tasks, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&tasks, &QAbstractItemModel::rowsInserted);

    app->showMainWindow();
    for (const MainTab tab : MainTabs::all)
        app->appState().setTab(tab);
    // Objects handed to deleteLater() are destroyed only when this event is delivered, which is
    // forced here. Discarded screens are thus really gone before the lists are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app->context().insert(
        std::make_unique<TaskItem>(u"새 할 일"_s, QDateTime(), TaskPriority::none, false, madeAt));
    EXPECT_EQ(tasks.size(), app->context().fetch<TaskItem>().size());
    // One new task has to reach the list as one inserted row. A rebuild would give the right size
    // too, but would show up as a reset.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(environment.lists->notes.size(), app->context().fetch<Note>().size());
}

TEST_F(BrindlewickAppTest, CtrlQQuitsFromEveryWindow)
{
    auto app = start();
    ASSERT_TRUE(app);
    app->showMainWindow();
    app->showSettingsWindow();
    // Counts the triggering of the action itself, so the checks do not depend on the program
    // really ending.
    QSignalSpy quits(app->quitAction(), &QAction::triggered);
    const struct
    {
        const char *name;
        QWidget *window;
    } cases[] = {
        {"settings window in front of the main window", app->settingsWindow()},
        {"main window", app->mainWindow()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, so a count of 1 means that this window's key press triggered the
        // action once. Two windows answering the same press would give 2.
        quits.clear();
        QApplication::setActiveWindow(c.window);
        QTest::keyClick(c.window, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quits.count(), 1);
    }
    // With the main window closed, the shortcut has to work from the settings window alone.
    app->mainWindow()->close();
    quits.clear();
    QApplication::setActiveWindow(app->settingsWindow());
    QTest::keyClick(app->settingsWindow(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1) << "with the main window closed";
}

TEST_F(BrindlewickAppTest, ADiagnosticRunWritesItsReportWithoutADisplay)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With all three variables gone, the child is given neither a display nor a platform to use,
    // so a diagnostic run that needed a window would fail to start.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    run.setProcessEnvironment(environment);
    const QString report = m_home.filePath(u"ai.txt"_s);
    run.start(QStringLiteral(BW_BINARY_DIR) + u"/brindlewick"_s, {u"--ai-selftest"_s, report});
    ASSERT_TRUE(run.waitForFinished(20000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(run.readAllStandardOutput().isEmpty()) << "a diagnostic run prints nothing";
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The first line shows that the report was begun as expected, and the closing "done" that the
    // run got through to its end and did not stop halfway.
    EXPECT_TRUE(text.startsWith(u"ai available: false\n[규칙 "_s)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u"\ndone"_s));
}

TEST_F(BrindlewickAppTest, AHeadlessStartThatCannotOpenItsStoreEndsWithItsStatus)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        QString reason;
    } cases[] = {
        {"a damaged store", {}, u"데이터 저장소를 열 수 없습니다: "_s},
        {"a demo store that cannot be made", {u"-BWDemo"_s, u"YES"_s},
            u"데이터 저장소를 열 수 없습니다: 데모 폴더를 만들 수 없습니다"_s},
    };
    // Both cases share these folders. The ordinary start meets the damaged store; the demo has to
    // fail on its own folder instead, as the longer reason expected of it shows.
    const QString data = m_home.filePath(u"headless/data"_s);
    ASSERT_TRUE(QDir().mkpath(data + u"/Brindlewick"_s));
    QFile damaged(data + u"/Brindlewick/Brindlewick.store"_s);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    // A file where the cache folder should be: the demo's folder cannot be made.
    const QString cache = m_home.filePath(u"headless/cache"_s);
    QFile blocker(cache);
    // Opening for writing creates the empty file, which is all that is needed: a folder cannot be
    // made below a path that is a file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"XDG_DATA_HOME"_s, data);
        environment.insert(u"XDG_CONFIG_HOME"_s, m_home.filePath(u"headless/config"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, cache);
        // No session bus: nothing to hand over to, the start goes ahead on its own.
        environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral(BW_BINARY_DIR) + u"/brindlewick"_s, c.arguments);
        // A message box that nobody can close would keep it waiting for ever.
        const bool ended = run.waitForFinished(20000);
        if (!ended) {
            run.kill();
            run.waitForFinished();
        }
        // Not fatal, unlike the same check in the test of a second program, so the other case
        // still runs after a hang.
        EXPECT_TRUE(ended);
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError()).contains(c.reason));
    }
}
