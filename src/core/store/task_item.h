#pragma once

#include "core/store/date_interval.h"
#include "core/store/line_ends.h"
#include "core/store/persistent_model.h"
#include "core/store/study_slot.h"
#include "core/store/subtask.h"
#include "core/store/task_codes.h"
#include "core/store/touchable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>

// A task, or a project (`isProject`) that holds other tasks. Setters give true and mark the
// record changed only when the value really differs; they never touch `updatedAt` (the screens
// stamp it through Touchable::edit).
class TaskItem : public PersistentModel, public Touchable
{
public:
    // The stored properties in schema order.
    enum class Property {
        uid,
        title,
        note,
        dueDate,
        priorityRaw,
        statusRaw,
        isProject,
        repeatRaw,
        repeatInterval,
        alertDate,
        sortOrder,
        createdAt,
        updatedAt,
        completedAt,
        subtasks,
        hasDueTime,
        blockMinutes,
        colorHex,
        studySlotsJSON,
        progressDone,
        progressTotal,
        progressUnit,
        noteIDs,
        project,
    };

    struct Progress
    {
        int done = 0;
        int total = 0;
        bool operator==(const Progress &) const = default;
    };

    // A new record, not yet in any context: a random uid, creation and update time `now`, and the
    // sort order `now` in seconds since 1970.
    TaskItem(const QString &title, const QDateTime &dueDate, TaskPriority priority, bool isProject,
        const QDateTime &now);
    explicit TaskItem(Restore);
    ~TaskItem() override;

    QUuid uid() const { return m_uid; }
    bool setUid(const QUuid &uid) { return assign(m_uid, uid, Property::uid); }
    QString title() const { return m_title; }
    bool setTitle(const QString &title) { return assign(m_title, title, Property::title); }
    // Its line breaks are "\n" alone, whatever the text given breaks lines with.
    QString note() const { return m_note; }
    bool setNote(const QString &note) { return assign(m_note, LineEnds::normalized(note), Property::note); }
    // Invalid: no due date. Only the day counts unless hasDueTime is set.
    QDateTime dueDate() const { return m_dueDate; }
    bool setDueDate(const QDateTime &date) { return assign(m_dueDate, date, Property::dueDate); }
    int priorityRaw() const { return m_priorityRaw; }
    bool setPriorityRaw(int code) { return assign(m_priorityRaw, code, Property::priorityRaw); }
    int statusRaw() const { return m_statusRaw; }
    bool setStatusRaw(int code);
    bool isProject() const { return m_isProject; }
    bool setIsProject(bool isProject) { return assign(m_isProject, isProject, Property::isProject); }
    int repeatRaw() const { return m_repeatRaw; }
    bool setRepeatRaw(int code) { return assign(m_repeatRaw, code, Property::repeatRaw); }
    // Step count of the rule; for monthlyWeekday the week ordinal.
    int repeatInterval() const { return m_repeatInterval; }
    bool setRepeatInterval(int interval)
    {
        return assign(m_repeatInterval, interval, Property::repeatInterval);
    }
    QDateTime alertDate() const { return m_alertDate; }
    bool setAlertDate(const QDateTime &date) { return assign(m_alertDate, date, Property::alertDate); }
    double sortOrder() const { return m_sortOrder; }
    bool setSortOrder(double order) { return assign(m_sortOrder, order, Property::sortOrder); }
    QDateTime createdAt() const { return m_createdAt; }
    bool setCreatedAt(const QDateTime &date) { return assign(m_createdAt, date, Property::createdAt); }
    QDateTime updatedAt() const override { return m_updatedAt; }
    bool setUpdatedAt(const QDateTime &date) override
    {
        return assign(m_updatedAt, date, Property::updatedAt);
    }
    QDateTime completedAt() const { return m_completedAt; }
    bool setCompletedAt(const QDateTime &date) { return assign(m_completedAt, date, Property::completedAt); }
    QList<Subtask> subtasks() const
    {
        decodeSubtasks();
        return m_subtasks;
    }
    bool setSubtasks(const QList<Subtask> &subtasks)
    {
        decodeSubtasks();
        return assign(m_subtasks, subtasks, Property::subtasks);
    }
    // The subtasks as the store holds them (the UTF-8 bytes of their JSON text), decoded when
    // first asked for: opening a store decodes none of them, nor turns their text into a QString.
    void restoreSubtasks(const QByteArray &storedUtf8)
    {
        m_subtasks.clear();
        m_storedSubtasks = storedUtf8;
    }
    bool hasDueTime() const { return m_hasDueTime; }
    bool setHasDueTime(bool hasTime) { return assign(m_hasDueTime, hasTime, Property::hasDueTime); }
    // Minutes of the task's time block; 0 = no block.
    int blockMinutes() const { return m_blockMinutes; }
    bool setBlockMinutes(int minutes) { return assign(m_blockMinutes, minutes, Property::blockMinutes); }
    // "#" and six hexadecimal digits, or empty for no colour.
    QString colorHex() const { return apart(m_extras, &Extras::colorHex); }
    bool setColorHex(const QString &hex)
    {
        return assignApart(m_extras, &Extras::colorHex, hex, Property::colorHex);
    }
    QString studySlotsJSON() const { return apart(m_extras, &Extras::studySlotsJSON); }
    bool setStudySlotsJSON(const QString &json)
    {
        return assignApart(m_extras, &Extras::studySlotsJSON, json, Property::studySlotsJSON);
    }
    int progressDone() const { return apart(m_extras, &Extras::progressDone); }
    bool setProgressDone(int done)
    {
        return assignApart(m_extras, &Extras::progressDone, done, Property::progressDone);
    }
    int progressTotal() const { return apart(m_extras, &Extras::progressTotal); }
    bool setProgressTotal(int total)
    {
        return assignApart(m_extras, &Extras::progressTotal, total, Property::progressTotal);
    }
    QString progressUnit() const { return apart(m_extras, &Extras::progressUnit); }
    bool setProgressUnit(const QString &unit)
    {
        return assignApart(m_extras, &Extras::progressUnit, unit, Property::progressUnit);
    }
    // uid texts of the linked notes.
    QStringList noteIDs() const { return apart(m_extras, &Extras::noteIDs); }
    bool setNoteIDs(const QStringList &ids)
    {
        return assignApart(m_extras, &Extras::noteIDs, ids, Property::noteIDs);
    }

