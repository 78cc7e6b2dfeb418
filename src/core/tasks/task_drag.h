#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>
#include <optional>

class TaskItem;

// The plain text a task carries when it is dragged from the task lists, and the strict reading of
// a dropped text: several payloads travel one per line.
namespace TaskDrag {

inline constexpr QStringView prefix = u"brindlewick-task:";
// A longer dropped text is no drag of ours and is read as nothing.
inline constexpr qsizetype maxTextLength = 64 * 1024;

// "brindlewick-task:" followed by the task's uid in upper-case 36-character form.
QString payload(const TaskItem &task);
// The uid of one payload: exactly the prefix and a 36-character uid (either case), nothing else.
std::optional<QUuid> parse(QStringView line);
// The lines of a dropped text, each without a trailing carriage return; none for a text longer
// than maxTextLength.
QStringList lines(const QString &text);
// The tasks among `tasks` that the payload lines of `text` name, in the order dropped (a repeated
// payload repeats its task). Lines that are no payload or name no task are skipped; a trailing
// carriage return of a line is ignored.
QList<TaskItem *> droppedTasks(const QString &text, const QList<TaskItem *> &tasks);

} // namespace TaskDrag
