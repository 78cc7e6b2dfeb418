#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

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

    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int columnType(int column) const;
    qint64 columnInteger(int column) const;
    double columnReal(int column) const;
    QString columnText(int column) const;
    // The UTF-8 bytes of a text column, valid until the next step or reset.
    QByteArrayView columnUtf8(int column) const;
    QByteArray columnBlob(int column) const;

private:
    sqlite3_stmt *m_statement = nullptr;
};
