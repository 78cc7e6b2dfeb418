/*
 * Checks the small tray window: its counts, rows, hints and timer line, and when it redraws. The
 * fixture fixes the clock at a known morning and puts a test calendar into the environment; a test
 * usually fills the store and calendar first and then builds the view. Tests of live changes alter
 * the store under an existing view and run the event loop before they look again, because the view
 * redraws through queued work. The last test saves pictures of the window in both themes.
 */
#include "core/store/dates.h"
#include "fixtures/shell_fixture.h"
#include "fixtures/test_calendar.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/shell/menu_bar_extra.h"
#include "ui/shell/menu_bar_view.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Texts come in the order of the row's child objects, so the expected lists also fix that the time
// stands before the title.
QStringList labelTexts(const QWidget *row)
{
    QStringList texts;
    for (const QLabel *label : row->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

class MenuBarViewTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The view decides what is due today by this clock, so it is set before a view is built.
        m_clock.setNow(m_now);
        // The environment holds only a pointer. m_events is a member of the fixture and so
        // outlives the views, which are local to the tests.
        m_environment.calendar = &m_events;
    }

    std::unique_ptr<MenuBarView> makeView()
    {
        auto view = std::make_unique<MenuBarView>(m_environment);
        // A fixed light theme, so the view does not depend on a theme set elsewhere.
        ThemeScope::set(view.get(), Theme::make(false, AccentChoice::green, SurfaceTheme::mono));
        return view;
    }

    // Inserts without saving. The view counts unsaved tasks too; a test that looks at saving calls
    // save() itself.
    TaskItem *addTask(const QString &title, const QDateTime &due, TaskPriority priority = TaskPriority::none)
    {
        auto task = std::make_unique<TaskItem>(title, due, priority, false, m_clock.now());
        return m_context->insert(std::move(task));
    }

    QDateTime m_now = Dates::make(2025, 3, 7, 9, 30); // a Friday
    TestCalendar m_events;
};

TEST_F(MenuBarViewTest, CountsAllButShowsTheFirstEventsAndTasks)
{
    // Without full access the view shows a hint in place of the events.
    m_events.setStatus(CalendarService::Status::fullAccess);
    QList<CalendarEvent> events;
    events.append(
        {u"all"_s, u"창립 기념일"_s, QString(), Dates::make(2025, 3, 7), Dates::make(2025, 3, 8), true});
    // Nine events, starting hourly from 09:00 to 17:00. With the all-day one that makes ten for
    // today; tomorrow's, added below, must not be counted.
    for (int i = 0; i < 9; ++i) {
        const QDateTime start = Dates::make(2025, 3, 7, 9 + i, 0);
        events.append({u"e%1"_s.arg(i), u"회의 %1"_s.arg(i), QString(), start, start.addSecs(1800), false});
    }
    events.append({u"other"_s, u"내일 일정"_s, QString(), Dates::make(2025, 3, 8, 10, 0), {}, false});
    m_events.setEvents(events);
    // Twelve tasks due hourly from 08:00 to 19:00. Number 3, due at 11:00, is the only one with
    // high priority.
    for (int i = 0; i < 12; ++i)
        addTask(u"할 일 %1"_s.arg(i), Dates::make(2025, 3, 7, 8 + i, 0),
            i == 3 ? TaskPriority::high : TaskPriority::none);

    auto view = makeView();
    EXPECT_EQ(view->eventsLabel()->text(), u"Events 10"_s);
    // The label counts all ten events, but only six get a row: the all-day one and the five
    // earliest.
    ASSERT_EQ(view->eventRows().size(), 6);
    EXPECT_EQ(labelTexts(view->eventRows().at(0)), (QStringList{u"ALL"_s, u"창립 기념일"_s}));
    EXPECT_EQ(labelTexts(view->eventRows().at(1)), (QStringList{u"09:00"_s, u"회의 0"_s}));
    // The view has not been shown, so 52 must be a fixed width and not the outcome of a layout. It
    // holds for "ALL" as for a time, which keeps the titles aligned.
    EXPECT_EQ(view->eventRows().at(0)->findChildren<QLabel *>().first()->width(), 52);
    EXPECT_FALSE(view->eventsHint());

    EXPECT_EQ(view->tasksLabel()->text(), u"Tasks 12"_s);
    ASSERT_EQ(view->taskRows().size(), 8);
    // Three tasks are due before number 3, so by due time alone it would come fourth.
    EXPECT_EQ(labelTexts(view->taskRows().at(0)), QStringList{u"할 일 3"_s}) << "higher priority first";
    EXPECT_FALSE(view->tasksHint());
    EXPECT_EQ(view->width(), 300);
}

