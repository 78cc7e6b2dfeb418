/*
 * Works out on which days and at what times a project is studied, and writes the labels for it. A
 * date is first turned into a StudyDay, whose weekday and key the slots are tested against.
 * slotsOn, isStudyDay and blocks share the start-day test of StartDays but differ in their other
 * conditions. Keys are compared as text, which relies on the zero padding of keyOf. notesOn builds
 * on isStudyDay to pair projects with their linked notes.
 */
#include "core/study/study.h"

#include "core/store/dates.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "core/study/study_day.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString keyOf(int year, int month, int day)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return QString::fromLatin1(text);
}

// A slot without a start day of its own applies from the project's creation day. The creation
// day's key is asked of the calendar only when a slot needs it.
class StartDays
{
public:
    explicit StartDays(const TaskItem &project)
        : m_project(project)
    { }

    bool started(const StudySlot &slot, const QString &dayKey)
    {
        // The start day counts: a slot from "2024-03-05" has started on the key "2024-03-05".
        if (slot.from)
            return *slot.from <= dayKey;
        // Worked out at most once per StartDays, so several slots without a day of their own share
        // one calendar query.
        if (!m_created)
            m_created = Study::dayKey(m_project.createdAt());
        return *m_created <= dayKey;
    }

private:
    // Held by reference, so a StartDays must not outlive its project.
    const TaskItem &m_project;
    std::optional<QString> m_created;
};

bool afterExam(const TaskItem &project, const QDateTime &dayStart)
{
    // The callers pass the start of a day, so on the exam day both sides are equal and the day is
    // not yet after it.
    return project.dueDate().isValid() && dayStart > Dates::startOfDay(project.dueDate());
}

} // namespace

