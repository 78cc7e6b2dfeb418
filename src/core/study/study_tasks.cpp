#include "core/store/defaults.h"
#include "core/store/local_zone.h"
#include "core/store/model_context.h"
#include "core/store/sample_data.h"
#include "core/store/uuid_text.h"
#include "core/study/study.h"
#include "core/study/study_day.h"

#include <QHash>
#include <QStringBuilder>
#include <charconv>

using namespace Qt::StringLiterals;

namespace {

QUuid derivedID(const QString &projectText, const QString &dayKey, int start)
{
    return SampleData::nameBasedID(
        u"brindlewick.study."_s + projectText + u'|' + dayKey + u'|' + QString::number(start));
}

// An optional sign and ASCII digits, within int's range.
std::optional<int> decimal(const QString &text)
{
    const QByteArray digits = text.toLatin1();
    const char *first = digits.constData();
    const char *last = first + digits.size();
    if (text.size() != digits.size() || first == last)
        return std::nullopt;
    if (*first == '+')
        ++first;
    int value = 0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last)
        return std::nullopt;
    return value;
}

struct MadeEntry
{
    QUuid project;
    int start = 0;
};

// "day|PROJECT-UID|start", empty pieces dropped; nothing unless exactly those three read.
std::optional<MadeEntry> parseEntry(const QString &entry)
{
    const QStringList pieces = entry.split(u'|', Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    const std::optional<QUuid> project = UuidText::parse(pieces.at(1));
    const std::optional<int> start = decimal(pieces.at(2));
    if (!project || !start)
        return std::nullopt;
    return MadeEntry{*project, *start};
}

} // namespace

namespace Study {

QUuid taskID(const QUuid &project, const QDateTime &day, int start)
{
    return derivedID(UuidText::format(project), dayKey(day), start);
}

namespace {

bool ensureOn(ModelContext &context, Defaults &defaults, const StudyDay &today, KeptDaySlots &daySlots)
{
    const QString prefix = today.key + u'|';

    // Today's handled slots, each with whether this run's pass came upon it; the list changes
    // when the pass adds a slot or leaves one unvisited.
    const QStringList stored = defaults.value(Settings::studyMadeTasks);
    QHash<QString, bool> made;
    bool holdsOtherDays = false;
    for (const QString &entry : stored) {
        if (entry.startsWith(prefix))
            made.insert(entry, false);
        else
            holdsOtherDays = true;
    }
    bool listChanged = false;
    QList<TaskItem *> madeNow;
    bool changed = false;

    // Every task by uid, the first of equal uids winning. Built on the first id that needs looking
    // up, which comes before any task is made, so it never holds this run's own tasks; a quiet
    // minute has no id to look up and leaves the store's older tasks alone.
    std::optional<QHash<QUuid, TaskItem *>> byUid;
    const auto find = [&](const QUuid &id) {
        if (!byUid) {
            byUid.emplace();
            for (TaskItem *task : context.fetch<TaskItem>()) {
                if (!byUid->contains(task->uid()))
                    byUid->insert(task->uid(), task);
            }
        }
        return byUid->value(id);
    };

    daySlots.beginPass();
    const QList<TaskItem *> projects = context.fetch<TaskItem>(
        [](const TaskItem &task) { return task.isProject() && !task.studySlotsJSON().isEmpty(); });
    for (TaskItem *project : projects) {
        const QList<StudySlot> slots = daySlots.on(*project, today);
        if (slots.isEmpty())
            continue;
        const QString projectText = UuidText::format(project->uid());
        const QString projectPrefix = prefix % projectText % u'|';
        for (const StudySlot &slot : slots) {
            const QString key = projectPrefix % QString::number(slot.start);
            if (const auto entry = made.find(key); entry != made.end()) {
                *entry = true;
                continue;
            }
            made.insert(key, true);
            listChanged = true;
            const QUuid id = derivedID(projectText, today.key, slot.start);
            if (find(id))
                continue;
            // Made at midnight: an edit stamps a later time, which is how an untouched task is told.
            auto task = std::make_unique<TaskItem>(
                taskTitle(*project), today.at(slot.start), TaskPriority::none, false, today.start);
            task->setUid(id);
            task->setHasDueTime(true);
            task->setBlockMinutes(slot.minutes);
            task->setSortOrder(double(today.start.toSecsSinceEpoch()) + slot.start);
            TaskItem *inserted = context.insert(std::move(task));
            inserted->setProject(project);
            madeNow.append(inserted);
            changed = true;
        }
    }
    daySlots.endPass();

    // Slots handled earlier today that no longer apply: their tasks go while open and untouched.
    QStringList unvisited;
    for (auto entry = made.cbegin(); entry != made.cend(); ++entry) {
        if (!*entry)
            unvisited.append(entry.key());
    }
    for (const QString &entry : std::as_const(unvisited)) {
        made.remove(entry);
        listChanged = true;
        const std::optional<MadeEntry> parsed = parseEntry(entry);
        if (!parsed)
            continue;
        TaskItem *task = find(derivedID(UuidText::format(parsed->project), today.key, parsed->start));
        if (task && task->status() != TaskStatus::done && task->updatedAt() <= today.start) {
            context.remove(task);
            changed = true;
        }
    }

    // A slot counts as handled only once its task is in the store: after a failed save this run's
    // tasks are taken back and the list stays as it was, so the next run makes them again.
    if (changed && !context.save()) {
        for (TaskItem *task : std::as_const(madeNow))
            context.remove(task);
        return false;
    }
    if (listChanged || holdsOtherDays) {
        QStringList entries = made.keys();
        entries.sort();
        defaults.set(Settings::studyMadeTasks, entries);
    }
    return changed;
}

} // namespace

bool ensureTodayTasks(ModelContext &context, Defaults &defaults, const QDateTime &now)
{
    const StudyDay today = StudyDay::of(now);
    KeptDaySlots daySlots;
    return today.start.isValid() && ensureOn(context, defaults, today, daySlots);
}

Upkeep::Outcome Upkeep::run(ModelContext &context, Defaults &defaults, const QDateTime &now)
{
    // The zone is read before the day is worked out in it: should it change in between, the next
    // call sees another zone than the one remembered and runs again.
    const std::string zone = LocalZone::key();
    const StudyDay today = StudyDay::of(now);
    if (!today.start.isValid())
        return Outcome::unchanged;
    const quint64 records = context.generation();
    const quint64 settings = defaults.generation();
    if (m_context == &context && m_defaults == &defaults && m_records == records && m_settings == settings
        && m_zone == zone && m_day == today.key && m_dayStart == today.start)
        return Outcome::skipped;

    m_context.clear();
    const bool changed = ensureOn(context, defaults, today, m_daySlots);
    if (context.generation() == records && defaults.generation() == settings) {
        m_context = &context;
        m_defaults = &defaults;
        m_records = records;
        m_settings = settings;
        m_zone = zone;
        m_dayStart = today.start;
        m_day = today.key;
    }
    return changed ? Outcome::changed : Outcome::unchanged;
}

} // namespace Study
