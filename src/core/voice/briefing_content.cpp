// What the briefing of one day says and shows.
#include "core/calendar/calendar_service.h"
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/text/spoken_text.h"
#include "core/voice/briefing_scheduler.h"
#include "platform/api/clock.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int bodyItems = 4;
constexpr int shortListLimit = 3;

// "<first items, joined>" and " 외 <n>개" for the rest, when the list is longer than `limit`.
QString listed(const QStringList &texts, qsizetype limit)
{
    // mid() gives the whole list when it is shorter than the limit. Five titles with a limit of 3
    // give three titles and " 외 2개".
    QString line = texts.mid(0, limit).join(u", "_s);
    if (texts.size() > limit)
        line += u" 외 "_s + QString::number(texts.size() - limit) + u'개';
    return line;
}

} // namespace

// Both text() and summary() build on this, so the spoken and the written briefing count the same
// items. Only the timed list is sorted; untimed tasks stay in the order the store gives them.
BriefingScheduler::DayItems BriefingScheduler::items(const QDateTime &day, const ModelContext &context) const
{
    const QDateTime start = Dates::startOfDay(day);
    // The end is exclusive: a task due at the next midnight belongs to the next day.
    const QDateTime end = Dates::addingDays(start, 1);
    // Kept as a list of its own because the overdue count below goes through all open tasks, not
    // just those of the day.
    const QList<TaskItem *> open
        = context.fetch<TaskItem>([](const TaskItem &t) { return !t.isProject() && t.statusRaw() != 2; });
    DayItems result;
    for (const TaskItem *task : open) {
        const QDateTime due = task->dueDate();
        if (!due.isValid())
            continue;
        // A due date within the day is used as it is; otherwise repeats() is asked, and an invalid
        // answer leaves the task out. The occurrence, not the stored due date, is what the item is
        // sorted and shown by.
        const QDateTime occurrence = start <= due && due < end ? due : task->repeats(start);
        if (!occurrence.isValid())
            continue;
        if (task->hasDueTime())
            result.timed.append({occurrence, task->title()});
        else
            result.untimed.append(task->title());
    }
    // Without a calendar, or without full access to it, the briefing is made of tasks alone.
    if (m_calendar && m_calendar->status() == CalendarService::Status::fullAccess) {
        for (const CalendarEvent &event : m_calendar->events(day)) {
            const QString title = event.title.isEmpty() ? u"일정"_s : event.title;
            // The invalid time is the mark of an all-day event, which the sort and both texts test
            // for.
            result.timed.append({event.isAllDay ? QDateTime() : event.startDate, title});
        }
    }
    // All-day events first; equal times keep tasks before events, each in their own order.
    std::stable_sort(result.timed.begin(), result.timed.end(), [](const Item &a, const Item &b) {
        // Two all-day items must compare as equal, since the sort needs a strict ordering; this
        // gives false for them in both directions.
        if (!a.time.isValid() || !b.time.isValid())
            return !a.time.isValid() && b.time.isValid();
        return a.time < b.time;
    });
    // A briefing for another day keeps the count at 0, and with it leaves out the overdue
    // sentence.
    if (Dates::isSameDay(day, m_clock.now())) {
        result.overdue = int(std::count_if(open.cbegin(), open.cend(),
            [&](const TaskItem *t) { return t->dueDate().isValid() && t->dueDate() < start; }));
    }
    return result;
}

QString BriefingScheduler::text(const QDateTime &day, const ModelContext &context, bool shortForm) const
{
    const DayItems material = items(day, context);
    // The long form uses the largest possible limit, so listed() cuts nothing.
    const qsizetype limit = shortForm ? shortListLimit : std::numeric_limits<qsizetype>::max();
    QStringList sentences{u"좋은 아침입니다. "_s + SpokenText::longDay(day) + u"입니다."_s};
    if (!material.timed.isEmpty()) {
        QStringList spoken;
        for (const Item &item : material.timed)
            spoken.append(
                (item.time.isValid() ? SpokenText::time(item.time) : u"종일"_s) + u' ' + item.title);
        // The count covers the whole list even when the short form names three: five items are
        // announced as 5, then three titles and " 외 2개".
        sentences.append(u"오늘 일정은 "_s + QString::number(material.timed.size()) + u"개입니다. "_s
            + listed(spoken, limit) + u'.');
    }
    if (material.timed.isEmpty() && material.untimed.isEmpty())
        sentences.append(u"오늘은 예정된 일정과 할 일이 없습니다."_s);
    if (!material.untimed.isEmpty())
        sentences.append(u"할 일은 "_s + QString::number(material.untimed.size()) + u"개입니다. "_s
            + listed(material.untimed, limit) + u'.');
    if (material.overdue > 0)
        sentences.append(u"기한이 지난 할 일이 "_s + QString::number(material.overdue) + u"개 있습니다."_s);
    if (!shortForm)
        sentences.append(u"오늘도 좋은 하루 보내세요."_s);
    return sentences.join(u' ');
}

QString BriefingScheduler::summary(const QDateTime &day, const ModelContext &context) const
{
    const DayItems material = items(day, context);
    if (material.timed.isEmpty() && material.untimed.isEmpty())
        return u"오늘은 예정된 일정과 할 일이 없습니다."_s;
    QStringList lines;
    for (const Item &item : material.timed.mid(0, bodyItems))
        lines.append((item.time.isValid() ? Fmt::time(item.time) : u"종일"_s) + u' ' + item.title);
    // Six timed items give four lines and then "일정 2개 더".
    if (material.timed.size() > bodyItems)
        lines.append(u"일정 "_s + QString::number(material.timed.size() - bodyItems) + u"개 더"_s);
    const QString overdue = u"기한 지남 "_s + QString::number(material.overdue) + u'개';
    // Overdue tasks join the line of untimed tasks, or get their own when there are none: two
    // untimed and one overdue give "할 일 2개 · 기한 지남 1개".
    if (!material.untimed.isEmpty())
        lines.append(u"할 일 "_s + QString::number(material.untimed.size()) + u'개'
            + (material.overdue > 0 ? u" · "_s + overdue : QString()));
    else if (material.overdue > 0)
        lines.append(overdue);
    return lines.join(u'\n');
}
