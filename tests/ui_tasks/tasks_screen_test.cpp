/*
 * Drives the whole tasks screen in a real window, with the store, settings, clock, speech
 * recogniser and voice output of the shell fixture behind it. A test usually fills the store,
 * calls open(), sends keys, clicks or state changes, and then checks both the widgets and the
 * store. The shared state's task filter links the parts: the sidebar, the chip row and the menus
 * set it, and the list pane follows it. Time moves when a test advances the manual clock, so
 * countdowns and delays need no real waiting. Where widgets catch up at the end of a turn,
 * processEvents() must come before the check.
 */
#include "core/demo/demo_mode.h"
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/settings_table.h"
#include "core/tasks/quick_add_parser.h"
#include "core/tasks/task_drag.h"
#include "core/tasks/task_interpreter.h"
#include "core/voice/speech_input.h"
#include "core/voice/spoken_quick_add.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/design/ghost_button.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/sideways_scroll.h"
#include "ui/tasks/filter_chip_strip.h"
#include "ui/tasks/project_menu.h"
#include "ui/tasks/quick_add_row.h"
#include "ui/tasks/task_context_menu.h"
#include "ui/tasks/task_list_model.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/task_list_view.h"
#include "ui/tasks/task_row_delegate.h"
#include "ui/tasks/task_sidebar.h"
#include "ui/tasks/tasks_screen.h"
#include "ui/tasks/voice_draft_card.h"
#include "ui/voice/mic_button.h"
#include "ui/voice/voice_capture_bar.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Types `text` a character at a time, as key presses that carry Korean text do.
void type(QWidget *field, const QString &text)
{
    // Goes by UTF-16 unit, and a Hangul syllable is one such unit. sendEvent() delivers at once
    // and takes no ownership, so the event can live on the stack.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning false lets the event go on to the watched widget, which therefore paints as
        // usual while it is counted.
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Paints as the list's delegate does, counting the rows asked for their size.
class SizeCountingDelegate : public TaskRowDelegate
{
public:
    using TaskRowDelegate::TaskRowDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++asked;
        return TaskRowDelegate::sizeHint(option, index);
    }

    // Mutable because sizeHint() is const in the base class.
    mutable int asked = 0;
};

} // namespace

// SetUp() leaves the screen unbuilt, so a test can prepare the store, settings and filter before
// it calls open(). The helpers for the pane, view and chips go through m_screen and must not be
// used before that.
class TasksScreenTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A fixed hour keeps the tests away from midnight and settles what is past: at 10:00 a
        // task due at 09:00 today is behind the clock and one at 14:00 ahead of it.
        m_clock.setNow(Dates::at(Dates::startOfDay(m_clock.now()), 10, 0));
    }
    void open(int width = 1440)
    {
        m_screen = std::make_unique<TasksScreen>(m_environment);
        m_themes.install(m_screen.get());
        m_screen->resize(width, 800);
        m_screen->show();
        // Focus, visibility and painting are only meaningful once the window is exposed. The
        // assertion returns from open() alone, not from the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        QCoreApplication::processEvents();
    }
    // Counts calendar days from the start of the clock's day, so today(1, 14, 0) is tomorrow at
    // 14:00 and today(-1) is yesterday at midnight. It follows the clock, so a value taken before
    // the day changes differs from one taken after.
    QDateTime today(int days = 0, int hour = 0, int minute = 0) const
    {
        return Dates::at(Dates::addingDays(Dates::startOfDay(m_clock.now()), days), hour, minute);
    }
    TaskItem *add(const QString &title, const QDateTime &due = {})
    {
        return m_context->insert(
            std::make_unique<TaskItem>(title, due, TaskPriority::none, false, m_clock.now().toUTC()));
    }
    TaskItem *named(const QString &title) const
    {
        const QList<TaskItem *> found
            = m_context->fetch<TaskItem>([&title](const TaskItem &t) { return t.title() == title; });
        // Null when no task has the title, and the first one found when several do, so a test that
        // looks a task up should give it a title of its own.
        return found.isEmpty() ? nullptr : found.first();
    }
    TaskListPane &pane() { return *m_screen->listPane(); }
    TaskListView &view() { return *pane().view(); }
    QRect rowRect(const TaskItem *task)
    {
        // The task has to be in the list shown: rowOf() gives -1 for one that is not, and that
        // leaves no row to measure.
        return view().visualRect(pane().model()->index(pane().model()->rowOf(task)));
    }

    FilterChipStrip &chips() { return *pane().chipStrip(); }
    SidewaysScroll &chipScroll() { return *pane().chipRow()->findChild<SidewaysScroll *>(); }
    // The chips' labels in order, the shown list's marked "*".
    QStringList chipLabels()
    {
        QStringList labels;
        for (int i = 0; i < chips().chips().count(); ++i)
            labels.append(chips().chips().item(i).label + (i == chips().shownIndex() ? u"*"_s : QString()));
        return labels;
    }
    // Whether the chip is wholly in the row's view.
    bool chipInView(int index)
    {
        const QRect chip = chips().chipRect(index);
        // The chip's rectangle is in the strip's own coordinates, which move with the scrolling,
        // so its corner is mapped to the viewport first. A chip cut off at either edge does not
        // count as in view.
        return chipScroll().viewport()->rect().contains(
            QRect(chips().mapTo(chipScroll().viewport(), chip.topLeft()), chip.size()));
    }
    void clickChip(int index, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&chips(), button, Qt::NoModifier, chips().chipRect(index).center());
    }

    std::unique_ptr<TasksScreen> m_screen;
};

