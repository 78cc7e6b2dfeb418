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

QList<TaskItem *> droppedTasks(const QString &text, const QList<TaskItem *> &tasks)
{
    if (text.size() > maxTextLength)
        return {};
    QHash<QUuid, TaskItem *> byID;
    // The first task of a uid wins, as a lookup in list order would find it.
    for (auto it = tasks.crbegin(); it != tasks.crend(); ++it)
        byID.insert((*it)->uid(), *it);
    QList<TaskItem *> found;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (const std::optional<QUuid> id = parse(line)) {
            if (TaskItem *task = byID.value(*id); task && !task->isDeleted())
                found.append(task);
        }
    }
    return found;
}

} // namespace TaskDrag
