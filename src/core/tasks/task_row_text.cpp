/*
 * Builds the strings of one task row from the task's current state and the place the row stands
 * in. `meta` collects its parts in a fixed order and turns to `repeatLabel` only when that list
 * stays empty, while `metaIsDanger` decides the colour apart from the text. Nothing is kept
 * between calls.
 */
#include "core/tasks/task_row_text.h"

#include "core/store/fmt.h"
#include "core/store/task_item.h"
#include "core/tasks/task_grouping.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace TaskRowText {

QString title(const TaskItem &task)
{
    return task.title().isEmpty() ? u"제목 없음"_s : task.title();
}

QString repeatLabel(RepeatType type)
{
    switch (type) {
    case RepeatType::none:
        return {};
    case RepeatType::daily:
        return u"DAILY"_s;
    case RepeatType::weekly:
        return u"WEEKLY"_s;
    case RepeatType::monthly:
    case RepeatType::monthlyWeekday:
    case RepeatType::monthlyLastWeekday:
        return u"MONTHLY"_s;
    case RepeatType::yearly:
        return u"YEARLY"_s;
    }
    return {};
}

QString meta(const TaskItem &task, const Place &place)
{
    QStringList parts;
    const QDateTime due = task.dueDate();
    if (due.isValid()) {
        // The today and tomorrow sections already tell the day, so the date would be said twice
        // there; a compact row drops it everywhere but in the overdue section.
        const bool timeOnly = place.groupID == TaskGrouping::todayID
            || place.groupID == TaskGrouping::tomorrowID
            || (place.compact && place.groupID != TaskGrouping::overdueID);
        if (place.groupID == TaskGrouping::overdueID)
            parts.append(Fmt::mmdd(due));
        else if (timeOnly) {
            // A due date without a time adds no part here, so a daily task without subtasks in the
            // today section can still end up as "DAILY".
            if (task.hasDueTime())
                parts.append(Fmt::time(due));
        } else {
            parts.append(task.hasDueTime() ? Fmt::mmddTime(due) : Fmt::mmdd(due));
        }
    }
    const TaskItem::Progress progress = task.subtaskProgress();
    if (progress.total >= 1)
        parts.append(QString::number(progress.done) + u'/' + QString::number(progress.total));
    if (place.showProject && task.project() && !place.compact && !place.phone)
        parts.append(task.project()->title());
    if (parts.isEmpty()) {
        const QString label = repeatLabel(task.repeatType());
        if (!label.isEmpty())
            parts.append(label);
    }
    return parts.join(u" · "_s);
}

bool metaIsDanger(const TaskItem &task, const QString &groupID, const QDateTime &dayStart)
{
    return groupID == TaskGrouping::overdueID && task.isOverdueOn(dayStart);
}

} // namespace TaskRowText
