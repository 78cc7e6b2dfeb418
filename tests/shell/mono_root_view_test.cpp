/*
 * Drives the root view and its header with real widgets over the fixture's state, store, clock and
 * defaults. A test usually writes to the state or the store, lets events run, and then reads what
 * the screens, header or sheet show. Much of it turns on two kinds of tab: screens that are kept
 * while hidden and must catch up on their return, and screens that are dropped and deleted later.
 * Deferred deletions are sent by hand, because the tests run outside an event loop that would do
 * it. Checks made straight after a state change, with no events processed between, also pin down
 * that the change takes effect synchronously.
 */
#include "core/calendar/calendar_range_feed.h"
#include "core/calendar/month_grid.h"
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/study/study.h"
#include "core/sync/web_transport.h"
#include "fixtures/shell_fixture.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/calendar/day_panel.h"
#include "ui/calendar/event_editor_view.h"
#include "ui/calendar/month_screen.h"
#include "ui/design/design_font.h"
#include "ui/design/layout_scope.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/sheet_frame.h"
#include "ui/diet/diet_screen.h"
#include "ui/focus/focus_screen.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/note_editor_pane.h"
#include "ui/notes/note_list_pane.h"
#include "ui/notes/notes_screen.h"
#include "ui/settings/settings_screen.h"
#include "ui/shell/mono_header.h"
#include "ui/shell/mono_root_view.h"
#include "ui/tasks/task_list_model.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/task_list_view.h"
#include "ui/tasks/task_sidebar.h"
#include "ui/tasks/tasks_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Each task the list shows, as the id of its section and its title.
QSet<QString> listed(const TaskListPane &pane)
{
    // A set, so the order within a section doesn't matter to the tests. The section id is part of
    // each entry, so a task that moves from tomorrow to today changes its entry: "tomorrow X"
    // becomes "today X".
    QSet<QString> shown;
    for (const TaskGroup &group : pane.model()->groups()) {
        for (const TaskItem *task : group.tasks)
            shown << group.id + u' ' + task->title();
    }
    return shown;
}

} // namespace

// Adds to the shell fixture a helper for tests that need a root view already on screen. Tests
// about construction, the first paint or a parent window build their own view instead.
class MonoRootViewTest : public ShellFixture
{
protected:
    // The view on screen at a wide size, showing `tab`.
    std::unique_ptr<MonoRootView> showRoot(MainTab tab)
    {
        // Set before the view is built, so its first screen is already the one for `tab` and no
        // switch happens on the way.
        m_state->setTab(tab);
        auto root = std::make_unique<MonoRootView>(m_environment);
        root->resize(1200, 800);
        root->show();
        // Lets the work posted by showing and resizing run, so callers start from a settled view.
        QCoreApplication::processEvents();
        return root;
    }
};

// Walks through a sequence of tabs and checks two things at each step: that the new screen is the
// right one, and that the screen just left was either kept or deleted as its tab demands.
TEST_F(MonoRootViewTest, TheCalendarTasksAndNotesAreKeptAndTheOtherTabsBuiltAfresh)
{
    // Never shown in this test, so the visibility check below has to ask relative to the root.
    MonoRootView root(m_environment);
    EXPECT_TRUE(qobject_cast<TasksScreen *>(root.screen()));
    const struct
    {
        MainTab tab;
        const char *className;
        bool kept;
    } cases[] = {
        {MainTab::calendar, "CalendarScreen", true},
        {MainTab::notes, "NotesScreen", true},
        {MainTab::focus, "FocusScreen", false},
        {MainTab::calendar, "CalendarScreen", true},
        {MainTab::diet, "DietScreen", false},
        {MainTab::tasks, "TasksScreen", true},
        {MainTab::notes, "NotesScreen", true},
        {MainTab::focus, "FocusScreen", false},
        {MainTab::tasks, "TasksScreen", true},
    };
    // Seeded with the tasks screen, which the view built first, so the later return to tasks is
    // compared with that very widget.
    std::map<MainTab, QPointer<QWidget>> kept{{MainTab::tasks, root.screen()}};
    // A QPointer turns null when its widget is deleted, which is how the loop tells a kept screen
    // from a dropped one.
    QPointer<QWidget> before = root.screen();
    bool beforeKept = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className);
        m_state->setTab(c.tab);
        EXPECT_STREQ(root.screen()->metaObject()->className(), c.className);
        if (c.kept) {
            // On the first visit to a tab, kept[c.tab] inserts a null pointer and the check
            // passes; from the second visit on, the same widget must come back. Calendar is new in
            // the first case and compared in the fourth.
            EXPECT_TRUE(!kept[c.tab] || root.screen() == kept[c.tab]) << "the tab comes back as it was left";
            kept[c.tab] = root.screen();
        }
        // Even a screen that will be dropped must still exist here: it is deleted later, not
        // inside the switch.
        ASSERT_TRUE(before);
        // isVisible() would be false for every child of a root that isn't shown; isVisibleTo()
        // tells whether the old screen itself was hidden.
        EXPECT_FALSE(before->isVisibleTo(&root));
        // Carries out pending deleteLater() calls now. Without it a dropped screen would still be
        // alive at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (beforeKept)
            EXPECT_TRUE(before) << "a kept screen stays while another tab shows";
        else
            EXPECT_FALSE(before) << "the screen that is not shown keeps nothing";
        before = root.screen();
        // Remembered for the next turn, which judges this screen once it has been left. Going from
        // focus to calendar, for example, beforeKept is false and `before` must be null.
        beforeKept = c.kept;
    }
}