TEST_F(TasksScreenTest, QuickAddMakesTheTaskOfTheLineInTheDemoStore)
{
    DemoMode::insertDemoData(*m_context, m_defaults, m_clock.now());
    TaskItem *finance = m_context->insert(std::make_unique<TaskItem>(
        u"개인금융부"_s, QDateTime(), TaskPriority::none, true, m_clock.now().toUTC()));
    // Saved before the line is used, so that hasChanges() further down speaks only of what the
    // quick-add line left behind.
    m_context->save();
    const QUuid selected = m_state->selectedTaskID();
    open();
    QuickAddRow &row = *pane().quickAdd();
    EXPECT_EQ(row.field()->placeholderText(), u"새 할 일 — Enter로 추가 · 내일 14시 #프로젝트 !p1"_s);
    row.field()->setFocus();
    // The parser splits this line into a date, a project and a priority, and keeps the rest as the
    // title: "내일 14시" is tomorrow at 14:00, "#개인금융부" the project made above, "!p1" the high
    // priority, and "출시 일정 회의" remains.
    type(row.field(), u"내일 14시 출시 일정 회의 #개인금융부 !p1"_s);
    EXPECT_EQ(row.previewText(), Fmt::mmdd(today(1)) + u" 14:00 · #개인금융부 · P1"_s);

    const qsizetype before = m_context->fetch<TaskItem>().size();
    QTest::keyClick(row.field(), Qt::Key_Return);
    ASSERT_EQ(m_context->fetch<TaskItem>().size(), before + 1);
    TaskItem *task = named(u"출시 일정 회의"_s);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->dueDate(), today(1, 14, 0));
    EXPECT_TRUE(task->hasDueTime());
    EXPECT_EQ(task->priority(), TaskPriority::high);
    EXPECT_EQ(task->project(), finance);
    // A typed time sets a due time but reserves no block, unlike the spoken line in a later test,
    // which gets 60 minutes.
    EXPECT_EQ(task->blockMinutes(), 0);
    EXPECT_FALSE(m_context->hasChanges()) << "saved";
    EXPECT_TRUE(row.field()->text().isEmpty());
    EXPECT_TRUE(row.field()->hasFocus());
    EXPECT_EQ(m_state->selectedTaskID(), selected) << "the new task is not selected";
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::today());
    EXPECT_GE(pane().model()->rowOf(task), 0) << "listed under tomorrow";
    EXPECT_TRUE(row.previewText().isEmpty());

    // A spoken commit shows the strip; its undo deletes the task and says so.
    row.showResult(u"✓ 추가: 출시 일정 회의"_s, task);
    EXPECT_EQ(row.resultText(), u"✓ 추가: 출시 일정 회의"_s);
    row.undoLastAdded();
    // The pointer to a removed task can still be asked for isDeleted(), and the model answers -1
    // for it. The undo has also saved, as the unchanged count and hasChanges() show.
    EXPECT_TRUE(task->isDeleted());
    EXPECT_EQ(m_context->fetch<TaskItem>().size(), before);
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(pane().model()->rowOf(task), -1);
    EXPECT_TRUE(row.resultText().isEmpty());
    EXPECT_EQ(row.lastAdded(), nullptr);
    EXPECT_EQ(m_voice.texts(), QStringList{u"취소했습니다."_s});
    m_defaults.set(Settings::voiceConfirm, false);
    row.field()->setText(u"우유"_s);
    TaskItem *milk = row.add();
    ASSERT_TRUE(milk);
    row.showResult(u"✓"_s, milk);
    row.undoLastAdded();
    EXPECT_TRUE(milk->isDeleted());
    EXPECT_EQ(m_voice.texts().size(), 1) << "silent without voiceConfirm";
}

TEST_F(TasksScreenTest, QuickAddKeepsABlankLineAndFollowsFocusRequests)
{
    open();
    QuickAddRow &row = *pane().quickAdd();
    // Puts the focus elsewhere first, so that finding it in the field afterwards proves that the
    // request moved it.
    view().setFocus();
    m_state->requestQuickAdd();
    EXPECT_TRUE(row.field()->hasFocus());
    QTest::keyClicks(row.field(), u"   "_s);
    const qsizetype before = m_context->fetch<TaskItem>().size();
    // A line of spaces makes no task, and its text stays in the field instead of being cleared as
    // after a successful add.
    QTest::keyClick(row.field(), Qt::Key_Return);
    EXPECT_EQ(m_context->fetch<TaskItem>().size(), before);
    EXPECT_EQ(row.field()->text(), u"   "_s);

    // In the inbox an undated line stays undated; in the today list it is due today.
    row.field()->setText(u"보고서 작성"_s);
    QTest::keyClick(row.field(), Qt::Key_Return);
    // The date comes from the list shown, not from the line, which names none: midnight today
    // under the today list, and none at all once the filter is the inbox.
    EXPECT_EQ(named(u"보고서 작성"_s)->dueDate(), today());
    m_state->setTaskFilter(TaskFilter::inbox());
    row.field()->setText(u"보고서 검토"_s);
    QTest::keyClick(row.field(), Qt::Key_Return);
    EXPECT_FALSE(named(u"보고서 검토"_s)->dueDate().isValid());
}

