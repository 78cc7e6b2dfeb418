/*
 * Checks what a single day shows: the strip of all-day chips and the daily note. For the strip,
 * RangeData collects events and tasks over a range, its day method picks out one day, and
 * AllDayStrip turns that into items. DailyNote works directly on the fixture's store and times its
 * delayed saves by the fixture's clock, so the tests advance that clock instead of waiting. Range
 * ends are exclusive throughout.
 */
#include "calendar/calendar_fixture.h"
#include "core/calendar/all_day_strip.h"
#include "core/calendar/daily_note.h"
#include "core/calendar/range_data.h"
#include "core/tasks/task_drag.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using DayViewsTest = CalendarFixture;

// A task leaves the strip only if it has both a due time and a block length. 14:00 without a
// length stays, and so does a length of 30 without a time.
TEST_F(DayViewsTest, TheStripHoldsTheTasksTheGridDoesNotDraw)
{
    const struct
    {
        const char *title;
        int hour; // -1: no due time
        int blockMinutes;
        bool done;
        bool inStrip;
    } cases[] = {
        {"시간 없음", -1, 0, false, true},
        {"시간만", 14, 0, false, true},
        {"시간 블록", 14, 30, false, false},
        {"블록 길이만", -1, 30, false, true},
        {"끝난 일", -1, 0, true, true},
    };
    QList<TaskItem *> expected;
    for (const auto &c : cases) {
        TaskItem *task = addTask(QString::fromUtf8(c.title), c.hour < 0 ? at(3, 11) : at(3, 11, c.hour),
            c.hour >= 0, c.blockMinutes);
        // The value 2 is the status that the chips below treat as done and show muted.
        if (c.done)
            task->setStatusRaw(2);
        if (c.inStrip)
            expected << task;
    }
    addTask(u"다른 날"_s, at(3, 12));
    const RangeData data(m_calendar, at(3, 11), at(3, 12), m_context->fetch<TaskItem>(), {}, {});
    const DayData day = data.day(at(3, 11));
    QList<TaskItem *> strip = AllDayStrip::tasks(day);
    // Sorted by address only to compare the two lists as sets; the order of the strip is not the
    // subject here.
    std::sort(strip.begin(), strip.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(strip, expected);

    for (const AllDayStrip::Item &item : AllDayStrip::items(day)) {
        SCOPED_TRACE(item.chip.title.toStdString());
        ASSERT_NE(item.task, nullptr);
        EXPECT_EQ(item.chip.bar, MonthGrid::Chip::Bar::accent);
        EXPECT_EQ(item.chip.muted, item.task->statusRaw() == 2) << "done tasks stay, muted";
        EXPECT_EQ(item.dragText, TaskDrag::payload(*item.task));
        EXPECT_EQ(TaskDrag::parse(item.dragText), item.task->uid()) << "the chip carries its task";
    }
}

TEST_F(DayViewsTest, EventChipsComeFirstColouredByKindAndCarryNothing)
{
    CalendarInfo holidays = m_calendar.onlyCalendar();
    holidays.calendarIdentifier = u"holidays"_s;
    holidays.title = u"대한민국 공휴일"_s;
    m_calendar.memoryStore().setCalendars({m_calendar.onlyCalendar(), holidays});
    CalendarEvent trip = timedEvent(u"여행"_s, at(3, 10), at(3, 13));
    trip.isAllDay = true;
    trip.calendar = m_calendar.onlyCalendar();
    CalendarEvent holiday = timedEvent(u"대체공휴일"_s, at(3, 11), at(3, 12));
    holiday.isAllDay = true;
    holiday.calendar = holidays;
    // It shares dates, calendar and the all-day flag with the holiday above and differs only in
    // its title. The different bar and the muted look must therefore come from the title.
    CalendarEvent observance = timedEvent(u"식목일"_s, at(3, 11), at(3, 12));
    observance.isAllDay = true;
    observance.calendar = holidays;
    CalendarEvent meeting = timedEvent(u"회의"_s, at(3, 11, 9), at(3, 11, 10));
    meeting.calendar = m_calendar.onlyCalendar();
    m_calendar.memoryStore().setEvents({trip, holiday, observance, meeting});
    // The calendars and events were put straight into the memory store, so the service is told to
    // read again before the range is built.
    m_calendar.reload();
    TaskItem *task = addTask(u"장보기"_s, at(3, 11));

    const RangeData data(m_calendar, at(3, 9), at(3, 16), m_context->fetch<TaskItem>(), {}, {});
    const QList<AllDayStrip::Item> items = AllDayStrip::items(data.day(at(3, 11)));
    ASSERT_EQ(items.size(), 4) << "three all-day events, no timed one, then the task";
    const struct
    {
        const char *title;
        MonthGrid::Chip::Bar bar;
        bool muted;
    } expected[]
        = {{"여행", MonthGrid::Chip::Bar::text, false}, {"대체공휴일", MonthGrid::Chip::Bar::danger, false},
            {"식목일", MonthGrid::Chip::Bar::muted, true}, {"장보기", MonthGrid::Chip::Bar::accent, false}};
    // Items are looked up by title, which leaves the order among the three events open. Only the
    // task's place at the end is checked.
    QStringList titles;
    for (const AllDayStrip::Item &item : items)
        titles << item.chip.title;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(titles.contains(QString::fromUtf8(expected[i].title)));
        const AllDayStrip::Item &item = items[titles.indexOf(QString::fromUtf8(expected[i].title))];
        EXPECT_EQ(item.chip.bar, expected[i].bar);
        EXPECT_EQ(item.chip.muted, expected[i].muted);
        EXPECT_EQ(item.event.has_value(), i < 3);
        EXPECT_EQ(item.dragText.isEmpty(), i < 3) << "only task chips can be dragged";
    }
    EXPECT_EQ(items.last().task, task) << "tasks after the events";
    // The trip runs from the 10th up to the 13th, so it covers the 12th, while the two holiday
    // entries end as that day begins.
    EXPECT_EQ(AllDayStrip::items(data.day(at(3, 12))).size(), 1) << "a trip over three days is in each";
    EXPECT_TRUE(AllDayStrip::items(data.day(at(3, 14))).isEmpty());
}