// Building, sizing and running events must not start the check; only exposing the window may, and
// then exactly once.
TEST_F(MonoRootViewTest, TheFirstUpdateCheckWaitsForTheFirstPaint)
{
    // The fixture's check has no server: it ends as it begins, so each one shows at once.
    QSignalSpy checked(&m_update, &AppUpdate::checkFinished);
    MonoRootView root(m_environment);
    root.resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_TRUE(checked.isEmpty()) << "nothing is painted yet";
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    // The check may already have finished while the window was being exposed. wait() looks only
    // for a further signal, so calling it then would use up the full five seconds.
    if (checked.isEmpty())
        checked.wait(5000);
    EXPECT_EQ(checked.size(), 1);
}

// Holds the requests, then uses a callback to see when the root view lets them go: not while it is
// merely built and sized, but after it has been painted.
TEST_F(MonoRootViewTest, RequestsHeldAtTheStartGoAfterTheFirstPaint)
{
    WebTransport::holdRequests();
    // The hold is static state shared with other tests, and a failed ASSERT returns early; the
    // guard releases it on every way out.
    const auto release = qScopeGuard(&WebTransport::releaseRequests);
    MonoRootView root(m_environment);
    bool sent = false;
    WebTransport::whenReleased(&root, [&sent] { sent = true; });
    root.resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sent) << "nothing is painted yet";
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    // The release may come a little after the exposure, so the flag is polled for up to five
    // seconds rather than read once.
    EXPECT_TRUE(QTest::qWaitFor([&sent] { return sent; }, 5000));
}

