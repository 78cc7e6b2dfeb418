/*
 * Checks how mouse gestures on the calendar's time grid turn into new, moved or resized entries. A
 * gesture starts with a press on the background, a block or its handle, may go through drag(), and
 * ends with release(), which returns an Outcome; creating() and moving() show the state in
 * between. Positions are pixels, and GridMetrics turns them into days and minutes. The outcome is
 * only a proposal: writing it to the calendar or the task is the separate step apply(), tested
 * last.
 */
#include "calendar/calendar_fixture.h"
#include "core/calendar/time_grid_gestures.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = TimeGridGestures::Outcome::Kind;

class TimeGridGesturesTest : public CalendarFixture
{
protected:
    // At 44 pixels an hour, a quarter hour is 11 pixels, so pixel thresholds and time rounding can
    // be tested apart.
    static constexpr double hour = 44;
    static constexpr double minute = hour / 60;

    // A week grid from Sunday 8 March 2026, 100 pixels a day, or the Wednesday alone.
    GridMetrics week() const
    {
        GridMetrics metrics;
        metrics.hourHeight = hour;
        metrics.gutter = 56;
        metrics.columnWidth = 100;
        for (int i = 0; i < 7; ++i)
            metrics.days << at(3, 8 + i);
        return metrics;
    }
    // The single column is as wide as the seven of the week together, so point(3, ...) still falls
    // inside the grid.
    GridMetrics oneDay() const
    {
        GridMetrics metrics = week();
        metrics.days = {at(3, 11)};
        metrics.columnWidth = 700;
        return metrics;
    }
    // Gives the middle of a day's column, past the 56 pixel gutter. Day 3 of the week is Wednesday
    // 11 March, and point(3, 600) is x 406, y 440, at 10:00.
    static QPointF point(int day, double minutes) { return {56.0 + day * 100 + 50, minutes * minute}; }

    // Passes through the halfway point first, because a span begins with drag() and not with the
    // press.
    TimeGridGestures::Outcome dragBackground(const QPointF &from, const QPointF &to)
    {
        TimeGridGestures gestures;
        gestures.pressBackground(from);
        gestures.drag((from + to) / 2, week());
        return gestures.release(to, week());
    }
    // Presses at 10:00 in column 3 whatever the entry's own time is, since a move depends on the
    // distance from the press and not on where the block was hit.
    TimeGridGestures::Outcome dragBlock(const GridEntry &entry, QPointF by, const GridMetrics &metrics)
    {
        TimeGridGestures gestures;
        const QPointF from = point(3, 600);
        gestures.pressBlock(from, entry, 3);
        gestures.drag(from + by, metrics);
        return gestures.release(from + by, metrics);
    }
    // A writable event is stored and read back, so the entry carries what the calendar returns. A
    // read-only one is only wrapped in an entry and never stored, which leaves the calendar's
    // events as they were.
    GridEntry storedEvent(const QDateTime &start, const QDateTime &end, bool writable = true)
    {
        if (!writable) {
            CalendarInfo readOnly = m_calendar.calendars().first();
            readOnly.allowsContentModifications = false;
            CalendarEvent event = timedEvent(u"holiday"_s, start, end);
            event.calendar = readOnly;
            return GridEntry::ofEvent(event);
        }
        m_calendar.setEvents({timedEvent(u"meeting"_s, start, end)});
        return GridEntry::ofEvent(m_calendar.events(start, end).first());
    }
};

} // namespace