// The first text creates the note and saves it at once; later edits wait for one second without
// typing. Empty text creates no note, but it may clear one that exists.
TEST_F(DayViewsTest, TheDailyNoteComesWithTheFirstTextAndIsSavedAfterEachEdit)
{
    DailyNote daily(*m_context, m_clock);
    QSignalSpy made(&daily, &DailyNote::noteChanged);
    daily.setDay(at(3, 11, 15));
    EXPECT_EQ(daily.note(), nullptr);
    daily.write(QString());
    EXPECT_EQ(daily.note(), nullptr) << "no note for an empty text";
    EXPECT_TRUE(m_context->fetch<Note>().isEmpty());
    EXPECT_TRUE(made.isEmpty());

    daily.write(u"오"_s);
    Note *note = daily.note();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(made.size(), 1);
    EXPECT_TRUE(note->isDaily());
    EXPECT_EQ(note->date(), at(3, 11)) << "dated the start of the day";
    EXPECT_EQ(note->title(), QString());
    EXPECT_EQ(note->content(), u"오"_s);
    EXPECT_FALSE(m_context->hasChanges()) << "saved at once";
    EXPECT_EQ(m_context->fetch<Note>().size(), 1);

    m_clock.advance(1min);
    daily.write(u"오늘"_s);
    EXPECT_EQ(note->content(), u"오늘"_s);
    EXPECT_EQ(note->updatedAt(), m_clock.now());
    EXPECT_TRUE(m_context->hasChanges());
    EXPECT_TRUE(daily.savePending());
    // This edit restarts the delay. After 900 ms more, 1.4 seconds have passed since the first
    // edit but only 0.9 since this one, so nothing is saved yet; the next 100 ms complete the
    // second.
    m_clock.advance(500ms);
    daily.write(u"오늘 할"_s);
    m_clock.advance(900ms);
    EXPECT_TRUE(m_context->hasChanges()) << "each edit waits a second again";
    m_clock.advance(100ms);
    EXPECT_FALSE(m_context->hasChanges()) << "saved a second after the last edit";
    EXPECT_FALSE(daily.savePending());

    const QDateTime stamped = note->updatedAt();
    m_clock.advance(1min);
    daily.write(u"오늘 할"_s);
    EXPECT_EQ(note->updatedAt(), stamped) << "the same text changes nothing";
    EXPECT_FALSE(daily.savePending());

    daily.write(QString());
    daily.flush();
    EXPECT_FALSE(m_context->hasChanges()) << "flushed at once";
    EXPECT_EQ(daily.note(), note) << "clearing the text keeps the note";
    EXPECT_EQ(note->content(), QString());
    EXPECT_EQ(m_context->fetch<Note>().size(), 1);

    // This text is still waiting when the day changes, so setDay has to save it before it lets go
    // of the old note.
    daily.write(u"다시"_s);
    daily.setDay(at(3, 12));
    EXPECT_FALSE(m_context->hasChanges()) << "a change of day writes what waits";
    EXPECT_EQ(daily.note(), nullptr);
}