    // The project this task belongs to; nullptr for none. Setting it moves the task from the old
    // project's list into the new one's.
    TaskItem *project() const { return m_project; }
    bool setProject(TaskItem *project);
    // The tasks whose project is this one, in the order they joined.
    const QList<TaskItem *> &projectTasks() const;

    // Out-of-range codes read as the first case.
    TaskPriority priority() const;
    bool setPriority(TaskPriority priority) { return setPriorityRaw(TaskCodes::code(priority)); }
    TaskStatus status() const;
    // Stores the code and sets completedAt to `now` for done, to none otherwise, on every write:
    // writing done to a done task moves completedAt.
    bool setStatus(TaskStatus status, const QDateTime &now);
    RepeatType repeatType() const;
    bool setRepeatType(RepeatType type) { return setRepeatRaw(TaskCodes::code(type)); }
    // studySlotsJSON as a list; undecodable text reads as no slots and stays as it is.
    QList<StudySlot> studySlots() const;
    bool setStudySlots(const QList<StudySlot> &slots);

    // "task-" and the uppercase uid: the identifier of the task's own reminder.
    QString notificationID() const;
    // From dueDate for blockMinutes when the task has a due time and a block; else none.
    std::optional<DateInterval> timeBlock() const;
    // Not done, due, and due before the start of `now`'s day; the time of day plays no part.
    bool isOverdue(const QDateTime &now) const;
    // isOverdue() on the day that starts at `dayStart`, for many tasks on the same day at once.
    bool isOverdueOn(const QDateTime &dayStart) const;
    // A repeat rule (codes 1 to 6), a due date, and not a project; the status plays no part.
    bool isRepeating() const;
    // (0, 0) for a record in no context or deleted; else ticked and all subtasks.
    Progress subtaskProgress() const;
    // Children with statusRaw 2, and all children; kept as they join, leave and change status.
    Progress projectProgress() const;

    // Repeat arithmetic (repeat_rules.cpp). The repeated dates in [from, to), ascending, at most
    // maxCount, never the due date itself; empty for a done or non-repeating task.
    QList<QDateTime> repeatDates(const QDateTime &from, const QDateTime &to, int maxCount) const;
    // The task's repetition on the day of `day`; invalid for none.
    QDateTime repeats(const QDateTime &day) const;
    // The task's time block on the day of `day`: its own on the due day, else one of the same
    // length at that day's repetition.
    std::optional<DateInterval> timeBlock(const QDateTime &day) const;

private:
    // What few tasks hold, apart (see PersistentModel::assignApart): a colour, study slots,
    // progress, linked notes, and a project's tasks.
    struct Extras
    {
        QString colorHex;
        QString studySlotsJSON;
        int progressDone = 0;
        int progressTotal = 0;
        QString progressUnit;
        QStringList noteIDs;
        QList<TaskItem *> projectTasks;
        int projectTasksDone = 0; // of projectTasks, the ones done
    };
    Extras &extras();
    void detachFromProject();
    // Decodes m_storedSubtasks into m_subtasks once restoreSubtasks() has set it.
    void decodeSubtasks() const;

    QUuid m_uid;
    QString m_title;
    QString m_note;
    QDateTime m_dueDate;
    QDateTime m_alertDate;
    double m_sortOrder = 0;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    QDateTime m_completedAt;
    int m_priorityRaw = 0;
    int m_statusRaw = 0;
    int m_repeatRaw = 0;
    int m_repeatInterval = 1;
    int m_blockMinutes = 0;
    bool m_isProject = false;
    bool m_hasDueTime = false;
    mutable QList<Subtask> m_subtasks;
    mutable QByteArray m_storedSubtasks; // not decoded yet
    TaskItem *m_project = nullptr;
    std::unique_ptr<Extras> m_extras;
};
