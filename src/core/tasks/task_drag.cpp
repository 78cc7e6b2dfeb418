/*
 * Turns a task into a one-line text for dragging and finds the tasks a dropped text names. The
 * dropped text is split by lines(), each line goes through parse(), and the uid is looked up among
 * the tasks the caller passes in, so foreign text simply yields no tasks.
 */
#include "core/tasks/task_drag.h"

#include "core/store/task_item.h"
#include "core/store/uuid_text.h"

#include <QHash>

namespace TaskDrag {

QString payload(const TaskItem &task)
{
    return prefix.toString() + UuidText::format(task.uid());
}

std::optional<QUuid> parse(QStringView line)
{
    if (!line.startsWith(prefix))
        return std::nullopt;
    return UuidText::parse(line.sliced(prefix.size()));
}

QStringList lines(const QString &text)
{
    if (text.size() > maxTextLength)
        return {};
    // Empty lines are kept here; they fail the prefix test in parse() later.
    QStringList found = text.split(u'\n');
    for (QString &line : found) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return found;
}

QList<TaskItem *> droppedTasks(const QString &text, const QList<TaskItem *> &tasks)
{
    QHash<QUuid, TaskItem *> byID;
    // The first task of a uid wins, as a lookup in list order would find it.
    for (auto it = tasks.crbegin(); it != tasks.crend(); ++it)
        byID.insert((*it)->uid(), *it);
    QList<TaskItem *> found;
    for (const QString &line : lines(text)) {
        if (const std::optional<QUuid> id = parse(line)) {
            // A uid that is not in the list gives a null pointer.
            if (TaskItem *task = byID.value(*id); task && !task->isDeleted())
                found.append(task);
        }
    }
    return found;
}

} // namespace TaskDrag
