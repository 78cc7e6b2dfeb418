/*
 * Drives a complete FocusScreen against the shell fixture's store, settings, pomodoro timer and
 * manual clock. Tests change the timer, a setting or the queue, or send input to a widget, then
 * call settle() so that the panes redraw before their texts, colours of bars and geometry are
 * read. Time passes only through m_clock.advance(), so a 25 minute focus ends at once. Several
 * tables are sequences rather than independent cases: each step starts from the state the previous
 * one left.
 */
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/uuid_text.h"
#include "core/tasks/task_drag.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/design/ghost_button.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_segmented.h"
#include "ui/focus/focus_log_row.h"
#include "ui/focus/focus_queue_row.h"
#include "ui/focus/focus_screen.h"
#include "ui/focus/focus_side_pane.h"
#include "ui/focus/focus_timer_pane.h"
#include "ui/focus/goal_bars.h"
#include "ui/focus/progress_ring.h"

#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Phase = PomodoroTimer::Phase;
using Bar = FocusStats::Bar;

// Shows the screen at 1200 by 800 for each test and turns its side pane into plain strings, so
// that a whole queue or log can be compared in one assertion.
class FocusScreenTest : public ShellFixture
{
protected:
    // The base set-up runs before the screen is built from m_environment. A window that is not
    // exposed in time is a fatal failure here, and GoogleTest then skips the test body.
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_screen = std::make_unique<FocusScreen>(m_environment);
        m_screen->resize(1200, 800);
        m_screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
    }
    // Lets the panes redraw what changed.
    static void settle() { QCoreApplication::processEvents(); }
    // The context takes ownership and the returned pointer is only borrowed. The task has no due
    // date and no priority, and it is not saved until a test does so.
    TaskItem *addTask(const QString &title)
    {
        return m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, m_clock.now()));
    }
    FocusTimerPane &pane() { return *m_screen->timerPane(); }
    FocusSidePane &side() { return *m_screen->sidePane(); }
    // One string for each row, with a dot before the current one: a current task A reads "● A
    // NOW", a waiting B reads "B 1 × 25m".
    QStringList queueRows()
    {
        QStringList out;
        for (const FocusQueueRow *row : side().queueRows())
            out.append((row->isCurrent() ? u"● "_s : QString()) + row->title() + u' ' + row->detail());
        return out;
    }
    // Time, title and status in that order, separated by spaces. Tests that care only about the
    // last two cut the text at the first space.
    QStringList logRows()
    {
        QStringList out;
        for (const FocusLogRow *row : side().logRows())
            out.append(row->row().time + u' ' + row->row().title + u' ' + row->row().status);
        return out;
    }

    // Declared in the derived fixture, so C++ destroys the screen before the members of
    // ShellFixture, whose environment it was built from.
    std::unique_ptr<FocusScreen> m_screen;
};

