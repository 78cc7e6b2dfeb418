#pragma once

#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

class SqliteStatement;
class StoreCheckpoints;
class StoreLock;
struct sqlite3;
namespace StoreSchema {
template <class Model> struct Table;
}

// The object store of one store file: every record of the five models (their large properties
// aside), with one live object per stored row. The context owns its records; deleted ones stay
// alive (flagged) until the context goes, so no holder is left with a dangling pointer. Main thread only.
//
// The notes are read after the rest: open() reads the other records, and loadInBackground() the
// notes, in slices over turns of the event loop (as many a turn as turnBudget allows), so that a window
// showing no note opens without them. Whatever asks for the notes before the last slice (fetch, visitLoaded)
// has the rest read at once and gets every one of them; notes inserted meanwhile stand after the stored ones,
// as a load at open would have put them.
//
// Large properties (a note's body, drawing and pages) are not loaded at open: a record reads one
// from the store when it is first asked for, and the context keeps the most recently read of them
// up to a budget, dropping older ones again while they equal what is stored. A value with changes
// waiting to be saved, and every value of a deleted record, stays in memory.
//
// Its parts, each file saying what it promises: model_context.cpp opens the store and saves it,
// model_context_load.cpp reads the records (the notes in slices), model_context_large.cpp the large
// properties, model_context_digests.cpp what the indexes keep of the notes' bodies.
class ModelContext : public QObject
{
    Q_OBJECT

public:
    // Opens the SQLite store at `path`, creating it when missing, bringing an older layout up to
    // date and loading every record but the notes. On failure gives nullptr and the reason in `error`; a
    // store that cannot be read, or was written by a newer program, is left exactly as it was.
    static std::unique_ptr<ModelContext> open(const QString &path, QString *error);
    // The same, holding the store's lock (taken by the caller before anything touched the store)
    // for the life of the context: until the connection has closed.
    static std::unique_ptr<ModelContext> open(
        const QString &path, std::unique_ptr<StoreLock> lock, QString *error);
    ~ModelContext() override;

    QString path() const { return m_path; }
    // The random id given to the store file when it was made (32 lower-case hexadecimal digits):
    // the same file keeps it, a store made anew in its place has another.
    QString storeID() const { return m_storeID; }

    // Takes ownership of a new record (it must not belong to a context yet), announces it and gives
    // it back. It is written at the next save.
    template <class Model> Model *insert(std::unique_ptr<Model> record);
    // Deletes the record at the next save. Deleting a project deletes its tasks as well: each record
    // of the cascade is announced as it is flagged, the project first.
    void remove(PersistentModel *record);

    // The records of one model that are not deleted, in the order they were stored.
    template <class Model> QList<Model *> fetch() const;
    template <class Model, class Predicate> QList<Model *> fetch(Predicate matches) const;

    // Calls `visit` with each of `records` (live records of this context), the large properties of
    // `large` at hand: those only in the store are read for many records at once, and dropped again
    // after the visit unless it changed them. A pass over every note's body keeps none of them.
    // Reading a large property changes nothing in the store, so this works on a const context.
    template <class Model>
    void visitLoaded(const QList<Model *> &records, PersistentModel::PropertyMask large,
        const std::function<void(Model &)> &visit) const;

    // Reads the notes not read yet, slices per turn of the event loop from the next one on.
    void loadInBackground();
    // How long reads in the background (the notes here, the indexes over this store) go on within
    // one turn of the event loop before they leave the rest to the next: slices are read until it
    // is spent, the first one always. Zero, as made, reads one slice a turn.
    std::chrono::milliseconds turnBudget() const { return m_turnBudget; }
    void setTurnBudget(std::chrono::milliseconds budget) { m_turnBudget = budget; }
    // Whether stored notes are left to read; loaded() follows once none is.
    bool isLoading() const { return m_notesLeft; }
    // How many stored records have been read since the store was opened (for measurements).
    qint64 recordsRead() const { return m_recordsRead; }

    // A text property as the store file holds it, which differs from the record's own while the
    // record has unsaved changes, with its line breaks read as the record's setter reads them; empty
    // for a record not saved yet or a value that is not text.
    QString storedText(const PersistentModel &record, int property) const;