// Looks for leaks by counting every QObject under the root, before and after further rounds
// through all tabs.
TEST_F(MonoRootViewTest, SwitchingTabsOverAndOverLeavesNothingBehind)
{
    // A task and a note give the lists rows to build, so the count covers more than empty screens.
    m_context->insert(
        std::make_unique<TaskItem>(u"할 일"_s, QDateTime(), TaskPriority::none, false, m_clock.now()));
    m_context->insert(std::make_unique<Note>(u"노트"_s, u"내용"_s, m_clock.now(), m_clock.now()));
    m_context->save();
    const std::unique_ptr<MonoRootView> root = showRoot(MainTab::tasks);
    const auto everyTab = [&] {
        for (const MainTab tab : MainTabs::all) {
            m_state->setTab(tab);
            QCoreApplication::processEvents();
            // Dropped screens still waiting for deletion would be counted as children and make the
            // totals differ.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    // The first round builds the screens that are kept for good. The count is taken only after it,
    // so that this one-time growth isn't mistaken for a leak.
    everyTab();
    const qsizetype objects = root->findChildren<QObject *>().size();
    for (int round = 0; round < 3; ++round)
        everyTab();
    EXPECT_EQ(root->findChildren<QObject *>().size(), objects);
}

// Changes tasks and notes in each way, by adding, moving, finishing and deleting, while the
// calendar is hidden, then checks that it builds once on its return and shows the result.
TEST_F(MonoRootViewTest, TheKeptCalendarShowsWhatChangedWhileAnotherTabShowed)
{
    const QDateTime today = Dates::startOfDay(m_clock.now());
    // Nine in the morning, `offset` days from the clock's day; day(2) is 09:00 two days on.
    const auto day = [&](int offset) { return Dates::at(Dates::addingDays(today, offset), 9, 0); };
    const auto addTask = [&](const QString &title, const QDateTime &due) {
        return m_context->insert(std::make_unique<TaskItem>(title, due, TaskPriority::none, false, today));
    };
    TaskItem *ticked = addTask(u"끝낼 일"_s, day(0));
    TaskItem *moved = addTask(u"옮길 일"_s, day(0));
    TaskItem *removed = addTask(u"지울 일"_s, day(0));
    Note *gone = m_context->insert(std::make_unique<Note>(u"지울 노트"_s, QString(), day(0), m_clock.now()));
    Note *later = m_context->insert(std::make_unique<Note>(u"옮길 노트"_s, QString(), day(0), m_clock.now()));
    m_context->save();
    m_state->setSelectedDate(today);
    m_state->setCalendarMode(CalendarMode::month);
    m_state->setTab(MainTab::calendar);
    MonoRootView root(m_environment);
    root.resize(1200, 800);
    root.show();
    QCoreApplication::processEvents();
    // `month` is used to the end of the test, which is sound only because the calendar screen is
    // kept through the switches.
    auto *month = qobject_cast<MonthScreen *>(qobject_cast<CalendarScreen *>(root.screen())->period());
    ASSERT_TRUE(month);
    // The titles under one date, gathered from two places: tasks from the chips the grid draws,
    // notes from the feed's data. A date outside the grid gives an empty list.
    const auto shown = [&](const QDateTime &date) {
        QStringList titles;
        // days() and slices() run in parallel, so the index of a day also finds its slice.
        const QList<QDateTime> &days = month->grid()->days();
        const qsizetype index = days.indexOf(Dates::startOfDay(date));
        if (index < 0)
            return titles;
        for (const MonthGrid::Chip &chip : MonthGrid::chips(month->grid()->slices()[index]))
            titles << chip.title;
        for (const Note *note : month->feed().data().day(date).notes)
            titles << note->title();
        // Sorted because the two sources are simply appended; the expected lists below are in this
        // order too.
        titles.sort();
        return titles;
    };
    // Also proves that today is in the grid, so the empty list expected for it later means nothing
    // is left and not that the day is missing.
    EXPECT_EQ(shown(day(0)),
        (QStringList{u"끝낼 일"_s, u"옮길 노트"_s, u"옮길 일"_s, u"지울 노트"_s, u"지울 일"_s}));

    m_state->setTab(MainTab::tasks);
    QCoreApplication::processEvents();
    // Read after the calendar is hidden, so that builds made while it showed don't count.
    const int builds = month->feed().builds();
    addTask(u"새 일"_s, day(1));
    moved->setDueDate(day(2));
    ticked->setStatus(TaskStatus::done, m_clock.now());
    m_context->remove(removed);
    m_context->remove(gone);
    later->setDate(day(3));
    m_context->insert(std::make_unique<Note>(u"새 노트"_s, QString(), day(1), m_clock.now()));
    // One save covers all seven changes above.
    m_context->save();
    QCoreApplication::processEvents();
    EXPECT_EQ(month->feed().builds(), builds) << "nothing is built while the calendar is hidden";

    // No events are processed after this switch: the hidden calendar has to rebuild within it,
    // before its old contents could be painted.
    m_state->setTab(MainTab::calendar);
    EXPECT_EQ(root.screen()->findChild<MonthScreen *>(), month);
    // Seven changes cost a single build.
    EXPECT_EQ(month->feed().builds(), builds + 1) << "built once on coming back";
    EXPECT_EQ(shown(day(0)), QStringList{}) << "done, moved away and deleted";
    EXPECT_EQ(shown(day(1)), (QStringList{u"새 노트"_s, u"새 일"_s}));
    EXPECT_EQ(shown(day(2)), QStringList{u"옮길 일"_s});
    EXPECT_EQ(shown(day(3)), QStringList{u"옮길 노트"_s});
    // The panel still stands on the selected day, today, from which everything has been moved,
    // finished or deleted.
    ASSERT_TRUE(month->panel());
    EXPECT_EQ(month->panel()->captions(), (QStringList{u"Events 0"_s, u"Tasks 0"_s, u"Notes 0"_s}));
}

TEST_F(MonoRootViewTest, AScreenMaySwitchTheTabFromItsOwnButton)
{
    // The focus timer is built afresh on every switch, so it is the one that goes.
    m_state->setTab(MainTab::focus);
    // Built after the tab is set, so the first screen is the focus screen.
    MonoRootView root(m_environment);
    root.show();
    QPointer<QWidget> focus = root.screen();
    // A child of the screen, so deleting the screen deletes the button as well. If the switch
    // deleted it at once, the button would be destroyed in the middle of its own click.
    auto *button = new QPushButton(u"노트 열기"_s, focus);
    bool aliveAfterSwitch = false;
    QObject::connect(button, &QPushButton::clicked, button, [&] {
        m_state->setTab(MainTab::notes);
        // Read inside the handler, right after the switch, since this is the moment at which an
        // immediate deletion would show.
        aliveAfterSwitch = !focus.isNull();
    });
    button->click();
    EXPECT_TRUE(aliveAfterSwitch) << "the screen outlives the click that leaves it";
    EXPECT_TRUE(qobject_cast<NotesScreen *>(root.screen()));
    // With the click over, the postponed deletion may run, and the screen must then really go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(focus);
}

// The list is changed behind a hidden tasks tab. On return it must show the new state in the same
// widgets, with the selection and the keyboard where a user would expect them.
TEST_F(MonoRootViewTest, TheKeptTasksTabShowsWhatChangedWhileAnotherTabShowed)
{
    const QDateTime today = Dates::startOfDay(m_clock.now());
    const auto addTask = [&](const QString &title, int day, int hour) {
        return m_context->insert(std::make_unique<TaskItem>(
            title, Dates::at(Dates::addingDays(today, day), hour, 0), TaskPriority::none, false, today));
    };
    TaskItem *stays = addTask(u"남을 일"_s, 0, 9);
    TaskItem *removed = addTask(u"지울 일"_s, 0, 10);
    TaskItem *moved = addTask(u"미룰 일"_s, 0, 11);
    TaskItem *comes = addTask(u"당길 일"_s, 1, 9);
    m_context->save();
    // Chosen before the view is built and left untouched by the changes below, so the later check
    // tells a kept selection from one made anew.
    m_state->setSelectedTaskID(stays->uid());
    const std::unique_ptr<MonoRootView> root = showRoot(MainTab::tasks);
    auto *tasks = qobject_cast<TasksScreen *>(root->screen());
    ASSERT_TRUE(tasks);
    TaskListPane *pane = tasks->listPane();
    EXPECT_EQ(listed(*pane),
        (QSet<QString>{u"today 미룰 일"_s, u"today 남을 일"_s, u"today 지울 일"_s, u"tomorrow 당길 일"_s}));

    m_state->setTab(MainTab::calendar);
    QCoreApplication::processEvents();
    addTask(u"새 일"_s, 0, 12);
    m_context->remove(removed);
    // Twenty days ahead the task falls outside the sections listed, so it is expected in none of
    // them.
    moved->setDueDate(Dates::at(Dates::addingDays(today, 20), 9, 0));
    comes->setDueDate(Dates::at(today, 15, 0));
    m_context->save();
    QCoreApplication::processEvents();

    m_state->setTab(MainTab::tasks);
    QCoreApplication::processEvents();
    // ASSERT rather than EXPECT, since `tasks` and `pane` are used after it and would dangle if
    // the screen had been replaced.
    ASSERT_EQ(root->screen(), tasks);
    EXPECT_EQ(listed(*pane), (QSet<QString>{u"today 남을 일"_s, u"today 당길 일"_s, u"today 새 일"_s}));
    // The three are the untouched task, the one brought forward and the new one. The task put off
    // by 20 days isn't counted.
    EXPECT_EQ(pane->countsText(), u"3 OPEN · 0 DONE"_s);
    EXPECT_EQ(tasks->selectedTask(), stays) << "the selection is kept";
    // root->focusWidget() names the child that would get the keys even if the window isn't active,
    // so the check doesn't depend on the desktop giving the test window the focus.
    EXPECT_EQ(root->focusWidget(), pane->view()) << "the keyboard is on the list";
}

// Changes the day in five ways, each once with the tasks tab shown and once hidden, which makes
// ten runs. In each, a task due tomorrow must move to today and the header, the pane's date and
// the sidebar's badge must follow.
TEST_F(MonoRootViewTest, TheHeaderAndTheTasksTabTurnWithTheDayShownOrHidden)
{
    const QDateTime start = m_clock.now();
    const QDateTime tomorrow = Dates::addingDays(Dates::startOfDay(start), 1);
    // Some cases change the process's time zone; the old value is put back at the end of each run.
    const QByteArray zone = qgetenv("TZ");
    // Moves the clock on by one period of the day watch, so that it looks at the date again.
    const auto check = [this] { m_clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs)); };
    const struct
    {
        const char *name;
        std::function<void()> nextDay;
        // The tab is shown again right after the change, before the next look at the clocks.
        bool backAtOnce = false;
    } cases[] = {
        {"midnight", [&] { m_clock.advance(std::chrono::milliseconds(start.msecsTo(tomorrow) + 1)); }},
        {"a sleep through midnight",
            [&] {
                // setNow jumps straight to the morning; the check after it stands for the first
                // look at the clock on waking.
                m_clock.setNow(Dates::at(tomorrow, 8, 0));
                check();
            }},
        // 22:00 in Seoul is 02:00 of the next day in Auckland.
        {"a move from Seoul to Auckland",
            [&] {
                // Kept as UTC, so that changing TZ leaves the instant alone and changes only the
                // local day read from it: 22:00 in Seoul is 13:00 UTC.
                m_clock.setNow(Dates::at(start, 22, 0).toUTC());
                // Lets the watch settle on the first zone, so that the check after the change of
                // TZ sees the move alone.
                check();
                qputenv("TZ", "Pacific/Auckland");
                check();
            }},
        // 02:00 in Auckland is 02:00 of the day before in Pago Pago: the two share their midnights.
        {"a move from Pago Pago to Auckland",
            [&] {
                qputenv("TZ", "Pacific/Pago_Pago");
                // 02:00 in Pago Pago is 13:00 UTC. The zone is named outright, so the instant is
                // built for that place and not for the zone the test started in.
                m_clock.setNow(QDateTime(start.date(), QTime(2, 0), QTimeZone("Pacific/Pago_Pago")).toUTC());
                check();
                qputenv("TZ", "Pacific/Auckland");
                check();
            }},
        {"a sleep, and the tab at once", [&] { m_clock.setNow(Dates::at(tomorrow, 8, 0)); }, true},
    };
    for (const bool shown : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shown ? ", tab shown" : ", tab hidden"));
            // Due at nine on the day after the start, it sits in the tomorrow section until the
            // day turns.
            TaskItem *due = m_context->insert(std::make_unique<TaskItem>(
                u"내일 일"_s, Dates::at(tomorrow, 9, 0), TaskPriority::none, false, start));
            m_context->save();
            const std::unique_ptr<MonoRootView> root = showRoot(MainTab::tasks);
            auto *tasks = qobject_cast<TasksScreen *>(root->screen());
            ASSERT_TRUE(tasks);
            TaskListPane *pane = tasks->listPane();
            EXPECT_EQ(listed(*pane), QSet<QString>{u"tomorrow 내일 일"_s});
            ASSERT_TRUE(root->header()->dateLabel());
            EXPECT_EQ(root->header()->dateLabel()->accessibleName(), Fmt::headerDate(start).toUpper());
            // The sidebar's badges, counted once the window is up.
            for (int turn = 0; turn < 100 && m_taskCounts->isCounting(); ++turn)
                QCoreApplication::processEvents();
            const auto todayBadge = [tasks] { return tasks->sidebar()->rows().first()->trailingText(); };
            // The only task is due tomorrow, so today's badge starts at 0 and must read 1 once the
            // day has turned.
            EXPECT_EQ(todayBadge(), u"0"_s);
            // The last case has to leave the tab in both runs, since it is about coming back to
            // it.
            if (!shown || c.backAtOnce)
                m_state->setTab(MainTab::calendar);

            c.nextDay();
            // Only the last case returns here. In the other hidden runs the calendar stays on
            // screen through the checks below, so the hidden list and sidebar must have followed
            // the day by themselves.
            if (c.backAtOnce)
                m_state->setTab(MainTab::tasks);
            QCoreApplication::processEvents();
            EXPECT_EQ(listed(*pane), QSet<QString>{u"today 내일 일"_s});
            EXPECT_EQ(pane->dateText(), Fmt::monthDayKo(m_clock.now()));
            EXPECT_EQ(todayBadge(), u"1"_s);
            EXPECT_EQ(
                root->header()->dateLabel()->accessibleName(), Fmt::headerDate(m_clock.now()).toUpper());

            // Undoes the run for the next one: the task goes first, then the zone, then the clock,
            // and the check comes last so that the watch sees the starting day in the starting
            // zone.
            m_context->remove(due);
            m_context->save();
            qputenv("TZ", zone);
            m_clock.setNow(start);
            check();
        }
    }
}

