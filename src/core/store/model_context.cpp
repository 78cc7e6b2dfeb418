#include "core/store/model_context.h"

#include "core/store/line_ends.h"
#include "core/store/sqlite_statement.h"
#include "core/store/store_checkpoints.h"
#include "core/store/store_lock.h"
#include "core/store/store_schema.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <sqlite3.h>
#include <unordered_map>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool execute(sqlite3 *db, const char *sql, QString *error)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = lastError(db);
    return false;
}

// Whether the store takes a write: the schema version is written again as it stands, in a
// transaction of its own. A store that can be read but not written would lose every edit.
bool takesWrites(sqlite3 *db, QString *error)
{
    if (sqlite3_db_readonly(db, "main") == 1) {
        *error = u"읽기 전용입니다"_s;
        return false;
    }
    const QByteArray rewrite = "PRAGMA user_version = " + QByteArray::number(StoreSchema::version);
    if (execute(db, "BEGIN IMMEDIATE", error) && execute(db, rewrite.constData(), error)
        && execute(db, "COMMIT", error))
        return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// The single value of a one-row pragma or query, or nothing on an error.
std::optional<QString> queryValue(sqlite3 *db, const char *sql, QString *error)
{
    SqliteStatement statement(db, sql);
    if (!statement.isValid() || statement.step() != SQLITE_ROW) {
        *error = lastError(db);
        return std::nullopt;
    }
    return statement.columnText(0);
}

template <class Model> QByteArray columnList(const StoreSchema::Table<Model> &table)
{
    QByteArray list;
    for (const StoreSchema::Column<Model> &column : table.columns)
        list += QByteArray(", ") + column.name;
    return list;
}

template <class Model> constexpr PersistentModel::PropertyMask largePropertiesOf()
{
    if constexpr (requires { Model::largeProperties; })
        return Model::largeProperties;
    else
        return 0;
}

constexpr PersistentModel::PropertyMask bit(std::size_t property)
{
    return PersistentModel::PropertyMask(1) << property;
}

// Calls `use` with the number of every property in `properties`, lowest first.
template <class Use> void forEachProperty(PersistentModel::PropertyMask properties, Use use)
{
    for (int property = 0; property < int(PersistentModel::maxProperties); ++property) {
        if (properties & bit(property))
            use(property);
    }
}

// The columns that loading a record reads: all but the large ones.
template <class Model> QByteArray loadedColumnList(const StoreSchema::Table<Model> &table)
{
    QByteArray list;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!(largePropertiesOf<Model>() & bit(i)))
            list += QByteArray(", ") + table.columns[i].name;
    }
    return list;
}

// Puts records read out of order into store order. Row ids leave few gaps, so each record goes
// straight to the place of its id; ids spread wide apart (any two of the whole range of row ids,
// negative ones included) are sorted.
template <class Model> void putInStoreOrder(std::vector<std::unique_ptr<Model>> &records)
{
    const auto storeOrder = [](const std::unique_ptr<Model> &a, const std::unique_ptr<Model> &b) {
        return a->persistentID() < b->persistentID();
    };
    const auto [lowest, highest] = std::minmax_element(records.begin(), records.end(), storeOrder);
    const qint64 low = (*lowest)->persistentID();
    // The distance between two ids always fits unsigned.
    const quint64 span = quint64((*highest)->persistentID()) - quint64(low);
    if (span >= 4 * quint64(records.size())) {
        std::sort(records.begin(), records.end(), storeOrder);
        return;
    }
    std::vector<std::unique_ptr<Model>> places(static_cast<std::size_t>(span) + 1);
    for (std::unique_ptr<Model> &record : records)
        places[static_cast<std::size_t>(quint64(record->persistentID()) - quint64(low))] = std::move(record);
    records.clear();
    for (std::unique_ptr<Model> &record : places) {
        if (record)
            records.push_back(std::move(record));
    }
}

