#pragma once

#include "core/store/date_interval.h"
#include "core/store/study_slot.h"
#include "core/study/kept_day_slots.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <array>
#include <optional>
#include <string>

class Defaults;
class ModelContext;
class Note;
class TaskItem;

// The study planner: a project with weekly study slots, a progress count or an exam date (its
// due date) is a study project. Functions over the model, stateless but for the upkeep that
// remembers its last run; main thread only. They report no errors (a failure is an empty list,
// no text, 0 or false). Days are those of the user's current calendar and zone; weekdays are
// numbered 1 = Sunday ... 7 = Saturday.
namespace Study {

// The list of today's handled slots: "yyyy-MM-dd|PROJECT-UID|start" texts, sorted.

// Weekday numbers Monday first.
inline constexpr std::array<int, 7> weekOrder{2, 3, 4, 5, 6, 7, 1};
// "일" ... "토", indexed by weekday number minus 1.
const QStringList &dayNames();

// ---- Schedule and labels ----

// "yyyy-MM-dd" of the date's day; fixed width, so comparing keys as text orders them like days.
// An invalid date gives "0000-00-00".
QString dayKey(const QDateTime &date);
// Has a study slot or a progress total above 0 (an exam date alone does not count).
bool hasStudy(const TaskItem &project);
// "월~금", "월·수·금", "매일", "요일 없음".
QString daysLabel(const QList<int> &days);
// A minute count as a time of day "HH:mm", taken modulo a day (1500 and 60 both give 01:00).
QString clockText(qint64 minutes);
// "월~금 08:00–09:30"; the end past midnight shows the next day's time.
QString slotLabel(const StudySlot &slot);
// The slots that give study time on the date's day, in slot order: none for a task that is not
// a project, a done project, or a day after the exam day; a slot needs the weekday, at least one
// minute, and its start day (its `from`, else the project's creation day) on or before the day.
QList<StudySlot> slotsOn(const TaskItem &project, const QDateTime &date);
// Whether the date's day counts as a study day: not after the exam day, and then a weekday of a
// started slot (any length, any status); without slots, any day from `now`'s day to the exam
// day, and no day at all without an exam date.
bool isStudyDay(const TaskItem &project, const QDateTime &date, const QDateTime &now);

struct Block
{
    DateInterval interval; // from the slot's start on the wall clock, for its minutes
    int start = 0; // the slot's start in minutes after midnight: what the day's task id is made of
    bool operator==(const Block &) const = default;
};
// The study times of the date's day, sorted by start (equal starts keep slot order). Like
// slotsOn, but neither the project's status nor its exam date is looked at. A start that is not
// a time of day (below 0, or a day or more) gives no block.
QList<Block> blocks(const TaskItem &project, const QDateTime &date);

struct ProjectNote
{
    TaskItem *project = nullptr;
    Note *note = nullptr;
    bool operator==(const ProjectNote &) const = default;
};
// The notes linked to the given projects that study on the date's day (isStudyDay), project by
// project in the given order and each project's notes in link order. Links to notes that are not
// in `notes` are skipped; of two notes with one uid the first counts.
QList<ProjectNote> notesOn(const QDateTime &date, const QList<TaskItem *> &projects,
    const QList<Note *> &notes, const QDateTime &now);
// The title of the project's daily study task: the title plus " 공부", unless it holds "공부".
QString taskTitle(const TaskItem &project);

// ---- Progress and exam countdown ----

// Sets progressDone to `value` within 0 ... progressTotal (0 without a total). Neither stamps
// updatedAt nor saves.
void setProgress(TaskItem &project, int value);
// "12/120강"; empty without a total (below 1).
QString progressLabel(const TaskItem &project);
// progressDone / progressTotal within 0 ... 1; 0 without a total.
double fraction(const TaskItem &project);
// Calendar days from `today`'s day to the exam day (0 on it, negative after it); none without an
// exam date.
std::optional<int> daysLeft(const TaskItem &project, const QDateTime &today);
// "D-DAY", "D-5", "D+3".
QString dDay(int days);
// The days from today up to the day before the exam whose weekday has a slot (every day when the
// slots name no weekday); 0 without an exam ahead.
int studyDaysLeft(const TaskItem &project, const QDateTime &today);
// "남은 공부일 10일 · 하루 약 4.5강", or "진도를 모두 마쳤어요" once the total is done; empty
// without a total, without an exam ahead, or without a study day left.
QString paceLabel(const TaskItem &project, const QDateTime &today);

// ---- Daily study tasks ----

// The uid of the task made for the project's slot starting at `start` on `day`'s day: any moment
// of the day gives the same id, and so does every device.
QUuid taskID(const QUuid &project, const QDateTime &day, int start);
// Makes today's task for every slot of every study project that gives study time today and was
// not handled yet today (a task the user deleted stays deleted), records the handled slots under
// "study.madeTasks", and deletes the open, untouched tasks made earlier today for slots that no longer
// apply. Saves the context when it created or deleted a task, and only then; writes the settings
// only when the list changed, so a quiet run writes nothing. When that save fails, the tasks it
// created are removed again and the list is left as it was. True when a task was created or
// deleted and saved.
bool ensureTodayTasks(ModelContext &context, Defaults &defaults, const QDateTime &now);

// The once-a-minute upkeep of today's study tasks (and the one on becoming active):
// ensureTodayTasks, skipped while nothing it reads has moved since a run that found nothing to
// write. Such a run saw a state it leaves as it is, so running again on that state would find
// nothing either; the state is the context's and the settings' generations, the zone and the day.
// A run that writes anything (a task made or deleted, a failed save taken back, the list of the
// day rewritten) is not remembered, so the next call runs again and settles.
class Upkeep
{
public:
    enum class Outcome {
        skipped, // nothing moved: returned at once
        unchanged, // ran; no task made or deleted
        changed, // ran, and ensureTodayTasks gave true
    };
    Outcome run(ModelContext &context, Defaults &defaults, const QDateTime &now);

private:
    // What the last run that wrote nothing saw.
    QPointer<ModelContext> m_context;
    QPointer<Defaults> m_defaults;
    quint64 m_records = 0;
    quint64 m_settings = 0;
    std::string m_zone;
    QDateTime m_dayStart;
    QString m_day;
    // The day's slots of the study projects it ran over, kept for the next run.
    KeptDaySlots m_daySlots;
};

} // namespace Study