// Of the daily notes on 11 March, two are dated midnight and one 9:00. Equal dates are decided by
// insertion order, so the note added first wins, whatever time of day is asked for.
TEST_F(DayViewsTest, TheEarliestDailyNoteOfTheDayIsTheOne)
{
    addNote(u"그냥 노트"_s, at(3, 11));
    Note *later = addNote(QString(), at(3, 11, 9), true);
    Note *earlier = addNote(QString(), at(3, 11), true);
    Note *twin = addNote(QString(), at(3, 11), true);
    addNote(QString(), at(3, 12), true);
    EXPECT_EQ(DailyNote::find(m_context->fetch<Note>(), at(3, 11, 20)), earlier)
        << "earliest date, the first of equal dates; a plain note never counts";
    EXPECT_EQ(DailyNote::find(m_context->fetch<Note>(), at(3, 10)), nullptr);

    DailyNote daily(*m_context, m_clock);
    daily.setDay(at(3, 11));
    daily.write(u"메모"_s);
    EXPECT_EQ(earlier->content(), u"메모"_s);
    EXPECT_EQ(later->content(), QString()) << "the others are never touched";
    EXPECT_EQ(twin->content(), QString());

    QSignalSpy moved(&daily, &DailyNote::noteChanged);
    // Removing the chosen note makes DailyNote search again. The twin at midnight beats the 9:00
    // note, and the change is announced once.
    m_context->remove(earlier);
    EXPECT_EQ(daily.note(), twin) << "follows the store when the note goes";
    EXPECT_EQ(moved.size(), 1);
    // Now the earliest daily note overall, but it lies on the 10th, so it must not replace the
    // note of the 11th.
    later->setDate(at(3, 10, 23));
    later->setIsDaily(true);
    EXPECT_EQ(daily.note(), twin);
}

// The clock does not advance here, so the delayed save cannot have run. What saves the text is the
// destruction of DailyNote at the end of the inner block.
TEST_F(DayViewsTest, AnEditStillWaitingIsSavedWhenTheAgendaGoes)
{
    Note *note = addNote(QString(), at(3, 11), true);
    // Saving first leaves the store without changes, so the pending change seen below can only
    // come from the write.
    ASSERT_TRUE(m_context->save());
    {
        DailyNote daily(*m_context, m_clock);
        daily.setDay(at(3, 11));
        daily.write(u"마지막 줄"_s);
        EXPECT_TRUE(m_context->hasChanges());
    }
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(note->content(), u"마지막 줄"_s);
}

} // namespace