// Brings the store from layout `from` to the current one in one transaction.
bool migrate(sqlite3 *db, int from, QString *error)
{
    if (!execute(db, "BEGIN IMMEDIATE", error))
        return false;
    const auto steps = StoreSchema::migrations();
    for (std::size_t step = std::size_t(from); step < steps.size(); ++step) {
        if (!execute(db, steps[step], error)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    const QByteArray setVersion = "PRAGMA user_version = " + QByteArray::number(StoreSchema::version);
    if (!execute(db, setVersion.constData(), error) || !execute(db, "COMMIT", error)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<ModelContext> ModelContext::open(const QString &path, QString *error)
{
    return open(path, nullptr, error);
}

std::unique_ptr<ModelContext> ModelContext::open(
    const QString &path, std::unique_ptr<StoreLock> lock, QString *error)
{
    QString reason;
    sqlite3 *db = nullptr;
    // The connection is used on the main thread only: without its mutex, reading a column costs no
    // lock, which adds up over every column of every record at open.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        *error = db ? lastError(db) : u"out of memory"_s;
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<ModelContext> context(new ModelContext(db, path));
    context->m_lock = std::move(lock);

    // The last connection to close copies nothing into the file. Until the store has proven
    // readable and not newer than us, nothing may reach it; and once it takes writes, the copy
    // would wait for the disk, and a quit with it (on a busy disk for a second or more). A saved
    // record is as safe in the log as while the program runs, and the next open reads it back;
    // the copies of the running program keep the log short.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);

    const std::optional<QString> versionText = queryValue(db, "PRAGMA user_version", &reason);
    if (!versionText) {
        *error = reason;
        return nullptr;
    }
    const int version = versionText->toInt();
    if (version > StoreSchema::version) {
        *error = u"이 저장소는 더 새로운 버전의 프로그램이 만든 것입니다 (형식 %1, 지원하는 형식 %2)"_s
                     .arg(version)
                     .arg(StoreSchema::version);
        return nullptr;
    }
    // Only an empty file starts from layout 0; tables without our version belong to something else.
    if (version <= 0) {
        const std::optional<QString> tables = queryValue(db, "SELECT count(*) FROM sqlite_master", &reason);
        if (!tables) {
            *error = reason;
            return nullptr;
        }
        if (version < 0 || tables->toInt() > 0) {
            *error = u"이 파일은 이 프로그램의 저장소 형식이 아닙니다 (형식 %1)"_s.arg(version);
            return nullptr;
        }
    }
    // A store of the current layout is read completely before anything is written to it.
    if (version == StoreSchema::version && !context->loadAll(&reason)) {
        *error = reason;
        return nullptr;
    }
    if (version < StoreSchema::version && (!migrate(db, version, &reason) || !context->loadAll(&reason))) {
        *error = reason;
        return nullptr;
    }
    const std::optional<QString> storeID = queryValue(db, "SELECT storeID FROM StoreInfo", &reason);
    if (!storeID) {
        *error = reason;
        return nullptr;
    }
    context->m_storeID = *storeID;
    const std::optional<QString> journal = queryValue(db, "PRAGMA journal_mode = WAL", &reason);
    if (!journal || journal->compare(u"wal"_s, Qt::CaseInsensitive) != 0) {
        *error = journal ? u"WAL 모드를 켤 수 없습니다"_s : reason;
        return nullptr;
    }
    // In WAL mode NORMAL never loses a committed save to a crash of the program, and a save does
    // not wait for the disk; copying the log into the file does, and runs on a thread of its own.
    if (!execute(db, "PRAGMA synchronous = NORMAL", &reason)) {
        *error = reason;
        return nullptr;
    }
    if (!takesWrites(db, &reason)) {
        *error = u"저장소에 쓸 수 없습니다 (%1)"_s.arg(reason);
        return nullptr;
    }
    context->m_checkpoints = std::make_unique<StoreCheckpoints>(db, path);
    return context;
}

ModelContext::ModelContext(sqlite3 *db, const QString &path)
    : m_db(db)
    , m_path(path)
{
    m_noteTurn.setInterval(0);
    connect(&m_noteTurn, &QTimer::timeout, this, &ModelContext::readNoteSlice);
}

ModelContext::~ModelContext()
{
    // Records go before the connection; links between tasks are undone as each task goes.
    m_loaded.clear();
    m_tasks.clear();
    m_valueSelects.clear();
    m_rangeSelects.clear();
    m_noteSliceSelect.reset();
    m_nonEmptySelects.clear();
    m_bodyWritesSelect.reset();
    m_noteDigestsSelect.reset();
    m_noteDigestWrite.reset();
    m_storeDigestSelect.reset();
    m_storeDigestWrite.reset();
    // Before the connection, so that it is the last to close.
    m_checkpoints.reset();
    sqlite3_close(m_db);
}

bool ModelContext::loadAll(QString *error)
{
    return load<TaskItem>(error) && deferNotes(error) && load<PomodoroSession>(error)
        && load<DietProfile>(error) && load<DietLog>(error);
}

template <class Model> bool ModelContext::load(QString *error)
{
    const StoreSchema::Table<Model> &table = StoreSchema::table<Model>();
    // In no order, so that the store may read the small columns from an index that holds them all,
    // without the pages of the large ones.
    SqliteStatement select(m_db, "SELECT id" + loadedColumnList(table) + " FROM " + table.name);
    Records<Model> loaded;
    std::vector<std::pair<TaskItem *, qint64>> projectRows;
    if (!readRows(select, loaded, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
            &projectRows, error))
        return false;
    m_recordsRead += qint64(loaded.size());
    if (!markStoredNonEmpty(table, loaded, error))
        return false;
    m_lastRowID[indexOf<Model>()] = loaded.empty() ? 0 : loaded.back()->m_rowID;
    held<Model>() = std::move(loaded);
    if constexpr (std::is_same_v<Model, TaskItem>)
        linkProjects(projectRows);
    return true;
}

template <class Model>
bool ModelContext::readRows(SqliteStatement &select, Records<Model> &into, qint64 from, qint64 upTo,
    std::vector<std::pair<TaskItem *, qint64>> *projectRows, QString *error)
{
    if (!select.isValid()) {
        *error = lastError(m_db);
        return false;
    }
    const StoreSchema::Table<Model> &table = StoreSchema::table<Model>();
    // Whether the rows came in store order, as a table read without an index gives them: told by
    // the ids as they come, without a second pass over records spread through memory.
    bool inStoreOrder = true;
    std::optional<qint64> previous;
    int result;
    while ((result = select.step()) == SQLITE_ROW) {
        const qint64 rowID = select.columnInteger(0);
        if (rowID < from || rowID > upTo)
            continue;
        if (previous && rowID < *previous)
            inStoreOrder = false;
        previous = rowID;
        auto record = std::make_unique<Model>(PersistentModel::Restore());
        record->m_rowID = rowID;
        record->m_table = std::uint8_t(indexOf<Model>());
        int column = 1;
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            if (largePropertiesOf<Model>() & bit(i)) {
                record->m_unloaded |= bit(i);
                continue;
            }
            if (table.columns[i].read)
                table.columns[i].read(*record, select, column);
            if constexpr (std::is_same_v<Model, TaskItem>) {
                // A project id of the wrong type reads as no project.
                if (i == std::size_t(TaskItem::Property::project)
                    && select.columnType(column) == SQLITE_INTEGER)
                    projectRows->emplace_back(record.get(), select.columnInteger(column));
            }
            ++column;
        }
        record->m_changedProperties = 0;
        record->m_stored = true;
        record->m_context = this;
        into.push_back(std::move(record));
    }
    if (result != SQLITE_DONE) {
        *error = lastError(m_db);
        return false;
    }
    if (!inStoreOrder)
        putInStoreOrder(into);
    return true;
}

bool ModelContext::deferNotes(QString *error)
{
    const StoreSchema::Table<Note> &table = StoreSchema::table<Note>();
    // Preparing the read of every note proves now that the table holds the columns it reads.
    if (!SqliteStatement(m_db, "SELECT id" + loadedColumnList(table) + " FROM " + table.name).isValid()) {
        *error = lastError(m_db);
        return false;
    }
    SqliteStatement highest(m_db, "SELECT max(id) FROM " + QByteArray(table.name));
    if (!highest.isValid() || highest.step() != SQLITE_ROW) {
        *error = lastError(m_db);
        return false;
    }
    // NULL for a table without rows; any other value is an id, 0 and negative ones included.
    m_notesLeft = highest.columnType(0) == SQLITE_INTEGER;
    m_notesStoredUpTo = m_notesLeft ? highest.columnInteger(0) : 0;
    m_notesFrom = std::numeric_limits<qint64>::min();
    m_lastRowID[indexOf<Note>()] = m_notesStoredUpTo;
    return true;
}

void ModelContext::loadInBackground()
{
    if (m_notesLeft && !m_noteTurn.isActive())
        m_noteTurn.start();
}

bool ModelContext::readNotes(bool all, QString *error)
{
    const StoreSchema::Table<Note> &table = StoreSchema::table<Note>();
    // Through the index of the small columns in store order, without the pages of the bodies.
    if (!m_noteSliceSelect)
        m_noteSliceSelect = std::make_unique<SqliteStatement>(m_db,
            "SELECT id" + loadedColumnList(table) + " FROM " + table.name
                + " WHERE id >= ?1 AND id <= ?2 ORDER BY id LIMIT ?3");
    SqliteStatement &select = *m_noteSliceSelect;
    select.bindInteger(1, *m_notesFrom);
    select.bindInteger(2, m_notesStoredUpTo);
    // A negative limit is none.
    select.bindInteger(3, all ? -1 : noteSlice);
    Records<Note> read;
    const bool rowsRead = readRows(select, read, *m_notesFrom, m_notesStoredUpTo, nullptr, error);
    select.reset();
    if (!rowsRead)
        return false;
    // The highest stored id ends the last slice, a short slice too; below it there is an id after.
    if (all || read.size() < std::size_t(noteSlice) || read.back()->m_rowID == m_notesStoredUpTo)
        m_notesFrom.reset();
    else
        m_notesFrom = read.back()->m_rowID + 1;
    m_recordsRead += qint64(read.size());
    if (!markStoredNonEmpty(table, read, error))
        return false;
    // The notes read go before those inserted since the store was opened, which stand last: looked
    // for from the end, a slice costs what it reads, not every note read before it.
    auto at = m_notes.end();
    while (at != m_notes.begin() && (*std::prev(at))->m_rowID > m_notesStoredUpTo)
        --at;
    m_notes.insert(at, std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

void ModelContext::readNoteSlice()
{
    const QDeadlineTimer turn(m_turnBudget);
    QString reason;
    bool read = readNotes(false, &reason);
    while (read && m_notesFrom && !turn.hasExpired())
        read = readNotes(false, &reason);
    if (!read)
        std::fprintf(stderr, "%s\n", qPrintable(u"저장소에서 노트를 읽을 수 없습니다: "_s + reason));
    else if (m_notesFrom)
        return;
    endNotes();
}

void ModelContext::finishNotes()
{
    QString reason;
    if (!readNotes(true, &reason))
        std::fprintf(stderr, "%s\n", qPrintable(u"저장소에서 노트를 읽을 수 없습니다: "_s + reason));
    endNotes();
}

void ModelContext::endNotes()
{
    m_notesLeft = false;
    m_noteTurn.stop();
    // What follows the last note (the indexes over every note) begins on a turn of its own, not
    // on the one that read the last slice.
    QMetaObject::invokeMethod(this, &ModelContext::loaded, Qt::QueuedConnection);
}

template <class Model>
bool ModelContext::markStoredNonEmpty(
    const StoreSchema::Table<Model> &table, const Records<Model> &records, QString *error)
{
    if (records.empty())
        return true;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!(largePropertiesOf<Model>() & bit(i)) || !table.columns[i].nonEmpty)
            continue;
        // Few rows hold a drawing or pages: an index of just those answers without reading others,
        // and of those only the ones among the records' ids, so that reading the notes in slices
        // costs each slice its own rows, however many drawings the store holds.
        std::unique_ptr<SqliteStatement> &kept = m_nonEmptySelects[int(indexOf<Model>()) * 32 + int(i)];
        if (!kept)
            kept = std::make_unique<SqliteStatement>(m_db,
                "SELECT id FROM " + QByteArray(table.name) + " WHERE "
                    + QByteArray(table.columns[i].nonEmpty).replace('$', table.columns[i].name)
                    + " AND id >= ?1 AND id <= ?2");
        SqliteStatement &select = *kept;
        select.bindInteger(1, records.front()->m_rowID);
        select.bindInteger(2, records.back()->m_rowID);
        int result;
        while ((result = select.step()) == SQLITE_ROW) {
            const qint64 row = select.columnInteger(0);
            const auto found = std::lower_bound(records.begin(), records.end(), row,
                [](const std::unique_ptr<Model> &record, qint64 id) { return record->m_rowID < id; });
            if (found != records.end() && (*found)->m_rowID == row)
                (*found)->m_storedNonEmpty |= bit(i);
        }
        if (!select.isValid() || result != SQLITE_DONE) {
            *error = lastError(m_db);
            select.reset();
            return false;
        }
        select.reset();
    }
    return true;
}

void ModelContext::linkProjects(const std::vector<std::pair<TaskItem *, qint64>> &projectRows)
{
    // The tasks stand in store order, so a project is found by its row id in a few steps.
    for (const auto &[task, projectRow] : projectRows) {
        const auto found = std::lower_bound(m_tasks.begin(), m_tasks.end(), projectRow,
            [](const std::unique_ptr<TaskItem> &record, qint64 id) { return record->m_rowID < id; });
        // The id of a row that is gone reads as no project. Linked as it was stored, the task has
        // nothing to announce and nothing for a save to write.
        if (found != m_tasks.end() && (*found)->m_rowID == projectRow)
            quietly(*task, [record = task, project = found->get()] { record->setProject(project); });
    }
}

void ModelContext::adopt(PersistentModel *record, std::size_t table, qint64 rowID)
{
    record->m_context = this;
    record->m_table = std::uint8_t(table);
    record->m_rowID = rowID;
    record->m_stored = false;
    markUnsaved(record);
    m_hasChanges = true;
    ++m_generation;
    Q_EMIT inserted(record);
    if (table == indexOf<TaskItem>()) {
        // Tasks that joined this project before it was inserted now have a row to point to.
        for (TaskItem *child : static_cast<TaskItem *>(record)->projectTasks()) {
            if (child->modelContext() == this)
                child->markChanged(int(TaskItem::Property::project));
        }
    }
}

void ModelContext::recordChanged(PersistentModel *record, int property)
{
    markUnsaved(record);
    m_hasChanges = true;
    ++m_generation;
    Q_EMIT changed(record, property);
}

void ModelContext::remove(PersistentModel *record)
{
    if (!record || record->m_context != this || record->m_deleted)
        return;
    if (auto *task = dynamic_cast<TaskItem *>(record)) {
        removeTask(task);
        return;
    }
    loadAllLarge(record);
    record->m_deleted = true;
    markUnsaved(record);
    m_hasChanges = true;
    ++m_generation;
    Q_EMIT removed(record);
}

void ModelContext::markUnsaved(PersistentModel *record)
{
    if (!std::exchange(record->m_unsaved, true))
        m_unsaved[record->m_table].push_back(record);
}

void ModelContext::forgetUnsaved()
{
    for (std::vector<PersistentModel *> &records : m_unsaved) {
        for (PersistentModel *record : records)
            record->m_unsaved = false;
        records.clear();
    }
}

void ModelContext::removeTask(TaskItem *task)
{
    task->m_deleted = true;
    markUnsaved(task);
    m_hasChanges = true;
    ++m_generation;
    Q_EMIT removed(task);
    // The cascade: a project takes its tasks along. The deleted flag set above ends any cycle.
    const QList<TaskItem *> children = task->projectTasks();
    for (TaskItem *child : children) {
        if (child->m_context == this && !child->m_deleted)
            removeTask(child);
        child->setProject(nullptr);
    }
    task->setProject(nullptr);
}

template <class Model> bool ModelContext::write(std::vector<PersistentModel *> &written, QString *error)
{
    const StoreSchema::Table<Model> &table = StoreSchema::table<Model>();
    const auto fail = [&] {
        *error = lastError(m_db);
        return false;
    };

    std::optional<SqliteStatement> insert, remove;
    std::unordered_map<PersistentModel::PropertyMask, SqliteStatement>
        updates; // by the set of changed properties
    // In store order, as a walk through every record would write them.
    std::vector<PersistentModel *> &unsaved = m_unsaved[indexOf<Model>()];
    std::sort(unsaved.begin(), unsaved.end(),
        [](const PersistentModel *a, const PersistentModel *b) { return a->m_rowID < b->m_rowID; });
    for (PersistentModel *unsavedRecord : unsaved) {
        Model *record = static_cast<Model *>(unsavedRecord);
        SqliteStatement *statement = nullptr;
        if (record->m_deleted) {
            if (!record->m_stored)
                continue;
            if (!remove)
                remove.emplace(m_db, QByteArray("DELETE FROM ") + table.name + " WHERE id = ?");
            statement = &*remove;
            statement->bindInteger(1, record->m_rowID);
        } else if (!record->m_stored) {
            if (!insert) {
                const QByteArray marks = QByteArray(", ?").repeated(qsizetype(table.columns.size()));
                insert.emplace(m_db,
                    QByteArray("INSERT INTO ") + table.name + " (id" + columnList(table) + ") VALUES (?"
                        + marks + ")");
            }
            statement = &*insert;
            statement->bindInteger(1, record->m_rowID);
            for (std::size_t i = 0; i < table.columns.size(); ++i)
                table.columns[i].write(*record, *statement, int(i) + 2);
        } else if (record->m_changedProperties) {
            const PersistentModel::PropertyMask changed = record->m_changedProperties;
            auto found = updates.find(changed);
            if (found == updates.end()) {
                QByteArray sql = QByteArray("UPDATE ") + table.name + " SET ";
                for (std::size_t i = 0; i < table.columns.size(); ++i) {
                    if (changed & (PersistentModel::PropertyMask(1) << i))
                        sql += QByteArray(table.columns[i].name) + " = ?, ";
                }
                sql.chop(2);
                found = updates.emplace(changed, SqliteStatement(m_db, sql + " WHERE id = ?")).first;
            }
            statement = &found->second;
            int index = 1;
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                if (changed & (PersistentModel::PropertyMask(1) << i))
                    table.columns[i].write(*record, *statement, index++);
            }
            statement->bindInteger(index, record->m_rowID);
        } else {
            continue;
        }
        if (!statement->isValid() || statement->step() != SQLITE_DONE)
            return fail();
        statement->reset();
        written.push_back(record);
    }
    return true;
}

bool ModelContext::save(QString *error)
{
    if (!m_hasChanges)
        return true;
    QString reason;
    std::vector<PersistentModel *> written;
    const bool ok = execute(m_db, "BEGIN IMMEDIATE", &reason) && write<TaskItem>(written, &reason)
        && write<Note>(written, &reason) && write<PomodoroSession>(written, &reason)
        && write<DietProfile>(written, &reason) && write<DietLog>(written, &reason)
        && execute(m_db, "COMMIT", &reason);
    if (!ok) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (error)
            *error = reason;
        return false;
    }
    for (PersistentModel *record : written) {
        record->m_stored = !record->m_deleted;
        record->m_changedProperties = 0;
    }
    forgetUnsaved();
    m_hasChanges = false;
    queueSaved(written);
    if (!written.empty())
        Q_EMIT didSave();
    return true;
}

template <class Use> void ModelContext::withModel(PersistentModel &record, Use use)
{
    switch (record.m_table) {
    case indexOf<TaskItem>():
        use(static_cast<TaskItem &>(record));
        break;
    case indexOf<Note>():
        use(static_cast<Note &>(record));
        break;
    case indexOf<PomodoroSession>():
        use(static_cast<PomodoroSession &>(record));
        break;
    case indexOf<DietProfile>():
        use(static_cast<DietProfile &>(record));
        break;
    default:
        use(static_cast<DietLog &>(record));
        break;
    }
}

template <class Change> void ModelContext::quietly(PersistentModel &record, Change change)
{
    ModelContext *context = std::exchange(record.m_context, nullptr);
    const PersistentModel::PropertyMask changed = record.m_changedProperties;
    change();
    record.m_changedProperties = changed;
    record.m_context = context;
}

void ModelContext::loadProperty(PersistentModel *record, int property)
{
    withModel(*record, [this, property](auto &model) { loadOne(model, property); });
}

template <class Model> void ModelContext::loadOne(Model &record, int property)
{
    if (!(record.m_unloaded & bit(property)))
        return;
    // Set while the store could not be read, the value is the record's own from then on.
    if (record.m_changedProperties & bit(property)) {
        record.m_unloaded &= ~bit(property);
        return;
    }
    const StoreSchema::Column<Model> &column = StoreSchema::table<Model>().columns[std::size_t(property)];
    SqliteStatement &select = valueSelect<Model>(property);
    select.bindInteger(1, record.m_rowID);
    if (const int result = select.isValid() ? select.step() : SQLITE_ERROR; result != SQLITE_ROW) {
        // The value stays unread, to be tried again; until then readers get the default.
        if (!std::exchange(m_reportedLoadFailure, true))
            std::fprintf(stderr, "%s\n",
                qPrintable(u"저장소에서 기록을 읽을 수 없습니다: "_s
                    + (result == SQLITE_DONE ? u"기록이 없습니다"_s : lastError(m_db))));
        select.reset();
        return;
    }
    quietly(record, [&] {
        record.m_unloaded &= ~bit(property);
        column.read(record, select, 0);
    });
    select.reset();
    const qsizetype bytes = column.bytes(record);
    ++m_largeReads;
    m_largeBytesRead += bytes;
    queueLoaded(&record, property, bytes);
}

template <class Model> SqliteStatement &ModelContext::valueSelect(int property)
{
    std::unique_ptr<SqliteStatement> &select = m_valueSelects[int(indexOf<Model>()) * 32 + property];
    if (!select) {
        const StoreSchema::Table<Model> &table = StoreSchema::table<Model>();
        select = std::make_unique<SqliteStatement>(m_db,
            QByteArray("SELECT ") + table.columns[std::size_t(property)].name + " FROM " + table.name
                + " WHERE id = ?");
    }
    return *select;
}

QString ModelContext::storedText(const PersistentModel &record, int property) const
{
    QString text;
    if (record.m_context != this || !record.m_stored)
        return text;
    // The statement is prepared once and kept; the store is only read.
    auto *self = const_cast<ModelContext *>(this);
    withModel(const_cast<PersistentModel &>(record), [&](auto &model) {
        SqliteStatement &select = self->valueSelect<std::decay_t<decltype(model)>>(property);
        select.bindInteger(1, record.m_rowID);
        if (select.isValid() && select.step() == SQLITE_ROW && select.columnType(0) == SQLITE_TEXT)
            text = LineEnds::normalized(select.columnText(0));
        select.reset();
    });
    return text;
}

std::vector<PersistentModel::PropertyMask> ModelContext::loadBatch(
    const std::vector<PersistentModel *> &records, PersistentModel::PropertyMask large)
{
    std::vector<PersistentModel::PropertyMask> read(records.size(), 0);
    if (!records.empty())
        withModel(*records.front(),
            [&](auto &model) { loadBatchOf<std::decay_t<decltype(model)>>(records, large, read); });
    return read;
}

template <class Model>
void ModelContext::loadBatchOf(const std::vector<PersistentModel *> &records,
    PersistentModel::PropertyMask large, std::vector<PersistentModel::PropertyMask> &read)
{
    large &= largePropertiesOf<Model>();
    std::vector<std::size_t> wanting; // positions in `records`, in store order
    wanting.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]->m_unloaded & large)
            wanting.push_back(i);
    }
    if (wanting.empty())
        return;
    const auto rowOf = [&records](std::size_t position) { return records[position]->m_rowID; };
    const auto storeOrder = [&rowOf](std::size_t a, std::size_t b) { return rowOf(a) < rowOf(b); };
    // A pass over every note gives them in store order already.
    if (!std::is_sorted(wanting.begin(), wanting.end(), storeOrder))
        std::stable_sort(wanting.begin(), wanting.end(), storeOrder);
    const StoreSchema::Table<Model> &table = StoreSchema::table<Model>();
    std::vector<std::size_t> properties;
    forEachProperty(large, [&properties](int property) { properties.push_back(std::size_t(property)); });
    SqliteStatement &select = rangeSelect<Model>(large);
    for (std::size_t next = 0; next < wanting.size();) {
        // Ids close together are read as one range, row after row in store order: the few rows
        // between them that are not wanted cost less than looking each wanted one up.
        std::size_t end = next + 1;
        while (end < wanting.size()
            && quint64(rowOf(wanting[end])) - quint64(rowOf(wanting[end - 1])) <= rangeGap)
            ++end;
        select.bindInteger(1, rowOf(wanting[next]));
        select.bindInteger(2, rowOf(wanting[end - 1]));
        std::size_t at = next;
        while (at < end && select.isValid() && select.step() == SQLITE_ROW) {
            const qint64 row = select.columnInteger(0);
            // A record whose row is gone from the store stays unread.
            while (at < end && rowOf(wanting[at]) < row)
                ++at;
            // A record listed twice is read once.
            for (; at < end && rowOf(wanting[at]) == row; ++at) {
                auto &record = static_cast<Model &>(*records[wanting[at]]);
                for (std::size_t c = 0; c < properties.size(); ++c) {
                    const std::size_t property = properties[c];
                    if (!(record.m_unloaded & bit(property)) || (record.m_changedProperties & bit(property)))
                        continue;
                    const StoreSchema::Column<Model> &column = table.columns[property];
                    quietly(record, [&] {
                        record.m_unloaded &= ~bit(property);
                        column.read(record, select, int(c) + 1);
                    });
                    read[wanting[at]] |= bit(property);
                    ++m_largeReads;
                    m_largeBytesRead += column.bytes(record);
                }
            }
        }
        select.reset();
        next = end;
    }
}

