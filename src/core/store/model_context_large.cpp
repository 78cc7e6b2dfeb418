// The large properties (a note's body, drawing and pages), which open() leaves in the store: a
// record reads one when it is first asked for, visitLoaded reads them for many records at once,
// and the context keeps the most recently read up to loadedBudget, dropping older ones again while
// they equal what is stored. A value with changes waiting to be saved, and every value of a
// deleted record, stays in memory, so nothing unsaved is ever dropped. A value that cannot be read
// stays unread and is tried again; until then readers get the default. Reading changes nothing in
// the store and announces nothing. Main thread only.
#include "core/store/line_ends.h"
#include "core/store/model_context.h"
#include "core/store/model_context_parts.h"
#include "core/store/sqlite_statement.h"
#include "core/store/store_schema.h"

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace ModelContextParts;

namespace {

// Calls `use` with the number of every property in `properties`, lowest first.
template <class Use> void forEachProperty(PersistentModel::PropertyMask properties, Use use)
{
    for (int property = 0; property < int(PersistentModel::maxProperties); ++property) {
        if (properties & bit(property))
            use(property);
    }
}

} // namespace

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
