#pragma once

#include "core/store/model_context.h"
#include "core/store/store_schema.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

// What a bare sqlite3 loop does with the rows of a store, the peer that reading a store is held
// against: the C API alone, no record objects, no Qt models.
namespace BareRead {

// The query of a model's rows that reads the row id and every column the store reads of them when
// it opens (all but the large ones: a note's body, drawing and pages are read when first asked
// for), and the large columns of `large` besides.
template <class Model> QByteArray select(PersistentModel::PropertyMask large = 0)
{
    QByteArray list = "id";
    const StoreSchema::Table<Model> &table = StoreSchema::table<Model>();
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if constexpr (requires { Model::largeProperties; }) {
            const PersistentModel::PropertyMask property = PersistentModel::PropertyMask(1) << i;
            if ((Model::largeProperties & property) && !(large & property))
                continue;
        }
        list += QByteArray(", ") + table.columns[i].name;
    }
    return "SELECT " + list + " FROM " + table.name;
}

// The number in the first column of the first row `query` gives on the store file at `path`, read
// only; 0 when it gives no row.
inline double number(const QString &path, const char *query)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
    const double value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_double(statement, 0) : 0;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Steps through the rows of each query on the store file at `path` and reads each column, asked
// for as the store asks; gives the rows read.
inline qint64 rows(const QString &path, const QList<QByteArray> &queries)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    qint64 rows = 0;
    for (const QByteArray &sql : queries) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        qint64 bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    bytes += sqlite3_column_int64(statement, c);
                    break;
                case SQLITE_FLOAT:
                    bytes += qint64(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_TEXT:
                    bytes += sqlite3_column_text(statement, c)[0] + sqlite3_column_bytes(statement, c);
                    break;
                case SQLITE_BLOB:
                    bytes += sqlite3_column_bytes(statement, c);
                    break;
                }
            }
            ++rows;
        }
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

} // namespace BareRead
