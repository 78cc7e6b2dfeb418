#pragma once

#include "core/store/sample_data.h"
#include "core/sync/stored_account.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_mapper.h"
#include "core/sync/sync_state.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class DietLog;
class SyncEngine;

// One sync run of the engine: snapshot the store, push what changed since the state file's hashes
// (and deletions of what vanished) after the blobs it names, pull until the server has no more,
// apply all of it at once (a local record newer than what the server handed out is pushed again
// by the next run), then write the state file and fetch missing blobs. Nothing of the
// local bookkeeping changes unless the whole exchange succeeded: a failed run leaves the state
// file as it was, and the next run repeats the job. Reports to the engine once, from the event
// loop. Main thread only.
class SyncRun : public QObject
{
    Q_OBJECT

public:
    // A batch holds at most this many records, and past its first record at most this many
    // estimated bytes (each record counts its payload's UTF-8 bytes plus the overhead).
    static constexpr qsizetype batchRecords = 50;
    static constexpr qint64 batchBytes = 6 * 1024 * 1024;
    static constexpr qint64 recordOverhead = 200;
    // Blob ids per presence query.
    static constexpr qsizetype missingChunk = 500;

    // How many records from `from` on form the next batch; at least one unless none are left.
    static qsizetype batchSize(const QList<SyncRecord> &records, qsizetype from);
    // The type and id of a record key ("task:ID"): the text split at its first colon after any
    // leading ones, empty pieces dropped; none unless exactly two pieces result.
    static std::optional<std::pair<QString, QString>> splitKey(const QString &key);
    // The blob ids outgoing records name (note pages, diet-log photos), each once, in order.
    static QStringList blobIDs(const QList<SyncRecord> &records);

    SyncRun(SyncEngine &engine, const StoredAccount &account);

    void start();

private:
    void fail(const SyncFailure &failure);
    void uploadChunk(qsizetype from);
    void uploadMissing(QStringList missing, qsizetype chunkEnd);
    void exchange();
    void applyPulled();
    // Downloads the page images the notes name that this device lacks, then the diet photos.
    void fetchMissingPages();
    void downloadPageBlobs(QStringList ids, bool stored);
    void restorePhotos();
    void restorePhoto(qsizetype index, bool changed);
    void finish();
    void report(const SyncResult<Nothing> &outcome);

    SyncEngine &m_engine;
    StoredAccount m_account;
    std::optional<SyncAPI> m_api;
    SyncState m_state;
    QList<SyncRecord> m_changes;
    QHash<QString, std::optional<QString>> m_pushedHashes;
    QStringList m_blobIDs;
    qsizetype m_sent = 0; // records of m_changes sent so far
    qint64 m_since = 0;
    QList<SyncRecord> m_pulled;
    std::unique_ptr<SampleData::DuplicateRemoval> m_sampleCopies;
    QList<DietLog *> m_photoLogs; // logs whose photo may come from a blob
    bool m_reported = false;
};
