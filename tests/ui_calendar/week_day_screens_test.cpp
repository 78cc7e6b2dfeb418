/*
 * Checks the calendar's week and day pages by showing a CalendarScreen, sending it clicks, drops
 * and keys, and reading the outcome from the app state, the stored tasks and notes, and the
 * widgets. Events and tasks go into the fixture's context, the page's feed brings them to the
 * strip, and settle() flushes that feed where chips are read after a change. screen() sets the
 * mode before it builds the screen, and week() or day() then picks out the page. The dates lie
 * around Wednesday 11 March, the day the day page shows in these tests.
 */
#include "core/calendar/calendar_range_feed.h"
#include "core/calendar/daily_note.h"
#include "core/calendar/task_drop_registry.h"
#include "core/store/note.h"
#include "core/tasks/task_drag.h"
#include "ui/calendar/all_day_strip_view.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/calendar/day_agenda_panel.h"
#include "ui/calendar/day_rows.h"
#include "ui/calendar/day_screen.h"
#include "ui/calendar/time_grid.h"
#include "ui/calendar/week_screen.h"
#include "ui/notes/markdown_editor.h"
#include "ui/state/sheet_kind.h"
#include "ui/tasks/task_context_menu.h"
#include "ui_calendar/calendar_view_fixture.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class WeekDayScreensTest : public CalendarViewFixture
{
protected:
    // The registry is one shared object, so it can take this test's context, reminders and clock
    // only after the base fixture has set itself up.
    void SetUp() override
    {
        CalendarViewFixture::SetUp();
        TaskDropRegistry::shared().setContext(m_context.get());
        TaskDropRegistry::shared().setServices(&m_reminders, &m_clock);
    }
    // Runs in the reverse order of SetUp(): the shared registry outlives the test and would
    // otherwise keep pointers into a fixture that is gone.
    void TearDown() override
    {
        TaskDropRegistry::shared().setServices(nullptr, nullptr);
        TaskDropRegistry::shared().setContext(nullptr);
        CalendarViewFixture::TearDown();
    }
    // The caller owns the screen and must keep it alive while it uses a page, strip or header
    // taken from it. The width matters in day mode, where it decides whether there is an agenda.
    std::unique_ptr<CalendarScreen> screen(CalendarMode mode, int width = 1200)
    {
        m_state->setCalendarMode(mode);
        auto shown = std::make_unique<CalendarScreen>(m_environment);
        shown->resize(width, 800);
        shown->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
        return shown;
    }
    // Null when the current page is of another class, so a test that switches the mode has to ask
    // again instead of keeping an old page pointer.
    static WeekScreen *week(const CalendarScreen &screen)
    {
        return qobject_cast<WeekScreen *>(screen.period());
    }
    static DayScreen *day(const CalendarScreen &screen) { return qobject_cast<DayScreen *>(screen.period()); }
    // Casts const away to call flush(), which lets a test read the strip straight after a change
    // without running the event loop.
    static void settle(const CalendarRangeFeed &feed) { const_cast<CalendarRangeFeed &>(feed).flush(); }
    static QStringList chipTitles(const QList<AllDayStrip::Item> &items)
    {
        QStringList titles;
        for (const AllDayStrip::Item &item : items)
            titles << item.chip.title;
        return titles;
    }
    // Sends the double-click event alone, without the presses and releases that come with one from
    // a real mouse. sendEvent() returns after the widget has handled it, so the event can live on
    // the stack.
    static void doubleClick(QWidget *widget, const QPointF &point)
    {
        QMouseEvent twice(QEvent::MouseButtonDblClick, point, widget->mapToGlobal(point), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &twice);
    }
};

} // namespace