TEST_F(TasksScreenTest, TheKeyboardLeavesTheListForTheQuickAddLineWithoutRepaintingTheRows)
{
    for (int hour = 9; hour < 15; ++hour)
        add(u"회의 %1"_s.arg(hour), today(0, hour, 0));
    open();
    QuickAddRow &row = *pane().quickAdd();
    view().setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view().hasFocus());
    // Installed after the focus has settled, so the paints of opening the window are not counted.
    // Both counters run to the end of the test, so the later check for exactly 1 includes the
    // focus change before it.
    const PaintCounter rows(view().viewport());
    const PaintCounter line(row.field());
    row.field()->setFocus();
    // Repaints are posted and delivered by the event loop; a check made right after setFocus()
    // would find 0 whether or not the rows were about to be painted.
    QTest::qWait(50);
    ASSERT_TRUE(row.field()->hasFocus());
    EXPECT_GE(line.paints, 1) << "the line shows that it takes the keyboard";
    EXPECT_EQ(rows.paints, 0) << "no row shows the keyboard's focus";

    // A task added from there repaints the rows it moves, once.
    row.field()->setText(u"보고서 작성"_s);
    QTest::keyClick(row.field(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_GE(pane().model()->rowOf(named(u"보고서 작성"_s)), 0);
    EXPECT_EQ(rows.paints, 1);
}

TEST_F(TasksScreenTest, SpokenQuickAddInTheRow)
{
    using Phase = SpeechInput::Phase;
    open();
    QuickAddRow &row = *pane().quickAdd();
    VoiceDraftCard &card = *row.draftCard();
    // Says `line` after the microphone button and lets the silence after it end the capture.
    const auto say = [&](const QString &line) {
        // One whole capture: the click starts listening, a first answer shows in the bar, 1.75 s
        // of silence ends the listening, and the final answer brings up the draft card. latest()
        // is asked again each time because a new click begins a new capture. The assertions leave
        // this lambda only, so the test goes on after a failure in it.
        QTest::mouseClick(row.micButton(), Qt::LeftButton);
        ASSERT_EQ(row.speech().phase(), Phase::listening);
        EXPECT_TRUE(row.micButton()->isActive());
        EXPECT_TRUE(row.captureBar()->isVisible());
        m_recognizer.latest()->answer(line);
        EXPECT_EQ(row.captureBar()->shownText(), line);
        m_clock.advance(1750ms);
        ASSERT_EQ(row.speech().phase(), Phase::finishing);
        EXPECT_TRUE(row.captureBar()->isVisible()) << "finishing";
        m_recognizer.latest()->answer(line, true);
        QCoreApplication::processEvents();
        ASSERT_TRUE(card.isVisible());
        EXPECT_FALSE(row.captureBar()->isVisible());
        EXPECT_FALSE(row.micButton()->isActive());
        EXPECT_EQ(card.transcriptText(), u"“"_s + line + u"”"_s);
    };

    // The countdown shows 4 to 1, then commits with a time block and the result strip.
    say(u"내일 오후 3시 치과"_s);
    EXPECT_EQ(card.titleText(), u"치과"_s);
    EXPECT_EQ(card.previewText(), Fmt::mmdd(today(1)) + u" 15:00"_s);
    QStringList labels;
    // The label is read before each second passes, giving 4, 3, 2 and 1; the fourth advance runs
    // the countdown out and commits the task.
    for (int i = 0; i < 4; ++i) {
        labels.append(card.commitButton()->text());
        m_clock.advance(1s);
    }
    EXPECT_EQ(labels, (QStringList{u"등록 · 4"_s, u"등록 · 3"_s, u"등록 · 2"_s, u"등록 · 1"_s}));
    TaskItem *dentist = named(u"치과"_s);
    ASSERT_TRUE(dentist);
    EXPECT_EQ(dentist->dueDate(), today(1, 15, 0));
    // The spoken line named a time, and the committed task takes an hour of it as its block.
    EXPECT_EQ(dentist->blockMinutes(), 60);
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(row.resultText(), u"✓ 추가: 치과 · "_s + Fmt::mmddTime(today(1, 15, 0)));
    EXPECT_EQ(row.lastAdded(), dentist);
    // The strip has its own life on the manual clock: after 6 s it is empty, while the task it
    // spoke of stays.
    m_clock.advance(6s);
    EXPECT_TRUE(row.resultText().isEmpty()) << "the strip expires";

    // The commit button commits at once; the countdown adds nothing after it.
    say(u"빨래"_s);
    m_clock.advance(1s);
    QTest::mouseClick(card.commitButton(), Qt::LeftButton);
    ASSERT_TRUE(named(u"빨래"_s));
    // Taken after the button's commit and kept as the mark for what follows. The 5 s advance is
    // longer than what was left of the countdown, so a timer still running would have added a
    // second task.
    const qsizetype tasks = m_context->fetch<TaskItem>().size();
    m_clock.advance(5s);
    EXPECT_EQ(m_context->fetch<TaskItem>().size(), tasks);

    // Edit fills the field with the line and focuses it; cancel and retry add nothing.
    say(u"내일 오후 3시 회의"_s);
    QTest::mouseClick(card.editButton(), Qt::LeftButton);
    const QDateTime now = m_clock.now();
    // The expected line is built by the same parser and interpreter with the same time, and the
    // manual clock stands still between the click and this reading, so both sides see one "now".
    // The next check pins the order: the title comes first in the line.
    EXPECT_EQ(row.field()->text(),
        TaskInterpreter::editableLine(QuickAddParser::parse(u"내일 오후 3시 회의"_s, now, {}), now, {}));
    EXPECT_TRUE(row.field()->text().startsWith(u"회의 "_s));
    EXPECT_TRUE(row.field()->hasFocus());
    EXPECT_FALSE(card.isVisible());
    say(u"청소"_s);
    QTest::mouseClick(card.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(card.isVisible());
    say(u"설거지"_s);
    QTest::mouseClick(card.retryButton(), Qt::LeftButton);
    EXPECT_EQ(row.speech().phase(), Phase::listening);
    EXPECT_FALSE(card.isVisible());
    row.captureBar()->cancelButton()->click();
    EXPECT_EQ(row.speech().phase(), Phase::idle);
    EXPECT_FALSE(row.captureBar()->isVisible());
    // Long enough for a leftover countdown of the edited, cancelled or retried draft to run out;
    // the number of tasks shows that none of them did.
    m_clock.advance(10s);
    EXPECT_EQ(m_context->fetch<TaskItem>().size(), tasks);

    // A request from elsewhere starts a capture 0.8 s later; leaving the list ends it and the
    // countdown.
    m_state->setVoiceTaskPending(true);
    // The flag is taken back as soon as the request is seen, so one request starts one capture;
    // the capture itself begins after the delay.
    EXPECT_FALSE(m_state->voiceTaskPending());
    m_clock.advance(800ms);
    EXPECT_EQ(row.speech().phase(), Phase::listening);
    // The list of completed tasks has no quick-add line, so a capture running in that line has to
    // end with the switch.
    m_state->setTaskFilter(TaskFilter::completed());
    EXPECT_EQ(row.speech().phase(), Phase::idle);
    m_state->setTaskFilter(TaskFilter::today());
    say(u"장보기"_s);
    // Hidden while the draft's countdown is running. The 10 s that follow would be enough to
    // commit it, and the task must not exist afterwards.
    m_screen->hide();
    m_clock.advance(10s);
    EXPECT_FALSE(named(u"장보기"_s));
    m_screen->show();

    // A capture that cannot start says why under the line.
    m_recognizer.setAvailable(false);
    QTest::mouseClick(row.micButton(), Qt::LeftButton);
    EXPECT_EQ(row.speech().phase(), Phase::failed);
    EXPECT_FALSE(row.failureText().isEmpty());
    EXPECT_EQ(row.failureText(), row.speech().failure());
}

TEST_F(TasksScreenTest, HeaderNamesTheListAndCounts)
{
    add(u"today"_s, today(0, 9, 0));
    add(u"tomorrow"_s, today(1));
    TaskItem *done = add(u"done"_s, today());
    done->setStatus(TaskStatus::done, m_clock.now());
    // The stored 5 matches none of the three orders in the menu, and the header falls back to
    // PRIORITY instead of failing.
    m_defaults.set(Settings::taskSort, qint64(5));
    open();
    EXPECT_EQ(pane().titleText(), u"오늘"_s);
    EXPECT_EQ(pane().dateText(), Fmt::monthDayKo(m_clock.now()));
    EXPECT_EQ(pane().countsText(), u"1 OPEN · 1 DONE"_s) << "today counts its own section only";
    EXPECT_EQ(pane().sortButton()->text(), u"SORT: PRIORITY"_s);

    QStringList items;
    for (QAction *item : pane().sortMenu()->actions())
        items.append(item->text());
    EXPECT_EQ(items, (QStringList{u"PRIORITY"_s, u"DUE"_s, u"CREATED"_s}));
    // The action at index 1 is DUE, and 1 is also the value stored. The button's text and the
    // model's order follow the setting at once, without a run of the event loop.
    pane().sortMenu()->actions().at(1)->trigger();
    EXPECT_EQ(m_defaults.value(Settings::taskSort), 1);
    EXPECT_EQ(pane().sortButton()->text(), u"SORT: DUE"_s);
    EXPECT_EQ(pane().model()->sort(), TaskSort::due);

    m_state->setTaskFilter(TaskFilter::all());
    EXPECT_EQ(pane().titleText(), u"전체"_s);
    EXPECT_TRUE(pane().dateText().isEmpty());
    // The whole list counts tomorrow's task as well, so its 2 open tasks stand against 1 under
    // today, with the same done task in both.
    EXPECT_EQ(pane().countsText(), u"2 OPEN · 1 DONE"_s);

    m_state->setTaskFilter(TaskFilter::completed());
    EXPECT_TRUE(pane().quickAdd()->isHidden());
    EXPECT_TRUE(pane().emptyState()->isHidden());
    // Removing the one completed task empties the list while it is shown, and the empty state has
    // to appear without a change of filter.
    m_context->remove(done);
    EXPECT_FALSE(pane().emptyState()->isHidden());
    EXPECT_EQ(pane().emptyState()->label(), u"NOTHING DONE YET"_s);
    EXPECT_EQ(pane().emptyState()->message(), u"Ctrl+N으로 새 할 일을 추가하세요"_s);

    // An id that belongs to no project must still give a usable pane: a general title, the empty
    // state and the quick-add line.
    m_state->setTaskFilter(TaskFilter::project(QUuid::createUuid()));
    EXPECT_EQ(pane().titleText(), u"프로젝트"_s);
    EXPECT_EQ(pane().emptyState()->label(), u"NO TASKS"_s);
    EXPECT_FALSE(pane().quickAdd()->isHidden());
}

TEST_F(TasksScreenTest, RowsTickSelectAndDrag)
{
    TaskItem *a = add(u"a"_s, today(0, 9, 0));
    TaskItem *b = add(u"b"_s, today(0, 10, 0));
    open();
    // Hits the check box inside the row's rectangle. The same row clicked at its centre, as done
    // for b below, selects the task and leaves its status alone.
    QTest::mouseClick(
        view().viewport(), Qt::LeftButton, {}, TaskRowDelegate::checkboxRect(rowRect(a)).center());
    EXPECT_EQ(a->status(), TaskStatus::done);
    EXPECT_TRUE(m_state->selectedTaskID().isNull()) << "ticking selects nothing";
    EXPECT_GE(pane().model()->rowOf(a), 0) << "stays for a moment";
    // A ticked row lingers in the today list for up to a second of the manual clock, and only then
    // does the model drop it.
    m_clock.advance(1000ms);
    EXPECT_EQ(pane().model()->rowOf(a), -1);

    QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, rowRect(b).center());
    EXPECT_EQ(m_state->selectedTaskID(), b->uid());
    EXPECT_EQ(m_state->phoneTaskDetail(), b->uid());
    EXPECT_EQ(b->status(), TaskStatus::open);
    EXPECT_TRUE(pane().model()->index(pane().model()->rowOf(b)).data(TaskListModel::selectedRole).toBool());

    const QPixmap picture = view().dragPicture(*b);
    EXPECT_GT(picture.width(), 12);
    // mimeData() hands a new object to the caller, who must delete it. Its text has to lead back
    // to the same task, since that is how a drop finds what was dragged.
    std::unique_ptr<QMimeData> mime(
        pane().model()->mimeData({pane().model()->index(pane().model()->rowOf(b))}));
    EXPECT_EQ(TaskDrag::droppedTasks(mime->text(), m_context->fetch<TaskItem>()), QList<TaskItem *>{b});
}

// Rows stand one under the other at the height of their kind, captions stepped over by the arrow
// keys, wherever a change puts them; no change asks a row for its size.
TEST_F(TasksScreenTest, RowsStandByKindAsTheListChanges)
{
    QList<TaskItem *> tasks;
    // Every third task, ten in all, was due yesterday, and the other twenty are spread over today
    // from 08:00 to 17:00. That gives an overdue section and a today section to move tasks
    // between.
    for (int i = 0; i < 30; ++i)
        tasks << add(u"할 일 %1"_s.arg(i), i % 3 == 0 ? today(-1, 9, 0) : today(0, 8 + i % 10, 0));
    open();
    // A view does not take ownership of its delegate, so the view is also made the parent and
    // deletes it.
    auto *counting = new SizeCountingDelegate(&view());
    view().setItemDelegate(counting);
    TaskListModel &model = *pane().model();
    const auto laidOut = [&] {
        // The first row stands above the viewport by the amount scrolled: with the bar at 100 its
        // top is -100. The loop then adds up the heights, and indexAt() must find the same row
        // again from a point in its middle.
        int top = -view().verticalScrollBar()->value();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            const bool caption = index.data(TaskListModel::isCaptionRole).toBool();
            const QRect rect = view().visualRect(index);
            EXPECT_EQ(rect.top(), top) << row;
            EXPECT_EQ(rect.height(),
                caption ? TaskRowDelegate::captionRowHeight() : TaskRowDelegate::taskRowHeight())
                << row;
            EXPECT_EQ(view().indexAt(QPoint(4, rect.center().y())), index) << row;
            top += rect.height();
        }
        // The sum of top and the scroll value is the height of the content. With 1500 of content,
        // 600 of viewport and the bar at 100, top ends at 1400, and the maximum is 1400 + 100 -
        // 600 = 900. Content shorter than the viewport gives 0.
        EXPECT_EQ(view().verticalScrollBar()->maximum(),
            std::max(0, top + view().verticalScrollBar()->value() - view().viewport()->height()));
    };
    // The steps are cumulative. Once each overdue task has moved to today that section is empty;
    // the next step brings one back, and the keyboard part after the loop relies on it for a
    // caption that stands between tasks.
    const struct
    {
        const char *name;
        std::function<void()> change;
    } steps[] = {
        {"shown", [] {}},
        {"added today", [&] { tasks << add(u"새 일"_s, today(0, 12, 0)); }},
        {"every overdue task moves to today",
            [&] {
                for (TaskItem *task : std::as_const(tasks)) {
                    // Earlier than today's midnight means overdue here. The new time, 07:00, is
                    // before the 08:00 of the earliest task made above.
                    if (task->dueDate() < today())
                        task->setDueDate(today(0, 7, 0));
                }
            }},
        {"an overdue task again", [&] { tasks.first()->setDueDate(today(-2, 9, 0)); }},
        {"removed", [&] { m_context->remove(tasks.at(4)); }},
        {"scrolled", [&] { view().verticalScrollBar()->setValue(100); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        QCoreApplication::processEvents();
        laidOut();
    }
    // Checked before the keyboard part: the layouts of all the steps got their heights without
    // asking the delegate.
    EXPECT_EQ(counting->asked, 0);

    view().verticalScrollBar()->setValue(0);
    view().setFocus();
    const auto isCaption
        = [&](int row) { return model.index(row).data(TaskListModel::isCaptionRole).toBool(); };
    int firstTask = 0;
    // Finds the first row that is a task, then the next caption after it, so the test does not
    // depend on how many overdue rows there are.
    while (isCaption(firstTask))
        ++firstTask;
    int nextCaption = firstTask + 1;
    while (nextCaption < model.rowCount() && !isCaption(nextCaption))
        ++nextCaption;
    ASSERT_LT(nextCaption + 1, model.rowCount()) << "a caption between tasks";
    QTest::keyClick(&view(), Qt::Key_Down);
    EXPECT_EQ(view().currentIndex().row(), firstTask) << "the first task, past any caption";
    // Starts on the last task before the caption, so one press of Down has to move by two rows,
    // and one press of Up back by two.
    view().setCurrentIndex(model.index(nextCaption - 1));
    QTest::keyClick(&view(), Qt::Key_Down);
    EXPECT_EQ(view().currentIndex().row(), nextCaption + 1) << "over the caption";
    QTest::keyClick(&view(), Qt::Key_Up);
    EXPECT_EQ(view().currentIndex().row(), nextCaption - 1) << "back over it";
    QTest::keyClick(&view(), Qt::Key_End);
    EXPECT_EQ(view().currentIndex().row(), model.rowCount() - 1);
}

TEST_F(TasksScreenTest, ContextMenuMovesQueuesAndDeletes)
{
    TaskItem *late = add(u"late"_s, today(-3, 14, 30));
    late->setHasDueTime(true);
    late->setAlertDate(today(-3, 14, 0));
    TaskItem *undated = add(u"undated"_s);
    TaskItem *blocked = add(u"blocked"_s, today(0, 9, 0));
    blocked->setHasDueTime(true);
    blocked->setBlockMinutes(60);
    blocked->setAlertDate(today(0, 8, 0));
    // Leaves nothing unsaved, so hasChanges() below tells which menu actions save at once and
    // which do not.
    m_context->save();
    open();

    TaskContextMenu lateMenu(late, m_environment);
    QStringList texts;
    for (QAction *item : lateMenu.actions())
        texts.append(item->isSeparator() ? u"—"_s : item->text());
    EXPECT_EQ(texts,
        (QStringList{u"집중 대기열에 추가"_s, u"지금 집중"_s, u"—"_s, u"오늘로"_s, u"내일로"_s,
            u"마감 없음"_s, u"—"_s, u"삭제"_s}));
    lateMenu.todayAction()->trigger();
    // Only the day changes: the task three days late keeps its 14:30. An undated task has no time
    // to keep, so it gets midnight and no due time.
    EXPECT_EQ(late->dueDate(), today(0, 14, 30));
    EXPECT_EQ(late->alertDate(), today(-3, 14, 0)) << "the reminder stays where it was";
    EXPECT_FALSE(m_context->hasChanges()) << "saved";
    TaskContextMenu(undated, m_environment).todayAction()->trigger();
    EXPECT_EQ(undated->dueDate(), today());
    EXPECT_FALSE(undated->hasDueTime());
    TaskContextMenu(undated, m_environment).tomorrowAction()->trigger();
    EXPECT_EQ(undated->dueDate(), today(1));

    // Taking the date away also drops the 60-minute block, which has no place without one, but
    // leaves the reminder. This action does not save by itself, unlike the move to today above.
    TaskContextMenu(blocked, m_environment).noDueAction()->trigger();
    EXPECT_FALSE(blocked->dueDate().isValid());
    EXPECT_EQ(blocked->blockMinutes(), 0);
    EXPECT_EQ(blocked->alertDate(), today(0, 8, 0));
    EXPECT_TRUE(m_context->hasChanges()) << "left to the automatic save";

    m_state->setTab(MainTab::tasks);
    TaskContextMenu(undated, m_environment).queueAction()->trigger();
    TaskContextMenu(late, m_environment).queueAction()->trigger();
    // Queued in the order of the clicks and without leaving the tasks tab. Focusing now differs in
    // both: it brings the task to the front and switches to the focus tab.
    EXPECT_EQ(m_pomodoro->queue(), (QList<QUuid>{undated->uid(), late->uid()}));
    EXPECT_EQ(m_state->tab(), MainTab::tasks);
    TaskContextMenu(late, m_environment).focusNowAction()->trigger();
    EXPECT_EQ(m_pomodoro->queue(), (QList<QUuid>{late->uid(), undated->uid()})) << "moved, not added twice";
    EXPECT_EQ(m_state->tab(), MainTab::focus);

    // Selects a different task from the one deleted first, so the two deletions show both sides:
    // the selection survives that of another task and is cleared with its own.
    m_state->setSelectedTaskID(undated->uid());
    TaskContextMenu(late, m_environment).deleteAction()->trigger();
    EXPECT_TRUE(late->isDeleted());
    EXPECT_EQ(m_state->selectedTaskID(), undated->uid()) << "another task's selection stays";
    TaskContextMenu undatedMenu(undated, m_environment);
    undatedMenu.deleteAction()->trigger();
    EXPECT_TRUE(m_state->selectedTaskID().isNull());
    EXPECT_FALSE(m_context->hasChanges());
    // The menu outlives its task here. Its action has to notice that the task is deleted, since
    // setting a date on it would leave a change in the store.
    undatedMenu.todayAction()->trigger();
    EXPECT_FALSE(m_context->hasChanges()) << "a deleted task is left alone";
}

TEST_F(TasksScreenTest, SidebarShowsListsAndMakesProjects)
{
    open();
    TaskSidebar &sidebar = *m_screen->sidebar();
    QStringList rows;
    for (const TaskSidebarRow *row : sidebar.rows())
        rows.append(row->item().label + u' ' + row->trailingText());
    // The completed list has no count, so its row ends in the bare space added by the loop.
    EXPECT_EQ(rows,
        (QStringList{
            u"오늘 0"_s, u"7일 이내 0"_s, u"수신함 0"_s, u"기한 지남 0"_s, u"전체 0"_s, u"완료됨 "_s}));
    EXPECT_EQ(TaskSidebar::hint(), u"Ctrl+N 새 할 일 · Ctrl+1-4 탭"_s);
    // Under the lists it takes one line, whole shortcuts only, from the first.
    const QLabel *hint = sidebar.hintLabel();
    // The label holds the beginning of the full hint, as much as fits its width, and its height
    // stays below two lines of text.
    EXPECT_TRUE(TaskSidebar::hint().startsWith(hint->text()));
    EXPECT_TRUE(hint->text().startsWith(u"Ctrl+N 새 할 일"_s));
    EXPECT_LE(hint->fontMetrics().horizontalAdvance(hint->text()), hint->contentsRect().width());
    EXPECT_LT(hint->contentsRect().height(), 2 * hint->fontMetrics().lineSpacing());
    QTest::mouseClick(sidebar.rows().at(2), Qt::LeftButton);
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::inbox());
    EXPECT_TRUE(sidebar.rows().at(2)->isSelected());

    // Blank names close the field and make nothing; Escape keeps the text for the next time.
    QTest::mouseClick(sidebar.addButton(), Qt::LeftButton);
    ASSERT_TRUE(sidebar.projectField()->isVisible());
    QTest::keyClicks(sidebar.projectField(), u"   "_s);
    QTest::keyClick(sidebar.projectField(), Qt::Key_Return);
    EXPECT_TRUE(sidebar.projectField()->isHidden());
    EXPECT_EQ(sidebar.projectList()->model()->rowCount(), 0);
    sidebar.beginAddingProject();
    type(sidebar.projectField(), u"출시"_s);
    QTest::keyClick(sidebar.projectField(), Qt::Key_Escape);
    EXPECT_TRUE(sidebar.projectField()->isHidden());
    sidebar.beginAddingProject();
    // Escape hid the field but kept "출시". Typing " 준비 " after it gives "출시 준비 " with a space at
    // the end, which is trimmed, so the project is named "출시 준비".
    EXPECT_EQ(sidebar.projectField()->text(), u"출시"_s);
    type(sidebar.projectField(), u" 준비 "_s);
    QTest::keyClick(sidebar.projectField(), Qt::Key_Return);
    TaskItem *project = named(u"출시 준비"_s);
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->isProject());
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::project(project->uid()));
    EXPECT_EQ(pane().titleText(), u"출시 준비"_s);
    // The filter and the title change at once, but the sidebar's rows are made again when the turn
    // ends.
    QCoreApplication::processEvents();
    // rows() holds the six smart lists alone; projects live in the model of the project list, and
    // its roles carry the selection and the trailing text.
    EXPECT_EQ(sidebar.rows().size(), 6);
    const QAbstractItemModel *projects = sidebar.projectList()->model();
    ASSERT_EQ(projects->rowCount(), 1);
    EXPECT_EQ(projects->index(0, 0).data().toString(), u"출시 준비"_s);
    EXPECT_EQ(projects->index(0, 0).data(TaskSidebar::trailingRole).toString(), u"0/0"_s);
    EXPECT_TRUE(projects->index(0, 0).data(TaskSidebar::selectedRole).toBool());
    EXPECT_FALSE(sidebar.rows().at(2)->isSelected());
    // A click on a smart list leaves the project's row unselected.
    QTest::mouseClick(sidebar.rows().at(0), Qt::LeftButton);
    EXPECT_FALSE(projects->index(0, 0).data(TaskSidebar::selectedRole).toBool());
    const QRect first = sidebar.projectList()->visualRect(projects->index(0, 0));
    QTest::mouseClick(sidebar.projectList()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::project(project->uid()));

    // Its menu recolours it and deletes it with its tasks, leaving its list.
    TaskItem *child = add(u"child"_s);
    child->setProject(project);
    ProjectMenu menu(project, m_environment);
    QStringList colours;
    for (QAction *item : menu.colorMenu()->actions())
        colours.append(item->text());
    EXPECT_EQ(colours, (QStringList{u"포인트 색"_s, u"검정"_s, u"파랑"_s, u"빨강"_s, u"주황"_s}));
    // The second colour, black, is stored as a hex value on the project, and the change also moves
    // its updatedAt to the present.
    menu.colorMenu()->actions().at(1)->trigger();
    EXPECT_EQ(project->colorHex(), u"#111111"_s);
    EXPECT_EQ(project->updatedAt(), m_clock.now().toUTC());
    menu.deleteAction()->trigger();
    // The deleted project was the list shown, so the filter has to go back to today instead of
    // pointing at an id that is gone.
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::today());
    EXPECT_TRUE(project->isDeleted());
    EXPECT_TRUE(child->isDeleted());
    QCoreApplication::processEvents();
    EXPECT_EQ(projects->rowCount(), 0);
    EXPECT_EQ(sidebar.projectList()->height(), 0);
}

