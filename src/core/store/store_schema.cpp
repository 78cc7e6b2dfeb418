#include "core/store/store_schema.h"

#include "core/store/json_list.h"
#include "core/store/uuid_text.h"

#include <QJsonArray>
#include <array>
#include <limits>
#include <sqlite3.h>

namespace {

// Column codecs: how a property's value is bound and read back. `read` gives nothing for a stored
// value of the wrong type, which leaves the property as it is (its default on a record just read).

struct Text
{
    static void bind(SqliteStatement &s, int i, const QString &v) { s.bindText(i, v); }
    static std::optional<QString> read(const SqliteValue &v)
    {
        if (v.type() != SQLITE_TEXT)
            return std::nullopt;
        return v.text();
    }
};

struct Integer
{
    static void bind(SqliteStatement &s, int i, int v) { s.bindInteger(i, v); }
    static std::optional<int> read(const SqliteValue &value)
    {
        if (value.type() != SQLITE_INTEGER)
            return std::nullopt;
        const qint64 v = value.integer();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(v);
    }
};

struct Real
{
    static void bind(SqliteStatement &s, int i, double v) { s.bindReal(i, v); }
    static std::optional<double> read(const SqliteValue &v)
    {
        const int type = v.type();
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return std::nullopt;
        return v.real();
    }
};

struct Boolean
{
    static void bind(SqliteStatement &s, int i, bool v) { s.bindInteger(i, v ? 1 : 0); }
    static std::optional<bool> read(const SqliteValue &v)
    {
        if (v.type() != SQLITE_INTEGER)
            return std::nullopt;
        return v.integer() != 0;
    }
};

// Instants as whole milliseconds since 1970, NULL for none.
struct OptionalDate
{
    static void bind(SqliteStatement &s, int i, const QDateTime &v)
    {
        if (v.isValid())
            s.bindInteger(i, v.toMSecsSinceEpoch());
        else
            s.bindNull(i);
    }
    static std::optional<QDateTime> read(const SqliteValue &v)
    {
        switch (v.type()) {
        case SQLITE_INTEGER:
            return QDateTime::fromMSecsSinceEpoch(v.integer(), Qt::UTC);
        case SQLITE_NULL:
            return QDateTime();
        default:
            return std::nullopt;
        }
    }
};

// A date every record has. One stored without it (NULL, or not a number) reads as the start of
// 1970: the same moment on every read, so the record neither changes nor moves in the lists from one
// opening to the next, and the earliest one, so it never passes for newer than a dated record (in
// "최신순", or against the account server's copy when the two are merged).
struct Date
{
    static void bind(SqliteStatement &s, int i, const QDateTime &v) { OptionalDate::bind(s, i, v); }
    static std::optional<QDateTime> read(const SqliteValue &v)
    {
        return QDateTime::fromMSecsSinceEpoch(v.type() == SQLITE_INTEGER ? v.integer() : 0, Qt::UTC);
    }
};

struct Uuid
{
    static void bind(SqliteStatement &s, int i, const QUuid &v) { s.bindText(i, UuidText::format(v)); }
    static std::optional<QUuid> read(const SqliteValue &v)
    {
        std::optional<QUuid> uuid;
        if (v.type() == SQLITE_TEXT)
            uuid = UuidText::parse(QLatin1StringView(v.utf8()));
        return uuid ? uuid : QUuid::createUuid();
    }
};

struct OptionalBytes
{
    // typeof() and length() of a blob read only the row's header.
    static constexpr const char *nonEmpty = "(typeof($) = 'blob' AND length($) > 0)";