TEST_F(WeekDayScreensTest, TheWeekRunsFromTheFirstWeekdayWithSundaysAndHolidaysInRed)
{
    // Both events carry the same flags and last one day; they differ in title and date. Only the
    // 12th is expected in red, so the flags alone must not colour a day.
    addEvent(u"대체공휴일"_s, at(3, 12), at(3, 13), true, true);
    addEvent(u"결혼기념일"_s, at(3, 10), at(3, 11), true, true);
    // Weekdays count from 1 for Sunday to 7 for Saturday. With 2 the week starts on Monday the 9th
    // and Sunday the 15th lands in column 6. The value 0 is raised to 1, and 9 is lowered to 7,
    // which starts the week on Saturday the 7th and puts Sunday in column 1.
    const struct
    {
        int firstWeekday;
        int firstDay;
        int sundayColumn;
    } cases[] = {{1, 8, 0}, {2, 9, 6}, {0, 8, 0}, {9, 7, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstWeekday);
        // The setting is written before the screen is built, and each case gets a new screen, so
        // no case depends on a live change of the setting.
        m_defaults.set(Settings::firstWeekday, c.firstWeekday);
        const auto shown = screen(CalendarMode::week);
        WeekHeaderRow *header = week(*shown)->header();
        ASSERT_EQ(header->days().size(), 7);
        EXPECT_EQ(header->days().first(), at(3, c.firstDay)) << "out-of-range values are clamped";
        for (int column = 0; column < 7; ++column) {
            const QDateTime date = header->days()[column];
            const bool holiday = date == at(3, 12);
            EXPECT_EQ(header->isRed(column), column == c.sundayColumn || holiday)
                << date.toString(Qt::ISODate).toStdString() << ": an observance is not red";
        }
        EXPECT_EQ(week(*shown)->grid()->canvas()->days(), header->days()) << "the grid shows the same days";
    }
}

TEST_F(WeekDayScreensTest, TheWeekStripOpensMovesAndTakesItsChips)
{
    m_state->setTab(MainTab::calendar);
    // The end is exclusive: the trip covers the 9th and 10th. Column n of this week is day 8 + n,
    // so it appears in columns 1 and 2.
    const CalendarEvent trip = addEvent(u"여행"_s, at(3, 9), at(3, 11), true);
    TaskItem *untimed = addTask(u"보고서"_s, at(3, 10));
    // The 30 minutes make this a time block for the grid. The finished task below also has a time
    // but no length, and so stays in the strip.
    TaskItem *blocked = addTask(u"집중 작업"_s, at(3, 10, 14), true, 30);
    TaskItem *done = addTask(u"끝난 일"_s, at(3, 10, 9), true);
    done->setStatusRaw(2);
    m_context->save();
    const auto shown = screen(CalendarMode::week);
    AllDayStripView *strip = week(*shown)->strip();
    ASSERT_EQ(strip->days().size(), 7);
    EXPECT_EQ(chipTitles(strip->items()[1]), QStringList{u"여행"_s});
    EXPECT_EQ(chipTitles(strip->items()[2]), (QStringList{u"여행"_s, u"보고서"_s, u"끝난 일"_s}))
        << "a task with a time block belongs to the grid";
    EXPECT_TRUE(strip->items()[2][2].chip.muted);
    EXPECT_LE(strip->height(), AllDayStripView::maximumWeekHeight);

    click(strip, strip->chipRect(2, 0).center());
    ASSERT_TRUE(m_state->sheet());
    const auto *editing = std::get_if<SheetKind::EditEvent>(&m_state->sheet()->value);
    ASSERT_TRUE(editing);
    EXPECT_EQ(editing->event.title, trip.title);
    // Closes the sheet again, so that the steps below start without one.
    m_state->setSheet(std::nullopt);

    // Column 4 is Thursday the 12th. It holds no chip yet, but chipRect() still gives the place
    // where its first one would be.
    EXPECT_TRUE(drop(strip, strip->chipRect(4, 0).center(), TaskDrag::payload(*untimed)));
    EXPECT_EQ(Dates::startOfDay(untimed->dueDate()), at(3, 12)) << "from Tuesday to Thursday";
    EXPECT_FALSE(drop(strip, strip->chipRect(4, 0).center(), u"그냥 글자"_s));
    // The point lies in the label area beside the columns, where no day can be worked out, so the
    // drop is refused and the task keeps its date and time.
    EXPECT_FALSE(drop(strip, QPointF(10, 10), TaskDrag::payload(*blocked))) << "not on the label";
    EXPECT_EQ(blocked->dueDate(), at(3, 10, 14));
    // The drop has already changed the task; the flush brings the strip up to date before its
    // chips are read and clicked.
    settle(week(*shown)->feed());
    EXPECT_EQ(chipTitles(strip->items()[4]), QStringList{u"보고서"_s});

    click(strip, strip->chipRect(4, 0).center());
    EXPECT_EQ(m_state->tab(), MainTab::tasks);
    EXPECT_EQ(m_state->selectedTaskID(), untimed->uid());

    m_state->setTab(MainTab::calendar);
    WeekHeaderRow *header = week(*shown)->header();
    // Cell 5 is Friday the 13th. The double click replaces the week page, so the strip and header
    // pointers taken above are not to be used after it.
    doubleClick(header, header->cellRect(5).center());
    EXPECT_EQ(m_state->selectedDate(), at(3, 13));
    EXPECT_EQ(m_state->calendarMode(), CalendarMode::day);
    ASSERT_TRUE(day(*shown));
    EXPECT_EQ(shown->header()->titleTexts().first(), u"13"_s);
}