// A calendar standing on today moves on with the day, while a day picked by hand stays and merely
// loses its mark. It then turns the clock back, where the selection must follow in the other
// direction.
TEST_F(MonoRootViewTest, TheCalendarMarksTheNewDayShownOrHidden)
{
    const QDateTime start = m_clock.now();
    const QDateTime today = Dates::startOfDay(start);
    const QDateTime tomorrow = Dates::addingDays(today, 1);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "tab shown" : "tab hidden");
        // The selection has to be today before the day turns, as only a calendar left on today is
        // expected to move on.
        m_state->setSelectedDate(today);
        m_state->setCalendarMode(CalendarMode::month);
        const std::unique_ptr<MonoRootView> root = showRoot(MainTab::calendar);
        auto *calendar = qobject_cast<CalendarScreen *>(root->screen());
        ASSERT_TRUE(calendar);
        auto *month = qobject_cast<MonthScreen *>(calendar->period());
        ASSERT_TRUE(month);
        EXPECT_TRUE(month->panel()->marksToday());
        if (!shown)
            m_state->setTab(MainTab::tasks);

        // The machine slept through midnight: the calendar left on today greets the new day.
        m_clock.setNow(Dates::at(tomorrow, 8, 0));
        m_clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs));
        // Brings the calendar back in the hidden run; in the shown run it is already the current
        // tab.
        m_state->setTab(MainTab::calendar);
        QCoreApplication::processEvents();
        EXPECT_EQ(month->panel()->day(), tomorrow);
        EXPECT_TRUE(month->panel()->marksToday());
        // Another day chosen is no longer marked once its day has passed.
        m_state->setSelectedDate(today);
        // `month` isn't used beyond this point, because the next line changes the mode and with it
        // the calendar's period.
        EXPECT_FALSE(month->panel()->marksToday()) << "yesterday is no longer today";
        m_state->setCalendarMode(CalendarMode::day);
        QCoreApplication::processEvents();
        // The title comes in several pieces; joining them finds the word whichever piece holds it.
        EXPECT_FALSE(calendar->header()->titleTexts().join(u' ').contains(u"TODAY"_s));
        // The clock already stands on this day, so the calendar is on today again and should
        // follow when the clock goes back. Resetting the clock also gives the second run the same
        // start.
        m_state->setSelectedDate(tomorrow);
        m_clock.setNow(start);
        m_clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs));
        EXPECT_EQ(m_state->selectedDate(), today) << "the clock set back";
        EXPECT_TRUE(calendar->header()->titleTexts().join(u' ').contains(u"TODAY"_s));
    }
}

