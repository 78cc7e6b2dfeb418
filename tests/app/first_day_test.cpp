#include "app/brindlewick_app.h"
#include "app/main_window.h"
#include "core/calendar/calendar_service.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/model_context.h"
#include "core/store/pomodoro_session.h"
#include "fixtures/private_home.h"
#include "platform/api/installed_app.h"
#include "platform/api/manual_clock.h"
#include "platform/api/notification_center.h"
#include "transfer/qstring_printing.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/calendar/event_editor_view.h"
#include "ui/calendar/time_grid.h"
#include "ui/calendar/week_screen.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_segmented.h"
#include "ui/focus/focus_screen.h"
#include "ui/focus/focus_timer_pane.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/markdown_view.h"
#include "ui/notes/note_editor_pane.h"
#include "ui/notes/notes_screen.h"
#include "ui/shell/command_palette_row.h"
#include "ui/shell/command_palette_view.h"
#include "ui/shell/mono_root_view.h"
#include "ui/state/app_state.h"
#include "ui/tasks/filter_chip_strip.h"
#include "ui/tasks/quick_add_row.h"
#include "ui/tasks/task_inspector.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/task_list_view.h"
#include "ui/tasks/task_row_delegate.h"
#include "ui/tasks/tasks_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A person on their first day with the program: it starts on a home of its own with no calendar
// folder and a clock that moves only when the script says, and it is used only through what a
// person does: keys pressed where the keyboard is, text typed there (Hangul as an input method
// commits it, syllable by syllable), and clicks on what is on screen.
class FirstDayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // As installed, so that the focus timer leaves its phase-end reminder pending.
        Platform::setInstalledAppOverride(true);
    }

    void TearDown() override
    {
        m_app.reset();
        Platform::setInstalledAppOverride(std::nullopt);
    }

    // Starts the program on the home at `now` and shows its main window in front, as a launch does.
    void start(const QDateTime &now)
    {
        auto clock = std::make_unique<ManualClock>(now);
        m_clock = clock.get();
        QString error;
        m_app = BrindlewickApp::create({u"brindlewick"_s}, &error, std::move(clock));
        ASSERT_TRUE(m_app) << error.toStdString();
        m_app->showMainWindow();
        activate(m_app->mainWindow());
    }

    // Quits with Ctrl+Q while the program's event loop runs, as it does for a person.
    void quit()
    {
        QTimer::singleShot(0, m_app.get(), [this] { press(Qt::CTRL | Qt::Key_Q); });
        QApplication::exec();
    }

    // The window manager brings a new window to the front.
    static void activate(QWidget *window)
    {
        ASSERT_TRUE(window);
        QApplication::setActiveWindow(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // What is shown comes on screen (a new screen shows through a queued call) before the next key.
    static QWidget *keyboard()
    {
        QCoreApplication::processEvents();
        QWidget *target = QApplication::focusWidget();
        return target ? target : QApplication::activeWindow();
    }

    // Whether the keyboard is where the person means to type next.
    static ::testing::AssertionResult typingGoesTo(const QWidget *expected)
    {
        const QWidget *actual = keyboard();
        if (expected && actual == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "the keyboard is on " << (actual ? actual->metaObject()->className() : "nothing");
    }

    static void press(QKeyCombination key)
    {
        QWidget *target = keyboard();
        ASSERT_TRUE(target) << "no window takes keys";
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }

    // Types where the keyboard is: printable ASCII as keys, a line break as Return, and each
    // Hangul syllable first composed, then committed, as an input method does.
    static void type(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *target = keyboard();
            ASSERT_TRUE(target) << "no window takes keys";
            if (c == u'\n') {
                QTest::keyClick(target, Qt::Key_Return);
            } else if (c.unicode() < 0x80) {
                QTest::keyClick(target, char(c.unicode()));
            } else {
                QInputMethodEvent composing(QString(c), {});
                QApplication::sendEvent(target, &composing);
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(target, &commit);
            }
        }
    }

    // Clicks the middle of something a person can see.
    static void click(QWidget *widget, QPoint at = {})
    {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isVisible());
        const QPoint point = at.isNull() ? widget->rect().center() : at;
        ASSERT_TRUE(widget->visibleRegion().contains(point)) << "nothing to click there";
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
    }

    // The visible button of `window` that reads `text`.
    static QAbstractButton *button(QWidget *window, const QString &text)
    {
        for (QAbstractButton *candidate : window->findChildren<QAbstractButton *>()) {
            if (candidate->isVisible() && (candidate->text() == text || candidate->accessibleName() == text))
                return candidate;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Clicks the segment titled `title` of the first visible switch in `window` that has one.
    static void pick(QWidget *window, const QString &title)
    {
        for (MonoSegmented *segments : window->findChildren<MonoSegmented *>()) {
            if (!segments->isVisible())
                continue;
            const QList<MonoSegmented::Item> items = segments->items();
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (items[i].title == title)
                    return click(segments, segments->segmentRects().at(i).center());
            }
        }
        ADD_FAILURE() << "no segment " << title.toStdString();
    }

    // The rectangle of the row of a list that shows `title`.
    static QRect row(QAbstractItemView *list, const QString &title)
    {
        const QAbstractItemModel *model = list->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, 0);
            if (index.data(Qt::DisplayRole).toString() == title)
                return list->visualRect(index);
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return {};
    }

    MainWindow *window() const { return m_app->mainWindow(); }
    MonoRootView *root() const { return window()->rootView(); }
    AppState &state() const { return m_app->appState(); }
    template <class Screen> Screen *screen() const { return qobject_cast<Screen *>(root()->screen()); }

    TaskItem *task(const QString &title) const
    {
        const QList<TaskItem *> found
            = m_app->context().fetch<TaskItem>([&](const TaskItem &t) { return t.title() == title; });
        EXPECT_EQ(found.size(), 1) << title.toStdString();
        return found.value(0);
    }

    bool phaseEndPending() const
    {
        const QList<NotificationRequest> pending = m_app->environment().notifications->pendingRequests();
        return std::any_of(pending.cbegin(), pending.cend(), [](const NotificationRequest &request) {
            return request.identifier == QString::fromLatin1(PomodoroTimer::phaseEndID);
        });
    }

    PrivateHome m_home;
    // Midday, so that nothing the script does crosses midnight.
    const QDateTime m_now{QDate(2026, 3, 2), QTime(12, 0)};
    ManualClock *m_clock = nullptr; // the program's
    std::unique_ptr<BrindlewickApp> m_app;
};

} // namespace