TEST_F(WeekDayScreensTest, TheDayStripShowsOnlyWhatTheGridDoesNotAndTakesNothing)
{
    const auto shown = screen(CalendarMode::day);
    DayScreen *page = day(*shown);
    EXPECT_FALSE(page->strip()->isVisible()) << "nothing all-day: the grid starts at the top";

    // This task has a time but a length of 0 minutes, which makes no block in the grid, so the
    // strip has to show it. The next one lasts 30 minutes and is left to the grid.
    TaskItem *untimed = addTask(u"장보기"_s, at(3, 11, 14), true, 0);
    addTask(u"회의 준비"_s, at(3, 11, 14), true, 30);
    addEvent(u"식목일"_s, at(3, 11), at(3, 12), true, true);
    m_state->setSelectedDate(at(3, 11, 17, 30));
    settle(page->feed());
    ASSERT_TRUE(page->strip()->isVisible());
    EXPECT_EQ(page->strip()->days(), QList<QDateTime>{at(3, 11)}) << "cut at the start of the selected date";
    // The event comes first although the task was added before it. value(0) gives an empty list if
    // there is no column, so a failure shows as a mismatch and not as a bad index.
    EXPECT_EQ(chipTitles(page->strip()->items().value(0)), (QStringList{u"식목일"_s, u"장보기"_s}));

    click(page->strip(), page->strip()->chipRect(0, 0).center());
    EXPECT_FALSE(m_state->sheet()) << "an all-day chip of the day view does nothing";
    // Unlike the week strip, this one refuses even a valid task payload, while a click on a task
    // chip still selects the task.
    EXPECT_FALSE(drop(page->strip(), page->strip()->chipRect(0, 1).center(), TaskDrag::payload(*untimed)));
    click(page->strip(), page->strip()->chipRect(0, 1).center());
    EXPECT_EQ(m_state->selectedTaskID(), untimed->uid());
}

TEST_F(WeekDayScreensTest, TheAgendaStandsBesideTheGridFromMediumWidths)
{
    const struct
    {
        int width;
        int agenda; // 0: none
    } cases[] = {{760, 0}, {900, DayScreen::mediumAgendaWidth}, {1200, DayScreen::wideAgendaWidth}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const auto shown = screen(CalendarMode::day, c.width);
        DayAgendaPanel *agenda = day(*shown)->agenda();
        EXPECT_EQ(agenda != nullptr, c.agenda > 0);
        // The narrowest case has no agenda and a null pointer, so the geometry is read only for
        // the other two.
        if (agenda) {
            EXPECT_EQ(agenda->width(), c.agenda);
            EXPECT_GT(agenda->geometry().left(), day(*shown)->grid()->geometry().right());
        }
    }
}

