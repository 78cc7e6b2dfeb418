/*
 * Drives the whole CalendarScreen through the fixture's shared state, clock, store and settings,
 * and checks its header, month, week and day views. A typical test sets the mode, opens a screen,
 * changes the model or sends input, then flushes the month feed and processes events before
 * reading widgets or pixels. Several tests compare a page updated piece by piece with a second
 * screen opened on the same state and painted whole. Others count painted cells or read notes, so
 * that a change costs no more than what it shows.
 */
#include "core/calendar/calendar_range_feed.h"
#include "core/calendar/calendar_titles.h"
#include "core/calendar/daily_note.h"
#include "core/calendar/month_grid.h"
#include "core/calendar/task_drop_registry.h"
#include "core/store/note.h"
#include "core/store/uuid_text.h"
#include "core/tasks/task_drag.h"
#include "ui/calendar/calendar_access_notice.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/calendar/day_agenda_panel.h"
#include "ui/calendar/day_note_list.h"
#include "ui/calendar/day_panel.h"
#include "ui/calendar/day_rows.h"
#include "ui/calendar/day_screen.h"
#include "ui/calendar/month_screen.h"
#include "ui/calendar/week_screen.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/theme_scope.h"
#include "ui/study/study_panel.h"
#include "ui_calendar/calendar_view_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <cmath>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using Status = CalendarStore::Status;

namespace {

// What was painted of a widget since it was watched, or since the last look.
class PaintedRegion : public QObject
{
public:
    // Watches this widget alone; paints of its children are not recorded. Qt drops the filter when
    // either object is destroyed.
    explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
    // Empties the record as it returns it, so two calls in a row bracket the paints between them.
    QRegion take() { return std::exchange(m_region, QRegion()); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The region is in the widget's own coordinates, so it can be compared with cellRect
        // directly.
        if (event->type() == QEvent::Paint)
            m_region += static_cast<QPaintEvent *>(event)->region();
        // False lets the event through; true would swallow it and the widget would stay unpainted.
        return false;
    }

private:
    QRegion m_region;
};

// Adds to the calendar fixture a way to open screens and reach the month page. Screens opened in
// one test share its environment, so a second one shows the same selection and data.
class CalendarScreenTest : public CalendarViewFixture
{
protected:
    // The default width is enough for the month's day panel. The wait is needed because a window
    // not yet exposed gets no paint events.
    std::unique_ptr<CalendarScreen> screen(int width = 1200)
    {
        auto shown = std::make_unique<CalendarScreen>(m_environment);
        shown->resize(width, 800);
        shown->show();
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
        return shown;
    }
    // Gives null when the screen is in week or day mode.
    static MonthScreen *month(const CalendarScreen &screen)
    {
        return qobject_cast<MonthScreen *>(screen.period());
    }
    // Call after a change to the model and before reading what the page shows. The cast is needed
    // because feed() hands out a const reference.
    static void settle(const MonthScreen &month) { const_cast<CalendarRangeFeed &>(month.feed()).flush(); }
    // The context takes ownership, so the returned pointer is only borrowed. Nothing is saved
    // here; tests that need it call save themselves.
    Note *addNote(const QString &title, const QDateTime &date)
    {
        return m_context->insert(std::make_unique<Note>(title, QString(), date, m_clock.now()));
    }
};

} // namespace