TEST_F(FirstDayTest, FromAFreshHomeThroughEveryScreenToARestartThatKeepsEverything)
{
    const QString calendars = QDir(m_home.filePath(u"data"_s)).filePath(u"calendars"_s);
    ASSERT_FALSE(QFileInfo::exists(calendars));
    start(m_now);

    // The program opens on today's tasks, the keyboard on their list.
    ASSERT_TRUE(screen<TasksScreen>());
    EXPECT_TRUE(typingGoesTo(screen<TasksScreen>()->listPane()->view()));

    // Two tasks through the quick-add line.
    press(Qt::CTRL | Qt::Key_N);
    QLineEdit *quickAdd = screen<TasksScreen>()->listPane()->quickAdd()->field();
    ASSERT_TRUE(typingGoesTo(quickAdd));
    type(u"내일 오후 3시 치과 예약"_s);
    EXPECT_EQ(quickAdd->text(), u"내일 오후 3시 치과 예약"_s);
    press(QKeyCombination(Qt::Key_Return));
    EXPECT_EQ(quickAdd->text(), QString());
    EXPECT_TRUE(typingGoesTo(quickAdd)) << "the line stays ready for the next task";
    type(u"매주 월요일 9시 주간 회의"_s);
    press(QKeyCombination(Qt::Key_Return));
    TaskItem *dentist = task(u"치과 예약"_s);
    TaskItem *meeting = task(u"주간 회의"_s);
    ASSERT_TRUE(dentist && meeting);
    EXPECT_EQ(dentist->dueDate(), QDateTime(m_now.date().addDays(1), QTime(15, 0)));
    EXPECT_EQ(meeting->dueDate().toLocalTime().date().dayOfWeek(), Qt::Monday);
    EXPECT_EQ(meeting->dueDate().toLocalTime().time(), QTime(9, 0));
    EXPECT_TRUE(meeting->isRepeating());

    // Neither is due today: the whole list shows them, chosen in the chip row that stands for the
    // sidebar in a window of the screen's size. One opens in the inspector, the other is ticked off.
    FilterChipStrip *chips = screen<TasksScreen>()->listPane()->chipStrip();
    const int whole = chips->chips().indexOf(TaskFilter::all());
    ASSERT_GE(whole, 0);
    ASSERT_EQ(chips->chips().item(whole).label, u"전체"_s);
    click(chips, chips->chipRect(whole).center());
    ASSERT_EQ(state().taskFilter(), TaskFilter::all());
    TaskListView *list = screen<TasksScreen>()->listPane()->view();
    click(list->viewport(), row(list, u"주간 회의"_s).center());
    ASSERT_TRUE(screen<TasksScreen>()->inspector()->task());
    EXPECT_EQ(screen<TasksScreen>()->inspector()->task(), meeting);
    EXPECT_EQ(screen<TasksScreen>()->inspector()->titleField()->toPlainText(), u"주간 회의"_s);
    click(list->viewport(), TaskRowDelegate::checkboxRect(row(list, u"치과 예약"_s)).center());
    EXPECT_EQ(dentist->status(), TaskStatus::done);

    // A note: Ctrl+Shift+N puts the keyboard on the new note's title, Return on its body.
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    ASSERT_TRUE(screen<NotesScreen>());
    NoteEditorPane *pane = screen<NotesScreen>()->editorPane();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(typingGoesTo(pane->titleField()));
    const QUuid noteID = pane->note()->uid();
    type(u"첫 노트"_s);
    EXPECT_EQ(pane->note()->title(), u"첫 노트"_s);
    EXPECT_EQ(state().tab(), MainTab::notes) << "the space typed stayed in the title";
    press(QKeyCombination(Qt::Key_Return));
    ASSERT_TRUE(pane->editor());
    ASSERT_TRUE(typingGoesTo(pane->editor()));
    // Return after a checklist item starts the next one, and Return on that empty one ends the
    // list on its line; Return after a table's first row starts the next, and the last row is
    // left as typed, without a Return after it.
    type(u"## 오늘\n- [ ] 우산 챙기기\n\n[[주간 회의]] 준비\n| 항목 | 시간 |\n---"_s);
    press(QKeyCombination(Qt::Key_End));
    type(u"\n| 치과 | 15시 |"_s);
    const QString body = u"## 오늘\n- [ ] 우산 챙기기\n[[주간 회의]] 준비\n| 항목 | 시간 |\n| ---  |   |\n"
                         u"| 치과 | 15시 |"_s;
    EXPECT_EQ(pane->note()->content(), body);

    // The note read, then read and edited side by side.
    pick(window(), u"VIEW"_s);
    EXPECT_EQ(pane->mode(), EditorMode::view);
    ASSERT_TRUE(pane->preview());
    EXPECT_TRUE(pane->preview()->isVisible());
    pick(window(), u"SPLIT"_s);
    EXPECT_EQ(pane->mode(), EditorMode::split);
    EXPECT_TRUE(pane->editor()->isVisible());
    EXPECT_TRUE(pane->preview()->isVisible());

    // The calendar: the keyboard on its view, where Space switches nothing.
    press(Qt::CTRL | Qt::Key_1);
    ASSERT_TRUE(screen<CalendarScreen>());
    EXPECT_TRUE(screen<CalendarScreen>()->period()->isAncestorOf(keyboard()));
    press(QKeyCombination(Qt::Key_Space));
    EXPECT_EQ(state().tab(), MainTab::calendar);
    // Allowing access makes the program's own calendar, for there is none to write into.
    click(button(window(), u"허용"_s));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !m_app->environment().calendar->writableCalendars().isEmpty(); }));
    const QList<CalendarInfo> writable = m_app->environment().calendar->writableCalendars();
    ASSERT_EQ(writable.size(), 1);
    EXPECT_EQ(writable.first().title, u"내 캘린더"_s);
    EXPECT_TRUE(QFileInfo(calendars + u"/Brindlewick/personal"_s).isDir());

    // An event from the week view: a double click on the hour after now.
    pick(window(), u"주"_s);
    auto *week = qobject_cast<WeekScreen *>(screen<CalendarScreen>()->period());
    ASSERT_TRUE(week);
    QCoreApplication::processEvents();
    TimeGridCanvas *canvas = week->grid()->canvas();
    const GridMetrics metrics = canvas->metrics();
    const qsizetype today = metrics.days.indexOf(QDateTime(m_now.date(), QTime()));
    ASSERT_GE(today, 0);
    const QPoint hour(int(metrics.x(int(today)) + metrics.columnWidth / 2), int(metrics.y(13 * 60 + 30)));
    ASSERT_TRUE(canvas->visibleRegion().contains(hour)) << "the grid opens around now";
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, hour);
    QDialog *sheet = root()->sheetDialog();
    ASSERT_TRUE(sheet);
    activate(sheet);
    auto *editor = sheet->findChild<EventEditorView *>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(typingGoesTo(editor->titleField()));
    EXPECT_EQ(editor->calendarPicker()->currentText(), u"내 캘린더 · Brindlewick"_s);
    type(u"팀 점심"_s);
    EXPECT_EQ(editor->titleField()->text(), u"팀 점심"_s);
    click(editor->saveButton());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !root()->sheetDialog(); }));
    EXPECT_EQ(QDir(calendars + u"/Brindlewick/personal"_s).entryList({u"*.ics"_s}, QDir::Files).size(), 1);
    activate(window());

    // A focus phase: the keyboard on the timer, Space starts it, two minutes pass.
    press(Qt::CTRL | Qt::Key_4);
    ASSERT_TRUE(screen<FocusScreen>());
    EXPECT_TRUE(typingGoesTo(screen<FocusScreen>()->timerPane()->startButton()));
    press(QKeyCombination(Qt::Key_Space));
    PomodoroTimer *timer = m_app->environment().pomodoro;
    EXPECT_TRUE(timer->isRunning());
    m_clock->advance(std::chrono::minutes(2));
    EXPECT_TRUE(phaseEndPending());

    // The palette finds the task; choosing it shows it, the keyboard back on the task list.
    press(Qt::CTRL | Qt::Key_K);
    ASSERT_TRUE(root()->paletteView());
    ASSERT_TRUE(typingGoesTo(root()->paletteView()->input()));
    type(u"치과 예"_s);
    EXPECT_EQ(root()->paletteView()->input()->text(), u"치과 예"_s);
    EXPECT_TRUE(timer->isRunning()) << "the typed space belongs to the line, not the timer";
    CommandPaletteRow *found = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (CommandPaletteRow *candidate : root()->paletteView()->rows()) {
            if (candidate->title() == u"치과 예약"_s)
                found = candidate;
        }
        return found != nullptr;
    }));
    click(found);
    ASSERT_TRUE(screen<TasksScreen>());
    EXPECT_EQ(state().selectedTaskID(), dentist->uid());
    EXPECT_TRUE(typingGoesTo(screen<TasksScreen>()->listPane()->view()));

    // Quitting in the middle of the focus phase keeps it and leaves no reminder for its end.
    quit();
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(phaseEndPending());
    m_app.reset();

    // The same home again, a little later: every record is there.
    start(m_now.addSecs(5 * 60));
    EXPECT_EQ(task(u"치과 예약"_s)->status(), TaskStatus::done);
    EXPECT_TRUE(task(u"주간 회의"_s)->isRepeating());
    const QList<Note *> notes
        = m_app->context().fetch<Note>([&noteID](const Note &note) { return note.uid() == noteID; });
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->title(), u"첫 노트"_s);
    EXPECT_EQ(notes.first()->content(), body);
    const QList<PomodoroSession *> sessions = m_app->context().fetch<PomodoroSession>();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions.first()->focusSeconds(), 120);
    EXPECT_FALSE(sessions.first()->completed());
    EXPECT_FALSE(phaseEndPending()) << "no reminder for a phase that no longer runs";
    EXPECT_FALSE(m_app->environment().pomodoro->isActive());
    // The calendar's files are read in the background once the window is up.
    const auto eventsToday = [this] {
        QStringList titles;
        for (const CalendarEvent &event :
            m_app->environment().calendar->events(QDateTime(m_now.date(), QTime())))
            titles.append(event.title);
        return titles;
    };
    ASSERT_TRUE(QTest::qWaitFor([&eventsToday] { return !eventsToday().isEmpty(); }));
    EXPECT_EQ(eventsToday(), QStringList{u"팀 점심"_s});
}