TEST_F(TasksScreenTest, TheSidebarDrawsOnlyTheProjectsInViewAndFollowsThemRowByRow)
{
    constexpr int projectCount = 2'000;
    QList<TaskItem *> projects;
    for (int i = 0; i < projectCount; ++i)
        projects.append(m_context->insert(std::make_unique<TaskItem>(
            u"프로젝트 %1"_s.arg(i), QDateTime(), TaskPriority::none, true, m_clock.now())));
    open();
    TaskSidebar &sidebar = *m_screen->sidebar();
    QListView *list = sidebar.projectList();
    QAbstractItemModel *model = list->model();
    // Stays attached for the whole test and aborts on the first inconsistent signal or index, so
    // the insert and the recount below are also checked for correct row bookkeeping.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model->rowCount(), projectCount);
    EXPECT_EQ(list->height(), projectCount * list->visualRect(model->index(0, 0)).height())
        << "as tall as its rows: the column scrolls, not the list";
    EXPECT_EQ(list->visualRect(model->index(0, 0)).width(), list->viewport()->width());

    // Every widget of the column is one of a few, whatever the number of projects.
    EXPECT_LT(sidebar.findChildren<QWidget *>().size(), 40);

    // A row painted is one in view: the window shows a few dozen of the 2,000.
    struct Counting : QStyledItemDelegate
    {
        // The list's own delegate, which does the real work. Wrapping it, rather than deriving
        // from its class, counts the painted rows without changing how they look.
        QAbstractItemDelegate *drawn;
        mutable int painted = 0;
        void paint(
            QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            ++painted;
            drawn->paint(painter, option, index);
        }
        QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            return drawn->sizeHint(option, index);
        }
    } counting;
    // Must be fetched before the list is given the counting delegate, or the wrapper would forward
    // to itself without end.
    counting.drawn = list->itemDelegate();
    list->setItemDelegate(&counting);
    // repaint() paints before it returns, so the count can be read on the next line.
    m_screen->repaint();
    EXPECT_GT(counting.painted, 0);
    EXPECT_LT(counting.painted, 60);

    // A recount that changes one project's text repaints its row alone; a new project takes one row.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    // The task is made outside any project and then put into the sixth one, yet the model reports
    // one changed row when the turn ends: the row whose trailing text went from "0/0" to "1".
    add(u"하위 할 일"_s)->setProject(projects[5]);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.size(), 1);
    const QModelIndex repainted = changed.first().at(0).value<QModelIndex>();
    EXPECT_EQ(repainted.data().toString(), u"프로젝트 5"_s);
    EXPECT_EQ(repainted.data(TaskSidebar::trailingRole).toString(), u"1"_s);
    m_context->insert(
        std::make_unique<TaskItem>(u"새 프로젝트"_s, QDateTime(), TaskPriority::none, true, m_clock.now()));
    QCoreApplication::processEvents();
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_EQ(model->rowCount(), projectCount + 1);
    // The counting delegate is a local that dies with this test's body, while the screen and its
    // list live on in the fixture, so the list must have its own delegate back before then.
    list->setItemDelegate(counting.drawn);
}

