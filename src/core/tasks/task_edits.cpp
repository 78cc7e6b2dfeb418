/*
 * Applies the edits of a single task and builds the Korean labels and choice lists that go with
 * them. An edit gathers whether a setter changed anything and hands that to stamp(), which moves
 * updatedAt; edits of the status, due date, alert or repeat rule then sync the reminders as well.
 * A due date is edited through a draft: openDraft() makes it, draftOnDay() moves it to another day
 * and applyDue() writes it to the task. setStatus(), setRepeat() and createLinkedNote() save the
 * context, while the other edits do not save here.
 */
#include "core/tasks/task_edits.h"

#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/repeat_rules.h"
#include "core/store/task_item.h"
#include "core/store/touchable.h"
#include "core/store/uuid_text.h"
#include "core/tasks/task_actions.h"
#include "core/tasks/task_reminders.h"
#include "core/text/plain_text.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace TaskEdits {

namespace {

// Leaves updatedAt alone when nothing changed, and converts the time to UTC before it is set.
void stamp(TaskItem &task, bool changed, const QDateTime &now)
{
    if (changed)
        task.setUpdatedAt(now.toUTC());
}

// Hangul can be written as whole syllables or as separate letters: 가 is U+AC00 or U+1100 U+1161.
// NFC brings both to the same form, so they compare equal.
QString nfc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

void setTitle(TaskItem &task, const QString &title, const QDateTime &now)
{
    // A title that differs only in its Unicode form counts as unchanged and keeps its stored
    // spelling.
    if (nfc(task.title()) != nfc(title))
        stamp(task, task.setTitle(title), now);
}

void setNote(TaskItem &task, const QString &note, const QDateTime &now)
{
    if (nfc(task.note()) != nfc(note))
        stamp(task, task.setNote(note), now);
}

void setStatus(TaskItem &task, TaskStatus status, TaskReminders &reminders, const QDateTime &now)
{
    // Only the step into done goes through toggleComplete(), which moves a repeating task with a
    // due date to its next occurrence and leaves it open. The second test is needed because
    // toggleComplete() would reopen a task that is already done.
    if (status == TaskStatus::done && task.status() != TaskStatus::done) {
        TaskActions::toggleComplete(task, reminders, now.toUTC());
    } else {
        stamp(task, task.setStatus(status, now.toUTC()), now);
        // Reopening must bring back the reminder and untick the checklist lines that name the task,
        // exactly as unticking it in the list does; both are idempotent.
        reminders.sync(task);
        TaskActions::syncLinkedChecklists(task, now.toUTC());
    }
    if (ModelContext *context = task.modelContext())
        context->save();
}

QString statusLabel(TaskStatus status)
{
    switch (status) {
    case TaskStatus::open:
        return u"시작 전"_s;
    case TaskStatus::inProgress:
        return u"진행 중"_s;
    case TaskStatus::done:
        return u"완료"_s;
    }
    // Reached only by a value outside the enum.
    return {};
}

QString priorityLabel(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::none:
        return u"—"_s;
    case TaskPriority::low:
        return u"P3"_s;
    case TaskPriority::medium:
        return u"P2"_s;
    case TaskPriority::high:
        return u"P1"_s;
    }
    return {};
}

void setProject(TaskItem &task, TaskItem *project, const QDateTime &now)
{
    // A null project passes and takes the task out of its project. The task itself and a target
    // that is not a project are refused without any change.
    if (project && (project == &task || !project->isProject()))
        return;
    stamp(task, task.setProject(project), now);
}

QString dueText(const TaskItem &task)
{
    if (!task.dueDate().isValid())
        return u"없음"_s;
    return task.hasDueTime() ? Fmt::isoDateTime(task.dueDate()) : Fmt::isoDate(task.dueDate());
}

