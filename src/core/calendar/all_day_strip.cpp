/*
 * Builds the chips of one day's all-day strip from its DayData. items() puts the all-day events
 * first and then the tasks that tasks() lets through, so both functions agree on which tasks
 * belong to the strip.
 */
#include "core/calendar/all_day_strip.h"

#include "core/calendar/event_kind.h"
#include "core/calendar/range_data.h"
#include "core/store/task_item.h"
#include "core/tasks/task_drag.h"

namespace AllDayStrip {

QList<TaskItem *> tasks(const DayData &data)
{
    QList<TaskItem *> untimed;
    for (TaskItem *task : data.tasks) {
        // A task due at 9:00 with 0 block minutes stays in the strip; only a due time together
        // with a nonzero block takes it out.
        if (!(task->hasDueTime() && task->blockMinutes() != 0))
            untimed.append(task);
    }
    return untimed;
}

QList<Item> items(const DayData &data)
{
    QList<Item> result;
    for (const CalendarEvent &event : data.allDayEvents()) {
        const EventKind kind = EventKinds::kind(event);
        Item item;
        item.chip.title = event.title;
        item.chip.bar = kind == EventKind::publicHoliday ? MonthGrid::Chip::Bar::danger
            : kind == EventKind::observance              ? MonthGrid::Chip::Bar::muted
                                                         : MonthGrid::Chip::Bar::text;
        item.chip.muted = kind == EventKind::observance;
        item.event = event;
        result.append(item);
    }
    for (TaskItem *task : tasks(data)) {
        Item item;
        // The braces fill the chip's members by position, so reordering them in MonthGrid::Chip
        // means reordering them here.
        item.chip = {task->title(), MonthGrid::Chip::Bar::accent, nullptr, task->statusRaw() == 2};
        item.task = task;
        item.dragText = TaskDrag::payload(*task);
        result.append(item);
    }
    return result;
}

} // namespace AllDayStrip