TEST_F(TasksScreenTest, ATabMadeNarrowOffScreenComesBackWithItsChipsInView)
{
    m_context->insert(
        std::make_unique<TaskItem>(u"여행"_s, QDateTime(), TaskPriority::none, true, m_clock.now()));
    const struct
    {
        const char *name;
        bool shownWide; // on screen in a wide window before it was hidden
    } cases[] = {{"built while another tab was shown", false}, {"hidden while the window narrowed", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand instead of with open(), which would show the screen straight away; the
        // cases differ in what happens before the first showing.
        m_screen = std::make_unique<TasksScreen>(m_environment);
        m_themes.install(m_screen.get());
        // As in the main window, whose smallest size holds below what the wide columns need.
        m_screen->setMinimumSize(720, 540);
        if (c.shownWide) {
            m_screen->resize(1440, 800);
            m_screen->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
            m_screen->hide();
        }
        // The width changes while the screen is hidden, so the layout for it has to be right when
        // the screen appears, with no resize on screen to correct it.
        m_screen->resize(760, 800);
        m_screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        QCoreApplication::processEvents();
        ASSERT_TRUE(pane().chipRow()->isVisible());
        // Six smart lists and the one project made above.
        ASSERT_EQ(chips().chips().count(), 7);
        EXPECT_TRUE(chipInView(0));
    }
}

// The chip of the list shown comes into view, wherever in the row it stands, however the list
// was chosen.
TEST_F(TasksScreenTest, TheChipRowScrollsToTheListShown)
{
    for (const QString &title : {u"정보처리기사 실기"_s, u"제주 여행 준비"_s, u"이사 체크리스트"_s})
        m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, m_clock.now()));
    const struct
    {
        const char *name;
        QString title;
        std::function<void()> choose;
    } cases[] = {
        {"a project just made", u"영어 회화 스터디"_s,
            [this] { ProjectMenu::addProject(u"영어 회화 스터디"_s, m_environment); }},
        {"a project chosen from elsewhere", u"이사 체크리스트"_s,
            [this] { m_state->setTaskFilter(TaskFilter::project(named(u"이사 체크리스트"_s)->uid())); }},
        {"back to the first list", u"오늘"_s, [this] { m_state->setTaskFilter(TaskFilter::today()); }},
    };
    open(900);
    // At 900 the sidebar is still shown; 760 is what brings in the chip row, here while the window
    // is on screen.
    m_screen->resize(760, 800);
    QCoreApplication::processEvents();
    ASSERT_TRUE(pane().chipRow()->isVisible());
    SidewaysScroll &strip = chipScroll();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Scrolls to the end away from the chip to be chosen, so it can only be in view afterwards
        // if the row moved: to the right end before the first list, to the left end before a
        // project.
        strip.horizontalScrollBar()->setValue(
            c.title == u"오늘"_s ? strip.horizontalScrollBar()->maximum() : 0);
        c.choose();
        QCoreApplication::processEvents();
        // If the whole row fitted, the check of the chip being in view would pass without any
        // scrolling.
        ASSERT_TRUE(strip.fadesLeft() || strip.fadesRight()) << "the row is longer than its room";
        const int chosen = chips().shownIndex();
        ASSERT_GE(chosen, 0);
        EXPECT_EQ(chips().chips().item(chosen).label, c.title);
        EXPECT_TRUE(chipInView(chosen));
    }
}

