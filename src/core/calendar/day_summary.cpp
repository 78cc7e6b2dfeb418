/*
 * Turns one day's loaded tasks, sessions and events into the short texts of the day panels, and
 * makes a task from a typed line. The texts are computed from the data handed in and the current
 * settings on each call; addTask alone changes the store.
 */
#include "core/calendar/day_summary.h"

#include "core/calendar/range_data.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/tasks/quick_add_parser.h"
#include "core/text/plain_text.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace DaySummary {

namespace {

int completedSessions(const DayData &data)
{
    return int(std::count_if(data.sessions.cbegin(), data.sessions.cend(),
        [](const PomodoroSession *session) { return session->completed(); }));
}

qint64 focusMinutes(const Defaults &defaults)
{
    return PomodoroTimer::minutes(PomodoroTimer::Phase::focus, defaults);
}

} // namespace

int openTasks(const DayData &data)
{
    // Status 2 is the one counted as done; every other value is open.
    return int(std::count_if(
        data.tasks.cbegin(), data.tasks.cend(), [](const TaskItem *task) { return task->statusRaw() != 2; }));
}

QString taskCounts(const DayData &data)
{
    const int open = openTasks(data);
    return u"Tasks %1 open · %2 done"_s.arg(open).arg(data.tasks.size() - open);
}

QString focusLine(const DayData &data, const Defaults &defaults)
{
    if (data.sessions.isEmpty())
        return u"—"_s;
    // Unfinished sessions add their time too, though the count before "×" leaves them out. Seconds
    // are summed before the division, so two sessions of 90 seconds give 3 minutes, not 2.
    qint64 seconds = 0;
    for (const PomodoroSession *session : data.sessions)
        seconds += session->focusSeconds();
    return u"%1 × %2m · "_s.arg(completedSessions(data)).arg(focusMinutes(defaults))
        + Fmt::minutes(int(seconds / 60));
}

QString focusFooter(const DayData &data, const Defaults &defaults)
{
    return u"FOCUS %1 × %2m"_s.arg(completedSessions(data)).arg(focusMinutes(defaults));
}

QString eventsFooter(const DayData &data)
{
    qint64 minutes = 0;
    // All-day events count in the number of events but add no minutes.
    for (const CalendarEvent &event : data.timedEvents())
        minutes += event.durationMinutes();
    return u"EVENTS %1 · "_s.arg(data.events.size()) + Fmt::minutes(int(minutes));
}

QString taskSubtitle(const TaskItem &task)
{
    QStringList parts;
    // The stored number runs opposite to the label: 3 is the most urgent, P1. Other values show no
    // label.
    switch (task.priorityRaw()) {
    case 3:
        parts << u"P1"_s;
        break;
    case 2:
        parts << u"P2"_s;
        break;
    case 1:
        parts << u"P3"_s;
        break;
    default:
        break;
    }
    if (task.hasDueTime() && task.dueDate().isValid())
        parts << Fmt::time(task.dueDate());
    if (const TaskItem::Progress progress = task.subtaskProgress(); progress.total >= 1)
        parts << u"%1/%2"_s.arg(progress.done).arg(progress.total);
    if (task.project())
        parts << task.project()->title();
    return parts.join(u" · "_s);
}

TaskItem *addTask(ModelContext &context, const QString &line, const QDateTime &day, const QDateTime &now)
{
    const QString trimmed = PlainText::trimmed(line).toString();
    if (trimmed.isEmpty())
        return nullptr;
    const QuickAddResult result = QuickAddParser::parse(trimmed, now, {});
    // A line made up of nothing but recognised parts would leave no title, so the typed text
    // stands in.
    const QString title = result.title.isEmpty() ? trimmed : result.title;
    const QDateTime start = Dates::startOfDay(day);
    // The task starts out at the start of the day without a time; the hour below refines both.
    auto task
        = std::make_unique<TaskItem>(title, start, result.priority.value_or(TaskPriority::none), false, now);
    if (result.hour) {
        task->setDueDate(Dates::at(start, *result.hour, result.minute));
        task->setHasDueTime(true);
    }
    // The context takes ownership; the returned pointer only refers to the stored task.
    TaskItem *added = context.insert(std::move(task));
    context.save();
    return added;
}

} // namespace DaySummary
