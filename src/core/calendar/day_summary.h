#pragma once

#include <QDateTime>
#include <QString>

struct DayData;
class Defaults;
class ModelContext;
class TaskItem;
class TaskReminders;

// The figures and the one-line quick add of the day panels.
namespace DaySummary {

// "Tasks 2": the day's tasks that are not done.
int openTasks(const DayData &data);
// "Tasks 3 open · 1 done" of the day agenda; in-progress tasks count as open.
QString taskCounts(const DayData &data);
// The day panel's focus line: "—" without sessions, else the completed count, " × ", the focus
// length from the settings, "m · " and the minutes focused in all of the day's sessions.
QString focusLine(const DayData &data, const Defaults &defaults);
// The day agenda's "FOCUS 2 × 25m".
QString focusFooter(const DayData &data, const Defaults &defaults);
// The day agenda's "EVENTS 3 · 2h": all the day's events, and the minutes of its timed ones.
QString eventsFooter(const DayData &data);
// "P1", "09:30", "1/3" and the project's title, those present, joined by " · ".
QString taskSubtitle(const TaskItem &task);

// Adds a task on `day` from a typed line: the title the line leaves (the whole line when it
// leaves none), its priority and, when it names an hour, that time of `day`; nothing else of the
// line counts, and the task falls on `day` whatever day it names. Saves (a failed save stays
// pending). Nothing for a line of blanks.
TaskItem *addTask(ModelContext &context, const QString &line, const QDateTime &day, const QDateTime &now);

} // namespace DaySummary