TEST_F(MenuBarViewTest, TodayHoldsOverdueOpenTasksOnly)
{
    TaskItem *overdue = addTask(u"어제 못 한 일"_s, Dates::make(2025, 3, 6, 18, 0));
    TaskItem *done = addTask(u"끝낸 일"_s, Dates::make(2025, 3, 7, 8, 0));
    // Due today but finished, so it must not count. The project below is due today as well and is
    // left out for being a project.
    done->setStatus(TaskStatus::done, m_now);
    TaskItem *project = addTask(u"프로젝트"_s, Dates::make(2025, 3, 7));
    project->setIsProject(true);
    addTask(u"다음 주 일"_s, Dates::make(2025, 3, 12));

    auto view = makeView();
    // Of the four tasks only yesterday's is left: overdue ones stay on the list until they are
    // done.
    EXPECT_EQ(view->tasksLabel()->text(), u"Tasks 1"_s);
    ASSERT_EQ(view->taskRows().size(), 1);
    EXPECT_EQ(labelTexts(view->taskRows().first()), QStringList{overdue->title()});
}

TEST_F(MenuBarViewTest, HintsWithoutEventsOrTasks)
{
    const struct
    {
        CalendarService::Status status;
        QString hint;
    } cases[] = {
        {CalendarService::Status::fullAccess, u"일정 없음"_s},
        {CalendarService::Status::writeOnly, u"캘린더 권한 필요"_s},
        {CalendarService::Status::denied, u"캘린더 권한 필요"_s},
        {CalendarService::Status::notDetermined, u"캘린더 권한 필요"_s},
    };
    // Each row builds a new view after setting the status. The calendar is empty throughout, so
    // only the hint's text tells "no events" from "no permission".
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.status));
        m_events.setStatus(c.status);
        auto view = makeView();
        EXPECT_EQ(view->eventsLabel()->text(), u"Events 0"_s);
        ASSERT_TRUE(view->eventsHint());
        EXPECT_EQ(view->eventsHint()->text(), c.hint);
        ASSERT_TRUE(view->tasksHint());
        EXPECT_EQ(view->tasksHint()->text(), u"남은 할 일 없음"_s);
    }
}

TEST_F(MenuBarViewTest, TheTimerLineFollowsTheTimer)
{
    auto view = makeView();
    EXPECT_EQ(view->timerText(), u"FOCUS 25:00"_s);
    EXPECT_EQ(view->timerButton()->text(), u"▶"_s);
    QTest::mouseClick(view->timerButton(), Qt::LeftButton);
    EXPECT_TRUE(m_pomodoro->isRunning());
    EXPECT_EQ(view->timerButton()->text(), u"❚❚"_s);
    // The last tick falls at 1.25 s, leaving 1498.75 s; rounded up to 1499 s, that reads 24:59.
    m_clock.advance(1400ms); // the line moves at the timer's quarter-second ticks
    EXPECT_EQ(view->timerText(), u"FOCUS 24:59"_s);
    QTest::mouseClick(view->timerButton(), Qt::LeftButton);
    EXPECT_FALSE(m_pomodoro->isRunning());
    EXPECT_EQ(view->timerButton()->text(), u"▶"_s);
    // The break the focus phase ends in, and a phase changed while idle.
    QTest::mouseClick(view->timerButton(), Qt::LeftButton);
    // Paused after 1.4 s, the focus phase had 1498.6 s left. The remaining 1.4 s fall into the
    // five-minute break: 298.6 s, rounded up, reads 04:59.
    m_clock.advance(1500s); // 1.4 s of it already in the break
    EXPECT_EQ(view->timerText(), u"SHORT 04:59"_s);
    m_pomodoro->reset();
    // The timer is idle here, so no tick can refresh the line; the phase change itself has to.
    m_pomodoro->skip();
    EXPECT_EQ(view->timerText(), u"FOCUS 25:00"_s);
    // Only the phase changes, not the time left.
    m_defaults.setValue(Settings::breakMinutes.key, 25);
    // With a 25-minute break both phases read 25:00. A line that is refreshed only when the time
    // changes would still say FOCUS.
    m_pomodoro->skip();
    EXPECT_EQ(view->timerText(), u"SHORT 25:00"_s);
}