// The chip row is one stop of the keyboard: it comes in on the shown list's chip, the arrows, Home
// and End move along it, keeping the chip in view, and Return or Space shows that chip's list.
TEST_F(TasksScreenTest, TheChipRowWorksFromTheKeyboard)
{
    for (const QString &title : {u"정보처리기사 실기"_s, u"제주 여행 준비"_s, u"이사 체크리스트"_s})
        m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, m_clock.now().toUTC()));
    m_state->setTaskFilter(TaskFilter::inbox());
    open(900);
    m_screen->resize(760, 800);
    QCoreApplication::processEvents();
    ASSERT_TRUE(pane().chipRow()->isVisible());
    chips().setFocus(Qt::TabFocusReason);
    EXPECT_EQ(chips().currentIndex(), 2) << "on 수신함";
    // Nine chips, 0 to 8: six smart lists and three projects. The keys run in sequence from chip
    // 2. An empty shown means that the filter must stay as it was, so after Return on 3 and then
    // Left, the keyboard is on 2 while the list shown is still 3. Both ends stop the movement
    // instead of wrapping round.
    const struct
    {
        const char *name;
        Qt::Key key;
        int current;
        std::optional<TaskFilter> shown; // after the key, where it shows a list
    } keys[] = {
        {"right", Qt::Key_Right, 3, {}},
        {"return", Qt::Key_Return, 3, TaskFilter::overdue()},
        {"left", Qt::Key_Left, 2, {}},
        {"end", Qt::Key_End, 8, {}},
        {"right at the end", Qt::Key_Right, 8, {}},
        {"space", Qt::Key_Space, 8, TaskFilter::project(named(u"이사 체크리스트"_s)->uid())},
        {"home", Qt::Key_Home, 0, {}},
        {"left at the start", Qt::Key_Left, 0, {}},
        {"enter", Qt::Key_Enter, 0, TaskFilter::today()},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        // Read before the key is sent, as the value to expect when the key only moves along the
        // row.
        const TaskFilter before = m_state->taskFilter();
        QTest::keyClick(&chips(), k.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(chips().currentIndex(), k.current);
        EXPECT_EQ(chips().accessibleName(), chips().chips().item(k.current).label);
        EXPECT_TRUE(chipInView(k.current));
        EXPECT_EQ(m_state->taskFilter(), k.shown.value_or(before));
        // The chip marked as shown follows the filter and not the keyboard, so it may differ from
        // currentIndex().
        EXPECT_EQ(chips().shownIndex(), chips().chips().indexOf(m_state->taskFilter()));
    }

    // The menu key opens the menu of the project chip the keyboard is on, and none on a smart list.
    for (const int chip : {0, 7}) {
        SCOPED_TRACE(chip);
        // Chip 0 is one Home away. Chip 7, the second project, is reached with End to 8 and then
        // Left.
        QTest::keyClick(&chips(), chip == 0 ? Qt::Key_Home : Qt::Key_End);
        if (chip == 7)
            QTest::keyClick(&chips(), Qt::Key_Left);
        ASSERT_EQ(chips().currentIndex(), chip);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), chips().mapToGlobal(QPoint()));
        QApplication::sendEvent(&chips(), &menuKey);
        QCoreApplication::processEvents();
        // The menu is found as the application's active popup. The cast gives null when there is
        // none or when it is of another kind, which is what the smart list's chip has to produce.
        auto *menu = qobject_cast<ProjectMenu *>(QApplication::activePopupWidget());
        EXPECT_EQ(menu != nullptr, chip == 7);
        if (menu)
            menu->close();
        QCoreApplication::processEvents();
    }
}

