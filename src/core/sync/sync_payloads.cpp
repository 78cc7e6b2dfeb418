/*
 * Converts the five kinds of model objects to JSON payload text and back. Outward, of() copies an
 * object into a payload and encode() writes it, giving none when a value cannot be carried.
 * Inward, decode() reads the text into a payload, create() makes a bare object when the uid is not
 * held yet, and writeInto() fills that object or an existing one. The keys encode() leaves out
 * have to match the defaults decode() fills in, or a value changes on its way through. Weekday
 * lists are sorted, so the same days give the same text.
 */
#include "core/sync/sync_payloads.h"

#include "core/ink/ink_drawing.h"
#include "core/ink/ink_format.h"
#include "core/store/blob_store.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/json_list.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "core/sync/wire_object.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace PayloadText {

// The range is tested before the cast, because converting a double that qint64 cannot hold is
// undefined. 1500.5 becomes 1501 ms and -1500.5 becomes -1501 ms.
std::optional<QDateTime> dateFromMilliseconds(double milliseconds)
{
    // The negated test also refuses NaN.
    if (!(std::abs(milliseconds) <= maxMilliseconds))
        return std::nullopt;
    // std::round rounds halves away from zero.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::round(milliseconds)), Qt::UTC);
}

} // namespace PayloadText

