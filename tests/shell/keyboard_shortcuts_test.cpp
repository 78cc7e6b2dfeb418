/*
 * Drives the main window with simulated keys and checks what they do, where the keyboard focus
 * lands and that no key has two claimants. Tests open a window through the fixture, arrange the
 * app state, send keys with press() or type() to whatever holds the focus, then read the state,
 * the store and the widgets. Most are tables of lambdas that look up the current screen when they
 * run, because open() replaces the window for each row. The store and the app state outlive a row,
 * so the loops reset what the next row depends on. Qt's ambiguity warnings are collected on the
 * side through a message handler, since such a key fails silently otherwise.
 */
#include "core/store/dates.h"
#include "fixtures/shell_fixture.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/calendar/event_editor_view.h"
#include "ui/design/ghost_button.h"
#include "ui/design/mono_button.h"
#include "ui/design/popover_frame.h"
#include "ui/design/value_button.h"
#include "ui/diet/diet_screen.h"
#include "ui/focus/focus_screen.h"
#include "ui/focus/focus_timer_pane.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/note_editor_pane.h"
#include "ui/notes/note_list_pane.h"
#include "ui/notes/notes_screen.h"
#include "ui/settings/settings_screen.h"
#include "ui/shell/command_palette_view.h"
#include "ui/shell/mono_header.h"
#include "ui/shell/mono_root_view.h"
#include "ui/shell/planner_commands.h"
#include "ui/tasks/quick_add_row.h"
#include "ui/tasks/task_inspector.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/task_list_view.h"
#include "ui/tasks/tasks_screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Qt's warning when two actions claim the key that was pressed (and neither runs).
QStringList *g_ambiguous = nullptr;
// The handler in place before the test's own: messages are forwarded to it, and TearDown() puts it
// back. Null until SetUp() has run.
QtMessageHandler g_previousHandler = nullptr;

// A Qt message handler is a plain function pointer and cannot capture the fixture, so it reaches
// the running test's list through g_ambiguous.
void catchAmbiguity(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The null check covers a message that arrives while no test is collecting.
    if (g_ambiguous && message.contains(u"Ambiguous shortcut"_s))
        g_ambiguous->append(message);
    // Collected warnings are forwarded too, so they still appear in the log next to the failure
    // they cause.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Every key that something on screen in `window` claims, with the claimants (actions, shortcuts
// and buttons) that claim it more than once.
QStringList clashes(QWidget *window)
{
    // Keyed by the portable text, so equal sequences from different owners meet in one entry. The
    // set counts an owner once, so one action attached to two widgets is no clash with itself.
    QHash<QString, QSet<const QObject *>> claimants;
    const auto claim = [&claimants](const QKeySequence &keys, const QObject *owner) {
        // Buttons and actions without a shortcut give an empty sequence; counted, they would all
        // meet under one empty key and look like a clash.
        if (!keys.isEmpty())
            claimants[keys.toString(QKeySequence::PortableText)].insert(owner);
    };
    // findChildren() leaves out the window itself, which can carry actions of its own.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        // The search also descends into child dialogs and popups, which are windows of their own;
        // comparing window() drops them. Hidden or disabled widgets are left out, as their keys do
        // not compete at that moment.
        if (widget->window() != window || !widget->isVisible() || !widget->isEnabled())
            continue;
        for (const QAction *action : widget->actions()) {
            if (!action->isEnabled())
                continue;
            // An action may have several shortcuts, and a clash on an alternative one counts as
            // much as on the first.
            for (const QKeySequence &keys : action->shortcuts())
                claim(keys, action);
        }
        // A button's shortcut is kept by the button itself, not as an action or a QShortcut child,
        // so it has to be read separately.
        if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            claim(button->shortcut(), button);
    }
    // QShortcut is a QObject but no widget, so the loop above does not meet it. Whether it is on
    // screen is judged by its parent.
    for (const QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        // Null when the parent is not a widget; such a shortcut is skipped.
        const auto *owner = qobject_cast<QWidget *>(shortcut->parent());
        if (shortcut->isEnabled() && owner && owner->window() == window && owner->isVisible())
            claim(shortcut->key(), shortcut);
    }
    QStringList clashing;
    // One owner is the normal case; two or more on the same text make a clash. Two actions on
    // Ctrl+T, say, give one entry "Ctrl+T".
    for (auto it = claimants.cbegin(); it != claimants.cend(); ++it) {
        if (it.value().size() > 1)
            clashing.append(it.key());
    }
    // QHash has no fixed order, so sorting keeps the failure message the same from run to run.
    clashing.sort();
    return clashing;
}

