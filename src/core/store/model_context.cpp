#include "core/store/model_context.h"

#include "core/store/sqlite_statement.h"
#include "core/store/store_schema.h"

#include <QHash>
#include <sqlite3.h>
#include <unordered_map>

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
    QString reason;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        *error = db ? lastError(db) : u"out of memory"_s;
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<ModelContext> context(new ModelContext(db, path));

    // Until the store has proven readable and not newer than us, nothing may reach the file: not
    // even the checkpoint SQLite runs when the last connection closes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 2000);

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
    // In WAL mode NORMAL never loses a committed save to a crash of the program.
    if (!execute(db, "PRAGMA synchronous = NORMAL", &reason)) {
        *error = reason;
        return nullptr;
    }
    if (!takesWrites(db, &reason)) {
        *error = u"저장소에 쓸 수 없습니다 (%1)"_s.arg(reason);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return context;
}

ModelContext::ModelContext(sqlite3 *db, const QString &path)
    : m_db(db)
    , m_path(path)
{ }

ModelContext::~ModelContext()
{
    // Records go before the connection; links between tasks are undone as each task goes.
    m_tasks.clear();
    sqlite3_close(m_db);
}

bool ModelContext::loadAll(QString *error)
{
    return load<TaskItem>(error) && load<Note>(error) && load<PomodoroSession>(error)
        && load<DietProfile>(error) && load<DietLog>(error);
}

template <class Model> bool ModelContext::load(QString *error)
{
    const StoreSchema::Table<Model> &table = StoreSchema::table<Model>();
    SqliteStatement select(m_db, "SELECT id" + columnList(table) + " FROM " + table.name + " ORDER BY id");
    if (!select.isValid()) {
        *error = lastError(m_db);
        return false;
    }
    Records<Model> loaded;
    std::vector<std::pair<TaskItem *, qint64>> projectRows;
    int result;
    while ((result = select.step()) == SQLITE_ROW) {
        auto record = std::make_unique<Model>(PersistentModel::Restore());
        record->m_rowID = select.columnInteger(0);
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            if (table.columns[i].read)
                table.columns[i].read(*record, select, int(i) + 1);
        }
        if constexpr (std::is_same_v<Model, TaskItem>) {
            // A project id of the wrong type reads as no project.
            const int column = int(TaskItem::Property::project) + 1;
            if (select.columnType(column) == SQLITE_INTEGER)
                projectRows.emplace_back(record.get(), select.columnInteger(column));
        }
        record->m_changedProperties = 0;
        record->m_stored = true;
        record->m_context = this;
        loaded.push_back(std::move(record));
    }
    if (result != SQLITE_DONE) {
        *error = lastError(m_db);
        return false;
    }
    m_lastRowID[indexOf<Model>()] = loaded.empty() ? 0 : loaded.back()->m_rowID;
    records<Model>() = std::move(loaded);
    if constexpr (std::is_same_v<Model, TaskItem>)
        linkProjects(projectRows);
    return true;
}

void ModelContext::linkProjects(const std::vector<std::pair<TaskItem *, qint64>> &projectRows)
{
    QHash<qint64, TaskItem *> byRow;
    byRow.reserve(qsizetype(m_tasks.size()));
    for (const std::unique_ptr<TaskItem> &task : m_tasks)
        byRow.insert(task->m_rowID, task.get());
    for (const auto &[task, projectRow] : projectRows) {
        // The id of a row that is gone reads as no project.
        if (TaskItem *project = byRow.value(projectRow)) {
            task->setProject(project);
            task->m_changedProperties = 0;
        }
    }
}

void ModelContext::adopt(PersistentModel *record, std::size_t table)
{
    record->m_context = this;
    record->m_rowID = ++m_lastRowID[table];
    record->m_stored = false;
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
    record->m_deleted = true;
    m_hasChanges = true;
    ++m_generation;
    Q_EMIT removed(record);
}

void ModelContext::removeTask(TaskItem *task)
{
    task->m_deleted = true;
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
    for (const std::unique_ptr<Model> &owned : records<Model>()) {
        Model *record = owned.get();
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
    m_hasChanges = false;
    if (!written.empty())
        Q_EMIT didSave();
    return true;
}