namespace {

// Builds one payload object; a value that JSON or the readers cannot carry spoils the whole text.
class Writer
{
public:
    void put(const QString &key, const QJsonValue &value) { m_json.insert(key, value); }
    // The key is left out for an empty text; the decoders read these keys as optional and turn an
    // absent one back into an empty text.
    void putUnlessEmpty(const QString &key, const QString &value)
    {
        if (!value.isEmpty())
            put(key, value);
    }
    void number(const QString &key, double value)
    {
        // JSON has no form for NaN or infinity, so such a value has to stop the payload here.
        m_ok = m_ok && std::isfinite(value);
        put(key, value);
    }
    void date(const QString &key, const QDateTime &date)
    {
        // Payload dates are seconds with a fraction: 1500 ms is written as 1.5. The limit is
        // checked on the milliseconds, the same limit dateFromMilliseconds() applies when the text
        // is read back.
        const double milliseconds = double(date.toMSecsSinceEpoch());
        m_ok = m_ok && date.isValid() && std::abs(milliseconds) <= PayloadText::maxMilliseconds;
        put(key, milliseconds / 1000.0);
    }
    // An invalid date means "not set" and leaves the key out. A valid date beyond the limit still
    // spoils the payload, since it goes through date().
    void dateIfValid(const QString &key, const QDateTime &date)
    {
        if (date.isValid())
            this->date(key, date);
    }
    // Gives all or nothing: after one bad value the object built so far is dropped, so no partial
    // payload gets out.
    std::optional<QByteArray> finish() const
    {
        return m_ok ? std::optional(JsonList::compact(m_json)) : std::nullopt;
    }

private:
    QJsonObject m_json;
    // Each check combines with the old value, so once this is false no later good value can set it
    // back.
    bool m_ok = true;
};

template <class T> QJsonArray array(const QList<T> &values)
{
    QJsonArray list;
    for (const T &value : values) {
        // Texts and integers convert to a JSON value directly; other element types have to offer
        // toJson(). The choice is made at compile time, so the unused branch need not compile for
        // a given type.
        if constexpr (std::is_same_v<T, QString> || std::is_integral_v<T>)
            list.append(value);
        else
            list.append(value.toJson());
    }
    return list;
}

// Reads a payload text with `read` (a callable taking a `const WireObject &`).
template <class Payload, class Read> std::optional<Payload> decodeWith(QByteArrayView text, Read read)
{
    // The size limit counts bytes and comes before parsing, so an oversized text costs no parsing
    // work.
    if (text.size() > PayloadText::maxBytes)
        return std::nullopt;
    // fromRawData() borrows the caller's bytes without copying them, so the memory behind `text`
    // must stay valid until the parse is done.
    SyncResult<Payload> result = WireObject::parse(QByteArray::fromRawData(text.data(), text.size()), read);
    // The path of the offending value is dropped here; callers learn only that the payload does
    // not read, and SyncMapper::apply() then skips the record.
    if (!result.ok())
        return std::nullopt;
    // value() gives a reference into `result`, so without the explicit move the whole payload
    // would be copied.
    return std::move(result.value());
}

// Takes seconds and checks them as milliseconds, so 1.5 becomes 1500 ms. A time out of range is
// reported under its key through fail(), and the invalid date returned is only a filler for the
// field.
QDateTime checkedDate(const WireObject &object, const QString &key, double seconds)
{
    const std::optional<QDateTime> date = PayloadText::dateFromMilliseconds(seconds * 1000.0);
    if (!date)
        object.fail(key);
    return date.value_or(QDateTime());
}

QDateTime readDate(const WireObject &object, const QString &key)
{
    return checkedDate(object, key, object.number(key));
}

// Invalid when absent or null.
QDateTime readOptionalDate(const WireObject &object, const QString &key)
{
    const std::optional<double> seconds = object.optionalNumber(key);
    // Tests whether a number is there, not whether it is zero: 0 seconds is a real date, the start
    // of 1970.
    return seconds ? checkedDate(object, key, *seconds) : QDateTime();
}

// Absent bytes and empty bytes stay apart: no text gives none, while an empty text decodes to an
// empty array.
std::optional<QByteArray> readOptionalBytes(const WireObject &object, const QString &key)
{
    const std::optional<QString> text = object.optionalString(key);
    if (!text)
        return std::nullopt;
    // By default Qt skips characters that are not Base64 and decodes the rest, which would turn a
    // damaged text into wrong bytes. With this option it stops, and the value is reported as
    // unreadable.
    QByteArray::FromBase64Result bytes
        = QByteArray::fromBase64Encoding(text->toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) {
        object.fail(key);
        return std::nullopt;
    }
    return std::move(*bytes);
}

// An element of a list read by a record type's own JSON reader, which gives none when it fails.
template <class T, class Read> auto element(Read read)
{
    // `read` is captured by value because the returned reader is used after element() has ended.
    return [read](const WireObject &object) {
        std::optional<T> value = read(object.json());
        if (!value)
            object.fail(QString());
        // The default value only fills the place of an element that was reported as failed, so T
        // has to be default constructible.
        return value.value_or(T{});
    };
}

// Weekdays as the models keep them: only 1 to 7, each once, ascending.
template <class Number> QList<int> weekdays(const QList<Number> &days)
{
    // For example 7, 3, 0, 3, 9 becomes 3, 7. The range is tested on the original number before
    // the cast to int; otherwise a 64-bit value such as 4294967297 could be cut down to 1 and pass
    // as a weekday.
    QList<int> kept;
    for (const Number day : days) {
        if (day >= 1 && day <= 7 && !kept.contains(int(day)))
            kept.append(int(day));
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

// The per-weekday workouts of a JSON object of text keys and integer values, as read by `object`.
QMap<QString, qint64> readDayWorkouts(const WireObject &object)
{
    // Takes every key of the object as it stands, without checking that it names a weekday; only
    // the values are held to a type.
    QMap<QString, qint64> workouts;
    const QStringList keys = object.json().keys();
    for (const QString &key : keys)
        workouts.insert(key, object.integer(key));
    return workouts;
}

// Serves both the payload and the text stored in the profile, so the two keep one form, which
// readDayWorkouts() reads back.
QJsonObject dayWorkoutsJson(const QMap<QString, qint64> &workouts)
{
    QJsonObject json;
    for (auto it = workouts.begin(); it != workouts.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

} // namespace

// Tasks.

TaskPayload TaskPayload::of(const TaskItem &task)
{
    // Sorts a copy and leaves the task as it is. Days 5, 1 and days 1, 5 then give the same text,
    // so their order alone does not change the snapshot hash.
    QList<StudySlot> slots = task.studySlots();
    for (StudySlot &slot : slots)
        std::sort(slot.days.begin(), slot.days.end());
    // The project travels as the text of its uid rather than as part of the task. On the receiving
    // side Applier::linkProjects() turns it back into a link.
    return {
        .title = task.title(),
        .note = task.note(),
        .dueDate = task.dueDate(),
        .priority = task.priorityRaw(),
        .status = task.statusRaw(),
        .isProject = task.isProject(),
        .repeatType = task.repeatRaw(),
        .repeatInterval = task.repeatInterval(),
        .alertDate = task.alertDate(),
        .sortOrder = task.sortOrder(),
        .createdAt = task.createdAt(),
        .completedAt = task.completedAt(),
        .subtasks = task.subtasks(),
        .projectID = task.project() ? std::optional(UuidText::format(task.project()->uid())) : std::nullopt,
        .hasDueTime = task.hasDueTime(),
        .blockMinutes = task.blockMinutes(),
        .colorHex = task.colorHex(),
        .studySlots = slots,
        .progressDone = task.progressDone(),
        .progressTotal = task.progressTotal(),
        .progressUnit = task.progressUnit(),
        .noteIDs = task.noteIDs(),
    };
}

// The keys written without a condition are the ones decode() requires. The rest are left out when
// they hold the value decode() assumes for an absent key.
std::optional<QByteArray> TaskPayload::encode() const
{
    Writer w;
    w.put(u"title"_s, title);
    w.put(u"note"_s, note);
    w.dateIfValid(u"dueDate"_s, dueDate);
    w.put(u"priority"_s, priority);
    w.put(u"status"_s, status);
    w.put(u"isProject"_s, isProject);
    w.put(u"repeatType"_s, repeatType);
    w.put(u"repeatInterval"_s, repeatInterval);
    w.dateIfValid(u"alertDate"_s, alertDate);
    w.number(u"sortOrder"_s, sortOrder);
    w.date(u"createdAt"_s, createdAt);
    w.dateIfValid(u"completedAt"_s, completedAt);
    w.put(u"subtasks"_s, array(subtasks));
    // No key means the task is in no project; linkProjects() then clears any project the local
    // task had.
    if (projectID)
        w.put(u"projectID"_s, *projectID);
    if (hasDueTime)
        w.put(u"hasDueTime"_s, true);
    // Zero and negative lengths are both left out, so -5 arrives as 0.
    if (blockMinutes >= 1)
        w.put(u"blockMinutes"_s, blockMinutes);
    w.putUnlessEmpty(u"colorHex"_s, colorHex);
    if (!studySlots.isEmpty())
        w.put(u"studySlots"_s, array(studySlots));
    // Only zero is left out here; unlike the block length, a negative count is sent as it is.
    if (progressDone != 0)
        w.put(u"progressDone"_s, progressDone);
    if (progressTotal != 0)
        w.put(u"progressTotal"_s, progressTotal);
    w.putUnlessEmpty(u"progressUnit"_s, progressUnit);
    if (!noteIDs.isEmpty())
        w.put(u"noteIDs"_s, array(noteIDs));
    return w.finish();
}

std::optional<TaskPayload> TaskPayload::decode(QByteArrayView text)
{
    return decodeWith<TaskPayload>(text, [](const WireObject &o) {
        // A missing key among the plain reads makes the whole payload unreadable, while an
        // optional one falls back to a default. Making a plain read optional, or the reverse,
        // changes which records are accepted, and the defaults have to stay in step with encode().
        return TaskPayload{
            .title = o.string(u"title"_s),
            .note = o.string(u"note"_s),
            .dueDate = readOptionalDate(o, u"dueDate"_s),
            .priority = o.int32(u"priority"_s),
            .status = o.int32(u"status"_s),
            .isProject = o.boolean(u"isProject"_s),
            .repeatType = o.int32(u"repeatType"_s),
            .repeatInterval = o.int32(u"repeatInterval"_s),
            .alertDate = readOptionalDate(o, u"alertDate"_s),
            .sortOrder = o.number(u"sortOrder"_s),
            .createdAt = readDate(o, u"createdAt"_s),
            .completedAt = readOptionalDate(o, u"completedAt"_s),
            .subtasks = o.list(u"subtasks"_s, element<Subtask>(&Subtask::fromJson)),
            .projectID = o.optionalString(u"projectID"_s),
            .hasDueTime = o.optionalBoolean(u"hasDueTime"_s).value_or(false),
            .blockMinutes = o.optionalInt32(u"blockMinutes"_s).value_or(0),
            .colorHex = o.optionalString(u"colorHex"_s).value_or(QString()),
            .studySlots = o.optionalList(u"studySlots"_s, element<StudySlot>(&StudySlot::fromJson))
                              .value_or(QList<StudySlot>()),
            .progressDone = o.optionalInt32(u"progressDone"_s).value_or(0),
            .progressTotal = o.optionalInt32(u"progressTotal"_s).value_or(0),
            .progressUnit = o.optionalString(u"progressUnit"_s).value_or(QString()),
            .noteIDs = o.optionalStringList(u"noteIDs"_s).value_or(QStringList()),
        };
    });
}

// Sets just the title and creation time. Applier::apply() gives the new task its uid, inserts it
// and then calls writeInto() for the rest, so the object is not complete on its own.
std::unique_ptr<TaskItem> TaskPayload::create() const
{
    return std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, createdAt);
}

// Leaves out projectID on purpose of order: the project may come later in the same batch, so
// Applier links it after all records are in. The change time is also set by Applier, after this
// call.
void TaskPayload::writeInto(TaskItem &task) const
{
    task.setTitle(title);
    task.setNote(note);
    task.setDueDate(dueDate);
    task.setPriorityRaw(priority);
    task.setStatusRaw(status);
    task.setIsProject(isProject);
    task.setRepeatRaw(repeatType);
    task.setRepeatInterval(repeatInterval);
    task.setAlertDate(alertDate);
    task.setSortOrder(sortOrder);
    task.setCreatedAt(createdAt);
    task.setCompletedAt(completedAt);
    task.setSubtasks(subtasks);
    task.setHasDueTime(hasDueTime);
    task.setBlockMinutes(blockMinutes);
    task.setColorHex(colorHex);
    // Pulled days go through weekdays(), so a slot sent with days 9, 2, 2 is stored with day 2
    // alone.
    QList<StudySlot> slots = studySlots;
    for (StudySlot &slot : slots)
        slot.days = weekdays(slot.days);
    task.setStudySlots(slots);
    task.setProgressDone(progressDone);
    task.setProgressTotal(progressTotal);
    task.setProgressUnit(progressUnit);
    // Keeps the first of equal ids and the order of the others: A, B, A becomes A, B.
    QStringList ids = noteIDs;
    ids.removeDuplicates();
    task.setNoteIDs(ids);
}

// Notes.

NotePayload NotePayload::of(const Note &note)
{
    NotePayload payload{
        .title = note.title(),
        .content = note.content(),
        .date = note.date(),
        .isPinned = note.isPinned(),
        .createdAt = note.createdAt(),
        .isDaily = note.isDaily(),
    };
    // A drawing is sent twice, as its own bytes and as strokes in JSON. The strokes are what
    // drawingData() falls back on when the bytes cannot be decoded.
    if (note.hasDrawing()) {
        payload.drawing = note.drawingData();
        payload.strokes = InkFormat::jsonFromDrawingData(*payload.drawing);
    }
    // hasPages() guards the dereference. The pages document is JSON itself but is carried as one
    // text, the form SyncMapper::pagesData() looks for.
    if (note.hasPages())
        payload.pages = QString::fromUtf8(*note.pagesData());
    return payload;
}

std::optional<QByteArray> NotePayload::encode() const
{
    Writer w;
    w.put(u"title"_s, title);
    w.put(u"content"_s, content);
    w.date(u"date"_s, date);
    w.put(u"isPinned"_s, isPinned);
    w.date(u"createdAt"_s, createdAt);
    // Bytes cannot stand in JSON, so they go as Base64, which is plain ASCII and therefore exact
    // as Latin-1.
    if (drawing)
        w.put(u"drawing"_s, QString::fromLatin1(drawing->toBase64()));
    if (isDaily)
        w.put(u"isDaily"_s, true);
    if (strokes)
        w.put(u"strokes"_s, *strokes);
    if (pages)
        w.put(u"pages"_s, *pages);
    return w.finish();
}

std::optional<NotePayload> NotePayload::decode(QByteArrayView text)
{
    return decodeWith<NotePayload>(text, [](const WireObject &o) {
        // A drawing that is not valid Base64 makes the whole note unreadable. The strokes and
        // pages are taken as plain texts, and their contents are not examined at this point.
        return NotePayload{
            .title = o.string(u"title"_s),
            .content = o.string(u"content"_s),
            .date = readDate(o, u"date"_s),
            .isPinned = o.boolean(u"isPinned"_s),
            .createdAt = readDate(o, u"createdAt"_s),
            .drawing = readOptionalBytes(o, u"drawing"_s),
            .isDaily = o.optionalBoolean(u"isDaily"_s).value_or(false),
            .strokes = o.optionalString(u"strokes"_s),
            .pages = o.optionalString(u"pages"_s),
        };
    });
}

std::unique_ptr<Note> NotePayload::create() const
{
    // The content starts empty, as writeInto() fills it right after.
    return std::make_unique<Note>(title, QString(), date, createdAt);
}

std::optional<QByteArray> NotePayload::drawingData() const
{
    // Another program's drawing cannot be shown here; its strokes can, when they came along. They
    // carry no times, so they count as drawn when the note was made: the same strokes pulled again
    // give the same bytes.
    if (drawing && (!strokes || InkDrawing::decode(*drawing)))
        return drawing;
    // Reached when no drawing came, or when one came with strokes but does not decode.
    if (strokes) {
        if (std::optional<QByteArray> rebuilt = InkFormat::drawingData(*strokes, createdAt))
            return rebuilt;
    }
    // Here the strokes are absent or could not be rebuilt. Bytes that do not decode are still kept
    // rather than lost; with no bytes at all the result is none.
    return drawing;
}

void NotePayload::writeInto(Note &note) const
{
    note.setTitle(title);
    note.setContent(content);
    note.setDate(date);
    note.setIsPinned(isPinned);
    note.setCreatedAt(createdAt);
    note.setIsDaily(isDaily);
    // The setters store nothing when the bytes are equal, so the large values are written only
    // when they change.
    note.setDrawingData(drawingData());
    // An empty pages text counts as no pages. The record describes the whole note, so a payload
    // without pages passes none instead of leaving the local pages alone.
    note.setPagesData(pages && !pages->isEmpty() ? std::optional(pages->toUtf8()) : std::nullopt);
}

// Focus sessions.

PomodoroPayload PomodoroPayload::of(const PomodoroSession &session)
{
    return {
        .title = session.title(),
        .startDate = session.startDate(),
        .endDate = session.endDate(),
        .focusSeconds = session.focusSeconds(),
        .completed = session.completed(),
        .taskID = session.taskID(),
    };
}

std::optional<QByteArray> PomodoroPayload::encode() const
{
    Writer w;
    w.put(u"title"_s, title);
    w.date(u"startDate"_s, startDate);
    w.date(u"endDate"_s, endDate);
    w.put(u"focusSeconds"_s, focusSeconds);
    w.put(u"completed"_s, completed);
    // A session without a task has no key here. The id goes as plain text and is not checked
    // against the tasks held.
    w.putUnlessEmpty(u"taskID"_s, taskID);
    return w.finish();
}

std::optional<PomodoroPayload> PomodoroPayload::decode(QByteArrayView text)
{
    return decodeWith<PomodoroPayload>(text, [](const WireObject &o) {
        return PomodoroPayload{
            .title = o.string(u"title"_s),
            .startDate = readDate(o, u"startDate"_s),
            .endDate = readDate(o, u"endDate"_s),
            .focusSeconds = o.int32(u"focusSeconds"_s),
            .completed = o.boolean(u"completed"_s),
            .taskID = o.optionalString(u"taskID"_s).value_or(QString()),
        };
    });
}

std::unique_ptr<PomodoroSession> PomodoroPayload::create() const
{
    // The task id is left empty because writeInto() sets it right after.
    return std::make_unique<PomodoroSession>(
        title, startDate, endDate, focusSeconds, completed, QString(), endDate);
}

void PomodoroPayload::writeInto(PomodoroSession &session) const
{
    session.setTitle(title);
    session.setStartDate(startDate);
    session.setEndDate(endDate);
    session.setFocusSeconds(focusSeconds);
    session.setCompleted(completed);
    session.setTaskID(taskID);
}

// The diet plan.

DietPayload DietPayload::of(const DietProfile &profile)
{
    // Copies the days into the 64-bit type the payload uses and sorts them, so the order in which
    // they were picked does not alter the text.
    QList<qint64> days;
    for (int day : profile.workoutDays())
        days.append(day);
    std::sort(days.begin(), days.end());
    DietPayload payload{
        .sex = profile.sexRaw(),
        .birthYear = profile.birthYear(),
        .heightCm = profile.heightCm(),
        .startWeight = profile.startWeight(),
        .goalWeight = profile.goalWeight(),
        .startDate = profile.startDate(),
        .endDate = profile.endDate(),
        .activity = profile.activityRaw(),
        .workoutDays = days,
        .workoutStart = profile.workoutStart(),
        .workout = profile.workoutRaw(),
        .makesTasks = profile.makesTasks(),
        .createdAt = profile.createdAt(),
        .intensity = profile.intensityRaw(),
    };
    // Text that is not such an object is not sent; the rest of the plan still is.
    if (!profile.dayWorkoutsJSON().isEmpty()) {
        // The stored text goes through the same reader as a pulled payload. When it fails,
        // dayWorkouts stays unset, encode() leaves out the key, and the receiving writeInto()
        // stores an empty text.
        SyncResult<QMap<QString, qint64>> workouts
            = WireObject::parse(profile.dayWorkoutsJSON().toUtf8(), &readDayWorkouts);
        if (workouts.ok())
            payload.dayWorkouts = workouts.value();
    }
    return payload;
}

std::optional<QByteArray> DietPayload::encode() const
{
    Writer w;
    w.put(u"sex"_s, sex);
    w.put(u"birthYear"_s, birthYear);
    w.number(u"heightCm"_s, heightCm);
    w.number(u"startWeight"_s, startWeight);
    w.number(u"goalWeight"_s, goalWeight);
    w.date(u"startDate"_s, startDate);
    w.date(u"endDate"_s, endDate);
    w.put(u"activity"_s, activity);
    w.put(u"workoutDays"_s, array(workoutDays));
    w.put(u"workoutStart"_s, workoutStart);
    w.put(u"workout"_s, workout);
    w.put(u"makesTasks"_s, makesTasks);
    w.date(u"createdAt"_s, createdAt);
    w.put(u"intensity"_s, intensity);
    // Tests for presence, not content: a map that is there but empty is written as an empty
    // object, which writeInto() treats the same as no map.
    if (dayWorkouts)
        w.put(u"dayWorkouts"_s, dayWorkoutsJson(*dayWorkouts));
    return w.finish();
}

std::optional<DietPayload> DietPayload::decode(QByteArrayView text)
{
    return decodeWith<DietPayload>(text, [](const WireObject &o) {
        // intensity is always written by encode() but optional here, so a plan without the key
        // still reads, with 1 as its value.
        DietPayload payload{
            .sex = o.int32(u"sex"_s),
            .birthYear = o.int32(u"birthYear"_s),
            .heightCm = o.number(u"heightCm"_s),
            .startWeight = o.number(u"startWeight"_s),
            .goalWeight = o.number(u"goalWeight"_s),
            .startDate = readDate(o, u"startDate"_s),
            .endDate = readDate(o, u"endDate"_s),
            .activity = o.int32(u"activity"_s),
            .workoutDays = o.integerList(u"workoutDays"_s),
            .workoutStart = o.int32(u"workoutStart"_s),
            .workout = o.int32(u"workout"_s),
            .makesTasks = o.boolean(u"makesTasks"_s),
            .createdAt = readDate(o, u"createdAt"_s),
            .intensity = o.optionalInt32(u"intensity"_s).value_or(1),
        };
        if (const std::optional<WireObject> workouts = o.optionalObject(u"dayWorkouts"_s))
            payload.dayWorkouts = readDayWorkouts(*workouts);
        return payload;
    });
}

std::unique_ptr<DietProfile> DietPayload::create() const
{
    // Sets only the creation time; every other field waits for writeInto().
    return std::make_unique<DietProfile>(createdAt);
}

void DietPayload::writeInto(DietProfile &profile) const
{
    profile.setSexRaw(sex);
    profile.setBirthYear(birthYear);
    profile.setHeightCm(heightCm);
    profile.setStartWeight(startWeight);
    profile.setGoalWeight(goalWeight);
    profile.setStartDate(startDate);
    profile.setEndDate(endDate);
    profile.setActivityRaw(activity);
    // The payload may hold any 64-bit integers, so they are reduced to real weekdays before the
    // profile sees them.
    profile.setWorkoutDays(weekdays(workoutDays));
    profile.setWorkoutStart(workoutStart);
    profile.setWorkoutRaw(workout);
    profile.setMakesTasks(makesTasks);
    profile.setIntensityRaw(intensity);
    // The order of the two tests matters, as the map may be looked into only when it is present.
    const bool noWorkouts = !dayWorkouts || dayWorkouts->isEmpty();
    profile.setDayWorkoutsJSON(
        noWorkouts ? QString() : QString::fromUtf8(JsonList::compact(dayWorkoutsJson(*dayWorkouts))));
    profile.setCreatedAt(createdAt);
}

// Weight and meal entries.

DietLogPayload DietLogPayload::of(const DietLog &log)
{
    DietLogPayload payload{
        .kind = log.kindRaw(),
        .date = log.date(),
        .weight = log.weight(),
        .kcal = log.kcal(),
        .title = log.title(),
        .items = log.items(),
        .meal = log.mealRaw(),
        .carbsG = log.carbsG(),
        .proteinG = log.proteinG(),
        .fatG = log.fatG(),
        .source = log.source(),
        .comment = log.comment(),
        .createdAt = log.createdAt(),
    };
    // Inline bytes go into the blob store and only their id enters the payload, so building a
    // payload can write to the store. Without bytes the known id is sent, so a photo still waiting
    // for its download is not dropped from the record.
    if (const std::optional<QByteArray> photo = log.photo())
        payload.photo = BlobStore::put(*photo);
    else if (!log.photoID().isEmpty())
        payload.photo = log.photoID();
    return payload;
}

std::optional<QByteArray> DietLogPayload::encode() const
{
    // Any kind other than a meal, including an unknown number, is written in the form of a weight
    // entry.
    const bool isMeal = kind == int(DietLog::Kind::meal);
    Writer w;
    w.put(u"kind"_s, kind);
    w.date(u"date"_s, date);
    // A meal carries no weight and a weight entry no calories or meal, and decode() reads the
    // missing ones as 0. The weight of a meal is therefore never checked and cannot spoil its
    // payload.
    if (!isMeal)
        w.number(u"weight"_s, weight);
    if (isMeal) {
        w.put(u"kcal"_s, kcal);
        w.put(u"meal"_s, meal);
    }
    w.putUnlessEmpty(u"title"_s, title);
    if (!items.isEmpty())
        w.put(u"items"_s, array(items));
    // For the three nutrients, zero and negative amounts are left out and arrive as 0.
    if (carbsG >= 1)
        w.put(u"carbsG"_s, carbsG);
    if (proteinG >= 1)
        w.put(u"proteinG"_s, proteinG);
    if (fatG >= 1)
        w.put(u"fatG"_s, fatG);
    w.putUnlessEmpty(u"source"_s, source);
    w.putUnlessEmpty(u"comment"_s, comment);
    w.date(u"createdAt"_s, createdAt);
    if (photo)
        w.put(u"photo"_s, *photo);
    return w.finish();
}

std::optional<DietLogPayload> DietLogPayload::decode(QByteArrayView text)
{
    return decodeWith<DietLogPayload>(text, [](const WireObject &o) {
        // Only the kind and the two dates are required, since encode() leaves out other keys
        // depending on the kind and on empty values.
        return DietLogPayload{
            .kind = o.int32(u"kind"_s),
            .date = readDate(o, u"date"_s),
            .weight = o.optionalNumber(u"weight"_s).value_or(0),
            .kcal = o.optionalInt32(u"kcal"_s).value_or(0),
            .title = o.optionalString(u"title"_s).value_or(QString()),
            .items
            = o.optionalList(u"items"_s, element<MealItem>(&MealItem::fromJson)).value_or(QList<MealItem>()),
            .meal = o.optionalInt32(u"meal"_s).value_or(0),
            .carbsG = o.optionalInt32(u"carbsG"_s).value_or(0),
            .proteinG = o.optionalInt32(u"proteinG"_s).value_or(0),
            .fatG = o.optionalInt32(u"fatG"_s).value_or(0),
            .source = o.optionalString(u"source"_s).value_or(QString()),
            .comment = o.optionalString(u"comment"_s).value_or(QString()),
            .createdAt = readDate(o, u"createdAt"_s),
            .photo = o.optionalString(u"photo"_s),
        };
    });
}

std::unique_ptr<DietLog> DietLogPayload::create() const
{
    // The constructor takes a known kind, so an unknown number starts as a weight entry;
    // writeInto() then stores the number itself, unchanged.
    return std::make_unique<DietLog>(
        kind == int(DietLog::Kind::meal) ? DietLog::Kind::meal : DietLog::Kind::weight, date, createdAt);
}

void DietLogPayload::writeInto(DietLog &log) const
{
    log.setKindRaw(kind);
    log.setDate(date);
    log.setWeight(weight);
    log.setKcal(kcal);
    log.setTitle(title);
    log.setItems(items);
    log.setMealRaw(meal);
    log.setCarbsG(carbsG);
    log.setProteinG(proteinG);
    log.setFatG(fatG);
    log.setSource(source);
    log.setComment(comment);
    log.setCreatedAt(createdAt);

    // Only a well-formed key may name a blob file.
    if (!photo || !BlobStore::isValidID(*photo)) {
        // Both the id and the bytes are cleared; an id left behind would be sent again by of().
        log.setPhotoID(QString());
        log.setPhoto(std::nullopt);
        return;
    }
    // When the bytes held already have this id, nothing needs reading or writing. Both this case
    // and the one above leave the method early, so fields unrelated to the photo have to be set
    // before them.
    const std::optional<QByteArray> stored = log.photo();
    if (stored && BlobStore::id(*stored) == *photo)
        return;
    // The id is stored even if the bytes are not here yet, as it is then the only trace of the
    // photo.
    log.setPhotoID(*photo);
    // A blob not downloaded yet leaves the photo empty until the download fills it.
    const QByteArray bytes = BlobStore::read(*photo);
    // Empty bytes are turned into none, so that of() does not take them for a photo and put an
    // empty blob in the store.
    log.setPhoto(bytes.isEmpty() ? std::nullopt : std::optional(bytes));
}
