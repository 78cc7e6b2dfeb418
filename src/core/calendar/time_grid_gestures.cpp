/*
 * Turns presses, moves and releases on the hour grid into an outcome for each gesture. A press
 * remembers what was hit, drag() waits until the pointer has gone far enough and then keeps one of
 * the three previews up to date, and release() runs drag() once more, reads that preview and
 * clears everything. The metrics come in with each call, so no layout is kept between calls.
 * Nothing is written during the gesture; apply() is the separate step that changes the calendar or
 * the store.
 */
#include "core/calendar/time_grid_gestures.h"

#include "core/calendar/calendar_service.h"
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/tasks/task_reminders.h"

#include <cmath>

void TimeGridGestures::pressBackground(const QPointF &point)
{
    // Drops the preview of a press whose release never arrived, which would otherwise be drawn
    // beside the new one.
    cancel();
    m_press = Press{Target::background, point, {}, 0, false};
}

void TimeGridGestures::pressBlock(const QPointF &point, const GridEntry &entry, int day)
{
    cancel();
    m_press = Press{Target::block, point, entry, day, false};
}

void TimeGridGestures::pressHandle(const QPointF &point, const GridEntry &entry, int day)
{
    cancel();
    m_press = Press{Target::handle, point, entry, day, false};
}

void TimeGridGestures::cancel()
{
    m_press.reset();
    m_creating.reset();
    m_moving.reset();
    m_resizing.reset();
}

bool TimeGridGestures::drag(const QPointF &point, const GridMetrics &metrics)
{
    if (!m_press)
        return false;
    Press &press = *m_press;
    const QPointF translation = point - press.point;
    // The distance is tested until it is reached once, so a drag brought back to where it began
    // stays a drag and does not end as a click.
    if (!press.dragging) {
        double distance = createDistance;
        switch (press.target) {
        case Target::background:
            break;
        case Target::block:
            // A block that takes no changes only answers clicks.
            if (!press.entry.isEditable())
                return false;
            distance = moveDistance;
            break;
        case Target::handle:
            distance = resizeDistance;
            break;
        }
        if (std::hypot(translation.x(), translation.y()) < distance)
            return false;
        press.dragging = true;
    }
    switch (press.target) {
    case Target::background: {
        // The start comes from the press point, not the pointer, so the day stays fixed when the
        // pointer wanders into another column.
        const std::optional<GridMetrics::Spot> spot = metrics.locate(press.point);
        if (!spot)
            return false;
        // The pressed end is floored and the moving end rounded. With 44-pixel hours from midnight
        // and no top strip, a press at 400 (9:05) gives 540, and a pointer at 470 (10:41) gives
        // 645.
        const Creating next{spot->day, spot->minute, metrics.minute(point.y())};
        if (m_creating == next)
            return false;
        m_creating = next;
        return true;
    }
    case Target::block: {
        // A grid of one day has no column to move to, so the block follows the pointer up and down
        // only.
        const double dx = metrics.days.size() < 2 ? 0 : translation.x();
        m_moving = Moving{press.entry.id, press.day, dx, translation.y()};
        return true;
    }
    case Target::handle:
        m_resizing = Resizing{press.entry.id, press.day, translation.y()};
        return true;
    }
    return false;
}

int TimeGridGestures::steps(double dy, const GridMetrics &metrics)
{
    if (metrics.hourHeight <= 0)
        return 0;
    // With 44-pixel hours, a drag of 30 pixels is 2.73 quarters and gives 3 steps; one of -30
    // gives -3.
    return int(std::round(dy / metrics.hourHeight * 60 / 15));
}