TEST_F(CalendarScreenTest, TitlesThePeriodAndPagesThroughIt)
{
    m_state->setCalendarMode(CalendarMode::month);
    const auto shown = screen();
    CalendarHeaderRow *header = shown->header();
    EXPECT_EQ(header->titleTexts(), QStringList{u"2026년 3월"_s});
    EXPECT_TRUE(header->showsLegend());

    m_state->setSelectedDate(at(1, 31));
    // 31 January moves to 28 February, the last day of the shorter month; adding 31 days would
    // have given 3 March.
    header->nextButton()->click();
    EXPECT_EQ(m_state->selectedDate(), at(2, 28)) << "a calendar month, not 31 days";
    EXPECT_EQ(header->titleTexts(), QStringList{u"2026년 2월"_s});
    m_state->setSelectedDate(at(6, 10));
    header->todayButton()->click();
    EXPECT_EQ(m_state->selectedDate(), at(3, 11));
    EXPECT_EQ(m_state->calendarMode(), CalendarMode::month) << "오늘 keeps the mode";

    // Weekday 2 is Monday, counting from Sunday as 1. The week around Wednesday 11 March 2026 then
    // runs from the 9th to the 15th.
    m_defaults.set(Settings::firstWeekday, 2);
    m_state->setCalendarMode(CalendarMode::week);
    EXPECT_EQ(header->titleTexts(), (QStringList{u"3월 9일 – 15일"_s, u"W11"_s}));
    EXPECT_FALSE(header->showsLegend()) << "the legend belongs to the month";
    header->previousButton()->click();
    EXPECT_EQ(m_state->selectedDate(), at(3, 4));
    m_state->setCalendarMode(CalendarMode::day);
    m_state->setSelectedDate(at(3, 11));
    // D70 is the day of the year: 31 + 28 + 11. TODAY drops out of the title one day later.
    EXPECT_EQ(header->titleTexts(), (QStringList{u"11"_s, u"3월 수요일"_s, u"TODAY · D70"_s}));
    header->nextButton()->click();
    EXPECT_EQ(header->titleTexts(), (QStringList{u"12"_s, u"3월 목요일"_s, u"D71"_s}));

    // Index 2 is the month segment, so this depends on the order of the segments in the picker.
    QTest::mouseClick(
        header->modePicker(), Qt::LeftButton, {}, header->modePicker()->segmentRects()[2].center());
    EXPECT_EQ(m_state->calendarMode(), CalendarMode::month);
    EXPECT_TRUE(month(*shown));
}

TEST_F(CalendarScreenTest, ShowsTheLegendOnlyFromMediumWidths)
{
    m_state->setCalendarMode(CalendarMode::month);
    // The legend and the day panel both appear somewhere between 780 and 900 pixels.
    const auto narrow = screen(780);
    EXPECT_FALSE(narrow->header()->showsLegend());
    EXPECT_FALSE(month(*narrow)->panel()) << "no day panel in a narrow window";
    const auto medium = screen(900);
    EXPECT_TRUE(medium->header()->showsLegend());
    ASSERT_TRUE(month(*medium)->panel());
    EXPECT_EQ(month(*medium)->panel()->width(), 300);
}

TEST_F(CalendarScreenTest, StandsTheNoticeBetweenHeaderAndViewUntilAccessIsFull)
{
    // The status is changed in the store first, then refreshed, so the screen is built with access
    // still undecided.
    m_calendarStore.setStatus(Status::notDetermined);
    m_calendar.refreshStatus();
    const auto shown = screen();
    CalendarAccessNotice *notice = shown->notice();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_LT(notice->geometry().top(), shown->period()->geometry().top());
    EXPECT_GT(notice->geometry().top(), shown->header()->geometry().top());
    // The answer is prepared before the click that asks for it.
    m_calendarStore.setAccessAnswer(Status::fullAccess);
    notice->button()->click();
    // Runs the event loop until the notice goes, since the answer need not have arrived when click
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }));
    EXPECT_EQ(m_calendar.status(), Status::fullAccess);
}