    // What the indexes over the notes make of each body, kept in the store so that a start can take
    // it in without reading the bodies (NoteBodyPass): a digest per note, by its row id, and one per
    // kind for the whole store. Whatever program writes a note's body or removes the note drops its
    // digest and moves the count of such writes on, so a digest never outlives its body.
    //
    // The count of the writes of bodies so far; nothing when the store does not answer.
    std::optional<qint64> bodyWrites();
    // Calls `take` with the row id and digest of each note whose row id lies in [from, upTo] and
    // that has one, in row id order; the digest is valid during the call. Nothing is read from or
    // written to the store within the call.
    void readNoteDigests(
        qint64 from, qint64 upTo, const std::function<void(qint64 note, QByteArrayView digest)> &take);
    // The digest of the whole store of that kind; empty when none is kept.
    QByteArray storeDigest(const QString &kind);
    // Keeps the digests of `notes` (row id, digest) and of the whole store (kind, digest) in a
    // transaction of its own, in place of those they follow. Keeps nothing when the count of the
    // writes of bodies is no longer `seen`, the count taken before the bodies were read: a body may
    // have changed since. False when nothing was kept.
    bool keepDigests(qint64 seen, const QList<std::pair<qint64, QByteArray>> &notes,
        const QList<std::pair<QString, QByteArray>> &whole);

    // How many large values were read from the store since it was opened, and their size in memory
    // (for measurements).
    qint64 largeReads() const { return m_largeReads; }
    qint64 largeBytesRead() const { return m_largeBytesRead; }

    // Inserted, changed or deleted records wait to be saved.
    bool hasChanges() const { return m_hasChanges; }
    // Moves on with every insert, removal and real change of a record, however it was made (an
    // edit, a pull, an undo): while it stands, fetch gives the same records with the same values.
    quint64 generation() const { return m_generation; }
    // Writes every inserted, changed and deleted record in one transaction, only the properties
    // that changed. All or nothing: on failure the store keeps its last saved state, the records
    // keep their pending changes, and `error` gets the reason. Emits didSave after a write.
    bool save(QString *error = nullptr);

Q_SIGNALS:
    // Each as it happens, before the next save. A record is announced removed once; the object stays
    // alive (flagged deleted) with the context, so holders of its pointer never dangle.
    void inserted(PersistentModel *record);
    void removed(PersistentModel *record);
    // A stored property of a live record really changed; `property` is the number of the model's
    // Property case.
    void changed(PersistentModel *record, int property);
    void didSave();
    // Every stored record has been read (see loadInBackground); announced on a turn of the event
    // loop after the read, never from inside a fetch.
    void loaded();

private:
    friend class PersistentModel;
    template <class Model> using Records = std::vector<std::unique_ptr<Model>>;
    template <class Model> static constexpr std::size_t indexOf()
    {
        if constexpr (std::is_same_v<Model, TaskItem>)
            return 0;
        else if constexpr (std::is_same_v<Model, Note>)
            return 1;
        else if constexpr (std::is_same_v<Model, PomodoroSession>)
            return 2;
        else if constexpr (std::is_same_v<Model, DietProfile>)
            return 3;
        else {
            static_assert(std::is_same_v<Model, DietLog>, "not a stored model");
            return 4;
        }
    }

    ModelContext(sqlite3 *db, const QString &path);
    bool loadAll(QString *error);
    template <class Model> bool load(QString *error);
    // Reads the rows `select` gives whose ids lie in [from, upTo] into `into` (empty), in store order.
    template <class Model>
    bool readRows(SqliteStatement &select, Records<Model> &into, qint64 from, qint64 upTo,
        std::vector<std::pair<TaskItem *, qint64>> *projectRows, QString *error);
    // Takes the notes' highest row id and leaves the notes to read.
    bool deferNotes(QString *error);
    // Reads the next slice of notes, or all that are left; false when reading failed.
    bool readNotes(bool all, QString *error);
    // Reads every note left now (a fetch wants them all).
    void finishNotes();
    void readNoteSlice();
    void endNotes();
    // Marks the records whose large values are stored and not empty, as far as the store tells
    // without reading them. `records` are in store order.
    template <class Model>
    bool markStoredNonEmpty(
        const StoreSchema::Table<Model> &table, const Records<Model> &records, QString *error);
    void linkProjects(const std::vector<std::pair<TaskItem *, qint64>> &projectRows);
    template <class Model> bool write(std::vector<PersistentModel *> &written, QString *error);
    // Every record of the model, the notes read first where some are left.
    template <class Model> Records<Model> &records();
    template <class Model> const Records<Model> &records() const;
    // The records read so far.
    template <class Model> Records<Model> &held();
    template <class Model> const Records<Model> &held() const;
    // A row id the model's table takes for a new record: one above the highest, or a free one
    // when no id is above it.
    template <class Model> qint64 newRowID();
    void adopt(PersistentModel *record, std::size_t table, qint64 rowID);
    void recordChanged(PersistentModel *record, int property);
    // Lists a record inserted, changed or deleted since the last save, for the next save to write.
    void markUnsaved(PersistentModel *record);
    void forgetUnsaved();
    void removeTask(TaskItem *task);