    static void bind(SqliteStatement &s, int i, const std::optional<QByteArray> &v)
    {
        if (v)
            s.bindBlob(i, *v);
        else
            s.bindNull(i);
    }
    // NULL reads as no bytes (an empty inner value), a text or number as nothing.
    static std::optional<std::optional<QByteArray>> read(const SqliteValue &v)
    {
        switch (v.type()) {
        case SQLITE_BLOB:
            return v.blob();
        case SQLITE_NULL:
            return std::optional<QByteArray>();
        default:
            return std::nullopt;
        }
    }
};

struct Subtasks
{
    static void bind(SqliteStatement &s, int i, const QList<Subtask> &v)
    {
        s.bindText(i, JsonList::encode(v, &Subtask::toJson));
    }
    // The text is kept as it is stored and decoded when the subtasks are first asked for. Most
    // tasks store none (an empty text or "[]"), which is what a restored task already holds.
    static void read(TaskItem &task, const SqliteStatement &s, int c)
    {
        const SqliteValue v = s.value(c);
        if (v.type() != SQLITE_TEXT)
            return;
        if (const QByteArrayView text = v.utf8(); !text.isEmpty() && text != "[]")
            task.restoreSubtasks(text.toByteArray());
    }
};

// Lists of plain values as a JSON array ("[]" when empty, so that an empty list and an unreadable
// text stay apart).
struct StringList
{
    static void bind(SqliteStatement &s, int i, const QStringList &v)
    {
        s.bindText(i, QString::fromUtf8(JsonList::compact(QJsonArray::fromStringList(v))));
    }
    static std::optional<QStringList> read(const SqliteValue &v)
    {
        if (v.type() == SQLITE_TEXT && v.utf8() == "[]")
            return QStringList();
        const std::optional<QJsonArray> array
            = v.type() == SQLITE_TEXT ? JsonList::parseArray(v.utf8().toByteArray()) : std::nullopt;
        if (!array)
            return std::nullopt;
        QStringList list;
        for (const QJsonValue &value : *array) {
            if (!value.isString())
                return std::nullopt;
            list.append(value.toString());
        }
        return list;
    }
};

struct IntegerList
{
    static void bind(SqliteStatement &s, int i, const QList<int> &v)
    {
        QJsonArray array;
        for (int n : v)
            array.append(n);
        s.bindText(i, QString::fromUtf8(JsonList::compact(array)));
    }
    static std::optional<QList<int>> read(const SqliteValue &v)
    {
        if (v.type() == SQLITE_TEXT && v.utf8() == "[]")
            return QList<int>();
        const std::optional<QJsonArray> array
            = v.type() == SQLITE_TEXT ? JsonList::parseArray(v.utf8().toByteArray()) : std::nullopt;
        if (!array)
            return std::nullopt;
        QList<int> list;
        for (const QJsonValue &value : *array) {
            const std::optional<int> n = JsonList::wholeNumber(value);
            if (!n)
                return std::nullopt;
            list.append(*n);
        }
        return list;
    }
};

template <class Getter> struct GetterOf;
template <class Model, class Value> struct GetterOf<Value (Model::*)() const>
{
    using ModelType = Model;
};

qsizetype memoryOf(const QString &text)
{
    return text.size() * qsizetype(sizeof(QChar));
}

qsizetype memoryOf(const std::optional<QByteArray> &bytes)
{
    return bytes ? bytes->size() : 0;
}

template <class Value> qsizetype memoryOf(const Value &)
{
    return 0;
}

template <class Codec, auto Get, auto Set> constexpr auto column(const char *name)
{
    using Model = typename GetterOf<decltype(Get)>::ModelType;
    using Value = std::decay_t<decltype((std::declval<const Model &>().*Get)())>;
    const char *nonEmpty = nullptr;
    if constexpr (requires { Codec::nonEmpty; })
        nonEmpty = Codec::nonEmpty;
    return StoreSchema::Column<Model>{
        name,
        [](const Model &m, SqliteStatement &s, int i) { Codec::bind(s, i, (m.*Get)()); },
        [](Model &m, const SqliteStatement &s, int c) {
            const std::optional<Value> value = Codec::read(s.value(c));
            if (!value)
                return;
            // Most stored texts and lists are empty, as the property of a record just read is: the
            // setter would find nothing to change.
            if constexpr (requires { value->isEmpty(); }) {
                if (value->isEmpty() && (m.*Get)().isEmpty())
                    return;
            }
            (m.*Set)(*value);
        },
        [](const Model &m) { return memoryOf((m.*Get)()); },
        [](Model &m) { (m.*Set)(Value{}); },
        nonEmpty,
    };
}

using T = TaskItem;
const std::array taskColumns{
    column<Uuid, &T::uid, &T::setUid>("uid"),
    column<Text, &T::title, &T::setTitle>("title"),
    column<Text, &T::note, &T::setNote>("note"),
    column<OptionalDate, &T::dueDate, &T::setDueDate>("dueDate"),
    column<Integer, &T::priorityRaw, &T::setPriorityRaw>("priorityRaw"),
    column<Integer, &T::statusRaw, &T::setStatusRaw>("statusRaw"),
    column<Boolean, &T::isProject, &T::setIsProject>("isProject"),
    column<Integer, &T::repeatRaw, &T::setRepeatRaw>("repeatRaw"),
    column<Integer, &T::repeatInterval, &T::setRepeatInterval>("repeatInterval"),
    column<OptionalDate, &T::alertDate, &T::setAlertDate>("alertDate"),
    column<Real, &T::sortOrder, &T::setSortOrder>("sortOrder"),
    column<Date, &T::createdAt, &T::setCreatedAt>("createdAt"),
    column<Date, &T::updatedAt, &T::setUpdatedAt>("updatedAt"),
    column<OptionalDate, &T::completedAt, &T::setCompletedAt>("completedAt"),
    StoreSchema::Column<T>{
        "subtasks",
        [](const T &m, SqliteStatement &s, int i) { Subtasks::bind(s, i, m.subtasks()); },
        &Subtasks::read,
    },
    column<Boolean, &T::hasDueTime, &T::setHasDueTime>("hasDueTime"),
    column<Integer, &T::blockMinutes, &T::setBlockMinutes>("blockMinutes"),
    column<Text, &T::colorHex, &T::setColorHex>("colorHex"),
    column<Text, &T::studySlotsJSON, &T::setStudySlotsJSON>("studySlotsJSON"),
    column<Integer, &T::progressDone, &T::setProgressDone>("progressDone"),
    column<Integer, &T::progressTotal, &T::setProgressTotal>("progressTotal"),
    column<Text, &T::progressUnit, &T::setProgressUnit>("progressUnit"),
    column<StringList, &T::noteIDs, &T::setNoteIDs>("noteIDs"),
    // The project's row id; the context links the objects once every task is loaded.
    StoreSchema::Column<T>{"project",
        [](const T &m, SqliteStatement &s, int i) {
            // A project not inserted yet has no row; any row id of one that is may be stored.
            if (m.project() && m.project()->modelContext())
                s.bindInteger(i, m.project()->persistentID());
            else
                s.bindNull(i);
        },
        nullptr},
};
static_assert(taskColumns.size() == std::size_t(TaskItem::Property::project) + 1);
static_assert(taskColumns.size() <= PersistentModel::maxProperties);

// Reading the notes takes every column but the large ones from the index NoteSmallColumnsByID
// (layout 4): a new small column belongs in it too.
using N = Note;
const std::array noteColumns{
    column<Uuid, &N::uid, &N::setUid>("uid"),
    column<Text, &N::title, &N::setTitle>("title"),
    column<Text, &N::content, &N::setContent>("content"),
    column<Date, &N::date, &N::setDate>("date"),
    column<Boolean, &N::isPinned, &N::setIsPinned>("isPinned"),
    column<OptionalBytes, &N::drawingData, &N::setDrawingData>("drawingData"),
    column<Boolean, &N::isDaily, &N::setIsDaily>("isDaily"),
    column<Date, &N::createdAt, &N::setCreatedAt>("createdAt"),
    column<Date, &N::updatedAt, &N::setUpdatedAt>("updatedAt"),
    column<OptionalBytes, &N::pagesData, &N::setPagesData>("pagesData"),
};
static_assert(noteColumns.size() == std::size_t(Note::Property::pagesData) + 1);
static_assert(noteColumns.size() <= PersistentModel::maxProperties);

using P = PomodoroSession;
const std::array sessionColumns{
    column<Uuid, &P::uid, &P::setUid>("uid"),
    column<Text, &P::title, &P::setTitle>("title"),
    column<Date, &P::startDate, &P::setStartDate>("startDate"),
    column<Date, &P::endDate, &P::setEndDate>("endDate"),
    column<Integer, &P::focusSeconds, &P::setFocusSeconds>("focusSeconds"),
    column<Boolean, &P::completed, &P::setCompleted>("completed"),
    column<Text, &P::taskID, &P::setTaskID>("taskID"),
    column<Date, &P::updatedAt, &P::setUpdatedAt>("updatedAt"),
};
static_assert(sessionColumns.size() == std::size_t(PomodoroSession::Property::updatedAt) + 1);
static_assert(sessionColumns.size() <= PersistentModel::maxProperties);

using D = DietProfile;
const std::array profileColumns{
    column<Uuid, &D::uid, &D::setUid>("uid"),
    column<Integer, &D::sexRaw, &D::setSexRaw>("sexRaw"),
    column<Integer, &D::birthYear, &D::setBirthYear>("birthYear"),
    column<Real, &D::heightCm, &D::setHeightCm>("heightCm"),
    column<Real, &D::startWeight, &D::setStartWeight>("startWeight"),
    column<Real, &D::goalWeight, &D::setGoalWeight>("goalWeight"),
    column<Date, &D::startDate, &D::setStartDate>("startDate"),
    column<Date, &D::endDate, &D::setEndDate>("endDate"),
    column<Integer, &D::activityRaw, &D::setActivityRaw>("activityRaw"),
    column<IntegerList, &D::workoutDays, &D::setWorkoutDays>("workoutDays"),
    column<Integer, &D::workoutStart, &D::setWorkoutStart>("workoutStart"),
    column<Integer, &D::workoutRaw, &D::setWorkoutRaw>("workoutRaw"),
    column<Integer, &D::intensityRaw, &D::setIntensityRaw>("intensityRaw"),
    column<Text, &D::dayWorkoutsJSON, &D::setDayWorkoutsJSON>("dayWorkoutsJSON"),
    column<Boolean, &D::makesTasks, &D::setMakesTasks>("makesTasks"),
    column<Date, &D::createdAt, &D::setCreatedAt>("createdAt"),
    column<Date, &D::updatedAt, &D::setUpdatedAt>("updatedAt"),
};
static_assert(profileColumns.size() == std::size_t(DietProfile::Property::updatedAt) + 1);
static_assert(profileColumns.size() <= PersistentModel::maxProperties);

using L = DietLog;
const std::array logColumns{
    column<Uuid, &L::uid, &L::setUid>("uid"),
    column<Integer, &L::kindRaw, &L::setKindRaw>("kindRaw"),
    column<Date, &L::date, &L::setDate>("date"),
    column<Real, &L::weight, &L::setWeight>("weight"),
    column<Integer, &L::kcal, &L::setKcal>("kcal"),
    column<Text, &L::title, &L::setTitle>("title"),
    column<Text, &L::itemsJSON, &L::setItemsJSON>("itemsJSON"),
    column<Integer, &L::mealRaw, &L::setMealRaw>("mealRaw"),
    column<Integer, &L::carbsG, &L::setCarbsG>("carbsG"),
    column<Integer, &L::proteinG, &L::setProteinG>("proteinG"),
    column<Integer, &L::fatG, &L::setFatG>("fatG"),
    column<Text, &L::source, &L::setSource>("source"),
    column<Text, &L::comment, &L::setComment>("comment"),
    column<OptionalBytes, &L::photo, &L::setPhoto>("photo"),
    column<Text, &L::photoID, &L::setPhotoID>("photoID"),
    column<Date, &L::createdAt, &L::setCreatedAt>("createdAt"),
    column<Date, &L::updatedAt, &L::setUpdatedAt>("updatedAt"),
};
static_assert(logColumns.size() == std::size_t(DietLog::Property::updatedAt) + 1);
static_assert(logColumns.size() <= PersistentModel::maxProperties);

// Layout 1: the five tables. Column types only document the content; readers check each value.
constexpr const char *migrationSteps[] = {
    "CREATE TABLE TaskItem (id INTEGER PRIMARY KEY, uid TEXT, title TEXT, note TEXT, dueDate INTEGER, "
    "priorityRaw INTEGER, statusRaw INTEGER, isProject INTEGER, repeatRaw INTEGER, repeatInterval INTEGER, "
    "alertDate INTEGER, sortOrder REAL, createdAt INTEGER, updatedAt INTEGER, completedAt INTEGER, "
    "subtasks TEXT, hasDueTime INTEGER, blockMinutes INTEGER, colorHex TEXT, studySlotsJSON TEXT, "
    "progressDone INTEGER, progressTotal INTEGER, progressUnit TEXT, noteIDs TEXT, project INTEGER);"
    "CREATE TABLE Note (id INTEGER PRIMARY KEY, uid TEXT, title TEXT, content TEXT, date INTEGER, "
    "isPinned INTEGER, drawingData BLOB, isDaily INTEGER, createdAt INTEGER, updatedAt INTEGER, "
    "pagesData BLOB);"
    "CREATE TABLE PomodoroSession (id INTEGER PRIMARY KEY, uid TEXT, title TEXT, startDate INTEGER, "
    "endDate INTEGER, focusSeconds INTEGER, completed INTEGER, taskID TEXT, updatedAt INTEGER);"
    "CREATE TABLE DietProfile (id INTEGER PRIMARY KEY, uid TEXT, sexRaw INTEGER, birthYear INTEGER, "
    "heightCm REAL, startWeight REAL, goalWeight REAL, startDate INTEGER, endDate INTEGER, "
    "activityRaw INTEGER, workoutDays TEXT, workoutStart INTEGER, workoutRaw INTEGER, intensityRaw INTEGER, "
    "dayWorkoutsJSON TEXT, makesTasks INTEGER, createdAt INTEGER, updatedAt INTEGER);"
    "CREATE TABLE DietLog (id INTEGER PRIMARY KEY, uid TEXT, kindRaw INTEGER, date INTEGER, weight REAL, "
    "kcal INTEGER, title TEXT, itemsJSON TEXT, mealRaw INTEGER, carbsG INTEGER, proteinG INTEGER, "
    "fatG INTEGER, source TEXT, comment TEXT, photo BLOB, photoID TEXT, createdAt INTEGER, "
    "updatedAt INTEGER);",
    // Layout 2: the store's own random id, which tells this store from one made anew in its place.
    "CREATE TABLE StoreInfo (storeID TEXT NOT NULL);"
    "INSERT INTO StoreInfo (storeID) VALUES (lower(hex(randomblob(16))));",
    // Layout 3: what opening the store reads of the notes, without the pages of their bodies,
    // drawings and pages: an index holding every other column, and one of the notes whose drawing
    // or pages hold anything, by the very terms that loading asks for (OptionalBytes::nonEmpty).
    "CREATE INDEX NoteSmallColumns ON Note (uid, title, date, isPinned, isDaily, createdAt, updatedAt);"
    "CREATE INDEX NoteDrawings ON Note (id) "
    "WHERE (typeof(drawingData) = 'blob' AND length(drawingData) > 0);"
    "CREATE INDEX NotePages ON Note (id) WHERE (typeof(pagesData) = 'blob' AND length(pagesData) > 0);",
    // Layout 4: the index of the small columns in store order, so that the notes read in slices of
    // row ids after the start read it too, not the pages of their bodies.
    "DROP INDEX NoteSmallColumns;"
    "CREATE INDEX NoteSmallColumnsByID ON Note (id, uid, title, date, isPinned, isDaily, createdAt, "
    "updatedAt);",
    // Layout 5: what the indexes over the notes keep of each body (ModelContext::keepDigests), so
    // that a start need not read the bodies again. Whatever program writes a body or removes a note
    // drops that note's digest and counts the write, so no digest outlives the body it was made of.
    "CREATE TABLE NoteDigest (note INTEGER PRIMARY KEY, value BLOB NOT NULL);"
    "CREATE TABLE StoreDigest (kind TEXT PRIMARY KEY, value BLOB NOT NULL);"
    "CREATE TABLE NoteBodyWrites (count INTEGER NOT NULL);"
    "INSERT INTO NoteBodyWrites (count) VALUES (0);"
    "CREATE TRIGGER NoteBodyWritten AFTER UPDATE OF id, content ON Note BEGIN "
    "DELETE FROM NoteDigest WHERE note IN (OLD.id, NEW.id); "
    "UPDATE NoteBodyWrites SET count = count + 1; END;"
    "CREATE TRIGGER NoteRemoved AFTER DELETE ON Note BEGIN "
    "DELETE FROM NoteDigest WHERE note = OLD.id; "
    "UPDATE NoteBodyWrites SET count = count + 1; END;",
};
static_assert(std::size(migrationSteps) == StoreSchema::version);

} // namespace

namespace StoreSchema {

std::span<const char *const> migrations()
{
    return migrationSteps;
}

const Table<TaskItem> taskItems{"TaskItem", taskColumns};
const Table<Note> notes{"Note", noteColumns};
const Table<PomodoroSession> pomodoroSessions{"PomodoroSession", sessionColumns};
const Table<DietProfile> dietProfiles{"DietProfile", profileColumns};
const Table<DietLog> dietLogs{"DietLog", logColumns};

} // namespace StoreSchema
