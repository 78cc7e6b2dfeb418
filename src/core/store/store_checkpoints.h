#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

struct sqlite3;

// Copies the store's log into its file on a thread of its own. SQLite's own copy runs inside the
// save that fills the log past a mark, and that save then waits for the disk to hold the file: on a
// slow or busy disk that kept the main thread for tens or hundreds of milliseconds, at every
// megabyte of a large write (the digests of a first start, an import). Here the save only tells the
// thread, which copies with a connection of its own, as far as it can without waiting for a reader
// or a writer (a passive checkpoint), so it never holds up the program's connection either. Once
// the saves pause it copies the rest and empties the log, which holds the program's saves off only
// for the moment it takes to cut a log already copied.
class StoreCheckpoints
{
public:
    // The pages of log past which a copy is due, about a megabyte: a quarter of SQLite's mark, so
    // that each copy is short.
    static constexpr int duePages = 256;
    // Once the store has had no save for this long, the rest of the log is copied and the log
    // emptied: the store file then holds every save, a quit leaves little in the log, and the next
    // open has little to read back from it.
    static constexpr std::chrono::milliseconds quietCopy{250};

    // Takes the copies over from `db`, the program's connection to the store file at `path`.
    StoreCheckpoints(sqlite3 *db, const QString &path);
    // Stops a copy under way between two pages (a copy cut short leaves the file as it was meant
    // to be: what is not yet copied stays in the log) and waits for the thread.
    ~StoreCheckpoints();
    StoreCheckpoints(const StoreCheckpoints &) = delete;
    StoreCheckpoints &operator=(const StoreCheckpoints &) = delete;

private:
    static int afterCommit(void *self, sqlite3 *db, const char *schema, int pages);
    void run(const std::stop_token &stop);

    sqlite3 *m_db;
    const QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    // Guarded by m_mutex: a copy is due; a save came since the log was last emptied; saves so far.
    bool m_due = false;
    bool m_tail = false;
    quint64 m_saves = 0;
    sqlite3 *m_copying = nullptr; // the thread's connection, once open; guarded by m_mutex
    std::jthread m_thread; // last: starts once the rest is made, and stops before it goes
};