template <class Model> SqliteStatement &ModelContext::rangeSelect(PersistentModel::PropertyMask properties)
{
    std::unique_ptr<SqliteStatement> &select
        = m_rangeSelects[quint64(indexOf<Model>()) << 32 | quint64(properties)];
    if (!select) {
        const StoreSchema::Table<Model> &table = StoreSchema::table<Model>();
        QByteArray sql = "SELECT id";
        forEachProperty(properties,
            [&](int property) { sql += QByteArray(", ") + table.columns[std::size_t(property)].name; });
        select = std::make_unique<SqliteStatement>(
            m_db, sql + " FROM " + table.name + " WHERE id >= ?1 AND id <= ?2 ORDER BY id");
    }
    return *select;
}

void ModelContext::releaseBatch(
    const std::vector<PersistentModel *> &records, const std::vector<PersistentModel::PropertyMask> &read)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A value a save queued meanwhile is the queue's to drop.
        forEachProperty(read[i] & ~records[i]->m_queued, [&](int property) { drop(records[i], property); });
    }
}

void ModelContext::queueLoaded(PersistentModel *record, int property, qsizetype bytes)
{
    if (record->m_queued & bit(property))
        return;
    record->m_queued |= bit(property);
    m_loaded.push_back({record, property, bytes});
    m_loadedBytes += bytes;
    // The value just read stays, whatever its size.
    while (m_loadedBytes > loadedBudget && m_loaded.size() > 1) {
        const Loaded oldest = m_loaded.front();
        m_loaded.pop_front();
        m_loadedBytes -= oldest.bytes;
        oldest.record->m_queued &= ~bit(oldest.property);
        drop(oldest.record, oldest.property);
    }
}