// Holds the window under test and the warnings collected for it. The state, store, clock and timer
// the tests use come from ShellFixture.
class KeyboardShortcutsTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Set before the handler goes in, so the first message it receives already finds the list.
        g_ambiguous = &m_ambiguous;
        g_previousHandler = qInstallMessageHandler(catchAmbiguity);
    }

    void TearDown() override
    {
        // The handler is removed before its list is let go. Messages from the window's destruction
        // below therefore go to the previous handler and are not collected.
        qInstallMessageHandler(g_previousHandler);
        g_ambiguous = nullptr;
        // The window is built on m_environment, so it has to go before the base fixture is torn
        // down. Left to the unique_ptr, it would die only with the fixture object, after
        // TearDown().
        m_window.reset();
        ShellFixture::TearDown();
    }

    // The main window as the program builds it: the root view under the file and go menus.
    void open(QSize size = {1280, 800})
    {
        // On a second call the assignment destroys the previous window with its root view, so no
        // widget pointer may be kept across open().
        m_window = std::make_unique<QMainWindow>();
        m_root = new MonoRootView(m_environment, m_window.get());
        m_window->setCentralWidget(m_root);
        auto *planner = new PlannerCommands(m_environment.commands, m_window.get());
        m_window->menuBar()->addMenu(u"파일"_s)->addActions(planner->creationActions());
        m_window->menuBar()->addMenu(planner->goMenu());
        m_window->resize(size);
        m_window->show();
        // Comes after show(), because a window that is not visible cannot become active.
        activate(m_window.get());
    }

    // Also used for dialogs, which must be active before a key reaches them. A failed ASSERT here
    // leaves only this helper; the failure is recorded and the caller goes on.
    static void activate(QWidget *window)
    {
        // This sets Qt's own idea of the active window, while activateWindow() asks the window
        // system, which may answer later. Hence the wait below.
        QApplication::setActiveWindow(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Presses a key where the keyboard focus is, as a user would: after the event loop has shown
    // what the last change asked for (a new screen comes on screen through a queued call).
    static void press(QKeyCombination key)
    {
        QCoreApplication::processEvents();
        // Null when no widget has the focus. The key then goes to the active window, where
        // shortcuts can still match it.
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_TRUE(target) << "no window takes keys";
        // Sends a press and a release. Shortcuts are offered the press before the widget sees it,
        // as with a real keyboard.
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }

    // Types text where the keyboard focus is, a space as the space bar.
    static void type(const QString &text)
    {
        QCoreApplication::processEvents();
        for (const QChar c : text) {
            // Looked up again for each character, because a typed key may move the focus.
            QWidget *target = QApplication::focusWidget();
            ASSERT_TRUE(target);
            // Hangul characters travel as the event's text with no real key code. The space gets
            // Key_Space, so a shortcut or button bound to the space bar has its chance to take it;
            // ATextFieldKeepsItsOwnKeys depends on that.
            QTest::sendKeyEvent(QTest::Click, target, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, QString(c),
                Qt::NoModifier);
        }
    }

    // The context takes the task over through the unique_ptr; the returned pointer does not own
    // it.
    TaskItem *addTask(const QString &title)
    {
        // Due today, so the tasks tab's first list shows it.
        TaskItem *task = m_context->insert(
            std::make_unique<TaskItem>(title, m_clock.now(), TaskPriority::none, false, m_clock.now()));
        m_context->save();
        return task;
    }

    // Notes get the same clock reading as created and modified time, so two added in a row may not
    // differ in time.
    Note *addNote(const QString &title, const QString &content)
    {
        Note *note = m_context->insert(std::make_unique<Note>(title, content, m_clock.now(), m_clock.now()));
        m_context->save();
        return note;
    }

    // Gives null when another kind of screen is shown, so tests use it both as a cast and as a
    // check. Call it again after a tab change instead of keeping the pointer.
    template <class Screen> Screen *screen() const { return qobject_cast<Screen *>(m_root->screen()); }

    // The tasks tab with its list focused, as after a click into it.
    TaskListView *focusTaskList()
    {
        m_state->setTab(MainTab::tasks);
        TaskListView *list = screen<TasksScreen>()->listPane()->view();
        // After setTab() the screen already exists, but it is shown through a queued call. Events
        // run first because a hidden widget cannot take the focus.
        QCoreApplication::processEvents();
        list->setFocus(Qt::MouseFocusReason);
        return list;
    }

    // Filled through g_ambiguous. The table tests that check it clear it after each row, so a
    // warning counts against the row that caused it.
    QStringList m_ambiguous;
    std::unique_ptr<QMainWindow> m_window;
    // Owned by m_window and replaced with it in open().
    MonoRootView *m_root = nullptr;
};

} // namespace