// Covers both directions for an open note: typed text is saved as the tab is left, and changes or
// a deletion made elsewhere show when it comes back.
TEST_F(MonoRootViewTest, TheKeptNotesTabSavesItsNoteAndFollowsItWhileHidden)
{
    Note *note
        = m_context->insert(std::make_unique<Note>(u"읽을 노트"_s, u"처음"_s, m_clock.now(), m_clock.now()));
    m_context->save();
    m_state->open(*note);
    const std::unique_ptr<MonoRootView> root = showRoot(MainTab::notes);
    auto *notes = qobject_cast<NotesScreen *>(root->screen());
    ASSERT_TRUE(notes);
    ASSERT_TRUE(notes->editorPane());
    NoteEditorPane *pane = notes->editorPane();
    pane->chooseMode(EditorMode::edit);
    // Typing starts at the cursor; at the end of "처음" the keys give "처음 more".
    pane->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane->editor(), u" more"_s);

    m_state->setTab(MainTab::tasks);
    // Checked with no events processed since the switch, so the save must be part of leaving the
    // tab and not wait for a timer.
    EXPECT_EQ(note->content(), u"처음 more"_s) << "what was typed is saved as the tab goes";
    // The editor still holds the old text. On return it must take this one over and not write its
    // own back.
    note->setContent(u"다른 곳에서 고친 내용"_s);
    m_context->save();
    m_state->setTab(MainTab::notes);
    QCoreApplication::processEvents();
    ASSERT_EQ(root->screen(), notes);
    EXPECT_EQ(notes->editorPane(), pane);
    EXPECT_EQ(pane->editor()->toPlainText(), u"다른 곳에서 고친 내용"_s);
    EXPECT_EQ(root->focusWidget(), notes->listPane()->listView()) << "the keyboard is on the list";

    // Deleted elsewhere while another tab shows: the tab comes back without it.
    m_state->setTab(MainTab::calendar);
    // `note` and `pane` aren't used after this; the checks go through the screen, which has to
    // drop both.
    m_context->remove(note);
    m_context->save();
    m_state->setTab(MainTab::notes);
    QCoreApplication::processEvents();
    EXPECT_FALSE(notes->shownNote());
    EXPECT_FALSE(notes->editorPane());
    ASSERT_TRUE(notes->emptyState());
    EXPECT_TRUE(notes->emptyState()->isVisible());
    EXPECT_EQ(notes->listPane()->listView()->model()->rowCount(), 0);
}