// The moment a reminder's lead time is counted from: the due time, or 09:00 on the due day when no
// time is set. setReminder() and reminderLabel() both use it, so a chosen lead reads back as the
// same label.
QDateTime dueBase(const TaskItem &task)
{
    const QDateTime due = task.dueDate();
    if (!due.isValid())
        return {};
    return task.hasDueTime() ? due : Dates::at(due, 9, 0);
}

const QList<ReminderChoice> &reminderChoices()
{
    // Minutes before the due moment. No value means no reminder, whereas 0 means a reminder at
    // that moment itself.
    static const QList<ReminderChoice> choices{
        {u"없음"_s, std::nullopt},
        {u"정시"_s, 0},
        {u"-5m"_s, 5},
        {u"-10m"_s, 10},
        {u"-15m"_s, 15},
        {u"-30m"_s, 30},
        {u"-1h"_s, 60},
        {u"-1d"_s, 1440},
    };
    return choices;
}

void setReminder(TaskItem &task, std::optional<int> minutes, TaskReminders &reminders, const QDateTime &now)
{
    const QDateTime base = dueBase(task);
    // For a task due at 14:00, 30 minutes give 13:30; for one without a time, 60 give 08:00.
    // Without minutes or a due date the result is an invalid date, which clears the alert.
    const QDateTime alert = minutes && base.isValid() ? base.addSecs(-qint64(*minutes) * 60) : QDateTime();
    stamp(task, task.setAlertDate(alert), now);
    reminders.sync(task);
}

QString reminderLabel(const TaskItem &task)
{
    const QDateTime alert = task.alertDate();
    if (!alert.isValid())
        return u"없음"_s;
    // An alert with no due date to count from is shown by its own date and time.
    const QDateTime base = dueBase(task);
    if (!base.isValid())
        return Fmt::mmddTime(alert);
    // Whole minutes, truncated towards zero: an alert 30 seconds early is on time.
    const qint64 n = alert.secsTo(base) / 60;
    // Has to come before the divisions below, since 0 is divisible by 1440 and would read as
    // "-0d".
    if (n == 0)
        return u"정시"_s;
    // An alert after the due moment has no lead time, so its date and time are shown.
    if (n < 0)
        return Fmt::mmddTime(alert);
    // The largest unit that divides evenly is used: 2880 gives "-2d", 120 gives "-2h", and 90
    // falls through to "-90m".
    if (n % 1440 == 0)
        return u"-%1d"_s.arg(n / 1440);
    if (n % 60 == 0)
        return u"-%1h"_s.arg(n / 60);
    return u"-%1m"_s.arg(n);
}

const QList<RepeatChoice> &repeatChoices()
{
    static const QList<RepeatChoice> choices{
        {RepeatType::none, 1, false},
        {RepeatType::daily, 1, false},
        {RepeatType::weekly, 1, false},
        {RepeatType::weekly, 2, false},
        {RepeatType::weekly, 3, false},
        {RepeatType::monthly, 1, false},
        {RepeatType::monthlyWeekday, 1, true},
        {RepeatType::monthlyWeekday, 2, false},
        {RepeatType::monthlyWeekday, 3, false},
        {RepeatType::monthlyWeekday, 4, false},
        {RepeatType::monthlyLastWeekday, 1, false},
        {RepeatType::yearly, 1, true},
    };
    return choices;
}

QString repeatChoiceText(RepeatType type, int interval, const QDateTime &due, const QDateTime &now)
{
    if (type == RepeatType::none)
        return u"없음"_s;
    if (type == RepeatType::monthly)
        return u"매월 (같은 날짜)"_s;
    // The description needs a date to work from, so a task without a due date is described from
    // `now`.
    return Repeat::describe(type, interval, due.isValid() ? due : now);
}

bool isCurrentRepeat(const TaskItem &task, const RepeatChoice &choice)
{
    const RepeatType type = task.repeatType();
    // The interval is ignored for no repeat, so a leftover interval on the task does not hide the
    // match.
    return type == choice.type && (type == RepeatType::none || task.repeatInterval() == choice.interval);
}