// Runs each row in the order reset, open(), arrange, press, expect. The tab, the selected date and
// the calendar mode are not reset between rows, so a row that depends on one sets it in arrange.
TEST_F(KeyboardShortcutsTest, EveryKeyOfTheMainWindowDoesItsJob)
{
    const struct
    {
        const char *name;
        // Runs after open(), so it may use the window and move the focus.
        std::function<void()> arrange;
        QKeyCombination key;
        // Runs straight after the key, with no processEvents() between. An ASSERT inside ends only
        // this lambda; the loop goes on to the next row.
        std::function<void()> expect;
    } cases[] = {
        {"Ctrl+1 shows the calendar", [this] { m_state->setTab(MainTab::tasks); }, Qt::CTRL | Qt::Key_1,
            [this] { EXPECT_TRUE(screen<CalendarScreen>()); }},
        {"Ctrl+2 shows the tasks", [this] { m_state->setTab(MainTab::diet); }, Qt::CTRL | Qt::Key_2,
            [this] { EXPECT_TRUE(screen<TasksScreen>()); }},
        {"Ctrl+3 shows the notes", [this] { m_state->setTab(MainTab::tasks); }, Qt::CTRL | Qt::Key_3,
            [this] { EXPECT_TRUE(screen<NotesScreen>()); }},
        {"Ctrl+4 shows the focus timer", [this] { m_state->setTab(MainTab::tasks); }, Qt::CTRL | Qt::Key_4,
            [this] { EXPECT_TRUE(screen<FocusScreen>()); }},
        {"Ctrl+5 shows the diet", [this] { m_state->setTab(MainTab::tasks); }, Qt::CTRL | Qt::Key_5,
            [this] { EXPECT_TRUE(screen<DietScreen>()); }},
        {"Ctrl+K opens the palette with the line focused", [] {}, Qt::CTRL | Qt::Key_K,
            [this] {
                ASSERT_TRUE(m_root->paletteView());
                // Opening is not enough: typing must go to the line without a click first.
                EXPECT_EQ(QApplication::focusWidget(), m_root->paletteView()->input());
            }},
        {"Ctrl+K in the palette closes it", [this] { m_state->setShowPalette(true); }, Qt::CTRL | Qt::Key_K,
            [this] {
                EXPECT_FALSE(m_state->showPalette());
                // The flag alone would not show that the view is gone as well.
                EXPECT_FALSE(m_root->paletteView());
            }},
        {"Escape closes the palette", [this] { m_state->setShowPalette(true); },
            QKeyCombination(Qt::Key_Escape), [this] { EXPECT_FALSE(m_state->showPalette()); }},
        {"Ctrl+N on the calendar focuses the quick-add line", [this] { m_state->setTab(MainTab::calendar); },
            Qt::CTRL | Qt::Key_N,
            [this] {
                // The row starts on the calendar, so the key has to change the tab as well as
                // place the focus.
                ASSERT_TRUE(screen<TasksScreen>());
                EXPECT_EQ(
                    QApplication::focusWidget(), screen<TasksScreen>()->listPane()->quickAdd()->field());
            }},
        {"Ctrl+Shift+N makes and opens a note", [this] { m_state->setTab(MainTab::focus); },
            Qt::CTRL | Qt::SHIFT | Qt::Key_N,
            [this] {
                // The loop has removed earlier notes, so a count of one means that this key made
                // the note, and made it once.
                ASSERT_EQ(m_context->fetch<Note>().size(), 1);
                ASSERT_TRUE(screen<NotesScreen>());
                EXPECT_EQ(screen<NotesScreen>()->shownNote(), m_context->fetch<Note>().first());
            }},
        {"Ctrl+Shift+E opens the new-event sheet", [] {}, Qt::CTRL | Qt::SHIFT | Qt::Key_E,
            [this] {
                ASSERT_TRUE(m_root->sheetDialog());
                EXPECT_TRUE(m_root->sheetDialog()->findChild<EventEditorView *>());
            }},
        {"Ctrl+T goes to today on the calendar",
            [this] {
                // Starts on another tab and at a distant date, so the key has to change both.
                m_state->setTab(MainTab::notes);
                m_state->setSelectedDate(Dates::make(2020, 1, 1));
            },
            Qt::CTRL | Qt::Key_T,
            [this] {
                EXPECT_TRUE(screen<CalendarScreen>());
                // The key selects the day, not the moment, so the comparison is with midnight of
                // the clock's day.
                EXPECT_EQ(m_state->selectedDate(), Dates::startOfDay(m_clock.now()));
            }},
        {"Ctrl+[ steps a week back",
            [this] {
                m_state->setTab(MainTab::calendar);
                m_state->setCalendarMode(CalendarMode::week);
                // Seven days before 31 March is 24 March: a week step keeps the weekday and here
                // stays within the month.
                m_state->setSelectedDate(Dates::make(2025, 3, 31));
            },
            Qt::CTRL | Qt::Key_BracketLeft,
            [this] { EXPECT_EQ(m_state->selectedDate(), Dates::make(2025, 3, 24)); }},
        {"Ctrl+] steps a month on",
            [this] {
                m_state->setTab(MainTab::calendar);
                m_state->setCalendarMode(CalendarMode::month);
                // April has no 31st, so a month on from 31 March has to settle on the last day, 30
                // April, and not spill over into May.
                m_state->setSelectedDate(Dates::make(2025, 3, 31));
            },
            Qt::CTRL | Qt::Key_BracketRight,
            [this] { EXPECT_EQ(m_state->selectedDate(), Dates::make(2025, 4, 30)); }},
        {"Space starts the focus timer", [this] { m_state->setTab(MainTab::focus); },
            QKeyCombination(Qt::Key_Space), [this] { EXPECT_TRUE(m_pomodoro->isRunning()); }},
        {"Space on the skip button starts the timer and skips nothing",
            [this] {
                m_state->setTab(MainTab::focus);
                QCoreApplication::processEvents();
                // A focused button normally takes Space as a click. The focus is put on it the way
                // Tab would, to see that the timer's key wins.
                screen<FocusScreen>()->timerPane()->skipButton()->setFocus(Qt::TabFocusReason);
            },
            QKeyCombination(Qt::Key_Space),
            [this] {
                EXPECT_TRUE(m_pomodoro->isRunning());
                // Skipping would have moved the timer on to a break, so an unchanged phase shows
                // that the button was not clicked.
                EXPECT_EQ(m_pomodoro->phase(), PomodoroTimer::Phase::focus);
            }},
        {"Down in the task list selects the first task",
            [this] {
                addTask(u"첫 일"_s);
                focusTaskList();
            },
            QKeyCombination(Qt::Key_Down),
            [this] {
                ASSERT_EQ(m_context->fetch<TaskItem>().size(), 1);
                // Nothing was selected before the key, since the loop clears the selection; the
                // only task in the store must be the one picked.
                EXPECT_EQ(m_state->selectedTaskID(), m_context->fetch<TaskItem>().first()->uid());
            }},
        {"Ctrl+Delete with the list focused asks to delete the task shown",
            [this] {
                // Selected before the tab is shown, so the tasks screen has an inspector for the
                // question to come from.
                m_state->setSelectedTaskID(addTask(u"지울 일"_s)->uid());
                focusTaskList();
            },
            Qt::CTRL | Qt::Key_Delete,
            [this] {
                TaskInspector *inspector = screen<TasksScreen>()->inspector();
                ASSERT_TRUE(inspector);
                // The key only asks. Whether the task goes is left to the answer.
                EXPECT_TRUE(inspector->deleteConfirmation());
            }},
        {"Ctrl+Delete in a text field deletes a word and asks nothing",
            [this] {
                m_state->setSelectedTaskID(addTask(u"지울 일"_s)->uid());
                m_state->setTab(MainTab::tasks);
                QCoreApplication::processEvents();
                QLineEdit *field = screen<TasksScreen>()->listPane()->quickAdd()->field();
                field->setFocus(Qt::MouseFocusReason);
                field->setText(u"우유 사기"_s);
                // With the cursor at the start, deleting a word removes the first word and the
                // space after it: "우유 사기" becomes "사기".
                field->setCursorPosition(0);
            },
            Qt::CTRL | Qt::Key_Delete,
            [this] {
                // A task is selected here too, so the inspector could have asked; the focused
                // field has to win the key.
                EXPECT_FALSE(screen<TasksScreen>()->inspector()->deleteConfirmation());
                EXPECT_EQ(screen<TasksScreen>()->listPane()->quickAdd()->field()->text(), u"사기"_s);
            }},
        {"Down in the note list opens the next note",
            [this] {
                addNote(u"가"_s, u"첫째"_s);
                addNote(u"나"_s, u"둘째"_s);
                m_state->setTab(MainTab::notes);
                auto *list = screen<NotesScreen>()->listPane()->findChild<QListView *>();
                QCoreApplication::processEvents();
                list->setFocus(Qt::MouseFocusReason);
                // Starts on the first row, so Down has exactly one row left to go to.
                list->setCurrentIndex(list->model()->index(0, 0));
            },
            QKeyCombination(Qt::Key_Down),
            [this] {
                auto *list = screen<NotesScreen>()->listPane()->findChild<QListView *>();
                // The row is checked, and below that the state and the screen agree on the note.
                // Which of the two notes comes second is left open.
                EXPECT_EQ(list->currentIndex().row(), 1);
                ASSERT_TRUE(screen<NotesScreen>()->shownNote());
                EXPECT_EQ(m_state->selectedNoteID(), screen<NotesScreen>()->shownNote()->uid());
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Tasks and notes of earlier rows go first, so counts and first() in the expectations mean
        // this row's own items.
        for (TaskItem *task : m_context->fetch<TaskItem>())
            m_context->remove(task);
        for (Note *note : m_context->fetch<Note>())
            m_context->remove(note);
        m_context->save();
        m_state->setSheet(std::nullopt);
        m_state->setShowPalette(false);
        m_state->setSelectedTaskID({});
        // Some rows start the timer. Without this, Space in the next one would meet a timer
        // already running.
        m_pomodoro->reset();
        // Opened after the reset, so the new window is built from the cleared state and not from
        // the last row's palette or sheet.
        open();
        c.arrange();
        press(c.key);
        c.expect();
        // Catches a key whose expectation happens to hold although two actions claimed it.
        EXPECT_EQ(m_ambiguous, QStringList());
        m_ambiguous.clear();
    }
}

// Each row leaves one tab, by key, click or button, and checks that the focus lands on the widget
// that should get the typing. A Space afterwards must neither change the tab nor select anything.
TEST_F(KeyboardShortcutsTest, TheKeyboardFollowsNavigationAndNeverRestsOnATab)
{
    const struct
    {
        const char *name;
        MainTab from;
        std::function<void()> go;
        // Evaluated after go(), because the widget belongs to the screen arrived at.
        std::function<QWidget *()> typingGoesTo;
        // True for rows whose action creates and selects a note, which turns the check on the
        // selected note around.
        bool makesNote = false;
    } cases[] = {
        {"Ctrl+1: the calendar's view", MainTab::tasks, [] { press(Qt::CTRL | Qt::Key_1); },
            [this] { return screen<CalendarScreen>()->period()->focusProxy(); }},
        {"Ctrl+2: the task list", MainTab::notes, [] { press(Qt::CTRL | Qt::Key_2); },
            [this] { return screen<TasksScreen>()->listPane()->view(); }},
        {"Ctrl+3: the note list", MainTab::tasks, [] { press(Qt::CTRL | Qt::Key_3); },
            [this] { return screen<NotesScreen>()->listPane()->listView(); }},
        {"Ctrl+4: the timer's button", MainTab::tasks, [] { press(Qt::CTRL | Qt::Key_4); },
            [this] { return screen<FocusScreen>()->timerPane()->startButton(); }},
        {"Ctrl+5: the diet page", MainTab::tasks, [] { press(Qt::CTRL | Qt::Key_5); },
            [this] { return screen<DietScreen>()->scrollArea(); }},
        {"a click on a tab: its screen, not the tab", MainTab::tasks,
            [this] { QTest::mouseClick(m_root->header()->tabButton(2), Qt::LeftButton); },
            [this] { return screen<NotesScreen>()->listPane()->listView(); }},
        {"Ctrl+Shift+N: the new note's title", MainTab::focus,
            [] { press(Qt::CTRL | Qt::SHIFT | Qt::Key_N); },
            [this] { return screen<NotesScreen>()->editorPane()->titleField(); }, true},
        {"the note list's +: the new note's title", MainTab::notes,
            [this] { screen<NotesScreen>()->listPane()->newNote(); },
            [this] { return screen<NotesScreen>()->editorPane()->titleField(); }, true},
    };
    // One task and one note are there from the start, so a list that selected an item on arrival
    // would be caught.
    addTask(u"첫 일"_s);
    addNote(u"가"_s, u"첫째"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before open(), so the window comes up on the starting tab with nothing selected.
        m_state->setTab(c.from);
        m_state->setSelectedTaskID({});
        m_state->setSelectedNoteID({});
        open();
        // The keyboard starts inside the screen shown, as after a click into it.
        QCoreApplication::processEvents();
        m_root->screen()->setFocus(Qt::MouseFocusReason);
        c.go();
        QCoreApplication::processEvents();
        QWidget *expected = c.typingGoesTo();
        ASSERT_TRUE(expected);
        // Compares with the exact widget: focus merely somewhere inside the right screen does not
        // pass.
        EXPECT_EQ(QApplication::focusWidget(), expected);
        for (int i = 0; i < int(MainTabs::all.size()); ++i)
            EXPECT_FALSE(m_root->header()->tabButton(i)->hasFocus());
        EXPECT_TRUE(m_state->selectedTaskID().isNull()) << "coming to a list picks nothing in it";
        // Without makesNote the id must be null; with it, the id must be set.
        EXPECT_EQ(m_state->selectedNoteID().isNull(), !c.makesNote);
        const MainTab shown = m_state->tab();
        // Sent to whatever has the focus now. A tab button holding it would take Space as a click
        // and switch.
        press(QKeyCombination(Qt::Key_Space));
        EXPECT_EQ(m_state->tab(), shown) << "Space never switches a tab";
        EXPECT_TRUE(m_state->selectedTaskID().isNull());
        // Checked again after Space, because the key could select an item in a list where the
        // arrival did not.
        EXPECT_EQ(m_state->selectedNoteID().isNull(), !c.makesNote);
        // On the focus tab that Space may have started the timer, which would carry over into the
        // next row.
        m_pomodoro->reset();
    }
    // From the list the keyboard came to, Down picks the first task.
    m_state->setTab(MainTab::calendar);
    // Uses the last row's window, which is still open. Starting from the calendar makes the key
    // really change the tab.
    press(Qt::CTRL | Qt::Key_2);
    press(QKeyCombination(Qt::Key_Down));
    ASSERT_TRUE(m_state->selectedTaskID() == m_context->fetch<TaskItem>().first()->uid());
}

// Selects a note's whole text, presses one format key and compares the result with the expected
// markup.
TEST_F(KeyboardShortcutsTest, TheNoteEditorsFormatKeysWrapTheSelection)
{
    const struct
    {
        QKeyCombination key;
        // The note's full text after the key, starting from 말 selected. Most keys put marks on
        // both sides; Ctrl+L puts a checkbox in front of the line.
        QString content;
    } cases[] = {
        {Qt::CTRL | Qt::Key_B, u"**말**"_s},
        {Qt::CTRL | Qt::Key_I, u"*말*"_s},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_X, u"~~말~~"_s},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_H, u"==말=="_s},
        {Qt::CTRL | Qt::Key_L, u"- [ ] 말"_s},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_K, u"[[말]]"_s},
    };
    for (const auto &c : cases) {
        // Traced as the combined integer of key and modifiers, since the rows have no name.
        SCOPED_TRACE(c.key.toCombined());
        Note *note = addNote(u"제목"_s, u"말"_s);
        open();
        m_state->open(*note);
        NoteEditorPane *pane = screen<NotesScreen>()->editorPane();
        ASSERT_TRUE(pane);
        // The mode is set before editor() is asked for, because the text editor is what this mode
        // shows.
        pane->chooseMode(EditorMode::edit);
        ASSERT_TRUE(pane->editor());
        QCoreApplication::processEvents();
        pane->editor()->setFocus(Qt::MouseFocusReason);
        // Selects all the text, so the next key has something to wrap.
        press(Qt::CTRL | Qt::Key_A);
        press(c.key);
        EXPECT_EQ(pane->editor()->toPlainText(), c.content);
        EXPECT_EQ(m_ambiguous, QStringList());
        m_ambiguous.clear();
        // Each row works on a note of its own, so markup from one key never becomes the starting
        // text of the next.
        m_context->remove(note);
        m_context->save();
    }
}