// Guards against a list that quietly makes its first row current when focus returns: Return would
// then open that row in place of the note just opened.
TEST_F(MonoRootViewTest, ComingBackToTheNotesTabMakesNoRowOfItsListCurrent)
{
    for (const QString &title : {u"첫 노트"_s, u"둘째 노트"_s})
        m_context->insert(std::make_unique<Note>(title, QString(), m_clock.now(), m_clock.now()));
    m_context->save();
    const std::unique_ptr<MonoRootView> root = showRoot(MainTab::notes);
    auto *notes = qobject_cast<NotesScreen *>(root->screen());
    ASSERT_TRUE(notes);
    QListView *list = notes->listPane()->listView();
    // Down on the fresh list picks and shows its first row.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(notes->shownNote());
    // Both notes carry the same times, so their order isn't taken for granted; whichever one came
    // up is remembered by its id.
    const QUuid first = notes->shownNote()->uid();

    // Another note is opened from elsewhere (the palette, a link) while the tab is away.
    m_state->setTab(MainTab::tasks);
    // With two notes in the store, this opens exactly the one that wasn't shown.
    for (Note *note : m_context->fetch<Note>()) {
        if (note->uid() != first)
            m_state->open(*note);
    }
    // No setTab() was called: opening a note brings the notes tab back by itself.
    ASSERT_EQ(root->screen(), notes);
    const QUuid opened = m_state->selectedNoteID();
    ASSERT_NE(opened, first);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(m_state->selectedNoteID(), opened) << "Return opens nothing until a row is picked";
}

