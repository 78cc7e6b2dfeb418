#pragma once

#include "core/store/study_slot.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ModelContext;
class Note;
class TaskItem;

// The edits of a study project made from its panel, its two editors and its notes section, and
// the pure rules of those editors. Main thread, on records of the store's context.
namespace StudyEdits {

// Runs after every panel edit that can change today's study times; the program passes
// Study::ensureTodayTasks over its settings.
using Regenerate = std::function<void(ModelContext &context, const QDateTime &now)>;

// Each edit stamps the project with `now`, saves its context (a failed save is left to the next
// one) and, except for the two progress steps, regenerates today's study tasks.
void clearExam(TaskItem &project, const Regenerate &regenerate, const QDateTime &now);
// The exam on the start of `day`'s day, without a time of day.
void setExam(TaskItem &project, const QDateTime &day, const Regenerate &regenerate, const QDateTime &now);
// The day the exam picker opens on: the exam date, or a month from now.
QDateTime examPickerDay(const TaskItem &project, const QDateTime &now);
void removeSlot(TaskItem &project, int index, const Regenerate &regenerate, const QDateTime &now);
// A new slot (index below 0) starts today; an edited one keeps its start day; an index past the
// end changes no slot.
void saveSlot(
    TaskItem &project, int index, const StudySlot &slot, const Regenerate &regenerate, const QDateTime &now);
// "−1" and "+1": the done count within 0 ... total; no regeneration.
void stepProgress(TaskItem &project, int delta, const QDateTime &now);
// The total (negative as 0), the done count within 0 ... total, and the unit.
void saveProgress(TaskItem &project, int done, int total, const QString &unit, const Regenerate &regenerate,
    const QDateTime &now);
// "12 / 120 강" and "10%" (truncated).
QString progressText(const TaskItem &project);
QString percentText(const TaskItem &project);
// "2026-04-18 · D-5", or "설정 안 함"; the countdown is urgent at 7 days or fewer.
QString examText(const TaskItem &project, const QDateTime &now);
bool examUrgent(const TaskItem &project, const QDateTime &now);
// "월~금 08:00–08:30  (30m)".
QString slotRowText(const StudySlot &slot);
// Monday to Friday, 08:00, 30 minutes, no start day.
StudySlot newSlot();

// ---- Slot editor ----

// The length after "−" and "+": steps of 10 up to an hour and 30 above, within 10 ... 720.
int shorter(int minutes);
int longer(int minutes);
bool canShorten(int minutes);
bool canLengthen(int minutes);
// "평일", "주말", "매일" and their days.
struct Preset
{
    QString label;
    QSet<int> days;
};
const QList<Preset> &presets();
// "08:00 – 08:30": the end wraps past midnight.
QString slotPreview(int startMinute, int minutes);
// The slot of the chosen days (ascending), start and length, without a start day.
StudySlot editedSlot(const QSet<int> &days, int startMinute, int minutes);

// ---- Progress editor ----

// What a number field keeps of typed text: digits of any script and width as ASCII digits, every
// other character dropped, at most five.
QString numberFieldText(const QString &text);
// A plain ASCII decimal integer (optional sign); none for anything else or an overflow.
std::optional<int> parseCount(const QString &text);
// "저장" needs a total of at least 1.
bool canSaveProgress(const QString &total);
// The unit trimmed of blanks and cut to its first six user-perceived characters.
QString unitWord(const QString &text);
// "강", "쪽", "장", "문제", "회".
const QStringList &unitSuggestions();

// ---- Project notes ----

// The notes among `notes` that the project links, in link order with the parts of one title
// together in part order. A link to a note that is gone is skipped; an id written in lower case
// elsewhere still matches.
QList<Note *> linkedNotes(const TaskItem &project, const QList<Note *> &notes);
// "📄 " for pages, "✎ " for a drawing only, else nothing.
QString noteIcon(const Note &note);
// Each edit stamps the project and saves.
void unlink(TaskItem &project, const Note &note, const QDateTime &now);
// Adds the ids of the picked notes its context still holds; with none to add it writes nothing.
void link(TaskItem &project, const QStringList &ids, const QDateTime &now);
// A note titled as the project, empty, dated the start of today, inserted and linked; nullptr for
// a project in no context.
Note *newNote(TaskItem &project, const QDateTime &now);
// The picker's offer: notes not excluded whose title or text holds the trimmed query, ignoring
// case, in the given order with parts of one title together.
QList<Note *> offered(const QList<Note *> &notes, const QSet<QString> &exclude, const QString &query);
// Picks the id, or unpicks every copy of it.
QStringList toggled(const QStringList &picked, const QString &id);

} // namespace StudyEdits