TEST_F(MenuBarViewTest, TickingATaskCompletesAndSavesIt)
{
    TaskItem *task = addTask(u"우편 보내기"_s, Dates::make(2025, 3, 7, 11, 0));
    // Saved beforehand, so hasChanges() being false after the click shows that the click itself
    // saved.
    ASSERT_TRUE(m_context->save());
    auto view = makeView();
    ASSERT_EQ(view->taskRows().size(), 1);
    QTest::mouseClick(view->taskRows().first()->findChild<MonoCheckbox *>(), Qt::LeftButton);
    EXPECT_EQ(task->status(), TaskStatus::done);
    EXPECT_FALSE(m_context->hasChanges());
    // The list is rebuilt through the event loop, not within the click, so the row disappears only
    // after this.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->taskRows().isEmpty()) << "done tasks leave the list";
    EXPECT_EQ(view->tasksLabel()->text(), u"Tasks 0"_s);
}

TEST_F(MenuBarViewTest, RedrawsTheTaskRowsOnlyWhenTodaysListChanges)
{
    m_events.setStatus(CalendarService::Status::fullAccess);
    TaskItem *first = addTask(u"보고서"_s, Dates::make(2025, 3, 7, 10, 0), TaskPriority::high);
    // Together with the high-priority one, ten tasks are due today for eight rows, so two are
    // counted but not shown.
    for (int i = 0; i < 9; ++i)
        addTask(u"정리 %1"_s.arg(i), Dates::make(2025, 3, 7, 11 + i, 0));
    TaskItem *later = addTask(u"다음 주 일"_s, Dates::make(2025, 3, 12));
    auto view = makeView();
    ASSERT_EQ(view->taskRows().size(), 8);

    // The rows build on one another: the count goes from 10 to 11 to 12 as tasks are added or
    // moved to today.
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool redrawn;
        QString label;
    } cases[] = {
        {"a note",
            [&] {
                m_context->insert(std::make_unique<Note>(u"메모"_s, QString(), m_clock.now(), m_clock.now()));
            },
            false, u"Tasks 10"_s},
        {"a task of another day", [&] { later->setTitle(u"다다음 주 일"_s); }, false, u"Tasks 10"_s},
        {"a task below the rows shown", [&] { addTask(u"마지막"_s, Dates::make(2025, 3, 7, 23, 0)); }, false,
            u"Tasks 11"_s},
        {"a shown task", [&] { first->setTitle(u"보고서 초안"_s); }, true, u"Tasks 11"_s},
        {"a task moving into the rows", [&] { later->setDueDate(Dates::make(2025, 3, 7, 8, 0)); }, true,
            u"Tasks 12"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A redraw deletes the old rows.
        const QPointer<QWidget> row = view->taskRows().first();
        c.change();
        QCoreApplication::processEvents();
        EXPECT_EQ(row.isNull(), c.redrawn);
        EXPECT_EQ(view->tasksLabel()->text(), c.label);
    }
    EXPECT_EQ(labelTexts(view->taskRows().at(0)), QStringList{u"보고서 초안"_s});
    // Now due at 08:00 today, it follows the high-priority task and precedes the others. The title
    // is the one set earlier, when the change caused no redraw.
    EXPECT_EQ(labelTexts(view->taskRows().at(1)), QStringList{u"다다음 주 일"_s});
}