TEST_F(TimeGridGesturesTest, CreatesTheDraggedSpanOnQuarterHours)
{
    // Both ends go to the nearest quarter: 11:07 becomes 11:00, and 11:29 becomes 11:30. An upward
    // drag swaps its ends. When both ends meet on one quarter, as 10:01 and 10:06 do, the span
    // becomes an hour, even past midnight. A sideways drag stays on the day it started, and 24:40
    // is cut to midnight.
    const struct
    {
        const char *name;
        QPointF from;
        QPointF to;
        QDateTime start;
        QDateTime end;
    } cases[] = {
        {"down", point(3, 10 * 60 + 5), point(3, 11 * 60 + 29), at(3, 11, 10), at(3, 11, 11, 30)},
        {"up", point(3, 11 * 60 + 7), point(3, 10 * 60), at(3, 11, 10), at(3, 11, 11)},
        {"both ends on one quarter", point(3, 10 * 60 + 1), point(3, 10 * 60 + 6), at(3, 11, 10),
            at(3, 11, 11)},
        {"a quarter hour", point(3, 10 * 60 + 5), point(3, 10 * 60 + 10), at(3, 11, 10), at(3, 11, 10, 15)},
        {"sideways at the end of the day", point(3, 23 * 60 + 50), point(4, 23 * 60 + 50), at(3, 11, 23, 45),
            at(3, 12, 0, 45)},
        {"below the last hour", point(3, 22 * 60 + 1), point(3, 24 * 60 + 40), at(3, 11, 22), at(3, 12)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TimeGridGestures::Outcome outcome = dragBackground(c.from, c.to);
        EXPECT_EQ(outcome.kind, Kind::newEvent);
        EXPECT_EQ(outcome.start, c.start);
        EXPECT_EQ(outcome.end, c.end);
    }
    EXPECT_EQ(dragBackground({30, 600 * minute}, point(3, 700)).kind, Kind::nothing) << "from the gutter";
}

TEST_F(TimeGridGesturesTest, ShowsTheSpanOnlyOnceTheDragBegins)
{
    TimeGridGestures gestures;
    gestures.pressBackground(point(2, 601));
    EXPECT_FALSE(gestures.drag(point(2, 601) + QPointF(0, 2.9), week())) << "less than 3 pixels";
    EXPECT_FALSE(gestures.creating());
    // Three hours from 10:01 is 13:01, so the ends round to minutes 600 and 780.
    EXPECT_TRUE(gestures.drag(point(2, 601) + QPointF(0, 3 * hour), week()));
    EXPECT_EQ(gestures.creating(), (TimeGridGestures::Creating{2, 600, 780}));
    // Once begun, a drag stays a drag: returning to the start doesn't turn it back into a click,
    // and the two equal ends give the hour.
    EXPECT_EQ(gestures.release(point(2, 601), week()).kind, Kind::newEvent)
        << "back where it began: a span of an hour";
    EXPECT_FALSE(gestures.creating());
    EXPECT_EQ(TimeGridGestures::doubleClick(point(2, 16 * 60 + 50), week()),
        (TimeGridGestures::Outcome{Kind::newEvent, {}, at(3, 10, 16, 45), at(3, 10, 17, 45)}));
    // A click below the grid's last hour still belongs to that day: the start is held at 23:45 on
    // 10 March, and an hour later is 0:45 on the 11th.
    EXPECT_EQ(TimeGridGestures::doubleClick(point(2, 24 * 60 + 30), week())->end, at(3, 11, 0, 45));
    EXPECT_FALSE(TimeGridGestures::doubleClick({20, 300}, week()));
}

TEST_F(TimeGridGesturesTest, MovesBlocksByQuarterHoursAndDays)
{
    const GridEntry event = storedEvent(at(3, 11, 9), at(3, 11, 10, 30));
    // Shifts round to the nearest quarter hour and whole column, with halves going away from zero:
    // 22.5 minutes up is one and a half quarters and moves by 30, and 150 pixels is one and a half
    // columns and moves two days. A shift that rounds to nothing writes nothing.
    const struct
    {
        const char *name;
        QPointF by;
        bool week;
        Kind kind;
        QDateTime start;
    } cases[] = {
        {"7 minutes down", {0, 7 * minute}, true, Kind::nothing, {}},
        {"8 minutes down", {0, 8 * minute}, true, Kind::write, at(3, 11, 9, 15)},
        {"22.5 minutes up", {0, -22.5 * minute}, true, Kind::write, at(3, 11, 8, 30)},
        {"1.5 columns right", {150, 0}, true, Kind::write, at(3, 13, 9)},
        {"a day and half an hour", {100, 30 * minute}, true, Kind::write, at(3, 12, 9, 30)},
        {"sideways in one day", {300, 0}, false, Kind::nothing, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TimeGridGestures::Outcome outcome = dragBlock(event, c.by, c.week ? week() : oneDay());
        EXPECT_EQ(outcome.kind, c.kind);
        if (c.kind == Kind::write) {
            EXPECT_EQ(outcome.start, c.start);
            EXPECT_EQ(outcome.start.secsTo(outcome.end), 90 * 60) << "the length stays";
        }
    }

    TimeGridGestures gestures;
    gestures.pressBlock(point(3, 600), event, 3);
    gestures.drag(point(3, 600) + QPointF(80, 40), oneDay());
    // While dragging, the offset stays in raw pixels: 40 down is kept as 40 and not snapped to a
    // quarter, and the 80 sideways become 0.
    EXPECT_EQ(gestures.moving(), (TimeGridGestures::Moving{event.id, 3, 0, 40}))
        << "a one-day grid follows the pointer only up and down";
}

TEST_F(TimeGridGesturesTest, ResizesTheEndButNeverBelowAQuarterHour)
{
    const GridEntry event = storedEvent(at(3, 11, 9), at(3, 11, 10));
    // The start stays fixed. Two hours up would put the end at 8:00, before the start at 9:00, so
    // it is held at 9:15.
    const struct
    {
        const char *name;
        double dy;
        Kind kind;
        QDateTime end;
    } cases[] = {
        {"half an hour longer", 30 * minute, Kind::write, at(3, 11, 10, 30)},
        {"two hours up", -2 * hour, Kind::write, at(3, 11, 9, 15)},
        {"too little to count", 5 * minute, Kind::nothing, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TimeGridGestures gestures;
        gestures.pressHandle(point(3, 600), event, 3);
        EXPECT_TRUE(gestures.drag(point(3, 600) + QPointF(0, 1), week())) << "a pixel starts a resize";
        // The result comes from the release position, not from the one-pixel drag before it.
        const TimeGridGestures::Outcome outcome = gestures.release(point(3, 600) + QPointF(0, c.dy), week());
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.end, c.end);
        if (c.kind == Kind::write) {
            EXPECT_EQ(outcome.start, event.start);
        }
    }
}

// A read-only event, a repeated copy of a task and a focus session must not follow the pointer.
// Even a pull of three hours leaves moving() empty and ends as a click on that same entry, so it
// can still be opened.
TEST_F(TimeGridGesturesTest, ClicksWhatCannotBeDragged)
{
    const GridEntry readOnly = storedEvent(at(3, 11, 9), at(3, 11, 10), false);
    GridEntry copy;
    copy.id = u"t-copy"_s;
    copy.source = GridEntry::Source::task;
    copy.repeatCopy = true;
    GridEntry focus;
    focus.id = u"f-session"_s;
    focus.source = GridEntry::Source::focus;
    for (const GridEntry &entry : {readOnly, copy, focus}) {
        SCOPED_TRACE(entry.id.toStdString());
        TimeGridGestures gestures;
        gestures.pressBlock(point(3, 600), entry, 3);
        EXPECT_FALSE(gestures.drag(point(3, 600) + QPointF(0, 3 * hour), week()));
        EXPECT_FALSE(gestures.moving());
        const TimeGridGestures::Outcome outcome
            = gestures.release(point(3, 600) + QPointF(0, 3 * hour), week());
        EXPECT_EQ(outcome.kind, Kind::click);
        EXPECT_EQ(outcome.entry.id, entry.id);
    }
    const GridEntry writable = storedEvent(at(3, 11, 9), at(3, 11, 10));
    TimeGridGestures gestures;
    gestures.pressBlock(point(3, 600), writable, 3);
    // The move of 2 by 2 pixels is about 2.8 in a straight line, so a writable block isn't moved
    // by a slightly unsteady click.
    EXPECT_EQ(gestures.release(point(3, 600) + QPointF(2, 2), week()).kind, Kind::click)
        << "a press that moves less than 4 pixels is a click";
}

TEST_F(TimeGridGesturesTest, WritesMovesBackToTheirSource)
{
    const GridEntry event = storedEvent(at(3, 11, 9), at(3, 11, 10));
    // The end asked for is five minutes after the start, and the write stretches it to 9:15.
    TimeGridGestures::apply(
        event, at(3, 12, 9), at(3, 12, 9, 5), m_calendar, *m_context, m_reminders, m_clock.now());
    const QList<CalendarEvent> stored = m_calendar.events(at(3, 1), at(4, 1));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].startDate, at(3, 12, 9));
    EXPECT_EQ(stored[0].endDate, at(3, 12, 9, 15)) << "an event is never shorter than 15 minutes";

    // This entry isn't in the calendar, so the event moved above is still the one stored, and its
    // start shows whether anything was written.
    const GridEntry readOnly = storedEvent(at(3, 11, 9), at(3, 11, 10), false);
    TimeGridGestures::apply(
        readOnly, at(3, 12, 9), at(3, 12, 10), m_calendar, *m_context, m_reminders, m_clock.now());
    EXPECT_EQ(m_calendar.events(at(3, 1), at(4, 1)).first().startDate, at(3, 12, 9))
        << "a read-only event writes nothing";

    TaskItem *task = addTask(u"보고서"_s, at(3, 11), false, 0);
    // Saved beforehand, so that the later check for unsaved changes speaks about apply() alone.
    m_context->save();
    GridEntry entry;
    entry.source = GridEntry::Source::task;
    entry.task = task;
    m_clock.setNow(at(3, 11, 11));
    // The span is 45 minutes and 30 seconds, and the block takes whole minutes, dropping the rest.
    // The task had no time before and gains one from the move.
    TimeGridGestures::apply(entry, at(3, 11, 14), at(3, 11, 14, 45).addSecs(30), m_calendar, *m_context,
        m_reminders, m_clock.now());
    EXPECT_EQ(task->dueDate(), at(3, 11, 14));
    EXPECT_TRUE(task->hasDueTime());
    EXPECT_EQ(task->blockMinutes(), 45);
    EXPECT_EQ(task->updatedAt(), at(3, 11, 11));
    // One name in the list also shows that the event writes above synced no reminder.
    EXPECT_EQ(m_reminders.synced, QStringList{u"보고서"_s});
    EXPECT_FALSE(m_context->hasChanges()) << "saved";
    // The lower limit of 15 minutes holds for a task's block as it does for an event.
    TimeGridGestures::apply(
        entry, at(3, 11, 15), at(3, 11, 15, 5), m_calendar, *m_context, m_reminders, m_clock.now());
    EXPECT_EQ(task->blockMinutes(), 15);
}