// A store of thousands of projects makes no widget per chip, and the row draws only the chips in
// its view; it keeps following the sidebar model's lists.
TEST_F(TasksScreenTest, TheChipRowOfThousandsOfProjectsDrawsOnlyWhatItShows)
{
    // The records get distinct creation times, a millisecond apart, the last 1.999 s after the
    // first. The chips are expected in the order of the numbers, with project 1999 at 6 + 1999 =
    // 2005.
    for (int i = 0; i < 2000; ++i)
        m_context->insert(std::make_unique<TaskItem>(u"프로젝트 %1"_s.arg(i), QDateTime(), TaskPriority::none,
            true, m_clock.now().toUTC().addMSecs(i)));
    open(900);
    m_screen->resize(760, 800);
    QCoreApplication::processEvents();
    ASSERT_TRUE(pane().chipRow()->isVisible());
    ASSERT_EQ(chips().chips().count(), 2006);
    EXPECT_LT(pane().chipRow()->findChildren<QWidget *>().size(), 20);

    struct Painted : QObject
    {
        QRect area;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Joins the areas of the paint events into one rectangle and lets each event through,
            // so the strip still draws itself.
            if (event->type() == QEvent::Paint)
                area |= static_cast<QPaintEvent *>(event)->rect();
            return false;
        }
    } painted;
    chips().installEventFilter(&painted);
    chips().repaint(chips().visibleRegion().boundingRect());
    // right() is the last column painted, so 1 is added to make the span half-open. The result is
    // half-open as well: first is the first chip touched and end the one after the last. The row
    // has not been scrolled, so first is 0.
    const auto [first, end] = chips().chips().range(painted.area.left(), painted.area.right() + 1);
    EXPECT_EQ(first, 0);
    EXPECT_GT(end, 3);
    EXPECT_LT(end, 30) << "the chips beyond the view are not drawn";

    m_context->insert(std::make_unique<TaskItem>(
        u"새 프로젝트"_s, QDateTime(), TaskPriority::none, true, m_clock.now().toUTC().addSecs(60)));
    QCoreApplication::processEvents();
    ASSERT_EQ(chipLabels().last(), u"새 프로젝트"_s);
    // Chip 2006 is the project just added, made a minute after the others. Showing its list must
    // scroll the row to its far end, which also brings its neighbour into view for the click
    // below.
    m_state->setTaskFilter(chips().chips().item(2006).filter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(chipInView(2006));
    ASSERT_TRUE(chipInView(2005));
    clickChip(2005);
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::project(named(u"프로젝트 1999"_s)->uid()));
    // The filter object is a local of this test, while the strip belongs to the screen and
    // outlives it.
    chips().removeEventFilter(&painted);
}