// One view is resized through the widths from large to small, so the header is checked as it
// changes class and not only when built for it. 760 and 720 fall in the same class.
TEST_F(MonoRootViewTest, TheHeaderFollowsTheWidth)
{
    MonoRootView root(m_environment);
    root.show();
    const struct
    {
        int width;
        LayoutClass layout;
        int pillWidth;
        bool wholeDate; // else shortened, as long as it is drawn whole
    } cases[] = {
        {1200, LayoutClass::wide, 280, true},
        {1000, LayoutClass::medium, 200, true},
        {760, LayoutClass::narrow, 200, false},
        {720, LayoutClass::narrow, 200, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        root.resize(c.width, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(root.layoutClass(), c.layout);
        // The screen must be laid out for the same class as the root around it.
        EXPECT_EQ(LayoutClasses::of(root.screen()), c.layout);
        ASSERT_TRUE(root.header()->searchPill());
        EXPECT_EQ(root.header()->searchPill()->width(), c.pillWidth);
        // The date stands between the pill and the sign-in link, whole in the room it has.
        const QWidget *date = root.header()->dateLabel();
        ASSERT_TRUE(date);
        const QString shown = root.header()->dateShown();
        const QDateTime today = m_clock.now();
        // The two short forms allowed on a narrow bar: month and day with the weekday, or month
        // and day alone.
        const QStringList shortened{
            (Fmt::mmdd(today) + u' ' + Fmt::dowEn(today)).toUpper(), Fmt::mmdd(today)};
        if (c.wholeDate)
            EXPECT_EQ(shown, Fmt::headerDate(today).toUpper());
        else
            EXPECT_TRUE(shortened.contains(shown)) << shown.toStdString();
        // Measures the text in the label's font, so a date cut off at the edge fails even though
        // its text is right.
        EXPECT_LE(QFontMetrics(DesignFont::mono(11)).horizontalAdvance(shown), date->width());
        // QRect::right() is the last pixel inside, x + width - 1, so adding 1 gives the first free
        // pixel. The checks below add it for the same reason.
        EXPECT_GE(date->x(), root.header()->searchPill()->geometry().right() + 1);
        ASSERT_TRUE(root.header()->signInLink()) << "signed out, the bar ends with the sign-in link";
        EXPECT_GE(root.header()->signInLink()->x(), date->geometry().right() + 1);
        EXPECT_EQ(root.header()->signInLink()->text(), u"로그인"_s);
        EXPECT_EQ(root.header()->height(), MonoHeader::barHeight);
        // Inset 14, the 64-wide strip of the window's buttons, then 4 between items.
        EXPECT_EQ(root.header()->tabButton(0)->x(), 14 + 64 + 4);
        EXPECT_EQ(root.header()->tabButton(1)->x(), root.header()->tabButton(0)->geometry().right() + 1 + 4);
        // Button 4 is the last of the five tabs. The gap to the pill is one spacing, the flexible
        // space and another spacing, 16 pixels at the least.
        EXPECT_GE(root.header()->searchPill()->x() - (root.header()->tabButton(4)->geometry().right() + 1),
            4 + 8 + 4)
            << "the flexible space is at least 8 wide";
        EXPECT_EQ(root.header()->signInLink()->geometry().right() + 1, root.width() - 14);
    }
}

// Uses a header without a root view, so the only thing that changes its class is the direct call.
TEST_F(MonoRootViewTest, TheHeaderDropsWhatItsNewClassHasNoRoomFor)
{
    MonoHeader header(m_state.get(), m_sync.get(), m_day, LayoutClass::wide);
    header.resize(1200, MonoHeader::barHeight);
    header.show();
    ASSERT_TRUE(header.dateLabel());
    header.setLayoutClass(LayoutClass::narrow);
    EXPECT_EQ(header.searchPill()->width(), 200);
    ASSERT_TRUE(header.dateLabel()) << "the narrow bar shortens the date";
    // The header may delete the label at once or later, and the pointer turns null in the first
    // case; the last check accepts both as long as no old date is visible.
    QPointer<QWidget> date = header.dateLabel();
    header.setLayoutClass(LayoutClass::phone);
    EXPECT_FALSE(header.dateLabel());
    EXPECT_TRUE(!date || !date->isVisible()) << "the old date must not show until it is deleted";
}

// Clicks real buttons and reads the result from the state, or from the root's signal in the case
// of sign-in.
TEST_F(MonoRootViewTest, HeaderButtonsWriteTheState)
{
    MonoRootView root(m_environment);
    root.resize(1200, 700);
    root.show();
    QCoreApplication::processEvents();
    // Attached while the tasks tab shows, so the first click on the calendar is a real change and
    // the second is none.
    QSignalSpy tabs(m_state.get(), &AppState::tabChanged);
    QTest::mouseClick(root.header()->tabButton(0), Qt::LeftButton);
    EXPECT_EQ(m_state->tab(), MainTab::calendar);
    QTest::mouseClick(root.header()->tabButton(0), Qt::LeftButton);
    EXPECT_EQ(tabs.count(), 1) << "clicking the tab shown changes nothing";
    QTest::mouseClick(root.header()->searchPill(), Qt::LeftButton);
    EXPECT_TRUE(m_state->showPalette());
    QSignalSpy settings(&root, &MonoRootView::settingsWindowRequested);
    QTest::mouseClick(root.header()->signInLink(), Qt::LeftButton);
    // ASSERT, because the next line takes the first emission and there would be none to take.
    ASSERT_EQ(settings.count(), 1);
    EXPECT_EQ(settings.first().first().value<SettingsSection>(), SettingsSection::sync) << "the sign-in page";
}

// Closing runs in a circle: the button clears the sheet in the state, and the root drops the
// dialog because the state no longer has one.
TEST_F(MonoRootViewTest, PresentsTheSettingsSheetAndForgetsItWhenClosed)
{
    QWidget window;
    // Owned by the window, which is on the stack and deletes it at the end of the test.
    auto *root = new MonoRootView(m_environment, &window);
    window.resize(1200, 800);
    window.show();
    // The dialog is there as soon as the state is set, and the call returns while it is open, so
    // the test can go on to click in it.
    m_state->setSheet(SheetKind::settings());
    ASSERT_TRUE(root->sheetDialog());
    auto *settings = root->sheetDialog()->findChild<SettingsScreen *>();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->size(), SettingsScreen::screenSize);
    ASSERT_TRUE(settings->closeButton());
    EXPECT_EQ(settings->closeButton()->text(), u"닫기"_s);
    QTest::mouseClick(settings->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(m_state->sheet());
    EXPECT_FALSE(root->sheetDialog());
}

// Over the smallest window a sheet is made smaller than it asks: it stands inside the window with
// its buttons in view, and its body scrolls; a sheet follows the window made smaller under it.
TEST_F(MonoRootViewTest, EverySheetFitsTheSmallestWindowWithItsButtonsInView)
{
    QWidget window;
    auto *root = new MonoRootView(m_environment, &window);
    window.resize(1440, 900);
    window.show();
    const struct
    {
        const char *name;
        SheetKind sheet;
        // Looked up through a function, since the buttons exist only once the sheet is open.
        std::function<QList<QWidget *>(QDialog *)> buttons;
    } cases[] = {
        {"settings", SheetKind::settings(),
            [](QDialog *dialog) -> QList<QWidget *> {
                return {dialog->findChild<SettingsScreen *>()->closeButton()};
            }},
        {"new event", SheetKind::newEvent(Dates::at(m_state->selectedDate(), 9, 0)),
            [](QDialog *dialog) -> QList<QWidget *> {
                const auto *editor = dialog->findChild<EventEditorView *>();
                return {editor->cancelButton(), editor->saveButton()};
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_state->setSheet(c.sheet);
        QDialog *dialog = root->sheetDialog();
        ASSERT_TRUE(dialog);
        // Made smaller with the sheet already open, so the sheet has to follow; it had room for
        // its full size when it opened.
        window.resize(SheetFrame::smallestWindow);
        QApplication::processEvents();
        EXPECT_LE(dialog->width(), window.width() - 2 * SheetFrame::margin);
        EXPECT_LE(dialog->height(), window.height() - 2 * SheetFrame::margin);
        for (QWidget *button : c.buttons(dialog)) {
            ASSERT_TRUE(button);
            EXPECT_TRUE(button->isVisible());
            // isVisible() stays true for a button that is clipped, so its whole rectangle, in the
            // dialog's coordinates, must lie inside the dialog.
            EXPECT_TRUE(dialog->rect().contains(QRect(button->mapTo(dialog, QPoint()), button->size())));
        }
        // Closes the sheet and restores the large window, so the next sheet opens with the same
        // room.
        m_state->setSheet(std::nullopt);
        window.resize(1440, 900);
    }
}

// With no start given, the event begins on the selected date and the editor is told of no end; the
// length then comes from the settings.
TEST_F(MonoRootViewTest, ANewEventSheetWithoutAnEndGivesTheEditorNone)
{
    QWidget window;
    auto *root = new MonoRootView(m_environment, &window);
    window.show();
    m_state->newEvent();
    ASSERT_TRUE(root->sheetDialog());
    auto *editor = root->sheetDialog()->findChild<EventEditorView *>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->initialStart(), m_state->selectedDate());
    EXPECT_FALSE(editor->initialEnd().isValid());
    // It lasts the default length, "defaultEventMinutes", from its start.
    EXPECT_EQ(editor->model().end(), editor->model().start().addSecs(60 * 60));
    // Read when the next sheet opens: nine o'clock plus 90 minutes gives an end of 10:30.
    m_defaults.set(Settings::defaultEventMinutes, 90);
    m_state->setSheet(std::nullopt);
    const QDateTime nine = Dates::at(m_state->selectedDate(), 9, 0);
    m_state->newEvent(nine);
    // Looked up again, as the first editor belonged to the sheet that was closed.
    editor = root->sheetDialog()->findChild<EventEditorView *>();
    EXPECT_EQ(editor->model().start(), nine);
    EXPECT_EQ(editor->model().end(), nine.addSecs(90 * 60));
    // A different sheet replaces it; clearing the state closes it.
    m_state->setSheet(SheetKind::settings());
    ASSERT_TRUE(root->sheetDialog());
    EXPECT_TRUE(root->sheetDialog()->findChild<SettingsScreen *>());
    m_state->setSheet(std::nullopt);
    EXPECT_FALSE(root->sheetDialog());
}

// Opens an editor for each of three existing events and checks that their times arrive unchanged,
// a missing end included.
TEST_F(MonoRootViewTest, AnEditEventSheetGivesTheEditorTheEventsTimes)
{
    QWidget window;
    auto *root = new MonoRootView(m_environment, &window);
    window.show();
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'741'910'400);
    const struct
    {
        const char *name;
        CalendarEvent event;
    } cases[] = {
        {"timed", {u"e1"_s, u"회의"_s, {}, start, start.addSecs(5400), false}},
        {"all day", {u"e2"_s, u"휴가"_s, {}, start, start.addDays(1), true}},
        {"no end", {u"e3"_s, u"알림"_s, {}, start, {}, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet isn't cleared between the cases, so each event must replace the one before;
        // the identifier check below would catch an editor left over from the last case.
        m_state->setSheet(SheetKind::editEvent(c.event));
        ASSERT_TRUE(root->sheetDialog());
        auto *editor = root->sheetDialog()->findChild<EventEditorView *>();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->model().existing());
        EXPECT_EQ(editor->model().existing()->eventIdentifier, c.event.eventIdentifier);
        EXPECT_EQ(editor->initialStart(), c.event.startDate);
        // In the "no end" case both sides are invalid, and two invalid QDateTimes compare equal.
        EXPECT_EQ(editor->initialEnd(), c.event.endDate);
        EXPECT_EQ(editor->initialAllDay(), c.event.isAllDay);
    }
}

TEST_F(MonoRootViewTest, KeepsTheDailyTasksWhileShown)
{
    MonoRootView root(m_environment);
    // Attached after the view is built, so it counts the passes made from here on.
    QSignalSpy passes(&root, &MonoRootView::dailyTasksEnsured);
    EXPECT_EQ(passes.count(), 0);
    root.show();
    // Counted straight after show(), with no events processed: the pass runs as part of being
    // shown.
    EXPECT_EQ(passes.count(), 1) << "the first pass runs when the view comes on screen";
    root.hide();
    root.show();
    EXPECT_EQ(passes.count(), 2) << "shown anew, the task starts anew";
}

// Follows the pass to its result: a project with a study slot gets its task for today as soon as
// the view is shown.
TEST_F(MonoRootViewTest, ComingOnScreenMakesTodaysStudyTasks)
{
    // Made today: a slot counts from the day its project was made.
    auto project = std::make_unique<TaskItem>(
        u"한국사"_s, QDateTime(), TaskPriority::none, true, m_clock.now().toUTC());
    // The slot lists 1 to 7, so it applies whatever weekday the fixture's clock stands on.
    project->setStudySlots({{{1, 2, 3, 4, 5, 6, 7}, 0, 30, std::nullopt}});
    // The store takes ownership; the returned pointer is kept to read the project once the view
    // has been shown.
    TaskItem *studied = m_context->insert(std::move(project));
    m_context->save();
    MonoRootView root(m_environment);
    root.show();
    ASSERT_EQ(studied->projectTasks().size(), 1);
    EXPECT_EQ(studied->projectTasks().first()->title(), u"한국사 공부"_s);
    // The made task is also noted in the defaults, with a single entry for the single task.
    EXPECT_EQ(m_defaults.stringList(Settings::studyMadeTasks.key).size(), 1);
}

// Feeds the view changes of the application's state by hand and counts the passes each one causes.
TEST_F(MonoRootViewTest, ComingToTheFrontKeepsTheDailyTasksAndGoingAwayDoesNothing)
{
    MonoRootView root(m_environment);
    root.show();
    // Attached after show(), so the pass made by showing the view isn't counted.
    QSignalSpy passes(&root, &MonoRootView::dailyTasksEnsured);
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    Q_EMIT application->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT application->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(passes.count(), 0) << "going to the background does nothing";
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(passes.count(), 1);
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(passes.count(), 1) << "only a change to active counts";
    root.hide();
    // Goes inactive first, so that the Active after it is a real change; the count then stays at 1
    // only because the view is hidden.
    Q_EMIT application->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(passes.count(), 1) << "a closed window keeps nothing up to date";
}
