/*
 * Turns one parsed line into instants: the reminder is counted back from the due moment, which a
 * span from now decides ahead of the named day and hour.
 */
#include "core/tasks/quick_add_result.h"

#include "core/store/dates.h"

QDateTime QuickAddResult::dueDate(const QDateTime &now) const
{
    if (spanDue.isValid())
        return spanDue;
    QDateTime base = day;
    if (!base.isValid()) {
        if (!hour)
            return {};
        base = Dates::startOfDay(now);
    }
    if (!hour)
        return Dates::startOfDay(base);
    return Dates::at(base, *hour, minute);
}

QDateTime QuickAddResult::alertDate(const QDateTime &now) const
{
    const QDateTime due = dueDate(now);
    // Tests presence and not value, since a lead of 0 is still a reminder.
    if (!remindMinutes || !due.isValid())
        return {};
    const QDateTime reference = hour ? due : Dates::at(due, 9, 0);
    // Lead times stay within the int range, so the seconds always fit.
    return reference.addSecs(-qint64(*remindMinutes) * 60);
}
