#include "core/store/sqlite_statement.h"

#include <utility>

SqliteStatement::SqliteStatement(sqlite3 *db, const QByteArray &sql)
{
    if (sqlite3_prepare_v3(
            db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr)
        != SQLITE_OK)
        m_statement = nullptr;
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
{ }

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    std::swap(m_statement, other.m_statement);
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

void SqliteStatement::bindInteger(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bindReal(int index, double value)
{
    sqlite3_bind_double(m_statement, index, value);
}

void SqliteStatement::bindText(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text64(
        m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::bindBlob(int index, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        sqlite3_bind_zeroblob(m_statement, index, 0);
    else
        sqlite3_bind_blob64(
            m_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
}

int SqliteStatement::step()
{
    return sqlite3_step(m_statement);
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

QString SqliteValue::text() const
{
    // The decoder sizes the string for one UTF-16 unit per byte, and text beyond ASCII takes fewer
    // (a Hangul syllable: three bytes, one unit). A record keeps what it read as long as it lives,
    // so it gets a string of its own size: a body in Korean would hold up to three times the room it
    // needs. A copy of that size costs less than giving back the rest of the decoded string, and
    // opening a store reads a title for every task.
    const QByteArrayView bytes = utf8();
    QString text = QString::fromUtf8(bytes);
    if (text.size() == bytes.size())
        return text; // one unit per byte, as ASCII takes: no room to spare
    return QString(text.constData(), text.size());
}

QByteArray SqliteValue::blob() const
{
    const auto *bytes = static_cast<const char *>(sqlite3_value_blob(m_value));
    return QByteArray(bytes, sqlite3_value_bytes(m_value));
}
