/*
 * Works out the month page as plain values: the dates of its cells, the header captions, and for a
 * day its chips and how many of them fit. The event kind drives both the red day number and the
 * bar of an event's chip. The row count from chipRows() is what shownChips() weighs against the
 * number of chips.
 */
#include "core/calendar/month_grid.h"

#include "core/calendar/event_kind.h"
#include "core/calendar/range_data.h"
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/task_item.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MonthGrid {

QList<QDateTime> days(const QDateTime &date, int firstWeekday)
{
    // At most 6 days of the previous month come before the 1st, so a 31-day month needs 37 cells
    // and 42 hold any month.
    const QDateTime start = Dates::startOfWeek(Dates::startOfMonth(date), std::clamp(firstWeekday, 1, 7));
    QList<QDateTime> result;
    result.reserve(42);
    for (int i = 0; i < 42; ++i)
        result.append(Dates::addingDays(start, i));
    return result;
}

QString weekdayLabel(int column, int firstWeekday)
{
    // With Monday first (2), column 0 gives index 1, and column 6 gives (2 + 6 - 1) % 7 = 0, the
    // Sunday entry.
    return Fmt::weekdaySymbolsEn().value((std::clamp(firstWeekday, 1, 7) + column - 1) % 7);
}

bool isRed(const QDateTime &day, const DayData &data)
{
    if (Dates::weekday(day) == 1)
        return true;
    const QList<CalendarEvent> allDay = data.allDayEvents();
    return std::any_of(allDay.cbegin(), allDay.cend(),
        [](const CalendarEvent &event) { return EventKinds::kind(event) == EventKind::publicHoliday; });
}

QList<Chip> chips(const DayData &data)
{
    QList<Chip> result;
    for (const CalendarEvent &event : data.events) {
        const EventKind kind = EventKinds::kind(event);
        Chip chip;
        chip.title = (event.isAllDay ? QString() : Fmt::time(event.startDate) + u' ') + event.title;
        chip.bar = kind == EventKind::publicHoliday ? Chip::Bar::danger
            : kind == EventKind::observance         ? Chip::Bar::muted
                                                    : Chip::Bar::text;
        chip.muted = kind == EventKind::observance;
        result.append(chip);
    }
    for (const DayData::StudyBlock &block : data.study)
        result.append({Fmt::time(block.interval.start) + u' ' + block.project->title(), Chip::Bar::project,
            block.project, false});
    for (TaskItem *task : data.tasks) {
        if (task->statusRaw() != 2)
            result.append({task->title(), Chip::Bar::accent, nullptr, false});
    }
    return result;
}

int chipRows(double height)
{
    // A height of 100 gives 74 / 15, cut to 4. Below 41 the result is 0 or negative, which
    // shownChips() turns into no chips.
    return int(std::trunc((height - 26) / 15));
}

int shownChips(int count, int rows)
{
    if (rows >= count)
        return count;
    // Five chips in four rows show three; in a single row they show none.
    return rows >= 1 ? rows - 1 : 0;
}

} // namespace MonthGrid