    // A large value read from the store that may be dropped again, oldest first.
    struct Loaded
    {
        PersistentModel *record;
        int property;
        qsizetype bytes;
    };
    // How much of the large values read one at a time stays in memory.
    static constexpr qsizetype loadedBudget = 8 * 1024 * 1024;
    static constexpr std::size_t visitBatch = 256;
    void loadProperty(PersistentModel *record, int property);
    template <class Model> void loadOne(Model &record, int property);
    // The prepared statement that reads one property of one row, its id bound as parameter 1.
    template <class Model> SqliteStatement &valueSelect(int property);
    // The prepared statement that reads the row id and `properties` of the rows whose ids lie
    // between parameters 1 and 2, in store order.
    template <class Model> SqliteStatement &rangeSelect(PersistentModel::PropertyMask properties);
    // How far apart two ids wanted in one batch may lie to be read in one range.
    static constexpr quint64 rangeGap = 8;
    // Reads the large properties of `large` that the records lack; gives, per record, those it read.
    std::vector<PersistentModel::PropertyMask> loadBatch(
        const std::vector<PersistentModel *> &records, PersistentModel::PropertyMask large);
    template <class Model>
    void loadBatchOf(const std::vector<PersistentModel *> &records, PersistentModel::PropertyMask large,
        std::vector<PersistentModel::PropertyMask> &read);
    // Drops the properties of `read` again where they still equal what is stored.
    void releaseBatch(const std::vector<PersistentModel *> &records,
        const std::vector<PersistentModel::PropertyMask> &read);
    void queueLoaded(PersistentModel *record, int property, qsizetype bytes);
    // Drops a large value again unless it may differ from the stored one or its row is going.
    void drop(PersistentModel *record, int property);
    template <class Model> void dropOne(Model &record, int property);
    // Loads every large property the record lacks, so that it keeps them once its row is deleted.
    void loadAllLarge(PersistentModel *record);
    // Queues the large values of records just written, which now equal the stored ones.
    void queueSaved(const std::vector<PersistentModel *> &written);
    // Calls `use` with the record as its own model.
    template <class Use> static void withModel(PersistentModel &record, Use use);
    // Changes the record's properties without announcing or marking anything.
    template <class Change> static void quietly(PersistentModel &record, Change change);

    sqlite3 *m_db;
    QString m_path;
    QString m_storeID;
    bool m_hasChanges = false;
    quint64 m_generation = 0;
    std::array<qint64, 5> m_lastRowID{};
    Records<TaskItem> m_tasks;
    Records<Note> m_notes;
    Records<PomodoroSession> m_sessions;
    Records<DietProfile> m_profiles;
    Records<DietLog> m_logs;
    std::deque<Loaded> m_loaded;
    qsizetype m_loadedBytes = 0;
    std::unordered_map<int, std::unique_ptr<SqliteStatement>> m_valueSelects; // by table * 32 + property
    std::unordered_map<quint64, std::unique_ptr<SqliteStatement>>
        m_rangeSelects; // by table << 32 | properties
    // The ids of the rows whose large value is present and not empty, in a range of ids.
    std::unordered_map<int, std::unique_ptr<SqliteStatement>> m_nonEmptySelects; // by table * 32 + property
    std::unique_ptr<SqliteStatement> m_bodyWritesSelect;
    std::unique_ptr<SqliteStatement> m_noteDigestsSelect;
    std::unique_ptr<SqliteStatement> m_noteDigestWrite;
    std::unique_ptr<SqliteStatement> m_storeDigestSelect;
    std::unique_ptr<SqliteStatement> m_storeDigestWrite;
    qint64 m_largeReads = 0;
    qint64 m_largeBytesRead = 0;
    bool m_reportedLoadFailure = false;
    // Per table, the records a save writes (some may have nothing left to write), so that a save
    // costs what changed, not what the store holds.
    std::array<std::vector<PersistentModel *>, 5> m_unsaved;
    // How long a statement waits for another program's lock on the store.
    static constexpr int busyTimeoutMs = 2000;
    // The stored notes not read yet: those with row ids from m_notesFrom up to m_notesStoredUpTo,
    // none once m_notesFrom is empty.
    static constexpr int noteSlice = 512;
    bool m_notesLeft = false;
    std::optional<qint64> m_notesFrom;
    std::unique_ptr<SqliteStatement> m_noteSliceSelect; // prepared at the first slice, kept for the others
    qint64 m_notesStoredUpTo = 0;
    qint64 m_recordsRead = 0;
    QTimer m_noteTurn;
    std::chrono::milliseconds m_turnBudget{0};
    std::unique_ptr<StoreCheckpoints> m_checkpoints; // once the store takes writes
    // Released after the connection closes (members go after the destructor's body).
    std::unique_ptr<StoreLock> m_lock;
};