QString repeatLabel(const TaskItem &task)
{
    const RepeatType type = task.repeatType();
    if (type == RepeatType::none)
        return u"없음"_s;
    return Repeat::describe(type, task.repeatInterval(), task.dueDate());
}

void setRepeat(TaskItem &task, RepeatType type, int interval, TaskReminders &reminders, const QDateTime &now)
{
    // Collected with |= rather than ||, so that each setter runs even when an earlier one reported
    // a change.
    bool changed = task.setRepeatType(type);
    changed |= task.setRepeatInterval(interval);
    // toggleComplete() moves a task ahead only when it has a due date; without one, ticking would
    // simply finish it. The start of today is filled in for that reason.
    if (type != RepeatType::none && !task.dueDate().isValid())
        changed |= task.setDueDate(Dates::startOfDay(now));
    stamp(task, changed, now);
    reminders.sync(task);
    if (ModelContext *context = task.modelContext())
        context->save();
}

const QList<int> &blockChoices()
{
    static const QList<int> choices{0, 15, 30, 45, 60, 90, 120};
    return choices;
}

QString blockChoiceText(int minutes)
{
    return minutes == 0 ? u"없음"_s : Fmt::minutes(minutes);
}

QString blockLabel(int minutes)
{
    return minutes == 0 ? u"없음 · 캘린더에 끌어다 놓기"_s : Fmt::minutes(minutes) + u" · 캘린더 표시"_s;
}

void setBlock(TaskItem &task, int minutes, const QDateTime &now)
{
    stamp(task, task.setBlockMinutes(minutes), now);
}

DueDraft openDraft(const TaskItem &task, const QDateTime &now)
{
    // A draft without a time still carries 09:00, so switching the time on starts from there;
    // applyDue() cuts it back to the start of the day if the time stays off.
    DueDraft draft{task.dueDate(), task.hasDueTime()};
    if (!draft.date.isValid())
        draft.date = Dates::at(Dates::startOfDay(now), 9, 0);
    if (!task.hasDueTime())
        draft.date = Dates::at(draft.date, 9, 0);
    return draft;
}

// Counts `days` from today, not from the draft's own day, and keeps the hour and minute: a draft
// at 14:30 with 1 becomes tomorrow at 14:30.
DueDraft draftOnDay(const DueDraft &draft, int days, const QDateTime &now)
{
    const Dates::Components time = Dates::components(draft.date);
    return {
        Dates::at(Dates::addingDays(Dates::startOfDay(now), days), time.hour, time.minute), draft.hasTime};
}

void applyDue(TaskItem &task, const DueDraft &draft, TaskReminders &reminders, const QDateTime &now)
{
    // Read before the setter overwrites it, because the alert moves by the distance between the
    // old and new due dates. With the due time going from 10:00 to 15:00, an alert at 09:30 goes
    // to 14:30.
    const QDateTime old = task.dueDate();
    const QDateTime due = draft.hasTime ? draft.date : Dates::startOfDay(draft.date);
    bool changed = task.setDueDate(due);
    changed |= task.setHasDueTime(draft.hasTime);
    // A time block is dropped together with the time of day.
    if (!draft.hasTime)
        changed |= task.setBlockMinutes(0);
    // The reminder keeps its lead time before the due date.
    if (task.alertDate().isValid() && old.isValid() && due.isValid())
        changed |= task.setAlertDate(task.alertDate().addSecs(old.secsTo(due)));
    stamp(task, changed, now);
    reminders.sync(task);
}

// Clears the alert along with the due date, unlike TaskActions::clearDue(), which keeps it.
void removeDue(TaskItem &task, TaskReminders &reminders, const QDateTime &now)
{
    bool changed = task.setDueDate({});
    changed |= task.setHasDueTime(false);
    changed |= task.setBlockMinutes(0);
    changed |= task.setAlertDate({});
    stamp(task, changed, now);
    reminders.sync(task);
}

