/*
 * Applies the edits made to a study project and prepares the texts, lengths and note lists shown
 * around them. Edits end in finish, which stamps the project, saves its context and, when given a
 * Regenerate, calls it after the save. Progress steps and note links pass none. The remaining
 * functions only compute: they read the project or parse input and leave the model as it is. Notes
 * are matched to links through the text that UuidText::format gives.
 */
#include "core/study/study_edits.h"

#include "core/notes/note_order.h"
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "core/study/study.h"
#include "core/text/number_text.h"
#include "core/text/plain_text.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <charconv>
#include <memory>

using namespace Qt::StringLiterals;

namespace StudyEdits {

namespace {

constexpr int minLength = 10;
constexpr int maxLength = 720;
constexpr int numberFieldLength = 5;
constexpr int unitLength = 6;

void finish(TaskItem &project, const Regenerate *regenerate, const QDateTime &now)
{
    project.setUpdatedAt(now.toUTC());
    ModelContext *context = project.modelContext();
    // A project outside a context is still changed and stamped; there is just nothing to save or
    // regenerate.
    if (!context)
        return;
    context->save();
    // Tests the pointer first, then whether the callback holds a function, since either may be
    // empty.
    if (regenerate && *regenerate)
        (*regenerate)(*context, now);
}

} // namespace

void clearExam(TaskItem &project, const Regenerate &regenerate, const QDateTime &now)
{
    project.setDueDate({});
    project.setHasDueTime(false);
    finish(project, &regenerate, now);
}

void setExam(TaskItem &project, const QDateTime &day, const Regenerate &regenerate, const QDateTime &now)
{
    project.setDueDate(Dates::startOfDay(day));
    project.setHasDueTime(false);
    finish(project, &regenerate, now);
}

QDateTime examPickerDay(const TaskItem &project, const QDateTime &now)
{
    // An exam already past is returned as it is; the month ahead is only the proposal for a
    // project without one.
    if (project.dueDate().isValid())
        return project.dueDate();
    const QDateTime later = Dates::addingMonths(now, 1);
    return later.isValid() ? later : now;
}

void removeSlot(TaskItem &project, int index, const Regenerate &regenerate, const QDateTime &now)
{
    QList<StudySlot> slots = project.studySlots();
    // An index outside the list removes nothing, but the project is still stamped, saved and
    // regenerated below.
    if (index >= 0 && index < slots.size()) {
        slots.removeAt(index);
        project.setStudySlots(slots);
    }
    finish(project, &regenerate, now);
}

void saveSlot(
    TaskItem &project, int index, const StudySlot &slot, const Regenerate &regenerate, const QDateTime &now)
{
    QList<StudySlot> slots = project.studySlots();
    if (index < 0) {
        StudySlot added = slot;
        // A new slot starts today, so it does not reach back to days since the project's creation.
        added.from = Study::dayKey(now);
        slots.append(added);
    } else if (index < slots.size()) {
        StudySlot edited = slot;
        // The slot handed in may carry no start day, as those from editedSlot do, so the stored
        // one is kept. Otherwise an edit would move the slot's start to the project's creation
        // day.
        edited.from = slots[index].from;
        slots[index] = edited;
    }
    project.setStudySlots(slots);
    finish(project, &regenerate, now);
}

void stepProgress(TaskItem &project, int delta, const QDateTime &now)
{
    // The sum may fall below 0 or above the total; setProgress brings it back into range.
    Study::setProgress(project, project.progressDone() + delta);
    finish(project, nullptr, now);
}

void saveProgress(TaskItem &project, int done, int total, const QString &unit, const Regenerate &regenerate,
    const QDateTime &now)
{
    // A negative total becomes 0, which also keeps the clamp below valid, as its upper bound must
    // not be under its lower one.
    const int kept = std::max(total, 0);
    project.setProgressTotal(kept);
    project.setProgressDone(std::clamp(done, 0, kept));
    project.setProgressUnit(unit);
    finish(project, &regenerate, now);
}

QString progressText(const TaskItem &project)
{
    return QString::number(project.progressDone()) + u" / "_s + QString::number(project.progressTotal())
        + u' ' + project.progressUnit();
}

QString percentText(const TaskItem &project)
{
    // The conversion to int cuts off the fraction: 2 of 3 shows 66%, and 100% appears only once
    // the fraction reaches 1.
    return QString::number(int(Study::fraction(project) * 100)) + u'%';
}

QString examText(const TaskItem &project, const QDateTime &now)
{
    if (!project.dueDate().isValid())
        return u"설정 안 함"_s;
    return Fmt::isoDate(project.dueDate()) + u" · "_s
        + Study::dDay(Study::daysLeft(project, now).value_or(0));
}

bool examUrgent(const TaskItem &project, const QDateTime &now)
{
    return Study::daysLeft(project, now).value_or(0) < 8;
}

QString slotRowText(const StudySlot &slot)
{
    return Study::slotLabel(slot) + u"  ("_s + Fmt::minutes(slot.minutes) + u')';
}

StudySlot newSlot()
{
    // Monday to Friday at 08:00 (480 minutes after midnight) for 30 minutes, with no start day
    // until saveSlot sets one.
    return {{2, 3, 4, 5, 6}, 480, 30, std::nullopt};
}

int shorter(int minutes)
{
    // At exactly 60 this takes the small step where longer() takes the large one, so the two undo
    // each other: 50, 60, 90 going up and 90, 60, 50 going down.
    const int step = minutes <= 60 ? 10 : 30;
    // The floor also catches uneven lengths: 15 becomes 10, not 5.
    return std::max(minutes - step, minLength);
}

int longer(int minutes)
{
    const int step = minutes < 60 ? 10 : 30;
    return std::min(minutes + step, maxLength);
}

bool canShorten(int minutes)
{
    return minutes > minLength;
}

bool canLengthen(int minutes)
{
    return minutes < maxLength;
}

const QList<Preset> &presets()
{
    static const QList<Preset> list{
        {u"평일"_s, {2, 3, 4, 5, 6}},
        {u"주말"_s, {1, 7}},
        {u"매일"_s, {1, 2, 3, 4, 5, 6, 7}},
    };
    return list;
}

QString slotPreview(int startMinute, int minutes)
{
    // Widened before adding so the sum cannot overflow; an end past midnight wraps, so 1410 plus
    // 60 shows 00:30.
    return Study::clockText(startMinute) + u" – "_s + Study::clockText(qint64(startMinute) + minutes);
}

StudySlot editedSlot(const QSet<int> &days, int startMinute, int minutes)
{
    QList<int> sorted(days.begin(), days.end());
    // A QSet has no fixed order, so sorting gives the same days the same list each time.
    std::sort(sorted.begin(), sorted.end());
    return {sorted, startMinute, minutes, std::nullopt};
}

QString numberFieldText(const QString &text)
{
    QString digits;
    for (const QChar c : NumberText::asciiDigits(text)) {
        // Characters that are not digits are dropped and do not use up the limit of five:
        // "12a3456" gives "12345".
        if (c >= u'0' && c <= u'9' && digits.size() < numberFieldLength)
            digits.append(c);
    }
    return digits;
}

std::optional<int> parseCount(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    if (text.isEmpty() || bytes.size() != text.size())
        return std::nullopt;
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    // from_chars takes a minus but no plus, so a plus is stepped over here. "+-5" has to be
    // refused by hand, or it would read as -5.
    if (*begin == '+') {
        ++begin;
        if (begin != end && *begin == '-')
            return std::nullopt;
    }
    int value = 0;
    const auto [last, error] = std::from_chars(begin, end, value);
    // The whole text must be used up: "12a" stops early and is refused, as are a lone "+" and a
    // number too large for an int.
    if (error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

bool canSaveProgress(const QString &total)
{
    // Text that does not parse counts as 0, so an empty field and "0" are refused alike.
    return parseCount(total).value_or(0) >= 1;
}

QString unitWord(const QString &text)
{
    const QString trimmed = PlainText::trimmed(text).toString();
    // Counts whole graphemes, not UTF-16 units, so the cut never splits a character made of
    // several units. Shorter text runs out of boundaries (-1) and is kept whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    qsizetype end = 0;
    while (count < unitLength) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++count;
    }
    return trimmed.left(end);
}

const QStringList &unitSuggestions()
{
    static const QStringList words{u"강"_s, u"쪽"_s, u"장"_s, u"문제"_s, u"회"_s};
    return words;
}

QList<Note *> linkedNotes(const TaskItem &project, const QList<Note *> &notes)
{
    QHash<QString, Note *> byID;
    for (Note *note : notes)
        byID.insert(UuidText::format(note->uid()), note);
    QList<Note *> linked;
    for (const QString &id : project.noteIDs()) {
        // Links are raised to uppercase to meet the form of the keys, so one stored in lowercase
        // still finds its note. An id without a note gives null and is skipped.
        if (Note *note = byID.value(id.toUpper()))
            linked.append(note);
    }
    return NoteOrder::grouped(linked);
}

QString noteIcon(const Note &note)
{
    if (note.hasPages())
        return u"📄 "_s;
    if (note.hasDrawing())
        return u"✎ "_s;
    return {};
}

void unlink(TaskItem &project, const Note &note, const QDateTime &now)
{
    const QString id = UuidText::format(note.uid());
    QStringList ids = project.noteIDs();
    // Removes every entry for the note in either case, so a link that linkedNotes would still
    // match is not left behind.
    ids.removeIf([&id](const QString &entry) { return entry.compare(id, Qt::CaseInsensitive) == 0; });
    project.setNoteIDs(ids);
    finish(project, nullptr, now);
}

void link(TaskItem &project, const QStringList &picked, const QDateTime &now)
{
    const ModelContext *context = project.modelContext();
    if (!context)
        return;
    // A note deleted after it was picked (elsewhere, or by a sync pull) is not linked.
    QSet<QString> live;
    for (const Note *note : context->fetch<Note>())
        live.insert(UuidText::format(note->uid()));
    QStringList ids = project.noteIDs();
    const qsizetype linked = ids.size();
    for (const QString &id : picked) {
        // Checking against the growing list also drops an id picked twice. Ids must be in the form
        // format gives, since both lookups are exact.
        if (live.contains(id) && !ids.contains(id))
            ids.append(id);
    }
    // With nothing added the project is neither stamped nor saved.
    if (ids.size() == linked)
        return;
    project.setNoteIDs(ids);
    finish(project, nullptr, now);
}

Note *newNote(TaskItem &project, const QDateTime &now)
{
    ModelContext *context = project.modelContext();
    if (!context)
        return nullptr;
    auto made = std::make_unique<Note>(project.title(), QString(), Dates::startOfDay(now), now);
    // The context takes over ownership; the plain pointer it returns is used for the link and
    // handed to the caller.
    Note *note = context->insert(std::move(made));
    QStringList ids = project.noteIDs();
    ids.append(UuidText::format(note->uid()));
    project.setNoteIDs(ids);
    finish(project, nullptr, now);
    return note;
}

QList<Note *> offered(const QList<Note *> &notes, const QSet<QString> &exclude, const QString &query)
{
    const QString key = PlainText::searchKey(PlainText::trimmed(query));
    QList<Note *> found;
    const auto search = [&](Note &note) {
        if (exclude.contains(UuidText::format(note.uid())))
            return;
        // An empty query matches each note that is not excluded. The title is tried first, so the
        // content is searched only when the title does not match.
        if (key.isEmpty() || PlainText::searchKey(note.title()).contains(key)
            || PlainText::searchKey(note.content()).contains(key))
            found.append(&note);
    };
    // The bodies of the notes of a store are read in passes over it, and not kept.
    const ModelContext *context = notes.isEmpty() ? nullptr : notes.first()->modelContext();
    if (context) {
        context->visitLoaded<Note>(notes, PersistentModel::mask(Note::Property::content), search);
    } else {
        for (Note *note : notes)
            search(*note);
    }
    return NoteOrder::grouped(found);
}

QStringList toggled(const QStringList &picked, const QString &id)
{
    // Adds an id not yet picked and otherwise removes it; the list passed in stays unchanged.
    if (!picked.contains(id))
        return picked + QStringList{id};
    QStringList rest = picked;
    rest.removeAll(id);
    return rest;
}

} // namespace StudyEdits