void ModelContext::drop(PersistentModel *record, int property)
{
    if (record->m_stored && !record->m_deleted
        && !((record->m_changedProperties | record->m_unloaded) & bit(property)))
        withModel(*record, [this, property](auto &model) { dropOne(model, property); });
}

template <class Model> void ModelContext::dropOne(Model &record, int property)
{
    const StoreSchema::Column<Model> &column = StoreSchema::table<Model>().columns[std::size_t(property)];
    const bool nonEmpty = column.bytes(record) > 0;
    quietly(record, [&] {
        column.clear(record);
        record.m_unloaded |= bit(property);
    });
    if (nonEmpty)
        record.m_storedNonEmpty |= bit(property);
    else
        record.m_storedNonEmpty &= ~bit(property);
}

void ModelContext::loadAllLarge(PersistentModel *record)
{
    forEachProperty(record->m_unloaded, [this, record](int property) { loadProperty(record, property); });
}

void ModelContext::queueSaved(const std::vector<PersistentModel *> &written)
{
    for (PersistentModel *record : written) {
        if (record->m_deleted)
            continue;
        withModel(*record, [this](auto &model) {
            using Model = std::decay_t<decltype(model)>;
            forEachProperty(
                largePropertiesOf<Model>() & ~model.m_unloaded & ~model.m_queued, [&](int property) {
                    queueLoaded(&model, property,
                        StoreSchema::table<Model>().columns[std::size_t(property)].bytes(model));
                });
        });
    }
}

