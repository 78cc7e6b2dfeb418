#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TaskItem;
struct StudySlot;

namespace Study {

// One calendar day as the schedule reads it, worked out once so that a pass over many projects
// asks the calendar about the day only once.
struct StudyDay
{
    QDateTime start; // the day's first moment
    QString key; // its day key
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;

    static StudyDay of(const QDateTime &date);
    // The wall-clock time `minutes` after the day's midnight; a time the clocks skip moves
    // forward, minutes beyond the day run into the next.
    QDateTime at(int minutes) const;
};

// slotsOn for a day worked out before.
QList<StudySlot> slotsOn(const TaskItem &project, const StudyDay &day);

} // namespace Study