TimeGridGestures::Outcome TimeGridGestures::release(const QPointF &point, const GridMetrics &metrics)
{
    // Takes in the final position, which may differ from the last reported move and may even be
    // what starts the drag.
    drag(point, metrics);
    Outcome outcome;
    if (!m_press) {
        cancel();
        return outcome;
    }
    const Press press = *m_press;
    if (!press.dragging) {
        // A handle pressed in place counts as a click on its block, and so does a block that takes
        // no changes, however far the pointer went.
        if (press.target != Target::background) {
            outcome.kind = Outcome::Kind::click;
            outcome.entry = press.entry;
        }
    } else if (press.target == Target::background) {
        // The preview may date from an earlier drag() with other metrics, so its day index is
        // checked against the present days.
        if (m_creating && m_creating->day < metrics.days.size()) {
            // An upward drag has its moving end before the pressed one. Both are multiples of 15,
            // so the short case means equal ends: 540 to 540 becomes 9:00 to 10:00, while 540 to
            // 555 stays a quarter hour.
            const int lo = std::min(m_creating->from, m_creating->to);
            int hi = std::max(m_creating->from, m_creating->to);
            if (hi - lo <= shortestCreated)
                hi = lo + 60;
            // Minutes count as elapsed time from midnight, as the grid's rows do.
            const QDateTime base = Dates::startOfDay(metrics.days[m_creating->day]);
            outcome
                = {Outcome::Kind::newEvent, {}, base.addSecs(qint64(lo) * 60), base.addSecs(qint64(hi) * 60)};
        }
    } else if (press.target == Target::block && m_moving) {
        const int minutes = steps(m_moving->dy, metrics) * 15;
        const int dayShift = metrics.days.size() >= 2 && metrics.columnWidth > 0
            ? int(std::round(m_moving->dx / metrics.columnWidth))
            : 0;
        // A drag that rounds to no change gives no outcome at all, not a click.
        if (minutes != 0 || dayShift != 0) {
            const GridEntry &entry = press.entry;
            const QDateTime start = Dates::addingDays(entry.start, dayShift).addSecs(qint64(minutes) * 60);
            // The length is carried over in seconds: 9:00 to 10:30 moved by one day and three
            // steps becomes 9:45 to 11:15 on the next day.
            outcome = {Outcome::Kind::write, entry, start, start.addSecs(entry.start.secsTo(entry.end))};
        }
    } else if (press.target == Target::handle && m_resizing) {
        if (const int n = steps(m_resizing->dy, metrics); n != 0) {
            const GridEntry &entry = press.entry;
            // The end stops a quarter hour after the start: 10:00 to 10:30 pulled up five steps
            // would end at 9:15 and ends at 10:15 instead.
            const QDateTime end = std::max(entry.end.addSecs(qint64(n) * 900), entry.start.addSecs(900));
            outcome = {Outcome::Kind::write, entry, entry.start, end};
        }
    }
    cancel();
    return outcome;
}

std::optional<TimeGridGestures::Outcome> TimeGridGestures::doubleClick(
    const QPointF &point, const GridMetrics &metrics)
{
    const std::optional<GridMetrics::Spot> spot = metrics.locate(point);
    if (!spot)
        return std::nullopt;
    // The quarter is floored, so a double click at 9:20 asks for 9:15 to 10:15.
    const QDateTime start = Dates::startOfDay(metrics.days[spot->day]).addSecs(qint64(spot->minute) * 60);
    return Outcome{Outcome::Kind::newEvent, {}, start, start.addSecs(3600)};
}

void TimeGridGestures::apply(const GridEntry &entry, const QDateTime &start, const QDateTime &end,
    CalendarService &calendar, ModelContext &context, TaskReminders &reminders, const QDateTime &now)
{
    switch (entry.source) {
    case GridEntry::Source::event: {
        CalendarEvent event = entry.event;
        // The calendar keeps the event where it was; the next drawing shows it there.
        (void)calendar.move(event, start, end);
        return;
    }
    case GridEntry::Source::task: {
        if (!entry.task)
            return;
        TaskItem &task = *entry.task;
        task.setDueDate(start);
        task.setHasDueTime(true);
        task.setBlockMinutes(std::max(15, int(start.secsTo(end) / 60)));
        task.setUpdatedAt(now);
        // The task has its new time before its reminders are synced, and the save comes last so
        // that it covers both.
        reminders.sync(task);
        context.save();
        return;
    }
    case GridEntry::Source::focus:
    case GridEntry::Source::study:
        return;
    }
}
