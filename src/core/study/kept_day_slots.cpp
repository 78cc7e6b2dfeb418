/*
 * Keeps each project's slots by uid and compares stored copies of their inputs on each lookup,
 * working the slots out again on a difference. A pass is beginPass, then on() per project, then
 * endPass. The pass number stamped by on() tells endPass which entries were used.
 */
#include "core/study/kept_day_slots.h"

#include "core/store/local_zone.h"
#include "core/store/task_item.h"
#include "core/study/study_day.h"

namespace Study {

void KeptDaySlots::beginPass()
{
    if (const std::string &zone = LocalZone::key(); zone != m_zone) {
        m_kept.clear();
        m_zone = zone;
    }
}

QList<StudySlot> KeptDaySlots::on(const TaskItem &project, const StudyDay &day)
{
    const QString json = project.studySlotsJSON();
    auto kept = m_kept.find(project.uid());
    if (kept == m_kept.end() || kept->isProject != project.isProject() || kept->status != project.status()
        || kept->due != project.dueDate() || kept->created != project.createdAt() || kept->json != json
        || kept->dayKey != day.key || kept->dayStart != day.start) {
        kept = m_kept.insert(project.uid(),
            {project.isProject(), project.status(), project.dueDate(), project.createdAt(), json, day.key,
                day.start, slotsOn(project, day)});
    }
    kept->pass = m_pass;
    return kept->slots;
}

void KeptDaySlots::endPass()
{
    if (LocalZone::key() != m_zone)
        m_kept.clear();
    m_kept.removeIf([this](const QHash<QUuid, Kept>::iterator &kept) { return kept->pass != m_pass; });
    // Advancing the number makes the surviving entries stale until the next pass asks for them.
    ++m_pass;
}

} // namespace Study