// Types into three fields and checks that Space, Ctrl+A and Ctrl+Z act on the text and that none
// of them reaches the store or the timer.
TEST_F(KeyboardShortcutsTest, ATextFieldKeepsItsOwnKeys)
{
    const struct
    {
        const char *name;
        // Brings the field on screen and returns it; runs after open().
        std::function<QWidget *()> field;
        // Reads the text back through the typed widget, since a line edit and the note editor
        // offer it under different names.
        std::function<QString()> text;
    } cases[] = {
        {"the quick-add line",
            [this] {
                m_state->setTab(MainTab::tasks);
                return screen<TasksScreen>()->listPane()->quickAdd()->field();
            },
            [this] { return screen<TasksScreen>()->listPane()->quickAdd()->field()->text(); }},
        {"the palette's line over the focus timer, whose key is Space",
            [this] {
                // The focus tab lies under the palette on purpose: its Space key must not start
                // the timer while the line is being typed in.
                m_state->setTab(MainTab::focus);
                m_state->setShowPalette(true);
                return m_root->paletteView()->input();
            },
            [this] { return m_root->paletteView()->input()->text(); }},
        {"the note editor",
            [this] {
                // The note starts empty, so afterwards the editor holds the typed text alone, and
                // undo leads back to nothing.
                m_state->open(*addNote(u"제목"_s, QString()));
                NoteEditorPane *pane = screen<NotesScreen>()->editorPane();
                pane->chooseMode(EditorMode::edit);
                return pane->editor();
            },
            [this] { return screen<NotesScreen>()->editorPane()->editor()->toPlainText(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        QWidget *field = c.field();
        ASSERT_TRUE(field);
        QCoreApplication::processEvents();
        field->setFocus(Qt::MouseFocusReason);
        // Taken before typing, so a task added by a stray key shows up as a different count.
        const int tasks = m_context->fetch<TaskItem>().size();
        type(u"우유 사기"_s);
        EXPECT_EQ(c.text(), u"우유 사기"_s) << "Space stays in the text";
        press(Qt::CTRL | Qt::Key_A);
        // One undo must take back all five characters, as they were typed in one run. Selecting
        // the text beforehand is no edit and adds no undo step.
        press(Qt::CTRL | Qt::Key_Z);
        EXPECT_EQ(c.text(), QString()) << "Ctrl+Z undoes the typing";
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(m_context->fetch<TaskItem>().size(), tasks);
        EXPECT_FALSE(m_pomodoro->isRunning());
        EXPECT_EQ(m_ambiguous, QStringList());
        m_ambiguous.clear();
    }
}

// Goes the whole way by keyboard: Ctrl+N from another tab, the title, then Return, with no focus
// set by hand.
TEST_F(KeyboardShortcutsTest, ReturnAddsTheQuickAddLinesTask)
{
    open();
    m_state->setTab(MainTab::calendar);
    press(Qt::CTRL | Qt::Key_N);
    type(u"우유 사기"_s);
    press(QKeyCombination(Qt::Key_Return));
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.first()->title(), u"우유 사기"_s);
    // The line is emptied once the task is added, so the next title starts fresh.
    EXPECT_EQ(screen<TasksScreen>()->listPane()->quickAdd()->field()->text(), QString());
}

// Opens one thing per row, presses Escape and waits for it to be gone. The task rows also clear
// the way for the next one, as the loop empties the task list.
TEST_F(KeyboardShortcutsTest, EscapeClosesWhatIsOpen)
{
    const struct
    {
        const char *name;
        QSize window;
        std::function<void()> openIt;
        // Polled until true or timed out, so it has to be a plain question without side effects.
        std::function<bool()> closed;
    } cases[] = {
        {"the settings sheet run from the palette", {1280, 800},
            [this] {
                press(Qt::CTRL | Qt::Key_K);
                type(u"설정"_s);
                press(QKeyCombination(Qt::Key_Return));
                // The sheet may appear only after further events, so its dialog is waited for
                // before it is searched.
                ASSERT_TRUE(QTest::qWaitFor([this] { return m_root->sheetDialog() != nullptr; }));
                ASSERT_TRUE(m_root->sheetDialog()->findChild<SettingsScreen *>());
                // The sheet is a window of its own. Until it is active, press() would find its
                // target in the main window and Escape would miss the sheet.
                activate(m_root->sheetDialog());
            },
            [this] { return !m_state->sheet() && !m_root->sheetDialog(); }},
        {"the new-event sheet", {1280, 800},
            [this] {
                press(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
                ASSERT_TRUE(m_root->sheetDialog());
                activate(m_root->sheetDialog());
            },
            [this] { return !m_state->sheet() && !m_root->sheetDialog(); }},
        {"the delete question, keeping the task", {1280, 800},
            [this] {
                m_state->setSelectedTaskID(addTask(u"지울 일"_s)->uid());
                focusTaskList();
                // The click returns while the question is still open, which lets the test fetch
                // the box and answer it with a key.
                screen<TasksScreen>()->inspector()->deleteButton()->click();
                QMessageBox *box = screen<TasksScreen>()->inspector()->deleteConfirmation();
                ASSERT_TRUE(box);
                activate(box);
            },
            [this] {
                // Closing is not enough: Escape must count as a no, so the one task of this row
                // still has to be there.
                return !screen<TasksScreen>()->inspector()->deleteConfirmation()
                    && m_context->fetch<TaskItem>().size() == 1;
            }},
        {"the due picker opened with the space bar", {1280, 800},
            [this] {
                m_state->setSelectedTaskID(addTask(u"미룰 일"_s)->uid());
                focusTaskList();
                QCoreApplication::processEvents();
                screen<TasksScreen>()->inspector()->dueButton()->setFocus(Qt::TabFocusReason);
                press(QKeyCombination(Qt::Key_Space));
                // Space clicks the button with a short delay, so the popover is not there as soon
                // as press() returns.
                ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->findChild<PopoverFrame *>(); }));
            },
            [this] { return !m_window->findChild<PopoverFrame *>(); }},
        {"the inspector over a narrow list", {760, 700},
            [this] {
                addTask(u"첫 일"_s);
                press(Qt::CTRL | Qt::Key_2);
                focusTaskList();
                press(QKeyCombination(Qt::Key_Down));
                ASSERT_FALSE(m_state->selectedTaskID().isNull());
                // Makes sure that the panel is really open, so Escape has something to close.
                // Closing it shows as an empty selection.
                ASSERT_TRUE(screen<TasksScreen>()->inspectorPanel());
            },
            [this] { return m_state->selectedTaskID().isNull(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (TaskItem *task : m_context->fetch<TaskItem>())
            m_context->remove(task);
        m_context->save();
        m_state->setSelectedTaskID({});
        // The narrow row needs its own size, because the inspector lies over the list only when
        // there is little room.
        open(c.window);
        c.openIt();
        press(QKeyCombination(Qt::Key_Escape));
        // A button's own key clicks it the way a click does, pressed for a moment.
        EXPECT_TRUE(QTest::qWaitFor(c.closed));
    }
}

// Presses no keys. It puts each state on screen and lets clashes() compare the shortcuts claimed
// there at the same time.
TEST_F(KeyboardShortcutsTest, NoKeyIsClaimedTwiceInAWindow)
{
    const struct
    {
        const char *name;
        QSize window;
        std::function<QWidget *()> arrange; // the window to look at
    } cases[] = {
        {"calendar", {1280, 800},
            [this] {
                m_state->setTab(MainTab::calendar);
                return m_window.get();
            }},
        {"tasks with a task shown", {1280, 800},
            [this] {
                // Selected first, so that the inspector and its keys are among the widgets looked
                // at.
                m_state->setSelectedTaskID(addTask(u"할 일"_s)->uid());
                m_state->setTab(MainTab::tasks);
                return m_window.get();
            }},
        {"tasks with a task over a narrow list", {760, 700},
            [this] {
                m_state->setSelectedTaskID(addTask(u"할 일"_s)->uid());
                m_state->setTab(MainTab::tasks);
                return m_window.get();
            }},
        {"focus", {1280, 800},
            [this] {
                m_state->setTab(MainTab::focus);
                return m_window.get();
            }},
        {"diet", {1280, 800},
            [this] {
                m_state->setTab(MainTab::diet);
                return m_window.get();
            }},
        {"a note in split view", {1280, 800},
            [this] {
                m_state->open(*addNote(u"제목"_s, u"본문"_s));
                screen<NotesScreen>()->editorPane()->chooseMode(EditorMode::split);
                return m_window.get();
            }},
        {"a note being drawn", {1280, 800},
            [this] {
                m_state->open(*addNote(u"제목"_s, u"본문"_s));
                screen<NotesScreen>()->editorPane()->chooseMode(EditorMode::draw);
                return m_window.get();
            }},
        {"the palette", {1280, 800},
            [this] {
                m_state->setShowPalette(true);
                return m_window.get();
            }},
        {"the settings sheet", {1280, 800},
            [this] {
                // While a sheet is open only its own dialog is examined; keys of the main window
                // behind it do not count against it.
                m_state->setSheet(SheetKind::settings());
                return static_cast<QWidget *>(m_root->sheetDialog());
            }},
        {"the new-event sheet", {1280, 800},
            [this] {
                m_state->newEvent();
                return static_cast<QWidget *>(m_root->sheetDialog());
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the sheet, palette and task of the row before, so claimants from two states are
        // not mixed.
        m_state->setSheet(std::nullopt);
        m_state->setShowPalette(false);
        m_state->setSelectedTaskID({});
        open(c.window);
        QWidget *window = c.arrange();
        ASSERT_TRUE(window);
        // clashes() skips widgets that are not visible, so the queued showing must have happened
        // or the check would pass on an empty screen.
        QCoreApplication::processEvents();
        // Compared with an empty list, not by count, so a failure prints the keys concerned.
        EXPECT_EQ(clashes(window), QStringList());
    }
}