std::optional<qint64> ModelContext::bodyWrites()
{
    if (!m_bodyWritesSelect)
        m_bodyWritesSelect = std::make_unique<SqliteStatement>(m_db, "SELECT count FROM NoteBodyWrites");
    std::optional<qint64> count;
    if (m_bodyWritesSelect->isValid() && m_bodyWritesSelect->step() == SQLITE_ROW
        && m_bodyWritesSelect->columnType(0) == SQLITE_INTEGER)
        count = m_bodyWritesSelect->columnInteger(0);
    m_bodyWritesSelect->reset();
    return count;
}

void ModelContext::readNoteDigests(
    qint64 from, qint64 upTo, const std::function<void(qint64 note, QByteArrayView digest)> &take)
{
    if (!m_noteDigestsSelect)
        m_noteDigestsSelect = std::make_unique<SqliteStatement>(
            m_db, "SELECT note, value FROM NoteDigest WHERE note BETWEEN ? AND ? ORDER BY note");
    SqliteStatement &select = *m_noteDigestsSelect;
    if (!select.isValid())
        return;
    select.bindInteger(1, from);
    select.bindInteger(2, upTo);
    while (select.step() == SQLITE_ROW) {
        const SqliteValue value = select.value(1);
        if (value.type() == SQLITE_BLOB)
            take(select.columnInteger(0), value.blobBytes());
    }
    select.reset();
}

