#pragma once

#include "core/calendar/month_grid.h"
#include "platform/api/calendar_event.h"

#include <QList>
#include <QString>
#include <optional>

struct DayData;
class TaskItem;

// The all-day strips of the week and day views: a day's all-day events, then the tasks of the day
// that the hour grid does not draw.
namespace AllDayStrip {

// The day's tasks in their order, without those that have a due time and a block length (the grid
// draws those); done ones stay.
QList<TaskItem *> tasks(const DayData &data);

// One chip of a strip and what it stands for.
struct Item
{
    MonthGrid::Chip chip;
    // The event of an event chip.
    std::optional<CalendarEvent> event;
    // The task of a task chip.
    TaskItem *task = nullptr;
    // What dragging the chip carries: a task chip's drag payload, nothing for an event chip.
    QString dragText;
};

// The all-day events (bar by kind: text, danger for a public holiday, muted for an observance,
// which is drawn muted), then the strip's tasks (accent bar, muted when done).
QList<Item> items(const DayData &data);

} // namespace AllDayStrip
