#pragma once

#include "core/store/study_slot.h"
#include "core/store/task_codes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <string>

class TaskItem;

namespace Study {

struct StudyDay;

// What slotsOn gives each study project on a day, kept by project uid beside all it was worked
// out from: the project's kind, status, exam and creation dates and timetable text, the day, and
// the zone. Decoding the timetable and asking the calendar about the project's dates is most of
// what a project costs a pass over the schedule; the upkeep keeps one of these from run to run, so
// a run works out again only the projects that changed since.
class KeptDaySlots
{
public:
    // Starts a pass; everything kept is forgotten when the zone is not the one of the last pass.
    void beginPass();
    // slotsOn(project, day), worked out again only when something it reads differs.
    QList<StudySlot> on(const TaskItem &project, const StudyDay &day);
    // Ends the pass. The projects it did not ask about (deleted, no longer a study project) are
    // forgotten, so that what is kept never outgrows one pass; when the zone changed during the
    // pass, everything is, since some of it was worked out in the other zone.
    void endPass();

private:
    struct Kept
    {
        bool isProject = false;
        TaskStatus status = TaskStatus::open;
        QDateTime due;
        QDateTime created;
        QString json;
        QString dayKey;
        QDateTime dayStart;
        QList<StudySlot> slots;
        quint64 pass = 0;
    };
    QHash<QUuid, Kept> m_kept;
    std::string m_zone;
    quint64 m_pass = 0;
};

} // namespace Study