namespace Study {

StudyDay StudyDay::of(const QDateTime &date)
{
    StudyDay day;
    day.start = Dates::startOfDay(date);
    // The parts are read from the day's first moment, not from `date`, so that they describe the
    // same moment as `start`.
    const Dates::Components c = Dates::components(day.start);
    day.year = c.year;
    day.month = c.month;
    day.day = c.day;
    day.weekday = c.weekday;
    day.key = keyOf(c.year, c.month, c.day);
    return day;
}

QDateTime StudyDay::at(int minutes) const
{
    return Dates::make(year, month, day, 0, minutes);
}

const QStringList &dayNames()
{
    static const QStringList names{u"일"_s, u"월"_s, u"화"_s, u"수"_s, u"목"_s, u"금"_s, u"토"_s};
    return names;
}

QString dayKey(const QDateTime &date)
{
    const Dates::Components c = Dates::components(date);
    return keyOf(c.year, c.month, c.day);
}

bool hasStudy(const TaskItem &project)
{
    return !project.studySlots().isEmpty() || project.progressTotal() > 0;
}

QString daysLabel(const QList<int> &days)
{
    const QSet<int> distinct(days.begin(), days.end());
    if (distinct.isEmpty())
        return u"요일 없음"_s;
    if (distinct.size() == 7)
        return u"매일"_s;
    // Positions in Monday-first order of the days that are weekdays.
    QList<int> positions;
    for (int i = 0; i < int(weekOrder.size()); ++i) {
        if (distinct.contains(weekOrder[i]))
            positions.append(i);
    }
    const auto name = [](int position) { return dayNames().at(weekOrder[position] - 1); };
    // Monday to Friday are positions 0 to 4, and 4 - 0 equals 5 - 1: a run. Monday, Wednesday and
    // Friday give 4 against 2 and are listed one by one, as are two neighbouring days. A run
    // cannot wrap from Sunday (6) to Monday (0). The size test comes first, which keeps last() and
    // first() off an empty list.
    const bool run = positions.size() >= 3 && positions.last() - positions.first() == positions.size() - 1;
    if (run)
        return name(positions.first()) + u'~' + name(positions.last());
    QStringList names;
    for (int position : std::as_const(positions))
        names.append(name(position));
    return names.join(u'·');
}

QString clockText(qint64 minutes)
{
    // In C++ the remainder of a negative number is not positive, hence the second step: -30 stays
    // -30, then becomes 1410, shown as 23:30.
    const qint64 m = ((minutes % 1440) + 1440) % 1440;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", int(m / 60), int(m % 60));
    return QString::fromLatin1(text);
}

QString slotLabel(const StudySlot &slot)
{
    return daysLabel(slot.days) + u' ' + clockText(slot.start) + u'–'
        + clockText(qint64(slot.start) + slot.minutes);
}

QList<StudySlot> slotsOn(const TaskItem &project, const StudyDay &day)
{
    // Tested before studySlots() is read, so a project ruled out here costs no decoding of its
    // timetable.
    if (!project.isProject() || project.status() == TaskStatus::done || afterExam(project, day.start))
        return {};
    QList<StudySlot> slots = project.studySlots();
    StartDays startDays(project);
    // The start day is tested last because it may have to ask the calendar; a slot for another
    // weekday stops before that.
    slots.removeIf([&](const StudySlot &slot) {
        return !slot.days.contains(day.weekday) || slot.minutes < 1 || !startDays.started(slot, day.key);
    });
    return slots;
}

QList<StudySlot> slotsOn(const TaskItem &project, const QDateTime &date)
{
    return slotsOn(project, StudyDay::of(date));
}

bool isStudyDay(const TaskItem &project, const QDateTime &date, const QDateTime &now)
{
    const StudyDay day = StudyDay::of(date);
    if (afterExam(project, day.start))
        return false;
    const QList<StudySlot> slots = project.studySlots();
    // Without a timetable the exam date decides. Its upper bound was checked above, so only the
    // lower one, today, is left.
    if (slots.isEmpty())
        return project.dueDate().isValid() && day.start >= Dates::startOfDay(now);
    StartDays startDays(project);
    return std::any_of(slots.begin(), slots.end(), [&](const StudySlot &slot) {
        return slot.days.contains(day.weekday) && startDays.started(slot, day.key);
    });
}

QList<Block> blocks(const TaskItem &project, const QDateTime &date)
{
    const QList<StudySlot> slots = project.studySlots();
    if (slots.isEmpty())
        return {};
    const StudyDay day = StudyDay::of(date);
    StartDays startDays(project);
    QList<Block> result;
    for (const StudySlot &slot : slots) {
        if (!slot.days.contains(day.weekday) || slot.minutes < 1 || !startDays.started(slot, day.key))
            continue;
        if (slot.start < 0 || slot.start >= 1440)
            continue;
        const QDateTime start = day.at(slot.start);
        if (!start.isValid())
            continue;
        // Widened before the multiplication so that a large minute count cannot overflow an int.
        result.append({{start, qint64(slot.minutes) * 60}, slot.start});
    }
    // Orders by the moment on the clock, not by the slot's minute number; the stable sort keeps
    // slot order between equal moments.
    std::stable_sort(result.begin(), result.end(),
        [](const Block &a, const Block &b) { return a.interval.start < b.interval.start; });
    return result;
}

QList<ProjectNote> notesOn(const QDateTime &date, const QList<TaskItem *> &projects,
    const QList<Note *> &notes, const QDateTime &now)
{
    // The links of the projects that study that day, as uids; on most days there are none and the
    // notes are not looked at. A link names a note only in the form the note's uid is written in.
    QList<std::pair<TaskItem *, QUuid>> links;
    QHash<QUuid, Note *> linked;
    for (TaskItem *project : projects) {
        if (!project->isProject() || project->noteIDs().isEmpty() || !isStudyDay(*project, date, now))
            continue;
        for (const QString &id : project->noteIDs()) {
            // Writing the parsed uid back and comparing refuses a link that parses but is spelled
            // differently, such as one in lowercase.
            if (const std::optional<QUuid> uid = UuidText::parse(id); uid && UuidText::format(*uid) == id) {
                links.append({project, *uid});
                // A null value marks a wanted note. The pass over the notes fills it in only while
                // it is null, and a link whose value stays null is left out of the result.
                linked.insert(*uid, nullptr);
            }
        }
    }
    if (links.isEmpty())
        return {};
    for (Note *note : notes) {
        if (const auto found = linked.find(note->uid()); found != linked.end() && !*found)
            *found = note;
    }
    QList<ProjectNote> result;
    for (const auto &[project, uid] : std::as_const(links)) {
        if (Note *note = linked.value(uid))
            result.append({project, note});
    }
    return result;
}

QString taskTitle(const TaskItem &project)
{
    const QString title = project.title();
    return title.contains(u"공부"_s) ? title : title + u" 공부"_s;
}

} // namespace Study