TEST_F(CalendarScreenTest, SelectsOpensAndTakesTasksOnDays)
{
    m_state->setCalendarMode(CalendarMode::month);
    m_state->setTab(MainTab::calendar);
    TaskItem *task = addTask(u"보고서"_s, at(3, 2, 15, 45), true);
    m_context->save();
    // The registry is shared beyond this test, while the context, reminders and clock belong to
    // the fixture. The last two lines set its pointers back to null.
    TaskDropRegistry::shared().setContext(m_context.get());
    TaskDropRegistry::shared().setServices(&m_reminders, &m_clock);
    const auto shown = screen();
    MonthScreen *page = month(*shown);
    MonthGridView *grid = page->grid();
    ASSERT_EQ(grid->days().first(), at(3, 1));

    // The March page starts on Sunday 1 March, so cell 40 is 40 days later, 10 April.
    click(grid, grid->cellRect(40).center());
    EXPECT_EQ(m_state->selectedDate(), at(4, 10)) << "a day of the next month";
    EXPECT_EQ(page->grid()->days().first(), at(3, 29)) << "and the page follows it";

    // The page now starts on 29 March, which makes cell 17 the 15th of April. The drop changes the
    // day and leaves 15:45 as it was; plain text that is no task payload is refused.
    EXPECT_TRUE(drop(grid, grid->cellRect(17).center(), TaskDrag::payload(*task)));
    EXPECT_EQ(task->dueDate(), at(4, 15, 15, 45)) << "keeps its time of day";
    EXPECT_FALSE(drop(grid, grid->cellRect(17).center(), u"그냥 글자"_s));
    settle(*page);
    EXPECT_TRUE(page->feed().data().day(at(4, 15)).tasks.contains(task)) << "drawn on its new day";

    const QPointF spot = grid->cellRect(3).center();
    // Built by hand and sent straight to the grid, so the double click alone, with no press before
    // it, must both select 1 April (cell 3) and open the day.
    QMouseEvent twice(QEvent::MouseButtonDblClick, spot, grid->mapToGlobal(spot), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &twice);
    EXPECT_EQ(m_state->selectedDate(), at(4, 1));
    EXPECT_EQ(m_state->calendarMode(), CalendarMode::day);
    TaskDropRegistry::shared().setServices(nullptr, nullptr);
    TaskDropRegistry::shared().setContext(nullptr);
}

TEST_F(CalendarScreenTest, TheMonthPageIsPaintedAgainOnlyWhenWhatItShowsChanged)
{
    m_state->setCalendarMode(CalendarMode::month);
    const auto shown = screen();
    MonthScreen *page = month(*shown);
    MonthGridView *grid = page->grid();
    const QImage first = grid->grab().toImage();
    // Painting twice without a change must give equal pixels, or the inequalities below would
    // prove nothing.
    grid->repaint();
    EXPECT_EQ(grid->grab().toImage(), first) << "the same page paints the same pixels";
    const QRect cell = grid->cellRect(grid->days().indexOf(at(3, 18))).toAlignedRect();
    // The changes pile up: the dark look set by the third case still holds in the last one. That
    // is why each picture is compared with the one just before it and not with the first.
    const struct
    {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"a task added on a day", [&] { addTask(u"보고서"_s, at(3, 18)); }},
        {"another day selected", [&] { m_state->setSelectedDate(at(3, 20)); }},
        {"the dark look",
            [&] {
                ThemeScope::set(shown.get(), Theme::make(true, AccentChoice::green, SurfaceTheme::mono));
            }},
        {"a smaller window", [&] { shown->resize(1000, 700); }},
        {"the next day came", [&] { m_clock.setNow(at(3, 12, 10)); }},
    };
    QImage before = first;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        settle(*page);
        QCoreApplication::processEvents();
        const QImage after = grid->grab().toImage();
        EXPECT_NE(after, before);
        before = after;
    }
    EXPECT_EQ(before.pixelColor(cell.center() + QPoint(0, cell.height() / 3)), ThemeScope::of(grid).bg)
        << "the picture follows the look";
}