bool addSubtask(TaskItem &task, const QString &text, const QDateTime &now)
{
    const QString title = PlainText::trimmed(text).toString();
    // Text of nothing but blanks adds no subtask, and the caller learns this from the false
    // result.
    if (title.isEmpty())
        return false;
    QList<Subtask> subtasks = task.subtasks();
    Subtask added;
    added.title = title;
    subtasks.append(added);
    stamp(task, task.setSubtasks(subtasks), now);
    return true;
}

void toggleSubtask(TaskItem &task, const QUuid &id, const QDateTime &now)
{
    // The edit is made on a local list and written back whole through the setter. An id that
    // matches no subtask leaves the list as it was.
    QList<Subtask> subtasks = task.subtasks();
    for (Subtask &subtask : subtasks) {
        if (subtask.id == id)
            subtask.done = !subtask.done;
    }
    stamp(task, task.setSubtasks(subtasks), now);
}

void renameSubtask(TaskItem &task, const QUuid &id, const QString &title, const QDateTime &now)
{
    QList<Subtask> subtasks = task.subtasks();
    for (Subtask &subtask : subtasks) {
        if (subtask.id == id && nfc(subtask.title) != nfc(title))
            subtask.title = title;
    }
    stamp(task, task.setSubtasks(subtasks), now);
}

void removeSubtask(TaskItem &task, const QUuid &id, const QDateTime &now)
{
    QList<Subtask> subtasks = task.subtasks();
    subtasks.removeIf([&id](const Subtask &subtask) { return subtask.id == id; });
    stamp(task, task.setSubtasks(subtasks), now);
}

QString subtasksHeading(const TaskItem &task)
{
    const TaskItem::Progress progress = task.subtaskProgress();
    return u"Subtasks %1/%2"_s.arg(progress.done).arg(progress.total);
}

Note *createLinkedNote(TaskItem &task, const QDateTime &now)
{
    ModelContext *context = task.modelContext();
    if (!context)
        return nullptr;
    // The note is dated to the task's due day, or to today when there is none.
    const QDateTime day = Dates::startOfDay(task.dueDate().isValid() ? task.dueDate() : now);
    auto made = std::make_unique<Note>(task.title(), u"[["_s + task.title() + u"]]\n\n"_s, day, now);
    // The context takes over the note on insert, so the returned pointer must not be deleted by
    // the caller.
    Note *note = context->insert(std::move(made));
    context->save();
    return note;
}

QString linkedNoteLabel(const Note &note)
{
    return u"[["_s + (note.title().isEmpty() ? u"제목 없음"_s : note.title()) + u"]] ↗"_s;
}

QString focusSummary(const TaskItem &task, const QList<PomodoroSession *> &sessions, qint64 focusMinutes)
{
    const QString id = UuidText::format(task.uid());
    qint64 seconds = 0;
    int done = 0;
    int count = 0;
    for (const PomodoroSession *session : sessions) {
        if (session->taskID() != id)
            continue;
        // Unfinished sessions count here too, so a task that has only those shows 0 completed
        // instead of the text for no record.
        ++count;
        seconds += session->focusSeconds();
        done += session->completed() ? 1 : 0;
    }
    if (count == 0)
        return u"기록 없음"_s;
    // The length shown is the one passed in, with 25 in place of anything below 1, and is not
    // measured from the sessions. Two completed sessions of 25 minutes and an unfinished one of 10
    // give "2 × 25m · " followed by the text for 60 minutes.
    const qint64 length = focusMinutes < 1 ? 25 : focusMinutes;
    return u"%1 × %2m · "_s.arg(done).arg(length) + Fmt::minutes(int(seconds / 60));
}

QString footerText(const TaskItem &task)
{
    return u"C "_s + Fmt::mmddTime(task.createdAt()) + u" · M "_s + Fmt::time(task.updatedAt());
}

} // namespace TaskEdits
