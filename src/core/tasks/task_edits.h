#pragma once

#include "core/store/task_codes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class ModelContext;
class Note;
class PomodoroSession;
class TaskItem;
class TaskReminders;

// The edits of one task's fields as the task inspector makes them, and the texts it shows for
// them. Main thread, on records of the store's context. An edit that writes the value a field
// already holds stamps nothing, so an unchanged task never wins over a newer edit from another
// device; every real change stamps updatedAt with `now`.
namespace TaskEdits {

// The title and note fields. Text that is the stored one after NFC (an input method may send the
// other form) writes nothing.
void setTitle(TaskItem &task, const QString &title, const QDateTime &now);
void setNote(TaskItem &task, const QString &note, const QDateTime &now);

// The status control. Choosing done for a task that is not done ticks it as the task list does
// (a repeating task moves on instead); any other choice writes the status directly and then
// re-syncs the reminders and the linked checklist lines, as ticking does. Saves the context (a
// failed save is left to the next one).
void setStatus(TaskItem &task, TaskStatus status, TaskReminders &reminders, const QDateTime &now);
// "시작 전", "진행 중", "완료"; "—", "P3", "P2", "P1".
QString statusLabel(TaskStatus status);
QString priorityLabel(TaskPriority priority);

// Moves the task into `project` (nullptr for none). A task never becomes its own project, and only
// a project can hold tasks: any other target is ignored.
void setProject(TaskItem &task, TaskItem *project, const QDateTime &now);

// "없음" without a due date, else "yyyy-MM-dd HH:mm" with a due time and "yyyy-MM-dd" without.
QString dueText(const TaskItem &task);

// The moment reminders are counted back from: the due date with a due time, else 09:00 of the due
// day; invalid without a due date.
QDateTime dueBase(const TaskItem &task);

// One choice of the reminder menu: minutes before the due base, none for no reminder.
struct ReminderChoice
{
    QString label;
    std::optional<int> minutes;
};
const QList<ReminderChoice> &reminderChoices();
// The alert `minutes` before the due base; none for no minutes or no due date. Re-syncs the
// reminders. Does not save.
void setReminder(TaskItem &task, std::optional<int> minutes, TaskReminders &reminders, const QDateTime &now);
// "없음", "정시", "-30m", "-2h", "-1d"; the alert as "MM-dd HH:mm" without a due date or when it
// lies after the due base.
QString reminderLabel(const TaskItem &task);

// One choice of the repeat menu, and whether a divider stands before it.
struct RepeatChoice
{
    RepeatType type = RepeatType::none;
    int interval = 1;
    bool dividerBefore = false;
};
const QList<RepeatChoice> &repeatChoices();
// The item text of a choice for a task due at `due` (today's date `now` when it has none).
QString repeatChoiceText(RepeatType type, int interval, const QDateTime &due, const QDateTime &now);
// The choice is the task's rule: same type, and the same interval unless the type is none. A code
// out of range counts as none.
bool isCurrentRepeat(const TaskItem &task, const RepeatChoice &choice);
// "없음", or the rule described with the task's due date as it stands.
QString repeatLabel(const TaskItem &task);
// Writes the rule; a repeating task without a due date becomes due at the start of today. Re-syncs
// the reminders and saves (a failed save is left to the next one).
void setRepeat(TaskItem &task, RepeatType type, int interval, TaskReminders &reminders, const QDateTime &now);

// The block lengths of the time-block menu in minutes, 0 being none.
const QList<int> &blockChoices();
// "없음" for 0, else "15m", "1h 30m" and the like.
QString blockChoiceText(int minutes);
// "1h 30m · 캘린더 표시", or "없음 · 캘린더에 끌어다 놓기" without a block.
QString blockLabel(int minutes);
// Does not sync reminders or save.
void setBlock(TaskItem &task, int minutes, const QDateTime &now);

// The due picker's scratch choice.
struct DueDraft
{
    QDateTime date;
    bool hasTime = false;
    bool operator==(const DueDraft &) const = default;
};
// What the picker opens on: the task's due date (09:00 of today without one), moved to 09:00 of
// its day when the task has no due time, and its time flag.
DueDraft openDraft(const TaskItem &task, const QDateTime &now);
// The draft on today plus `days`, at the draft's time of day.
DueDraft draftOnDay(const DueDraft &draft, int days, const QDateTime &now);
// Writes the draft: the due date (the start of its day without time), the time flag, no time block
// without time, and an alert moved by as much as the due date moved when both were set. Re-syncs
// the reminders. Does not save.
void applyDue(TaskItem &task, const DueDraft &draft, TaskReminders &reminders, const QDateTime &now);
// Clears the due date, the time flag, the time block and the alert, and withdraws the reminders.
void removeDue(TaskItem &task, TaskReminders &reminders, const QDateTime &now);

// Appends an unticked subtask with the text trimmed of blanks; false (nothing changes) when the
// text is blank.
bool addSubtask(TaskItem &task, const QString &text, const QDateTime &now);
void toggleSubtask(TaskItem &task, const QUuid &id, const QDateTime &now);
// A title that is the stored one (after NFC) writes nothing.
void renameSubtask(TaskItem &task, const QUuid &id, const QString &title, const QDateTime &now);
// Removes every subtask with the id, the others keeping their order.
void removeSubtask(TaskItem &task, const QUuid &id, const QDateTime &now);
// "Subtasks d/t".
QString subtasksHeading(const TaskItem &task);

// A note titled as the task whose text links the task, dated the start of the task's due day (of
// today without one), inserted into the task's context and saved (a failed save is left to the
// next one). Nullptr for a task in no context.
Note *createLinkedNote(TaskItem &task, const QDateTime &now);
// "[[title]] ↗", "제목 없음" standing in for an empty title.
QString linkedNoteLabel(const Note &note);

// "3 × 25m · 1h 20m" over the sessions recorded for the task (a focus length below 1 reads as
// 25), or "기록 없음" without any.
QString focusSummary(const TaskItem &task, const QList<PomodoroSession *> &sessions, qint64 focusMinutes);
// "C MM-dd HH:mm · M HH:mm".
QString footerText(const TaskItem &task);

} // namespace TaskEdits