TEST_F(CalendarScreenTest, AClickMovesTheOutlineOnScreenWithTheDayPanel)
{
    m_state->setCalendarMode(CalendarMode::month);
    m_state->setSelectedDate(at(3, 18));
    addTask(u"보고서"_s, at(3, 20));
    m_context->save();
    const auto shown = screen();
    MonthScreen *page = month(*shown);
    MonthGridView *grid = page->grid();
    // Lets the first paints finish before watching starts, so they are not taken for an effect of
    // a click.
    QCoreApplication::processEvents();
    PaintedRegion painted(grid);
    // A chain, 18 to 20 to 11 to 18: each case starts on the day where the previous one ended.
    const struct
    {
        const char *name;
        QDateTime from;
        QDateTime to;
    } cases[] = {
        {"to a day with a task", at(3, 18), at(3, 20)},
        {"to today", at(3, 20), at(3, 11)},
        {"from today", at(3, 11), at(3, 18)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Aligned outwards to whole pixels, so that a cell with fractional edges counts as painted
        // only if its border pixels were too.
        const QRect left = grid->cellRect(int(grid->days().indexOf(c.from))).toAlignedRect();
        const QRect reached = grid->cellRect(int(grid->days().indexOf(c.to))).toAlignedRect();
        // Throws away earlier paints, including those that grab() caused at the end of the
        // previous round.
        painted.take();
        click(grid, reached.center());
        settle(*page);
        QCoreApplication::processEvents();
        EXPECT_EQ(page->panel()->day(), c.to);
        const QRegion region = painted.take();
        // Subtracts what was painted from the two cells; anything left over is a part that stayed
        // stale. Painting more than the two cells would also pass.
        EXPECT_TRUE((QRegion(left) + reached - region).isEmpty())
            << "the outline leaves one day and reaches the other on screen";
        // What the kept page shows, painted a cell at a time, is what a page painted whole shows.
        const auto whole = screen();
        EXPECT_EQ(grid->grab().toImage(), month(*whole)->grid()->grab().toImage());
    }
}

// The outline stands over the grid lines along the cell's right and bottom edges, at a whole
// number of pixels however the columns divide the width, when the page is painted whole and when
// the selection comes back to the day alone.
TEST_F(CalendarScreenTest, TheSelectedDayIsOutlinedOnAllFourSides)
{
    m_state->setCalendarMode(CalendarMode::month);
    const auto shown = screen();
    const QColor accent = ThemeScope::of(shown.get()).accent;
    for (const int width : {720, 1000, 1440}) {
        SCOPED_TRACE(width);
        shown->resize(width, 700);
        m_state->setSelectedDate(at(3, 18));
        // The first round sees the page after the resize. The second sees it after the selection
        // has gone to the 20th and come back, when the day is painted by itself.
        for (const char *painted : {"whole", "the day alone"}) {
            SCOPED_TRACE(painted);
            MonthScreen *page = month(*shown);
            settle(*page);
            QCoreApplication::processEvents();
            MonthGridView *grid = page->grid();
            const QRectF cell = grid->cellRect(int(grid->days().indexOf(at(3, 18))));
            const QImage image = grid->grab().toImage();
            // Turns a fractional edge into a pixel, with halves going down: 102.5 gives 102, and
            // 102.6 gives 103. For right and bottom, one is taken off to get the last pixel
            // inside: an edge at 205.0 gives 204.
            const int left = int(std::ceil(cell.left() - 0.5));
            const int top = int(std::ceil(cell.top() - 0.5));
            const int right = int(std::ceil(cell.right() - 0.5)) - 1;
            const int bottom = int(std::ceil(cell.bottom() - 0.5)) - 1;
            const QPoint middle = cell.center().toPoint();
            EXPECT_EQ(image.pixelColor(left, middle.y()), accent) << "left";
            EXPECT_EQ(image.pixelColor(right, middle.y()), accent) << "right";
            EXPECT_EQ(image.pixelColor(middle.x(), top), accent) << "top";
            EXPECT_EQ(image.pixelColor(middle.x(), bottom), accent) << "bottom";
            EXPECT_NE(image.pixelColor(right + 1, middle.y()), accent) << "one pixel wide";
            // Selecting another day and letting it be painted clears the outline for real. Without
            // the flush and the events in between, the two selections could merge and leave
            // nothing to repaint.
            m_state->setSelectedDate(at(3, 20));
            settle(*page);
            QCoreApplication::processEvents();
            m_state->setSelectedDate(at(3, 18));
        }
    }
}

TEST_F(CalendarScreenTest, AChangeRedrawsOnlyTheDaysItTouches)
{
    m_state->setCalendarMode(CalendarMode::month);
    TaskItem *report = addTask(u"보고서"_s, at(3, 11));
    TaskItem *review = addTask(u"검토"_s, at(3, 18));
    Note *minutes = addNote(u"회의록"_s, at(3, 19, 9));
    m_context->save();
    const auto shown = screen();
    MonthScreen *page = month(*shown);
    DayPanel *panel = page->panel();
    ASSERT_TRUE(panel);
    const auto rows = [&] {
        // Rows discarded with deleteLater remain children until their deferred delete is
        // delivered, and findChildren would still return them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel->findChildren<DayRow *>();
    };
    // The cases build on each other: the review task moves from the 18th to the 25th and then onto
    // the selected 11th.
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool selectedDay;
    } cases[] = {
        {"a task of another day retitled", [&] { review->setTitle(u"검토 2"_s); }, false},
        {"a task moved between other days", [&] { review->setDueDate(at(3, 25)); }, false},
        {"a note of another day moved", [&] { minutes->setDate(at(3, 20, 9)); }, false},
        {"a task added on another day", [&] { addTask(u"새 일"_s, at(3, 13)); }, false},
        {"the selected day's task retitled", [&] { report->setTitle(u"보고서 초안"_s); }, true},
        {"a task moved onto the selected day", [&] { review->setDueDate(at(3, 11, 15)); }, true},
        {"a note added on the selected day", [&] { addNote(u"메모"_s, at(3, 11, 8)); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<DayRow *> before = rows();
        c.change();
        settle(*page);
        QCoreApplication::processEvents();
        // Compares widget addresses. Rows in the earlier list may already be deleted, so its
        // pointers must not be followed.
        EXPECT_EQ(rows() != before, c.selectedDay) << "the panel's rows are made again only for its day";
        // What was painted on the kept page, a cell at a time, is what a page painted whole shows.
        const auto whole = screen();
        EXPECT_EQ(page->grid()->grab().toImage(), month(*whole)->grid()->grab().toImage());
    }
    // The report and the review task are on the 11th by now, with the added note. The minutes
    // moved to the 20th, and the new task is on the 13th.
    EXPECT_EQ(panel->captions(), (QStringList{u"Events 0"_s, u"Tasks 2"_s, u"Notes 1"_s}));
}

// A month crowded with notes, 600 of them on the selected day: a change costs what it shows. No
// cell draws a note, so a note painted again no cell; the panel reads the note that came alone.
TEST_F(CalendarScreenTest, AChangeInACrowdedMonthReadsAndPaintsOnlyWhatItShows)
{
    m_state->setCalendarMode(CalendarMode::month);
    const auto write = [&](const QString &title, const QDateTime &date) {
        m_context->insert(std::make_unique<Note>(title, u"회의에서 정한 것"_s, date, m_clock.now()));
    };
    // Spreads the notes over the 2nd, 7th, 11th, 17th and 22nd, 600 on each. For i % 5 == 2 the
    // day is 1 + 10 + 0 = 11, the selected one; for 3 it is 1 + 15 + 1 = 17.
    for (int i = 0; i < 3'000; ++i)
        write(u"노트 %1"_s.arg(i), Dates::at(at(3, 1 + i % 5 * 5 + (i % 5 == 2 ? 0 : 1)), 8 + i % 10, 0));
    m_context->save();
    const auto shown = screen();
    MonthScreen *page = month(*shown);
    ASSERT_TRUE(page->panel());
    const auto *notes = page->panel()->findChild<DayNoteList *>();
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->rows()->rowCount(), 600);
    // Brings layout and painting to rest, so the counters read below start from a settled page.
    QCoreApplication::processEvents();
    shown->repaint();
    // The number of cells must match exactly, while the number of notes read is an upper limit.
    const struct
    {
        const char *name;
        std::function<void()> change;
        qint64 cells;
        qint64 notesRead;
    } cases[] = {
        {"shown again",
            [&] {
                shown->hide();
                shown->show();
            },
            0, 0},
        {"a note added on the selected day", [&] { write(u"메모"_s, at(3, 11, 23)); }, 0, 4},
        {"a note of another day retitled",
            [&] { page->feed().data().day(at(3, 17)).notes.first()->setTitle(u"새 제목"_s); }, 0, 0},
        {"a task added on another day", [&] { addTask(u"새 일"_s, at(3, 13)); }, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The counters keep running over the life of the widgets, so each case measures the
        // difference from its own start.
        const qint64 cells = page->grid()->cellsPainted();
        const qint64 read = notes->rows()->notesRead();
        c.change();
        settle(*page);
        // Laid out and painted until nothing changes, with and without the panel's scroll bar.
        for (int pass = 0; pass < 2; ++pass) {
            QCoreApplication::processEvents();
            shown->repaint();
        }
        EXPECT_EQ(page->grid()->cellsPainted() - cells, c.cells);
        EXPECT_LE(notes->rows()->notesRead() - read, c.notesRead);
    }
    // The 600 from the start and the one added; retitling a note and adding a task leave the count
    // alone.
    EXPECT_EQ(notes->rows()->rowCount(), 601);
}

TEST_F(CalendarScreenTest, TheDayPanelListsTheSelectedDay)
{
    m_state->setCalendarMode(CalendarMode::month);
    const auto shown = screen();
    DayPanel *panel = month(*shown)->panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->captions(), (QStringList{u"Events 0"_s, u"Tasks 0"_s, u"Notes 0"_s}));
    EXPECT_EQ(panel->focusText(), u"—"_s);

    addEvent(u"회의"_s, at(3, 11, 9), at(3, 11, 10, 30));
    addTask(u"열린 일"_s, at(3, 11));
    // With raw status 2 the task counts as finished and is left out, so two added tasks give a
    // count of one.
    addTask(u"끝난 일"_s, at(3, 11))->setStatusRaw(2);
    settle(*month(*shown));
    EXPECT_EQ(panel->captions(), (QStringList{u"Events 1"_s, u"Tasks 1"_s, u"Notes 0"_s}));

    panel->quickAdd()->setText(u"   "_s);
    QTest::keyClick(panel->quickAdd(), Qt::Key_Return);
    EXPECT_EQ(panel->quickAdd()->text(), u"   "_s) << "blanks add nothing and stay";
    panel->quickAdd()->setText(u"보고서 오후 3시"_s);
    QTest::keyClick(panel->quickAdd(), Qt::Key_Return);
    EXPECT_TRUE(panel->quickAdd()->text().isEmpty());
    settle(*month(*shown));
    EXPECT_EQ(panel->captions(), (QStringList{u"Events 1"_s, u"Tasks 2"_s, u"Notes 0"_s}));
}

TEST_F(CalendarScreenTest, TheDayPanelsListTheStudyNotesOfTheDay)
{
    // A project studied on Wednesdays (11 March 2026 is one) with one linked note.
    TaskItem *project = m_context->insert(
        std::make_unique<TaskItem>(u"영어"_s, QDateTime(), TaskPriority::none, true, at(3, 1)));
    // Weekday 4 is Wednesday, counting from Sunday as 1.
    project->setStudySlots({{{4}, 480, 30, std::nullopt}});
    Note *note = m_context->insert(std::make_unique<Note>(u"단어장"_s, QString(), at(3, 1), m_clock.now()));
    // The project refers to the note by the text of its uid, not by pointer, and the section has
    // to find the same Note object again.
    project->setNoteIDs({UuidText::format(note->uid())});
    m_context->save();

    m_state->setCalendarMode(CalendarMode::month);
    const auto monthShown = screen();
    ASSERT_TRUE(month(*monthShown)->panel());
    const auto *inPanel = month(*monthShown)->panel()->findChild<StudyNotesSection *>();
    ASSERT_TRUE(inPanel);
    ASSERT_EQ(inPanel->rows().size(), 1);
    EXPECT_EQ(inPanel->rows().first().note, note);

    m_state->setCalendarMode(CalendarMode::day);
    const auto dayShown = screen();
    const auto *day = qobject_cast<DayScreen *>(dayShown->period());
    // Stops the test if the cast failed or the agenda is absent, before either is used.
    ASSERT_TRUE(day && day->agenda());
    const auto *inAgenda = day->agenda()->findChild<StudyNotesSection *>();
    ASSERT_TRUE(inAgenda);
    ASSERT_EQ(inAgenda->rows().size(), 1);
    EXPECT_EQ(inAgenda->rows().first().note, note);
}

// Left on today as March ends, the calendar greets 1 April in every mode, shown or not: the day
// panel or the day view with its daily note, and the page of the new month or week. A day chosen
// that was not today stays with what it showed.
TEST_F(CalendarScreenTest, ACalendarLeftOnTodayGreetsTheNewDay)
{
    // It has no title; the daily flag and the date are what should make the day view pick it up.
    Note *aprilFirst
        = m_context->insert(std::make_unique<Note>(QString(), u"새 달"_s, at(4, 1), m_clock.now()));
    aprilFirst->setIsDaily(true);
    m_context->save();
    const struct
    {
        const char *name;
        CalendarMode mode;
        QDateTime selected;
        bool hidden;
        QDateTime after;
    } cases[] = {
        {"month, shown", CalendarMode::month, at(3, 31), false, at(4, 1)},
        {"month, hidden", CalendarMode::month, at(3, 31), true, at(4, 1)},
        {"week, shown", CalendarMode::week, at(3, 31), false, at(4, 1)},
        {"day, shown", CalendarMode::day, at(3, 31), false, at(4, 1)},
        {"day, hidden", CalendarMode::day, at(3, 31), true, at(4, 1)},
        {"month, a day chosen", CalendarMode::month, at(3, 20), false, at(3, 20)},
        {"day, a day chosen", CalendarMode::day, at(3, 20), true, at(3, 20)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Winds the clock back from the previous case's 1 April and has the day watcher notice.
        // The selection is set after this, so it holds whatever the check did to it.
        m_clock.setNow(at(3, 31, 23, 59));
        m_day.check();
        m_state->setCalendarMode(c.mode);
        m_state->setSelectedDate(c.selected);
        const auto shown = screen();
        if (c.hidden)
            shown->hide();
        // From 23:59 to 00:01. The day has to turn without another call to check, and also while
        // the screen is hidden.
        m_clock.advance(std::chrono::minutes(2));
        ASSERT_EQ(m_day.today(), at(4, 1));
        EXPECT_EQ(m_state->selectedDate(), c.after);
        shown->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown->header()->titleTexts().first(),
            c.mode == CalendarMode::day         ? CalendarTitles::day(c.after, m_clock.now()).number
                : c.mode == CalendarMode::month ? CalendarTitles::month(c.after)
                                                : CalendarTitles::week(c.after, 1).range);
        // Branches on the view actually on screen. A day chosen on 20 March must keep the March
        // page and must not be marked as today.
        if (auto *page = month(*shown)) {
            ASSERT_TRUE(page->panel());
            EXPECT_EQ(page->panel()->day(), c.after);
            EXPECT_EQ(page->panel()->marksToday(), c.after == at(4, 1));
            EXPECT_EQ(page->grid()->days(), MonthGrid::days(c.after, 1)) << "the page of its month";
        } else if (auto *week = qobject_cast<WeekScreen *>(shown->period())) {
            EXPECT_TRUE(week->header()->days().contains(c.after));
        } else {
            auto *day = qobject_cast<DayScreen *>(shown->period());
            ASSERT_TRUE(day && day->agenda());
            EXPECT_EQ(day->agenda()->day(), c.after);
            // Only 1 April has a daily note; for 20 March the agenda must hold none.
            EXPECT_EQ(day->agenda()->dailyNote().note(), c.after == at(4, 1) ? aprilFirst : nullptr);
        }
    }
}
