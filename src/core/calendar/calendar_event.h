#pragma once

#include <QDateTime>
#include <QString>

// One event of the desktop's calendars, as the screens read it. A plain value.
struct CalendarEvent
{
    // Empty for an event that has none.
    QString eventIdentifier;
    QString title;
    QString location;
    QDateTime startDate;
    QDateTime endDate;
    bool isAllDay = false;

    bool operator==(const CalendarEvent &) const = default;
};
