#pragma once

#include "core/store/model_context.h"

#include <QString>
#include <sqlite3.h>
#include <utility>

// What the files of ModelContext share: the connection's error text, a statement run once, the
// bits of a record's properties and a change made behind the context's back. Only those files
// include it.
namespace ModelContextParts {

inline QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

inline bool execute(sqlite3 *db, const char *sql, QString *error)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = lastError(db);
    return false;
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

} // namespace ModelContextParts

template <class Change> void ModelContext::quietly(PersistentModel &record, Change change)
{
    ModelContext *context = std::exchange(record.m_context, nullptr);
    const PersistentModel::PropertyMask changed = record.m_changedProperties;
    change();
    record.m_changedProperties = changed;
    record.m_context = context;
}
