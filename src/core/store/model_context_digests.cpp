// What the indexes over the notes keep of each body in the store (NoteBodyPass): a digest per
// note by its row id, one per kind for the whole store, and the count of the writes of bodies that
// every program writing a body or removing a note moves on (the store's triggers), so that a
// digest never outlives its body. Digests are kept in a transaction of their own, only while that
// count is still the one taken before the bodies were read, and never by waiting on another
// program's lock: a digest is only ever a shortcut. Main thread only.
#include "core/store/model_context.h"
#include "core/store/model_context_parts.h"
#include "core/store/sqlite_statement.h"

#include <sqlite3.h>

using namespace ModelContextParts;

std::optional<qint64> ModelContext::bodyWrites()
{
    if (!m_bodyWritesSelect)
        m_bodyWritesSelect = std::make_unique<SqliteStatement>(m_db, "SELECT count FROM NoteBodyWrites");
    std::optional<qint64> count;
    if (m_bodyWritesSelect->isValid() && m_bodyWritesSelect->step() == SQLITE_ROW
        && m_bodyWritesSelect->columnType(0) == SQLITE_INTEGER)
        count = m_bodyWritesSelect->columnInteger(0);
    m_bodyWritesSelect->reset();
    return count;
}

void ModelContext::readNoteDigests(
    qint64 from, qint64 upTo, const std::function<void(qint64 note, QByteArrayView digest)> &take)
{
    if (!m_noteDigestsSelect)
        m_noteDigestsSelect = std::make_unique<SqliteStatement>(
            m_db, "SELECT note, value FROM NoteDigest WHERE note BETWEEN ? AND ? ORDER BY note");
    SqliteStatement &select = *m_noteDigestsSelect;
    if (!select.isValid())
        return;
    select.bindInteger(1, from);
    select.bindInteger(2, upTo);
    while (select.step() == SQLITE_ROW) {
        const SqliteValue value = select.value(1);
        if (value.type() == SQLITE_BLOB)
            take(select.columnInteger(0), value.blobBytes());
    }
    select.reset();
}

QByteArray ModelContext::storeDigest(const QString &kind)
{
    if (!m_storeDigestSelect)
        m_storeDigestSelect
            = std::make_unique<SqliteStatement>(m_db, "SELECT value FROM StoreDigest WHERE kind = ?");
    SqliteStatement &select = *m_storeDigestSelect;
    QByteArray digest;
    select.bindText(1, kind);
    if (select.isValid() && select.step() == SQLITE_ROW && select.columnType(0) == SQLITE_BLOB)
        digest = select.columnBlob(0);
    select.reset();
    return digest;
}

bool ModelContext::keepDigests(qint64 seen, const QList<std::pair<qint64, QByteArray>> &notes,
    const QList<std::pair<QString, QByteArray>> &whole)
{
    if (!m_noteDigestWrite) {
        m_noteDigestWrite = std::make_unique<SqliteStatement>(
            m_db, "INSERT OR REPLACE INTO NoteDigest (note, value) VALUES (?, ?)");
        m_storeDigestWrite = std::make_unique<SqliteStatement>(
            m_db, "INSERT OR REPLACE INTO StoreDigest (kind, value) VALUES (?, ?)");
    }
    if (!m_noteDigestWrite->isValid() || !m_storeDigestWrite->isValid())
        return false;
    // Digests are only ever a shortcut: a store busy with another program's write keeps none now
    // rather than hold the caller up.
    QString reason;
    sqlite3_busy_timeout(m_db, 0);
    bool ok = execute(m_db, "BEGIN IMMEDIATE", &reason);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    if (!ok)
        return false;
    ok = bodyWrites() == seen;
    for (qsizetype at = 0; ok && at < whole.size(); ++at) {
        m_storeDigestWrite->bindText(1, whole[at].first);
        m_storeDigestWrite->bindBlob(2, whole[at].second);
        ok = m_storeDigestWrite->step() == SQLITE_DONE;
        m_storeDigestWrite->reset();
    }
    for (qsizetype at = 0; ok && at < notes.size(); ++at) {
        m_noteDigestWrite->bindInteger(1, notes[at].first);
        m_noteDigestWrite->bindBlob(2, notes[at].second);
        ok = m_noteDigestWrite->step() == SQLITE_DONE;
        m_noteDigestWrite->reset();
    }
    if (ok && execute(m_db, "COMMIT", &reason))
        return true;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}
