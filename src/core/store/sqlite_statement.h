#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sqlite3.h>

// One column of a statement's current row: its type and its value in any form, each look without
// going back to the statement. Valid until the next step or reset of the statement. The looks are
// inline: opening a store makes a few of them for every column of every row.
class SqliteValue
{
public:
    explicit SqliteValue(sqlite3_value *value)
        : m_value(value)
    { }

    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type() const { return sqlite3_value_type(m_value); }
    qint64 integer() const { return sqlite3_value_int64(m_value); }
    double real() const { return sqlite3_value_double(m_value); }
    QString text() const;
    // The UTF-8 bytes of a text value.
    QByteArrayView utf8() const
    {
        // The text first, then its length in the form it now has.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(m_value));
        return QByteArrayView(text, sqlite3_value_bytes(m_value));
    }
    QByteArray blob() const;
    // The bytes of a blob value, without a copy.
    QByteArrayView blobBytes() const
    {
        // The blob first, then its length.
        const auto *bytes = static_cast<const char *>(sqlite3_value_blob(m_value));
        return QByteArrayView(bytes, sqlite3_value_bytes(m_value));
    }

private:
    sqlite3_value *m_value;
};

// One prepared SQLite statement. Values only ever reach SQL through the bind calls; parameter
// indexes start at 1, column indexes at 0.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QByteArray &sql);
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    bool isValid() const { return m_statement != nullptr; }

    void bindNull(int index);
    void bindInteger(int index, qint64 value);
    void bindReal(int index, double value);
    void bindText(int index, const QString &text);
    // Empty bytes are bound as a zero-length blob, not as NULL.
    void bindBlob(int index, const QByteArray &bytes);

    // SQLITE_ROW while rows come, SQLITE_DONE at the end, an error code otherwise.
    int step();
    // Makes the statement ready to run again; keeps nothing bound.
    void reset();

    // A column of the current row: one look at the statement for all that is read of it.
    SqliteValue value(int column) const { return SqliteValue(sqlite3_column_value(m_statement, column)); }
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int columnType(int column) const { return value(column).type(); }
    qint64 columnInteger(int column) const { return value(column).integer(); }
    double columnReal(int column) const { return value(column).real(); }
    QString columnText(int column) const { return value(column).text(); }
    // The UTF-8 bytes of a text column, valid until the next step or reset.
    QByteArrayView columnUtf8(int column) const { return value(column).utf8(); }
    QByteArray columnBlob(int column) const { return value(column).blob(); }

private:
    sqlite3_stmt *m_statement = nullptr;
};