TEST_F(TasksScreenTest, NarrowLayoutShowsChipsInsteadOfTheSidebar)
{
    m_context->insert(
        std::make_unique<TaskItem>(u"여행"_s, QDateTime(), TaskPriority::none, true, m_clock.now()));
    open(1200);
    EXPECT_TRUE(m_screen->sidebar()->isVisible());
    EXPECT_TRUE(pane().chipRow()->isHidden());
    // Three widths for the three cases: at 1200 and at 900, the medium class, the sidebar is shown
    // and the chips are hidden; at 760, the narrow class, it is the other way round.
    m_screen->resize(900, 800);
    EXPECT_EQ(m_screen->layoutClass(), LayoutClass::medium);
    EXPECT_TRUE(m_screen->sidebar()->isVisible());
    EXPECT_TRUE(pane().chipRow()->isHidden());
    m_screen->resize(760, 800);
    EXPECT_EQ(m_screen->layoutClass(), LayoutClass::narrow);
    EXPECT_TRUE(m_screen->sidebar()->isHidden());
    ASSERT_TRUE(pane().chipRow()->isVisible());
    EXPECT_EQ(chipLabels(),
        (QStringList{
            u"오늘*"_s, u"7일 이내"_s, u"수신함"_s, u"기한 지남"_s, u"전체"_s, u"완료됨"_s, u"여행"_s}));
    // Index 6 is the first chip after the six smart lists, the project made above. The mark in the
    // labels moves to it with the filter.
    clickChip(6);
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::project(named(u"여행"_s)->uid()));
    EXPECT_EQ(chipLabels().at(6), u"여행*"_s);
    clickChip(3);
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::overdue());

    // The chip row's field makes one project on Return and the focus loss after it.
    QTest::mouseClick(pane().addProjectChip(), Qt::LeftButton);
    QLineEdit *field = pane().chipProjectField();
    ASSERT_TRUE(field->isVisible());
    type(field, u"  공부  "_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(named(u"공부"_s));
    // Two ways to commit follow each other here, so the count is what shows that the second did
    // nothing. The name was typed with spaces around it and is found without them.
    EXPECT_EQ(m_context->fetch<TaskItem>([](const TaskItem &t) { return t.title() == u"공부"_s; }).size(), 1);
    EXPECT_EQ(m_state->taskFilter(), TaskFilter::project(named(u"공부"_s)->uid()));
}
