#include "core/store/store_checkpoints.h"

#include <sqlite3.h>

StoreCheckpoints::StoreCheckpoints(sqlite3 *db, const QString &path)
    : m_db(db)
    , m_path(path.toUtf8())
    , m_thread([this](const std::stop_token &stop) { run(stop); })
{
    // In place of SQLite's own copies, which are a hook of the same kind.
    sqlite3_wal_hook(db, &StoreCheckpoints::afterCommit, this);
}

StoreCheckpoints::~StoreCheckpoints()
{
    sqlite3_wal_hook(m_db, nullptr, nullptr);
    {
        const std::lock_guard lock(m_mutex);
        m_thread.request_stop();
        // A quit must not wait for a megabyte to reach the disk.
        if (m_copying)
            sqlite3_interrupt(m_copying);
    }
    m_thread.join();
}

int StoreCheckpoints::afterCommit(void *self, sqlite3 *, const char *, int pages)
{
    auto *checkpoints = static_cast<StoreCheckpoints *>(self);
    {
        const std::lock_guard lock(checkpoints->m_mutex);
        checkpoints->m_due = checkpoints->m_due || pages >= duePages;
        checkpoints->m_tail = true;
        ++checkpoints->m_saves;
    }
    checkpoints->m_wake.notify_one();
    return SQLITE_OK;
}

void StoreCheckpoints::run(const std::stop_token &stop)
{
    // Opened at the first copy due, so that a store only read never gets a second connection.
    sqlite3 *db = nullptr;
    for (;;) {
        bool empty = false; // the saves have paused: the whole log is copied and emptied
        quint64 saves = 0;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_due || m_tail; }))
                break;
            saves = m_saves;
            if (!m_due) {
                if (m_wake.wait_for(lock, stop, quietCopy, [&] { return m_due || m_saves != saves; }))
                    continue;
                if (stop.stop_requested())
                    break;
                empty = true;
                m_tail = false;
            }
            m_due = false;
        }
        // A connection knows the file is in WAL mode once it has read from it.
        if (!db
            && (sqlite3_open_v2(m_path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
                    != SQLITE_OK
                || sqlite3_exec(db, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr)
                    != SQLITE_OK)) {
            // Tried again at the next copy due; meanwhile the log only grows.
            sqlite3_close(db);
            db = nullptr;
            continue;
        }
        {
            const std::lock_guard lock(m_mutex);
            if (stop.stop_requested())
                break;
            m_copying = db;
        }
        // Busy when another program copies at the same time: the next copy due goes on from there.
        int logged = 0;
        int copied = 0;
        const int copy = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        // Emptying the log holds off the program's saves, but only for as long as it takes to cut
        // a log that is copied already, and not at all while a save is under way.
        const bool wholly = copy == SQLITE_OK && logged == copied && [&] {
            const std::lock_guard lock(m_mutex);
            return m_saves == saves;
        }();
        if (empty && wholly)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_copying = nullptr;
    }
    sqlite3_close(db);
}
