/*
 * Turns a parsed line into its preview text or into a stored task. Both start from the same due
 * date calculation, but create() goes on to fill gaps from the target list and the settings. There
 * the order matters: the list may supply a due date, the alert is counted back from that date, and
 * the reminder is synced after the task is inserted and saved.
 */
#include "core/tasks/quick_add.h"

#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/repeat_rules.h"
#include "core/store/task_item.h"
#include "core/tasks/task_reminders.h"
#include "core/text/plain_text.h"

#include <QStringList>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace QuickAdd {

QString preview(const QuickAddResult &result, const QDateTime &now)
{
    QStringList parts;
    const QDateTime due = result.dueDate(now);
    // A missing hour means a date without a time, so no clock time is shown for it.
    if (due.isValid())
        parts.append(result.hour ? Fmt::mmddTime(due) : Fmt::mmdd(due));
    if (result.projectName)
        parts.append(u'#' + *result.projectName);
    if (result.priority) {
        switch (*result.priority) {
        case TaskPriority::high:
            parts.append(u"P1"_s);
            break;
        case TaskPriority::medium:
            parts.append(u"P2"_s);
            break;
        case TaskPriority::low:
            parts.append(u"P3"_s);
            break;
        case TaskPriority::none:
            break;
        }
    }
    if (result.repeatType != RepeatType::none)
        parts.append(u"↻ "_s + Repeat::describe(result.repeatType, result.repeatInterval, due));
    if (result.remindMinutes && due.isValid())
        parts.append(u"⏰"_s + remindText(*result.remindMinutes));
    return parts.join(u" · "_s);
}

QString remindText(int minutes)
{
    // Zero has to be tested first, as it is also a multiple of 1440 and would read "0일 전".
    if (minutes == 0)
        return u"정시"_s;
    // Days come before hours because whole days are whole hours too: 2880 gives "2일 전", not "48시간
    // 전". Of the rest, 90 gives "90분 전" and 120 gives "2시간 전".
    if (minutes % 1440 == 0)
        return QString::number(minutes / 1440) + u"일 전"_s;
    if (minutes % 60 != 0)
        return QString::number(minutes) + u"분 전"_s;
    return QString::number(minutes / 60) + u"시간 전"_s;
}

TaskItem *create(const QuickAddResult &result, bool byVoice, const Target &target,
    const QList<TaskItem *> &projects, ModelContext &context, TaskReminders &reminders, const QDateTime &now)
{
    const QString title = PlainText::trimmed(result.title).toString();
    if (title.isEmpty())
        return nullptr;
    QDateTime due = result.dueDate(now);

    TaskItem *project = nullptr;
    if (result.projectName) {
        for (TaskItem *candidate : projects) {
            if (candidate->title() == *result.projectName) {
                project = candidate;
                break;
            }
        }
    }
    switch (target.filter.kind) {
    case TaskFilter::Kind::today:
    case TaskFilter::Kind::dueSoon:
        // A date named in the line is kept. The fallback is the start of today, and as the hour
        // stays unset the task counts as having no due time.
        if (!due.isValid())
            due = Dates::startOfDay(now);
        break;
    case TaskFilter::Kind::project:
        // A project named in the line wins over the list's own.
        if (!project) {
            for (TaskItem *candidate : projects) {
                if (candidate->uid() == target.filter.projectID) {
                    project = candidate;
                    break;
                }
            }
        }
        break;
    default:
        break;
    }
    // The stored code is clamped before it is narrowed to int, so a huge value ends up as 4, which
    // is outside the valid codes and gives none, instead of wrapping round to a valid one.
    const TaskPriority priority
        = result.priority.value_or(TaskCodes::priority(int(std::clamp<qint64>(target.defaultPriority, -1, 4)))
                                       .value_or(TaskPriority::none));

    auto made = std::make_unique<TaskItem>(title, due, priority, false, now);
    made->setHasDueTime(result.hour.has_value());
    made->setRepeatType(result.repeatType);
    made->setRepeatInterval(result.repeatInterval);
    // The block length is clamped to the int range as well, which turns a negative setting into 0.
    if (byVoice && result.hour)
        made->setBlockMinutes(
            int(std::clamp<qint64>(target.defaultEventMinutes, 0, std::numeric_limits<int>::max())));
    if (result.remindMinutes && due.isValid()) {
        // Without a time of day the lead is counted from 09:00 on the due day: due on 20 October
        // with 1440 minutes gives an alert on 19 October at 09:00.
        const QDateTime base = result.hour ? due : Dates::at(due, 9, 0);
        made->setAlertDate(base.addSecs(-qint64(*result.remindMinutes) * 60));
    }
    // Ownership moves to the context here; from now on the task is reached through the returned
    // pointer.
    TaskItem *task = context.insert(std::move(made));
    task->setProject(project);
    context.save();
    if (task->alertDate().isValid())
        reminders.sync(*task);
    return task;
}

} // namespace QuickAdd
