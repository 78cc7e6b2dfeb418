// Reading the stored records into the context: every record but the notes at open, and the notes
// in slices over turns of the event loop (as many a turn as turnBudget allows), so that a window
// that shows no note opens without them. Half-way, the notes held are those read so far, in store
// order, followed by those inserted since the store was opened; whatever asks for the notes
// (fetch, visitLoaded, newRowID) has the rest read at once first, so no caller ever sees part of
// them. loaded() comes once, on a turn of the event loop after the last slice, never from inside
// a fetch. Tasks are linked to their projects by row id as they are read, without announcing or
// marking anything. Main thread only.
#include "core/store/model_context.h"
#include "core/store/model_context_parts.h"
#include "core/store/sqlite_statement.h"
#include "core/store/store_schema.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace ModelContextParts;

namespace {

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

} // namespace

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