TEST_F(WeekDayScreensTest, TheAgendaCountsTheDayAndWritesItsDailyNote)
{
    addTask(u"열린 일"_s, at(3, 11));
    addTask(u"진행 중"_s, at(3, 11))->setStatusRaw(1);
    addTask(u"끝난 일"_s, at(3, 11))->setStatusRaw(2);
    // This event adds 90 minutes to the footer. The all-day one below raises the count to 2 but
    // adds no time, which gives "2 · 1h 30m".
    addEvent(u"회의"_s, at(3, 11, 9), at(3, 11, 10, 30));
    addEvent(u"식목일"_s, at(3, 11), at(3, 12), true, true);
    m_context->save();
    const auto shown = screen(CalendarMode::day);
    DayAgendaPanel *agenda = day(*shown)->agenda();
    ASSERT_TRUE(agenda);
    // Status 1 counts as open together with the untouched task, and status 2 as done; the rows
    // still list the three of them.
    EXPECT_EQ(agenda->tasksCaption(), u"Tasks 2 open · 1 done"_s);
    EXPECT_EQ(agenda->taskRows(), 3);
    EXPECT_EQ(agenda->footer(), (QStringList{u"FOCUS 0 × 25m"_s, u"EVENTS 2 · 1h 30m"_s}));
    // The button names the mode it leads to, not the current one: it reads VIEW while the editor
    // is showing.
    EXPECT_EQ(agenda->modeButton()->text(), u"VIEW"_s);
    EXPECT_EQ(agenda->noteBody(), agenda->editor());

    agenda->modeButton()->click();
    EXPECT_EQ(agenda->modeButton()->text(), u"EDIT"_s);
    EXPECT_NE(agenda->noteBody(), agenda->editor());
    EXPECT_FALSE(qobject_cast<QScrollArea *>(agenda->noteBody())) << "without a note: the placeholder";
    agenda->modeButton()->click();

    agenda->editor()->setFocus();
    QTest::keyClicks(agenda->editor(), u"a"_s);
    Note *note = agenda->dailyNote().note();
    ASSERT_TRUE(note) << "the first keystroke makes the note";
    EXPECT_TRUE(note->isDaily());
    EXPECT_EQ(note->date(), at(3, 11));
    EXPECT_EQ(note->content(), u"a"_s);
    EXPECT_FALSE(m_context->hasChanges());
    // Later keys reach the note at once but leave the save waiting. Advancing the fixture's clock
    // by saveDelay lets it run without a real pause.
    QTest::keyClicks(agenda->editor(), u"bc"_s);
    EXPECT_EQ(note->content(), u"abc"_s);
    EXPECT_TRUE(agenda->dailyNote().savePending());
    m_clock.advance(DailyNote::saveDelay);
    EXPECT_FALSE(m_context->hasChanges()) << "saved a second after the last key";

    agenda->modeButton()->click();
    EXPECT_TRUE(qobject_cast<QScrollArea *>(agenda->noteBody())) << "the note, read-only";
    agenda->modeButton()->click();
    QTest::keyClicks(agenda->editor(), u"d"_s);
    // The "d" is still unsaved here. Leaving the day page must store it, and the agenda pointer is
    // not to be used afterwards.
    m_state->setCalendarMode(CalendarMode::week);
    EXPECT_FALSE(m_context->hasChanges()) << "leaving the day view saves what waits";
    EXPECT_EQ(note->content(), u"abcd"_s);
    EXPECT_EQ(m_context->fetch<Note>().size(), 1);
}

TEST_F(WeekDayScreensTest, TheAgendasTaskRowsOfferTheTaskMenu)
{
    TaskItem *first = addTask(u"장보기"_s, at(3, 11));
    TaskItem *second = addTask(u"보고서"_s, at(3, 11, 16), true);
    m_context->save();
    const auto shown = screen(CalendarMode::day);
    DayAgendaPanel *agenda = day(*shown)->agenda();
    ASSERT_TRUE(agenda);
    // The assertions below rely on the row order: the task without a time first, then the one at
    // 16:00.
    const QList<DayRow *> rows = agenda->findChildren<DayRow *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(rows.size(), 2);

    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), rows[1]->mapToGlobal(QPoint(4, 4)));
    // The call returns with the menu still open, so the test can go on to trigger an action.
    // Triggering it from code does not close the menu, hence the explicit close().
    QApplication::sendEvent(rows[1], &click);
    auto *menu = agenda->findChild<TaskContextMenu *>();
    ASSERT_TRUE(menu) << "a right click opens the task menu";
    EXPECT_TRUE(menu->isVisible());
    menu->tomorrowAction()->trigger();
    menu->close();
    EXPECT_EQ(second->dueDate(), at(3, 12, 16)) << "the row clicked moves, its time kept";
    EXPECT_EQ(first->dueDate(), at(3, 11)) << "the other stays";
    EXPECT_FALSE(m_context->hasChanges());
}
