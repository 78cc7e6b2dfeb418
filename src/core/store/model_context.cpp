// The context's life and its records' changes: opening the connection (its version checked, an
// older layout migrated, every record but the notes read, then WAL, NORMAL and a proof that the
// store takes writes), the store's lock held until the connection has closed, the checkpoint
// thread handed the connection once the store takes writes and stopped before it closes; inserts,
// changes and removals announced as they happen (inserted, changed, removed, each before it
// returns), and the save that writes them in one transaction and emits didSave after it. Nothing
// reaches the file before the store has proven readable and not newer than us. Main thread only;
// the checkpoint thread uses a connection of its own (StoreCheckpoints).
#include "core/store/model_context.h"

#include "core/store/model_context_parts.h"
#include "core/store/sqlite_statement.h"
#include "core/store/store_checkpoints.h"
#include "core/store/store_lock.h"
#include "core/store/store_schema.h"

#include <algorithm>
#include <sqlite3.h>
#include <unordered_map>
#include <utility>

using namespace Qt::StringLiterals;
using namespace ModelContextParts;

namespace {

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