TEST_F(FocusScreenTest, TimerPaneFollowsTheTimersState)
{
    TaskItem *project = addTask(u"정보처리기사"_s);
    project->setIsProject(true);
    TaskItem *task = addTask(u"기출문제"_s);
    task->setProject(project);
    // A completed session of 1500 seconds from three days ago, tied to the task by its uid. It is
    // why the detail starts at "1 × 25m": the count for a task is not limited to today.
    m_context->insert(std::make_unique<PomodoroSession>(task->title(), m_clock.now().addDays(-3),
        m_clock.now().addDays(-3), 1500, true, UuidText::format(task->uid()), m_clock.now()));
    m_context->save();

    const struct
    {
        const char *name;
        // Run once before the checks of its row. The rows must stay in this order, since "paused"
        // is simply the second toggle() after "running".
        std::function<void()> step;
        QString title;
        QString detail;
        QString start;
        bool pickerEnabled;
        bool resetEnabled;
        QString caption;
    } cases[] = {
        {"idle, empty queue", [] {}, u"대기열에서 작업을 고르세요"_s, {}, u"시작 ␣"_s, true, false,
            u"Session 1 of 4 · FOCUS"_s},
        {"idle, a current task", [this, task] { m_pomodoro->enqueue(*task, true); }, u"기출문제"_s,
            u"정보처리기사 · 1 × 25m 완료"_s, u"시작 ␣"_s, true, false, u"Session 1 of 4 · FOCUS"_s},
        {"running", [this] { m_pomodoro->toggle(); }, u"기출문제"_s, u"정보처리기사 · 1 × 25m 완료"_s,
            u"일시정지 ␣"_s, false, true, u"Session 1 of 4 · FOCUS"_s},
        {"paused", [this] { m_pomodoro->toggle(); }, u"기출문제"_s, u"정보처리기사 · 1 × 25m 완료"_s,
            u"계속 ␣"_s, false, true, u"Session 1 of 4 · FOCUS"_s},
        {"the short break after a completed focus",
            [this] {
                // Resumes the paused focus. The clock has not moved since it was started, so the
                // full 1500 seconds are still left and advancing by exactly that much completes
                // it. The break then starts by itself, which is why the button offers a pause.
                m_pomodoro->toggle();
                m_clock.advance(1500s);
            },
            u"기출문제"_s, u"정보처리기사 · 2 × 25m 완료"_s, u"일시정지 ␣"_s, false, true,
            u"Session 2 of 4 · SHORT"_s},
        {"a break without a task", [this, task] { m_pomodoro->dequeue(task->uid()); }, u"짧은 휴식"_s, {},
            u"일시정지 ␣"_s, false, true, u"Session 2 of 4 · SHORT"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.step();
        // The panes redraw through the event loop; reading them straight after the step could show
        // the previous state.
        settle();
        EXPECT_EQ(pane().workingOnTitle(), c.title);
        EXPECT_EQ(pane().workingOnDetail(), c.detail);
        EXPECT_EQ(pane().startButton()->text(), c.start);
        EXPECT_EQ(pane().picker()->isEnabled(), c.pickerEnabled);
        EXPECT_EQ(pane().resetButton()->isEnabled(), c.resetEnabled);
        EXPECT_EQ(pane().ring()->caption(), c.caption);
        // Compared with the timer's own remaining time, so the table needs no clock text for each
        // phase.
        EXPECT_EQ(pane().ring()->time(), Fmt::clock(m_pomodoro->remaining()));
    }
}

TEST_F(FocusScreenTest, PickerShowsLengthsAndSpaceToggles)
{
    // Only the short break is changed; the other two lengths in the expected titles, 25 and 15,
    // come from the settings as they stand.
    m_defaults.setValue(Settings::breakMinutes.key, 10);
    settle();
    QStringList titles;
    for (const MonoSegmented::Item &item : pane().picker()->items())
        titles.append(item.title);
    EXPECT_EQ(titles, (QStringList{u"FOCUS 25"_s, u"SHORT 10"_s, u"LONG 15"_s}));

    // Emits the picker's signal directly, which tests the wiring from picker to timer without
    // depending on where a segment is drawn.
    Q_EMIT pane().picker()->selectionChanged(QVariant::fromValue(Phase::longBreak));
    settle();
    EXPECT_EQ(m_pomodoro->phase(), Phase::longBreak);
    EXPECT_EQ(pane().ring()->time(), u"15:00"_s);

    m_screen->activateWindow();
    // Key handling depends on the window being active, so the test stops here if it does not
    // become so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
    QTest::keyClick(m_screen.get(), Qt::Key_Space);
    EXPECT_TRUE(m_pomodoro->isRunning());
    QTest::keyClick(m_screen.get(), Qt::Key_Space);
    EXPECT_FALSE(m_pomodoro->isRunning());
    // The second press pauses and does not reset: the phase is still active while it no longer
    // runs.
    EXPECT_TRUE(m_pomodoro->isActive());

    // A text field keeps its spaces.
    auto *field = new QLineEdit(m_screen.get());
    field->show();
    // With the focus in the field, the key must reach the text and not the screen's toggle. The
    // timer was left paused above, so a leaked key press would show as running.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), u" "_s);
    EXPECT_FALSE(m_pomodoro->isRunning());
}

TEST_F(FocusScreenTest, LayoutClassSizesTheRingAndTheSideColumn)
{
    // The width alone picks the sizes: 760 gives the smaller ring and column, while 1000 and 1400
    // share the larger pair, so extra width does not enlarge them further.
    const struct
    {
        int width;
        int ring;
        int side;
    } cases[] = {{760, 280, 300}, {1000, 360, 360}, {1400, 360, 360}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        m_screen->resize(c.width, 800);
        settle();
        EXPECT_EQ(pane().ring()->width(), c.ring);
        EXPECT_EQ(m_screen->sideColumn()->width(), c.side);
    }
}

TEST_F(FocusScreenTest, AShortWindowScrollsTheTimerPaneInsteadOfOverlappingIt)
{
    const struct
    {
        const char *name;
        QSize size;
        bool scrolls;
    } cases[] = {
        {"edge: the smallest window, narrow ring", {720, 470}, true},
        {"edge: a medium window too short for the large ring", {800, 530}, true},
        {"nominal: room for everything", {1200, 800}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_screen->resize(c.size);
        settle();
        // Maps a widget's rectangle into the pane's coordinates, because widgets with different
        // parents cannot be compared by their own geometry.
        const auto inPane = [this](const QWidget *widget) {
            return QRect(widget->mapTo(&pane(), QPoint(0, 0)), widget->size());
        };
        const QRect picker = inPane(pane().picker());
        const QRect ring = inPane(pane().ring());
        const QRect start = inPane(pane().startButton());
        // The ring's size follows from the window's width only. A low window must not shrink it,
        // and the pane scrolls to make up for the missing height.
        EXPECT_EQ(ring.height(), FocusScreen::ringSize(LayoutClasses::forWidth(c.size.width())));
        // QRect::bottom() is top + height - 1, so this difference is one more than the free
        // pixels: 28 here means at least 27 between picker and ring, and more than 56 below means
        // at least 56 between ring and button.
        EXPECT_GE(ring.top() - picker.bottom(), 28);
        EXPECT_GT(start.top() - ring.bottom(), 2 * 28);
        EXPECT_GE(start.height(), pane().startButton()->sizeHint().height());
        // A scroll bar has a maximum above zero exactly when its range leaves something to scroll
        // to.
        EXPECT_EQ(m_screen->timerColumn()->verticalScrollBar()->maximum() > 0, c.scrolls);
    }
}

TEST_F(FocusScreenTest, SidePaneShowsTodayTheWeekAndTheStreak)
{
    settle();
    // In order: sessions completed today, focused time today, and the daily goal, which is also
    // the number of bars below.
    EXPECT_EQ(side().figures(), (QStringList{u"0"_s, u"0m"_s, u"4"_s}));
    EXPECT_EQ(side().queueHint(), u"할 일에서 가져오거나 할 일을 여기로 끌어다 놓으세요."_s);
    EXPECT_EQ(side().logHint(), u"오늘 기록이 없습니다"_s);
    EXPECT_EQ(side().footer(), u"THIS WEEK 0 × 25m | STREAK 0D"_s);
    EXPECT_EQ(side().goalBars()->bars(), (QList<Bar>{Bar::open, Bar::open, Bar::open, Bar::open}));

    m_pomodoro->toggle();
    // 1500 seconds complete the focus that toggle() started. This adds one session, 25 minutes and
    // the first day of the streak.
    m_clock.advance(1500s);
    settle();
    EXPECT_EQ(side().figures(), (QStringList{u"1"_s, u"25m"_s, u"4"_s}));
    EXPECT_EQ(side().footer(), u"THIS WEEK 1 × 25m | STREAK 1D"_s);
    // The break is under way, not a focus: no bar in progress, no running row.
    EXPECT_EQ(side().goalBars()->bars(), (QList<Bar>{Bar::done, Bar::open, Bar::open, Bar::open}));
    EXPECT_EQ(logRows().size(), 1);
    EXPECT_TRUE(side().logHint().isEmpty());

    // A goal of 2 leaves two bars, with the finished session still filling the first. The footer
    // keeps its count of 1 and only takes the new length into its label.
    m_defaults.setValue(Settings::dailyFocusGoal.key, 2);
    m_defaults.setValue(Settings::focusMinutes.key, 50);
    settle();
    EXPECT_EQ(side().goalBars()->bars(), (QList<Bar>{Bar::done, Bar::open}));
    EXPECT_EQ(side().footer(), u"THIS WEEK 1 × 50m | STREAK 1D"_s);
}

TEST_F(FocusScreenTest, QueueRowsDropsAndTaps)
{
    TaskItem *a = addTask(u"A"_s);
    TaskItem *b = addTask(u"B"_s);
    TaskItem *c = addTask(u"C"_s);
    TaskItem *done = addTask(u"끝난 일"_s);
    done->setStatusRaw(2);

    // The drops build on one another. Rejected texts must return false and leave the four rows of
    // the step before untouched.
    const struct
    {
        const char *name;
        QString text;
        bool accepted;
        QStringList rows;
    } drops[] = {
        {"nominal: one payload", TaskDrag::payload(*a), true, {u"● A NOW"_s}},
        {"nominal: two at once, in order", TaskDrag::payload(*b) + u'\n' + TaskDrag::payload(*c), true,
            {u"● A NOW"_s, u"B 1 × 25m"_s, u"C 1 × 25m"_s}},
        {"nominal: a queued task moves to the end", TaskDrag::payload(*a), true,
            {u"● B NOW"_s, u"C 1 × 25m"_s, u"A 1 × 25m"_s}},
        {"nominal: a done task is taken too", TaskDrag::payload(*done), true,
            {u"● B NOW"_s, u"C 1 × 25m"_s, u"A 1 × 25m"_s, u"끝난 일 1 × 25m"_s}},
        {"robustness: no prefix", UuidText::format(a->uid()), false,
            {u"● B NOW"_s, u"C 1 × 25m"_s, u"A 1 × 25m"_s, u"끝난 일 1 × 25m"_s}},
        {"robustness: a task that does not exist",
            u"brindlewick-task:"_s + UuidText::format(QUuid::createUuid()), false,
            {u"● B NOW"_s, u"C 1 × 25m"_s, u"A 1 × 25m"_s, u"끝난 일 1 × 25m"_s}},
    };
    for (const auto &d : drops) {
        SCOPED_TRACE(d.name);
        // Passes the dropped text straight to the pane, without a simulated drag.
        EXPECT_EQ(side().dropText(d.text), d.accepted);
        settle();
        EXPECT_EQ(queueRows(), d.rows);
    }

    // Coming on screen prunes the done task.
    side().hide();
    side().show();
    settle();
    EXPECT_EQ(queueRows(), (QStringList{u"● B NOW"_s, u"C 1 × 25m"_s, u"A 1 × 25m"_s}));

    // A tap makes a row current while nothing is started, and does nothing while a phase is.
    const auto tap = [this](int row) { Q_EMIT side().queueRows().at(row)->clicked(); };
    // Row 2 of B, C, A is A: it moves to the front, and B and C keep their order behind it.
    tap(2);
    settle();
    EXPECT_EQ(queueRows(), (QStringList{u"● A NOW"_s, u"B 1 × 25m"_s, u"C 1 × 25m"_s}));
    m_pomodoro->toggle();
    tap(1);
    settle();
    EXPECT_EQ(queueRows().first(), u"● A NOW"_s);
    // section(' ', 1) drops the leading time, leaving only title and status to compare.
    EXPECT_EQ(logRows().first().section(u' ', 1), u"A RUNNING"_s);
    // Removing the current row works while the focus runs; the next becomes current.
    side().queueRows().at(0)->removeButton()->click();
    settle();
    EXPECT_EQ(queueRows(), (QStringList{u"● B NOW"_s, u"C 1 × 25m"_s}));

    // A deleted first task: the next row is drawn as current, the timer has no current task.
    m_context->remove(b);
    m_context->save();
    settle();
    EXPECT_EQ(queueRows(), QStringList{u"● C NOW"_s});
    // With no current task, the running row falls back to a general title instead of a task's.
    EXPECT_EQ(logRows().first().section(u' ', 1), u"집중 RUNNING"_s);
}

TEST_F(FocusScreenTest, TheImportButtonIsAMutedTextThatOpensItsMenu)
{
    addTask(u"보고서"_s);
    // Found by its caption among all ghost buttons of the pane; if the caption changes, the ASSERT
    // below stops the test before a null pointer is used.
    GhostButton *import = nullptr;
    for (GhostButton *button : side().findChildren<GhostButton *>()) {
        if (button->text() == u"+ 할 일에서 가져오기"_s)
            import = button;
    }
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(import->isMono()); // set at body(12), drawn in the theme's `muted`
    QMenu *menu = side().importMenu();
    QTest::mouseClick(import, Qt::LeftButton);
    // The click returns while the menu is open, so the test waits until it is visible before
    // reading its entries.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), u"보고서"_s);
    // A popup menu is a top-level window, so y() is in screen coordinates, and the button's lower
    // edge has to be mapped to the screen too.
    EXPECT_GE(menu->y(), import->mapToGlobal(QPoint(0, import->height())).y()) << "below the button";
    menu->close();
}

TEST_F(FocusScreenTest, ImportMenuOffersTwentyFiveOpenTasks)
{
    QMenu *menu = side().importMenu();
    // The menu is filled when it is about to show, so emitting the signal refills it without
    // opening a popup. An empty list yields one disabled entry.
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), u"남은 할 일이 없습니다"_s);
    EXPECT_FALSE(menu->actions().first()->isEnabled());

    const QDateTime day = Dates::startOfDay(m_clock.now());
    for (int i = 0; i < 30; ++i) {
        TaskItem *t = addTask(u"할 일 "_s + QString::number(i));
        // Later numbers are due sooner: task 29 tomorrow, task 0 in 30 days. The first 25 by due
        // date are therefore 29 down to 5.
        t->setDueDate(Dates::addingDays(day, 30 - i));
    }
    addTask(u"R&D 정리"_s);
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), FocusRows::maxImportCandidates);
    // Earliest due first; the undated one is past the 25th.
    EXPECT_EQ(menu->actions().first()->text(), u"할 일 29"_s);
    EXPECT_EQ(menu->actions().last()->text(), u"할 일 5"_s);
    // Choosing an entry queues its task, and as the queue was empty it becomes the current one.
    menu->actions().first()->trigger();
    settle();
    EXPECT_EQ(queueRows(), QStringList{u"● 할 일 29 NOW"_s});
}