template <class Model> ModelContext::Records<Model> &ModelContext::records()
{
    return const_cast<Records<Model> &>(std::as_const(*this).records<Model>());
}

template <class Model> const ModelContext::Records<Model> &ModelContext::records() const
{
    if constexpr (indexOf<Model>() == indexOf<Note>()) {
        if (m_notesLeft)
            const_cast<ModelContext *>(this)->finishNotes();
    }
    return held<Model>();
}

template <class Model> ModelContext::Records<Model> &ModelContext::held()
{
    return const_cast<Records<Model> &>(std::as_const(*this).held<Model>());
}

template <class Model> const ModelContext::Records<Model> &ModelContext::held() const
{
    if constexpr (indexOf<Model>() == 0)
        return m_tasks;
    else if constexpr (indexOf<Model>() == 1)
        return m_notes;
    else if constexpr (indexOf<Model>() == 2)
        return m_sessions;
    else if constexpr (indexOf<Model>() == 3)
        return m_profiles;
    else
        return m_logs;
}

template <class Model> Model *ModelContext::insert(std::unique_ptr<Model> record)
{
    Model *raw = record.get();
    if (!raw || raw->modelContext())
        return raw;
    // A note inserted while stored ones are left to read has a higher row id than all of them.
    const qint64 rowID = newRowID<Model>();
    held<Model>().push_back(std::move(record));
    adopt(raw, indexOf<Model>(), rowID);
    return raw;
}

template <class Model> qint64 ModelContext::newRowID()
{
    qint64 &last = m_lastRowID[indexOf<Model>()];
    if (last < std::numeric_limits<qint64>::max())
        return ++last;
    // A row holds the highest id there is (another program wrote it), and the id after it would
    // wrap round to one the store may hold. The lowest positive id that no record of the table
    // holds instead, stored (the notes not read yet too), new or deleted: of n records, one of 1
    // to n + 1 is always free.
    const Records<Model> &all = records<Model>();
    std::vector<bool> taken(all.size() + 2);
    for (const std::unique_ptr<Model> &record : all) {
        if (record->m_rowID > 0 && quint64(record->m_rowID) < taken.size())
            taken[std::size_t(record->m_rowID)] = true;
    }
    std::size_t id = 1;
    while (taken[id])
        ++id;
    return qint64(id);
}

template <class Model>
void ModelContext::visitLoaded(const QList<Model *> &records, PersistentModel::PropertyMask large,
    const std::function<void(Model &)> &visit) const
{
    auto *self = const_cast<ModelContext *>(this);
    std::vector<PersistentModel *> batch;
    batch.reserve(std::min<std::size_t>(visitBatch, std::size_t(records.size())));
    for (qsizetype start = 0; start < records.size(); start += qsizetype(visitBatch)) {
        batch.clear();
        const qsizetype end = std::min(records.size(), start + qsizetype(visitBatch));
        for (qsizetype i = start; i < end; ++i)
            batch.push_back(records[i]);
        const std::vector<PersistentModel::PropertyMask> read = self->loadBatch(batch, large);
        for (qsizetype i = start; i < end; ++i)
            visit(*records[i]);
        self->releaseBatch(batch, read);
    }
}

template <class Model> QList<Model *> ModelContext::fetch() const
{
    return fetch<Model>([](const Model &) { return true; });
}

template <class Model, class Predicate> QList<Model *> ModelContext::fetch(Predicate matches) const
{
    QList<Model *> list;
    for (const std::unique_ptr<Model> &record : records<Model>()) {
        if (!record->isDeleted() && matches(std::as_const(*record)))
            list.append(record.get());
    }
    return list;
}