QByteArray ModelContext::storeDigest(const QString &kind)
{
    if (!m_storeDigestSelect)
        m_storeDigestSelect
            = std::make_unique<SqliteStatement>(m_db, "SELECT value FROM StoreDigest WHERE kind = ?");
    SqliteStatement &select = *m_storeDigestSelect;
    QByteArray digest;
    select.bindText(1, kind);
    if (select.isValid() && select.step() == SQLITE_ROW && select.columnType(0) == SQLITE_BLOB)
        digest = select.columnBlob(0);
    select.reset();
    return digest;
}

bool ModelContext::keepDigests(qint64 seen, const QList<std::pair<qint64, QByteArray>> &notes,
    const QList<std::pair<QString, QByteArray>> &whole)
{
    if (!m_noteDigestWrite) {
        m_noteDigestWrite = std::make_unique<SqliteStatement>(
            m_db, "INSERT OR REPLACE INTO NoteDigest (note, value) VALUES (?, ?)");
        m_storeDigestWrite = std::make_unique<SqliteStatement>(
            m_db, "INSERT OR REPLACE INTO StoreDigest (kind, value) VALUES (?, ?)");
    }
    if (!m_noteDigestWrite->isValid() || !m_storeDigestWrite->isValid())
        return false;
    // Digests are only ever a shortcut: a store busy with another program's write keeps none now
    // rather than hold the caller up.
    QString reason;
    sqlite3_busy_timeout(m_db, 0);
    bool ok = execute(m_db, "BEGIN IMMEDIATE", &reason);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    if (!ok)
        return false;
    ok = bodyWrites() == seen;
    for (qsizetype at = 0; ok && at < whole.size(); ++at) {
        m_storeDigestWrite->bindText(1, whole[at].first);
        m_storeDigestWrite->bindBlob(2, whole[at].second);
        ok = m_storeDigestWrite->step() == SQLITE_DONE;
        m_storeDigestWrite->reset();
    }
    for (qsizetype at = 0; ok && at < notes.size(); ++at) {
        m_noteDigestWrite->bindInteger(1, notes[at].first);
        m_noteDigestWrite->bindBlob(2, notes[at].second);
        ok = m_noteDigestWrite->step() == SQLITE_DONE;
        m_noteDigestWrite->reset();
    }
    if (ok && execute(m_db, "COMMIT", &reason))
        return true;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}
