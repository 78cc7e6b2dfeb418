/*
 * Checks what the calendar views draw from: the days and chips of the month grid, the period
 * titles, the one-line summaries of a day, and the feed that keeps a range of days up to date.
 * RangeData gathers events, tasks, notes, sessions and study slots for a range whose end is
 * excluded, and hands them out per day as DayData, from which the grid and the summaries are
 * computed. CalendarRangeFeed holds such a RangeData and rebuilds it from the event loop when a
 * change touches its days, so tests of the feed have to run the loop or call flush().
 */
#include "calendar/calendar_fixture.h"
#include "core/calendar/calendar_range_feed.h"
#include "core/calendar/calendar_titles.h"
#include "core/calendar/day_summary.h"
#include "core/calendar/month_grid.h"
#include "core/calendar/range_data.h"
#include "core/store/defaults.h"
#include "core/store/store_lists.h"
#include "core/study/study.h"
#include "fixtures/notes_by_date.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using MonthGridTest = CalendarFixture;

// Reduces the chips to their titles, so that order and text can be compared in one step.
QStringList chipTitles(const QList<MonthGrid::Chip> &chips)
{
    QStringList out;
    for (const MonthGrid::Chip &chip : chips)
        out << chip.title;
    return out;
}

} // namespace

// Weekdays count from 1 for Sunday to 7 for Saturday, and values outside are pulled to the nearer
// end, so 0 acts as 1 and 9 as 7. February 2026 starts on a Sunday and has 28 days: Sunday first,
// the grid begins on the 1st itself; Monday first, it begins six days earlier, on 26 January.
TEST_F(MonthGridTest, LaysOutFebruary2026FromEitherFirstWeekday)
{
    const struct
    {
        const char *name;
        int firstWeekday;
        QDateTime first;
        QStringList captions;
    } cases[] = {
        {"Sunday first", 1, at(2, 1), {u"SUN"_s, u"MON"_s, u"TUE"_s, u"WED"_s, u"THU"_s, u"FRI"_s, u"SAT"_s}},
        {"Monday first", 2, at(1, 26),
            {u"MON"_s, u"TUE"_s, u"WED"_s, u"THU"_s, u"FRI"_s, u"SAT"_s, u"SUN"_s}},
        {"nothing below 1", 0, at(2, 1),
            {u"SUN"_s, u"MON"_s, u"TUE"_s, u"WED"_s, u"THU"_s, u"FRI"_s, u"SAT"_s}},
        {"nothing above 7", 9, at(1, 31),
            {u"SAT"_s, u"SUN"_s, u"MON"_s, u"TUE"_s, u"WED"_s, u"THU"_s, u"FRI"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A day and an hour in the middle of the month, to show that only the month counts and
        // that the cells still start at midnight.
        const QList<QDateTime> days = MonthGrid::days(at(2, 17, 15), c.firstWeekday);
        ASSERT_EQ(days.size(), 42) << "always six weeks, also for a month that fits four";
        EXPECT_EQ(days.first(), c.first);
        // Steps by calendar days: from 1 February, 41 days on is 14 March.
        EXPECT_EQ(days.last(), Dates::addingDays(c.first, 41));
        EXPECT_LE(days.first(), at(2, 1));
        QStringList captions;
        for (int column = 0; column < 7; ++column)
            captions << MonthGrid::weekdayLabel(column, c.firstWeekday);
        EXPECT_EQ(captions, c.captions);
    }
}

// Goes from the chips of one day, through how many of them fit a cell, to whether the day's number
// is red. 1 March 2026 is a Sunday, which both the study slot and the colour rely on.
TEST_F(MonthGridTest, FillsACellWithChipsAndCountsTheRest)
{
    CalendarInfo holidays = m_calendar.onlyCalendar();
    holidays.title = u"대한민국 공휴일"_s;
    CalendarEvent holiday = timedEvent(u"삼일절"_s, at(3, 1), at(3, 2));
    holiday.isAllDay = true;
    CalendarEvent lunch = timedEvent(u"점심"_s, at(3, 1, 12), at(3, 1, 13));
    CalendarEvent untitled = timedEvent(QString(), at(3, 1), at(3, 2));
    untitled.isAllDay = true;
    // The all-day event is passed last but its chip has to come first.
    m_calendar.setEvents({lunch, untitled});
    addTask(u"장보기"_s, at(3, 1));
    // Raw status 2 means done, so this task must not get a chip.
    addTask(u"끝난 일"_s, at(3, 1))->setStatusRaw(2);
    TaskItem *project = addProject(u"한국사"_s);
    project->setCreatedAt(at(1, 1));
    // Weekday 1 is Sunday, and 7 * 60 is the start in minutes after midnight, which the chip shows
    // as 07:00.
    project->setStudySlots({StudySlot{{1}, 7 * 60, 30, {}}});
    const RangeData data(m_calendar, at(3, 1), at(3, 2), m_context->fetch<TaskItem>(), {}, {});
    const QList<MonthGrid::Chip> chips = MonthGrid::chips(data.day(at(3, 1)));
    EXPECT_EQ(chipTitles(chips), (QStringList{QString(), u"12:00 점심"_s, u"07:00 한국사"_s, u"장보기"_s}))
        << "events, study, open tasks; an all-day event without a title is an empty chip";
    EXPECT_EQ(chips[2].bar, MonthGrid::Chip::Bar::project);
    EXPECT_EQ(chips[3].bar, MonthGrid::Chip::Bar::accent);

    // When not all chips fit, one row is given up to the count of the rest: 5 chips in 4 rows show
    // 3 and count 2. With a single row for 3 chips that row holds the count alone, so none is
    // shown.
    const struct
    {
        double height;
        int count;
        int rows;
        int shown;
    } cells[] = {{100, 4, 4, 4}, {100, 5, 4, 3}, {40, 3, 0, 0}, {41, 3, 1, 0}, {20, 2, -0, 0}};
    for (const auto &c : cells) {
        SCOPED_TRACE(c.height);
        // The clamp allows for a result below zero from a very low cell. The next check passes the
        // raw value on, so shownChips() has to cope with it and answer 0.
        EXPECT_EQ(std::max(0, MonthGrid::chipRows(c.height)), c.rows);
        EXPECT_EQ(MonthGrid::shownChips(c.count, MonthGrid::chipRows(c.height)), c.shown);
    }

    m_calendar.memoryStore().setCalendars({holidays});
    // The event carries its own copy of the calendar, so renaming the one in the list would not by
    // itself make this event a holiday.
    holiday.calendar = holidays;
    m_calendar.memoryStore().setEvents({holiday});
    // The lines above wrote to the store directly; the service reads the new calendar and event
    // here.
    m_calendar.reload();
    const RangeData red(m_calendar, at(2, 28), at(3, 3), {}, {}, {});
    EXPECT_TRUE(MonthGrid::isRed(at(3, 1), red.day(at(3, 1)))) << "a Sunday";
    // The holiday ends at midnight on 2 March, and that end is excluded, so the Monday stays
    // uncoloured.
    EXPECT_FALSE(MonthGrid::isRed(at(3, 2), red.day(at(3, 2))));
    const RangeData saturday(m_calendar, at(2, 28), at(3, 1), {}, {}, {});
    // Moved to a Saturday, because on a Sunday the day would be red with or without the holiday.
    holiday.startDate = at(2, 28);
    holiday.endDate = at(3, 1);
    m_calendar.memoryStore().setEvents({holiday});
    m_calendar.reload();
    EXPECT_TRUE(
        MonthGrid::isRed(at(2, 28), RangeData(m_calendar, at(2, 28), at(3, 1), {}, {}, {}).day(at(2, 28))))
        << "a Saturday with an all-day public holiday";
    // Only the all-day flag and the end change here. The title and the calendar still make it a
    // public holiday, so the flag is what decides the colour.
    holiday.isAllDay = false;
    holiday.endDate = at(2, 28, 10);
    m_calendar.memoryStore().setEvents({holiday});
    m_calendar.reload();
    EXPECT_FALSE(
        MonthGrid::isRed(at(2, 28), RangeData(m_calendar, at(2, 28), at(3, 1), {}, {}, {}).day(at(2, 28))))
        << "the same holiday as a timed event does not colour the day";
}

// A week inside one month names the month once, and a week across two months names both. The week
// of 31 December 2024 reaches into January and is already W1.
TEST_F(MonthGridTest, TitlesEachPeriod)
{
    EXPECT_EQ(CalendarTitles::month(at(3, 5, 0, 0, 2025)), u"2025년 3월"_s);
    const struct
    {
        QDateTime date;
        int firstWeekday;
        CalendarTitles::Week week;
    } weeks[] = {
        {at(3, 5, 0, 0, 2025), 1, {u"3월 2일 – 8일"_s, u"W10"_s}},
        {at(3, 5, 0, 0, 2025), 2, {u"3월 3일 – 9일"_s, u"W10"_s}},
        {at(4, 2, 0, 0, 2025), 1, {u"3월 30일 – 4월 5일"_s, u"W14"_s}},
        {at(12, 31, 0, 0, 2024), 1, {u"12월 29일 – 1월 4일"_s, u"W1"_s}},
        {at(3, 5, 0, 0, 2025), 0, {u"3월 2일 – 8일"_s, u"W10"_s}},
    };
    for (const auto &c : weeks) {
        SCOPED_TRACE(c.week.range.toStdString());
        const CalendarTitles::Week week = CalendarTitles::week(c.date, c.firstWeekday);
        EXPECT_EQ(week.range, c.week.range);
        EXPECT_EQ(week.number, c.week.number);
    }
    // D64 is the day of the year: 31 + 28 + 5. TODAY is added when the date is the day of the
    // second argument, whatever its hour.
    EXPECT_EQ(CalendarTitles::day(at(3, 5, 0, 0, 2025), at(3, 5, 14, 0, 2025)),
        (CalendarTitles::Day{u"5"_s, u"3월 수요일"_s, u"TODAY · D64"_s}));
    // The second argument lies in another year, so no TODAY appears. 2024 is a leap year, which
    // makes its last day 366.
    EXPECT_EQ(CalendarTitles::day(at(1, 1, 0, 0, 2024), at(3, 5)).ordinal, u"D1"_s);
    EXPECT_EQ(CalendarTitles::day(at(12, 31, 0, 0, 2024), at(3, 5)).ordinal, u"D366"_s);
}

// A new range is built at once, but changes to the data are only noted and built together on the
// next pass of the event loop, so adding a task, renaming it and replacing the events cost one
// build and one signal.
TEST_F(MonthGridTest, TheFeedBuildsOnceForABurstOfChanges)
{
    StoreLists lists(m_context.get());
    CalendarRangeFeed feed(*m_context, lists, m_calendar);
    // 42 days from Sunday 1 March, one full grid; 12 April is the first day outside.
    feed.setRange(at(3, 1), at(4, 12));
    EXPECT_EQ(feed.builds(), 1);
    QSignalSpy rebuilt(&feed, &CalendarRangeFeed::rebuilt);
    TaskItem *task = addTask(u"보고서"_s, at(3, 11));
    task->setTitle(u"보고서 초안"_s);
    m_calendar.setEvents({timedEvent(u"회의"_s, at(3, 12, 9), at(3, 12, 10))});
    EXPECT_EQ(feed.builds(), 1) << "not while the changes come";
    ASSERT_TRUE(QTest::qWaitFor([&] { return feed.builds() == 2; }));
    // Runs the loop once more, so that a second build still queued by the same burst would show up
    // in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(feed.builds(), 2);
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(feed.data().tasks(), QList<TaskItem *>{task});
    EXPECT_EQ(feed.data().day(at(3, 12)).events.size(), 1);

    // The save comes before the insert and gets its own pass of the loop; the count at the end
    // shows that neither of them caused a build.
    m_context->save();
    QCoreApplication::processEvents();
    m_context->insert(std::make_unique<DietLog>(DietLog::Kind::weight, at(3, 11), m_clock.now()));
    QCoreApplication::processEvents();
    EXPECT_EQ(feed.builds(), 2) << "a diet record shows on no day";
}

// The feed has to compare a changed record's old and new place with its range: leaving the range
// matters as much as entering it, while a change that stays outside must not cost a build.
TEST_F(MonthGridTest, TheFeedBuildsOnlyForChangesThatTouchItsDays)
{
    StoreLists lists(m_context.get());
    TaskItem *inside = addTask(u"보고서"_s, at(3, 11));
    TaskItem *outside = addTask(u"지난 일"_s, at(1, 5));
    Note *note = addNote(u"회의록"_s, at(3, 12, 9));
    Note *oldNote = addNote(u"지난 노트"_s, at(1, 6, 9));
    m_context->save();
    CalendarRangeFeed feed(*m_context, lists, m_calendar);
    feed.setRange(at(3, 1), at(4, 12));
    // The rows run in order on the same records and build on each other. The task called outside
    // is first changed out of range, then moved to 20 March, and is therefore a shown task when
    // the last row removes it.
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool builds;
    } cases[] = {
        {"a task outside the days retitled", [&] { outside->setTitle(u"지난 일 2"_s); }, false},
        {"a task outside moved further out", [&] { outside->setDueDate(at(1, 7)); }, false},
        {"a note outside retitled", [&] { oldNote->setTitle(u"지난 노트 2"_s); }, false},
        {"an undated task added", [&] { addTask(u"언젠가"_s, QDateTime()); }, false},
        {"a task added after the days", [&] { addTask(u"먼 일"_s, at(6, 1)); }, false},
        {"a shown task retitled", [&] { inside->setTitle(u"보고서 초안"_s); }, true},
        {"a shown task completed", [&] { inside->setStatus(TaskStatus::done, at(3, 11, 12)); }, true},
        {"a task moved into the days", [&] { outside->setDueDate(at(3, 20)); }, true},
        {"a shown task moved out", [&] { inside->setDueDate(at(5, 2)); }, true},
        {"a task added inside", [&] { addTask(u"새 일"_s, at(3, 25)); }, true},
        {"a shown note moved out", [&] { note->setDate(at(2, 1, 9)); }, true},
        {"a note moved in", [&] { oldNote->setDate(at(3, 2, 9)); }, true},
        {"a repeating task from before the days",
            [&] { addTask(u"매일"_s, at(1, 2))->setRepeatType(RepeatType::daily); }, true},
        {"a shown task removed", [&] { m_context->remove(outside); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Counted from before each row, so a wrong row does not make the ones after it fail too.
        const int before = feed.builds();
        c.change();
        QCoreApplication::processEvents();
        EXPECT_EQ(feed.builds(), before + (c.builds ? 1 : 0));
        // Also holds for changes that were ignored: they must not leave a build pending.
        EXPECT_FALSE(feed.waiting());
    }
    QStringList titles;
    for (const TaskItem *task : feed.data().tasks())
        titles << task->title();
    // Sorted because this check is about which tasks are left, not about their order.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (QStringList{u"매일"_s, u"새 일"_s})) << "moved out, removed and done-then-moved leave";
    EXPECT_EQ(feed.data().notes(), QList<Note *>{oldNote});
}

// While its view is hidden the feed remembers that something changed and builds nothing, even for
// a new range; the next show event then does all of it in one build.
TEST_F(MonthGridTest, TheFeedOfAHiddenViewWaitsToBeShown)
{
    StoreLists lists(m_context.get());
    // A plain object stands for the view, as the feed needs just its hide and show events. It is
    // declared before the feed so that it outlives it.
    QObject view;
    CalendarRangeFeed feed(*m_context, lists, m_calendar, &view);
    feed.setRange(at(3, 1), at(4, 12));
    QEvent hide(QEvent::Hide);
    QCoreApplication::sendEvent(&view, &hide);
    TaskItem *task = addTask(u"보고서"_s, at(3, 11));
    addNote(u"회의록"_s, at(3, 12, 9));
    m_calendar.setEvents({timedEvent(u"회의"_s, at(3, 12, 9), at(3, 12, 10))});
    // On a visible view this would build immediately; here the range is kept for later, which
    // from() confirms after the view shows.
    feed.setRange(at(3, 8), at(4, 19));
    QCoreApplication::processEvents();
    EXPECT_EQ(feed.builds(), 1) << "nothing is built for a view nobody sees";
    EXPECT_TRUE(feed.waiting());

    QSignalSpy rebuilt(&feed, &CalendarRangeFeed::rebuilt);
    QEvent show(QEvent::Show);
    // sendEvent() delivers directly, and the count is checked before the loop runs again, so the
    // build has to happen while the show event is being handled.
    QCoreApplication::sendEvent(&view, &show);
    EXPECT_EQ(feed.builds(), 2) << "built once as the view shows, before it paints";
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(feed.data().from(), at(3, 8));
    EXPECT_EQ(feed.data().tasks(), QList<TaskItem *>{task});
    EXPECT_EQ(feed.data().day(at(3, 12)).notes.size(), 1);
    EXPECT_EQ(feed.data().day(at(3, 12)).events.size(), 1);
    // A second show with no change in between must not rebuild.
    QCoreApplication::sendEvent(&view, &show);
    QCoreApplication::processEvents();
    EXPECT_EQ(feed.builds(), 2) << "nothing waited";
}

// Checks the counts and totals in a day's summary lines, with their rounding and their fallbacks.
TEST_F(MonthGridTest, SumsUpTheDay)
{
    addTask(u"열린 일"_s, at(3, 11));
    // Raw status 1 is in progress and counts as open, which gives 2 open beside 1 done.
    addTask(u"진행 중"_s, at(3, 11))->setStatusRaw(1);
    addTask(u"끝난 일"_s, at(3, 11))->setStatusRaw(2);
    addSession(u"a"_s, at(3, 11, 9), 25);
    addSession(u"b"_s, at(3, 11, 10), 25);
    // Added with false, this session is left out of the 2 that are counted, but its minutes are in
    // the total: 25 + 25 + 10 = 60, shown as 1h.
    addSession(u"c"_s, at(3, 11, 11), 10, false);
    // Counts as one of the 3 events but adds no time, so the total is 30 + 90 minutes, or 2h, and
    // not a further 24 hours.
    CalendarEvent allDay = timedEvent(u"휴가"_s, at(3, 11), at(3, 12));
    allDay.isAllDay = true;
    m_calendar.setEvents({allDay, timedEvent(u"a"_s, at(3, 11, 9), at(3, 11, 9, 30)),
        timedEvent(u"b"_s, at(3, 11, 13), at(3, 11, 14, 30))});
    Defaults defaults(m_dir.filePath(u"defaults.json"_s));
    const RangeData data(m_calendar, at(3, 11), at(3, 12), m_context->fetch<TaskItem>(), {},
        m_context->fetch<PomodoroSession>());
    const DayData day = data.day(at(3, 11));
    EXPECT_EQ(DaySummary::openTasks(day), 2);
    EXPECT_EQ(DaySummary::taskCounts(day), u"Tasks 2 open · 1 done"_s);
    EXPECT_EQ(DaySummary::focusLine(day, defaults), u"2 × 25m · 1h"_s);
    EXPECT_EQ(DaySummary::focusFooter(day, defaults), u"FOCUS 2 × 25m"_s);
    EXPECT_EQ(DaySummary::eventsFooter(day), u"EVENTS 3 · 2h"_s);
    defaults.set(Settings::focusMinutes, 0);
    EXPECT_EQ(DaySummary::focusFooter(day, defaults), u"FOCUS 2 × 25m"_s) << "0 counts as unset";
    // The length in the label comes from the setting and not from the sessions, which still last
    // 25 minutes each.
    defaults.set(Settings::focusMinutes, 50);
    EXPECT_EQ(DaySummary::focusFooter(day, defaults), u"FOCUS 2 × 50m"_s);
    // A default-built RangeData has nothing on the day, and a day without focus time shows a dash
    // instead of zeros.
    EXPECT_EQ(DaySummary::focusLine(RangeData().day(at(3, 11)), defaults), u"—"_s);

    m_calendar.setEvents({timedEvent(u"a"_s, at(3, 11, 9), at(3, 11, 9, 29).addSecs(30))});
    EXPECT_EQ(
        DaySummary::eventsFooter(RangeData(m_calendar, at(3, 11), at(3, 12), {}, {}, {}).day(at(3, 11))),
        u"EVENTS 1 · 30m"_s)
        << "29 minutes 30 seconds count 30";
}

// The parts are joined in a fixed order and those without a value are left out with their
// separator: priority, time, finished subtasks out of all, project. A task with none of them gives
// an empty line, and a due date without a time does not show as 00:00.
TEST_F(MonthGridTest, DescribesATaskInOneLine)
{
    TaskItem *project = addProject(u"정보처리기사"_s);
    TaskItem *task = addTask(u"기출"_s, at(3, 11, 9, 30), true);
    task->setPriority(TaskPriority::high);
    task->setSubtasks(
        {Subtask{.title = u"1회"_s, .done = true}, Subtask{.title = u"2회"_s}, Subtask{.title = u"3회"_s}});
    task->setProject(project);
    EXPECT_EQ(DaySummary::taskSubtitle(*task), u"P1 · 09:30 · 1/3 · 정보처리기사"_s);
    TaskItem *bare = addTask(u"빈"_s, at(3, 11));
    EXPECT_EQ(DaySummary::taskSubtitle(*bare), QString());
    bare->setPriorityRaw(7);
    EXPECT_EQ(DaySummary::taskSubtitle(*bare), QString()) << "an unknown priority code shows nothing";
}

// A typed line goes through the parser and is stored as a task at once. Words taken as date, hour
// or priority leave the title; if that would leave no title, the typed line itself is used while
// the date still applies.
TEST_F(MonthGridTest, AddsATaskOnThePanelsDay)
{
    const struct
    {
        const char *name;
        QString line;
        QString title;
        QDateTime due;
        bool timed;
    } cases[] = {
        {"another day and an hour", u"내일 오후 3시 치과"_s, u"치과"_s, at(3, 14, 15), true},
        {"no hour", u"내일 치과"_s, u"치과"_s, at(3, 14), false},
        {"nothing but words the parser takes", u"내일"_s, u"내일"_s, at(3, 14), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The panel's day is passed with an hour of 12 to show that this hour does not leak into
        // the task: without an hour in the line the due date is midnight.
        TaskItem *task = DaySummary::addTask(*m_context, c.line, at(3, 14, 12), m_clock.now());
        ASSERT_TRUE(task);
        EXPECT_EQ(task->title(), c.title);
        EXPECT_EQ(task->dueDate(), c.due);
        EXPECT_EQ(task->hasDueTime(), c.timed);
        EXPECT_FALSE(m_context->hasChanges()) << "saved";
    }
    // A line of white space adds nothing and gives a null pointer, which callers have to expect.
    EXPECT_FALSE(DaySummary::addTask(*m_context, u" \t "_s, at(3, 14), m_clock.now()));
    const TaskItem *urgent = DaySummary::addTask(*m_context, u"보고서 !!!"_s, at(3, 14), m_clock.now());
    ASSERT_TRUE(urgent);
    EXPECT_EQ(urgent->priority(), TaskPriority::high);
}

// Compares the feed, which follows single changes, with a range built from scratch out of the
// whole store, at the start and after each change. The lists hold pointers, so equal means the
// same records in the same order.
TEST_F(MonthGridTest, TheFeedHoldsWhatTheWholeStoreGives)
{
    // The range as built from every record of the store, tasks by sortOrder and notes by date.
    const auto whole = [this](const QDateTime &from, const QDateTime &to) {
        QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
        // Stable, so tasks with an equal sortOrder stay in the order they were fetched. The feed
        // has to settle ties the same way, which is what the task called tied is for.
        std::stable_sort(tasks.begin(), tasks.end(),
            [](const TaskItem *a, const TaskItem *b) { return a->sortOrder() < b->sortOrder(); });
        return RangeData(
            m_calendar, from, to, tasks, notesByDate(*m_context), m_context->fetch<PomodoroSession>());
    };
    // The end is excluded: the task and the note dated exactly 12 April stay out, while a note one
    // minute earlier is in.
    const QDateTime from = at(3, 1), to = at(4, 12);
    TaskItem *inside = addTask(u"안"_s, at(3, 10, 9), true, 30);
    TaskItem *tied = addTask(u"같은 순서"_s, at(3, 10, 9));
    tied->setSortOrder(inside->sortOrder());
    TaskItem *before = addTask(u"전"_s, at(2, 27));
    addTask(u"뒤"_s, at(4, 12));
    addTask(u"날짜 없음"_s, QDateTime());
    addTask(u"끝난 일"_s, at(3, 20))->setStatus(TaskStatus::done, at(3, 20));
    // Starts two years before the range and belongs to it through its repeats. The weekly one
    // below is done, so it is not among the four tasks expected.
    TaskItem *daily = addTask(u"매일"_s, at(3, 11, 7, 0, 2024), true, 0, RepeatType::daily);
    addTask(u"끝난 반복"_s, at(3, 11, 7, 0, 2024), true, 0, RepeatType::weekly)
        ->setStatus(TaskStatus::done, at(3, 1));
    addProject(u"그냥 프로젝트"_s);
    TaskItem *studying = addProject(u"자격증"_s);
    // Slots are what make a project a study project; the plain one above must not be listed.
    studying->setStudySlots({{{2, 4}, 600, 50, std::nullopt}});
    addNote(u"첫날"_s, from);
    Note *last = addNote(u"마지막"_s, to.addSecs(-60));
    addNote(u"다음 달"_s, to);
    // Added in reverse order of time, so that an order taken from insertion would differ from one
    // by date.
    addSession(u"나중"_s, at(3, 20, 9), 25);
    addSession(u"먼저"_s, at(3, 5, 9), 25);

    StoreLists lists(m_context.get());
    CalendarRangeFeed feed(*m_context, lists, m_calendar);
    feed.setRange(from, to);
    const auto same = [&] {
        // Builds what is pending right away, so the comparison does not depend on the event loop.
        feed.flush();
        const RangeData expected = whole(from, to);
        const RangeData &data = feed.data();
        EXPECT_EQ(data.tasks(), expected.tasks());
        EXPECT_EQ(data.notes(), expected.notes());
        EXPECT_EQ(data.sessions(), expected.sessions());
        EXPECT_EQ(data.studyProjects(), expected.studyProjects());
        // Equal lists for the range do not prove that each record landed on the right day, so
        // every day is compared as well.
        for (QDateTime day = from; day < to; day = Dates::addingDays(day, 1)) {
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
            const DayData a = data.day(day), b = expected.day(day);
            EXPECT_EQ(a.tasks, b.tasks);
            EXPECT_EQ(a.notes, b.notes);
            EXPECT_EQ(a.sessions, b.sessions);
            EXPECT_EQ(a.study, b.study);
        }
    };
    same();
    EXPECT_EQ(feed.data().tasks().size(), 4) << "inside, tied, the daily task and the done one";
    EXPECT_EQ(feed.data().studyProjects(), QList<TaskItem *>{studying});

    // The steps add up, each starting from the state the one before left, so the feed is also
    // checked for errors that build up over several changes.
    const struct
    {
        const char *name;
        std::function<void()> change;
    } steps[] = {
        {"a task moved into the range", [&] { before->setDueDate(at(3, 2)); }},
        {"a note moved out of it", [&] { last->setDate(at(4, 20)); }},
        {"a session added", [&] { addSession(u"또"_s, at(3, 5, 8), 25); }},
        {"the repeating task done", [&] { daily->setStatus(TaskStatus::done, at(3, 11)); }},
        {"a task deleted", [&] { m_context->remove(inside); }},
        {"study slots taken away", [&] { studying->setStudySlotsJSON(QString()); }},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        same();
    }
}