TEST_F(MenuBarViewTest, TheTrayWindowFollowsTheStoreOnlyWhileShown)
{
    addTask(u"보고서"_s, Dates::make(2025, 3, 7, 10, 0));
    MenuBarExtra extra(m_environment);
    extra.togglePopup();
    // Held weakly, so the test can see that hiding the popup destroys the view and does not merely
    // make it invisible.
    const QPointer<MenuBarView> shown = extra.popup();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->isVisible());
    ASSERT_EQ(shown->taskRows().size(), 1);
    // Shown, it redraws what changed.
    addTask(u"우편"_s, Dates::make(2025, 3, 7, 11, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->taskRows().size(), 2);

    // Hidden, nothing of it is left to follow the store; shown again, it holds the changes since.
    extra.togglePopup();
    // The popup's deletion may wait for the event loop, so events run before the pointers are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(extra.popup());
    EXPECT_TRUE(shown.isNull());
    for (int i = 0; i < 3; ++i)
        addTask(u"정리 %1"_s.arg(i), Dates::make(2025, 3, 7, 12 + i, 0));
    QCoreApplication::processEvents();
    extra.togglePopup();
    ASSERT_TRUE(extra.popup());
    EXPECT_TRUE(extra.popup()->isVisible());
    // Two tasks from before and three added while hidden: the new view reads the store afresh.
    EXPECT_EQ(extra.popup()->taskRows().size(), 5);
    EXPECT_EQ(extra.popup()->tasksLabel()->text(), u"Tasks 5"_s);
    extra.togglePopup();
}

TEST_F(MenuBarViewTest, PicturesOfTheWindow)
{
    m_events.setStatus(CalendarService::Status::fullAccess);
    m_events.setEvents({
        {u"a"_s, u"창립 기념일"_s, QString(), Dates::make(2025, 3, 7), Dates::make(2025, 3, 8), true},
        {u"b"_s, u"디자인 리뷰"_s, QString(), Dates::make(2025, 3, 7, 10, 0), Dates::make(2025, 3, 7, 11, 0),
            false},
        {u"c"_s, u"치과 예약 — 강남역 3번 출구 앞 건물 4층, 늦지 않게"_s, QString(),
            Dates::make(2025, 3, 7, 15, 30), Dates::make(2025, 3, 7, 16, 0), false},
    });
    addTask(u"분기 보고서 초안"_s, Dates::make(2025, 3, 7, 14, 0), TaskPriority::high);
    addTask(u"우편 보내기"_s, Dates::make(2025, 3, 7), TaskPriority::medium);
    addTask(u"어제 못 한 장보기"_s, Dates::make(2025, 3, 6));
    // The pictures go into the build folder. mkpath() also succeeds when the folder is already
    // there, so repeated runs overwrite the files.
    const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/shell-pictures"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const bool dark : {false, true}) {
        auto view = makeView();
        const Theme theme = Theme::make(dark, AccentChoice::green, SurfaceTheme::mono);
        // Replaces the light theme from makeView(), and does so before the view is shown and
        // drawn.
        ThemeScope::set(view.get(), theme);
        view->show();
        // Fits the window to its content before the picture is taken.
        view->adjustSize();
        QCoreApplication::processEvents();
        const QImage image = view->grab().toImage();
        ASSERT_TRUE(image.save(folder + (dark ? u"/menu-bar-dark.png"_s : u"/menu-bar-light.png"_s)));
        // A point just inside the corner, where only the background is drawn, shows that the
        // picture really uses this theme.
        EXPECT_EQ(image.pixel(2, 2), theme.bg.rgb());
        EXPECT_EQ(image.width(), 300);
    }
}
