#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// How far this installation has synchronised, kept in the sync-state file ("sync-state.json", in
// a demo run "sync.json"). It belongs to the installation and its store, not to an account.
struct SyncState
{
    std::optional<qint64> userID; // the server user this state belongs to
    std::optional<QString> server; // the `server` text of that account
    // The store this state describes (ModelContext::storeID()); a state of another store is never
    // used to tell which records were deleted.
    std::optional<QString> storeID;
    qint64 cursor = 0; // where the next pull starts; 0 pulls everything
    QHash<QString, QString> hashes; // record key -> payload hash as last pushed or applied
    std::optional<QDateTime> lastSyncDate; // end of the last completed run

    bool operator==(const SyncState &) const = default;

    // A fresh state for the store `storeID`: nothing synchronised, no account.
    static SyncState fresh(const QString &storeID);

    // A JSON object with "cursor", "hashes" and, only when present, "userID", "server", "storeID"
    // and "lastSyncDate" (seconds since 2001-01-01 00:00 UTC, with fraction).
    QByteArray toJson() const;
    // None unless "cursor" is a whole number, "hashes" an object of texts and each optional key
    // absent, null or of its type; other keys are ignored.
    static std::optional<SyncState> fromJson(const QByteArray &json);

    // The state in `path`; the default state when the file is missing or does not read whole.
    static SyncState read(const QString &path);
    // Replaces the file in one step; a failure leaves the old file and is not reported.
    void write(const QString &path) const;
};
