#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// One column of a statement's current row: its type and its value in any form, each look without
// going back to the statement. Valid until the next step or reset of the statement.
class SqliteValue
{
public:
    explicit SqliteValue(sqlite3_value *value)
        : m_value(value)
    { }

    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type() const;
    qint64 integer() const;
    double real() const;
    QString text() const;
    // The UTF-8 bytes of a text value.
    QByteArrayView utf8() const;
    QByteArray blob() const;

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
    SqliteValue value(int column) const;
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
