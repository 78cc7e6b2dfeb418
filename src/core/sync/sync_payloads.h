#pragma once

#include "core/store/meal_item.h"
#include "core/store/study_slot.h"
#include "core/store/subtask.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class DietLog;
class DietProfile;
class Note;
class PomodoroSession;
class TaskItem;

// The payload of a synced record: the content of one model object as the JSON text of
// SyncRecord::data. Each payload is made from its model (what a snapshot sends), turns into its
// text and back, creates a missing model object and writes itself into one (what applying a
// pulled record does).
//
// The text is compact JSON with sorted keys; dates are seconds since 1970 with the fraction of a
// second, bytes standard base64. An optional key holding its default is left out, and reads as
// that default when it is absent or null. Reading is strict: a required key that is absent or
// null, or any key of another JSON type (a fraction for an integer, text that is not base64 for
// bytes), makes the whole text unreadable; keys nobody knows are ignored.
namespace PayloadText {

// Longer texts are not read.
inline constexpr qsizetype maxBytes = 64 << 20;
// Dates a payload or a record may carry: the range of web dates, 100,000,000 days either side
// of 1970, in milliseconds.
inline constexpr double maxMilliseconds = 8.64e15;

// The date of a time in milliseconds since 1970, rounded to the whole millisecond with halves
// away from zero (the store keeps whole milliseconds); none for a time out of range.
std::optional<QDateTime> dateFromMilliseconds(double milliseconds);

} // namespace PayloadText

// A task or project ("task"). Invalid dates stand for absent ones.
struct TaskPayload
{
    QString title;
    QString note;
    QDateTime dueDate;
    int priority = 0;
    int status = 0;
    bool isProject = false;
    int repeatType = 0;
    int repeatInterval = 0;
    QDateTime alertDate;
    double sortOrder = 0;
    QDateTime createdAt;
    QDateTime completedAt;
    QList<Subtask> subtasks;
    std::optional<QString> projectID{}; // the project's uid text
    bool hasDueTime = false;
    int blockMinutes = 0;
    QString colorHex;
    QList<StudySlot> studySlots;
    int progressDone = 0;
    int progressTotal = 0;
    QString progressUnit;
    QStringList noteIDs;

    bool operator==(const TaskPayload &) const = default;

    // Study slots with their days in ascending order.
    static TaskPayload of(const TaskItem &task);
    // None when a number is not finite or a date is out of range: such a task cannot be sent.
    std::optional<QByteArray> encode() const;
    static std::optional<TaskPayload> decode(QByteArrayView text);
    // A new task with this payload's title, made at its creation time; its other fields wait for
    // writeInto().
    std::unique_ptr<TaskItem> create() const;
    // Every field but the project (linked once a whole batch is applied) and `updatedAt`. Study
    // slot days keep only 1 to 7, once each, ascending; note ids keep their first occurrences.
    void writeInto(TaskItem &task) const;
};

// A note ("note"). "drawing" carries the drawing bytes as stored and "strokes" the same drawing
// as portable ink text; "pages" the pages document as text.
struct NotePayload
{
    QString title;
    QString content;
    QDateTime date;
    bool isPinned = false;
    QDateTime createdAt;
    std::optional<QByteArray> drawing{};
    bool isDaily = false;
    std::optional<QString> strokes{};
    std::optional<QString> pages{};

    bool operator==(const NotePayload &) const = default;

    static NotePayload of(const Note &note);
    std::optional<QByteArray> encode() const;
    static std::optional<NotePayload> decode(QByteArrayView text);
    std::unique_ptr<Note> create() const;
    // Every field but `updatedAt`; the drawing and the pages only when their bytes change.
    void writeInto(Note &note) const;
    // The drawing bytes a note gets: "drawing" when this program reads them, else those rebuilt
    // from "strokes"; bytes it cannot read and cannot replace are kept as they came.
    std::optional<QByteArray> drawingData() const;
};

// A focus session ("pomodoro").
struct PomodoroPayload
{
    QString title;
    QDateTime startDate;
    QDateTime endDate;
    int focusSeconds = 0;
    bool completed = false;
    QString taskID;

    bool operator==(const PomodoroPayload &) const = default;

    static PomodoroPayload of(const PomodoroSession &session);
    std::optional<QByteArray> encode() const;
    static std::optional<PomodoroPayload> decode(QByteArrayView text);
    // A new session stamped with its end, when it was recorded.
    std::unique_ptr<PomodoroSession> create() const;
    void writeInto(PomodoroSession &session) const;
};

// The diet plan ("diet").
struct DietPayload
{
    int sex = 0;
    int birthYear = 0;
    double heightCm = 0;
    double startWeight = 0;
    double goalWeight = 0;
    QDateTime startDate;
    QDateTime endDate;
    int activity = 0;
    QList<qint64> workoutDays;
    int workoutStart = 0;
    int workout = 0;
    bool makesTasks = false;
    QDateTime createdAt;
    int intensity = 1;
    // Weekday text "1" to "7" to workout code; none when the profile's text is empty or is not
    // such an object.
    std::optional<QMap<QString, qint64>> dayWorkouts{};

    bool operator==(const DietPayload &) const = default;

    static DietPayload of(const DietProfile &profile);
    std::optional<QByteArray> encode() const;
    static std::optional<DietPayload> decode(QByteArrayView text);
    std::unique_ptr<DietProfile> create() const;
    // Workout days keep only 1 to 7, once each, ascending.
    void writeInto(DietProfile &profile) const;
};

// A weight or meal entry ("dietlog"). "weight" is sent for every kind but a meal, "kcal" and
// "meal" only for a meal.
struct DietLogPayload
{
    int kind = 0;
    QDateTime date;
    double weight = 0;
    int kcal = 0;
    QString title;
    QList<MealItem> items;
    int meal = 0;
    int carbsG = 0;
    int proteinG = 0;
    int fatG = 0;
    QString source;
    QString comment;
    QDateTime createdAt;
    std::optional<QString> photo{}; // the blob key of the photo

    bool operator==(const DietLogPayload &) const = default;

    // An inline photo is put into the blob store (once) and sent by its key; the log itself is
    // not changed.
    static DietLogPayload of(const DietLog &log);
    std::optional<QByteArray> encode() const;
    static std::optional<DietLogPayload> decode(QByteArrayView text);
    // A new entry made at its creation time.
    std::unique_ptr<DietLog> create() const;
    // The photo: a "photo" that is no valid blob key removes it; a key that the stored photo
    // already hashes to leaves it; any other key is kept with the blob's bytes, or with no bytes
    // until the blob is downloaded.
    void writeInto(DietLog &log) const;
};
