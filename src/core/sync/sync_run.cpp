/*
 * Runs one synchronisation as a chain of asynchronous steps, where each reply handler starts the
 * next. A snapshot is compared with the hashes kept from earlier runs to find changed and deleted
 * records; the blobs they name are uploaded, the records are exchanged in batches, and everything
 * pulled is applied to the store together. Only then are the new hashes and cursor written, so a
 * run that fails earlier leaves the stored state as it was and the next run finds the same changes
 * again. Missing page images and photos are downloaded last, and a failed download does not fail
 * the run.
 */
#include "core/sync/sync_run.h"

#include "core/notes/note_pages.h"
#include "core/store/blob_events.h"
#include "core/store/blob_store.h"
#include "core/store/model_context.h"
#include "core/store/sample_data.h"
#include "core/sync/sync_engine.h"
#include "core/tasks/task_reminders.h"
#include "platform/api/clock.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The server said there is more but sent nothing and did not move on: asking again would never end.
const QString endlessPull = u"서버가 동기화를 끝내지 않습니다. 잠시 뒤 다시 시도해 주세요."_s;

QString saveFailure(const QString &reason)
{
    return u"데이터를 저장하지 못했습니다: "_s + reason;
}

// Counts the payload in UTF-8 bytes, not in QString units: a Korean syllable is one unit but three
// bytes.
qint64 estimate(const SyncRecord &record)
{
    return SyncRun::recordOverhead + (record.data ? record.data->toUtf8().size() : 0);
}

// Milliseconds since 1970, rounded half away from zero.
double stampOf(const QDateTime &time)
{
    return std::round(double(time.toMSecsSinceEpoch()));
}

// The set answers the duplicate check while the list keeps the order of first appearance.
void appendOnce(QStringList &ids, QSet<QString> &seen, const QString &id)
{
    if (!seen.contains(id)) {
        seen.insert(id);
        ids.append(id);
    }
}

} // namespace

// The number of records from `from` on that fit one request. The first is taken whatever its size,
// so a record larger than batchBytes travels alone instead of stalling the run; the result is 0
// only when no records are left.
qsizetype SyncRun::batchSize(const QList<SyncRecord> &records, qsizetype from)
{
    qint64 total = 0;
    qsizetype taken = 0;
    for (qsizetype i = from; i < records.size(); ++i) {
        const qint64 size = estimate(records[i]);
        if (taken > 0 && (taken == batchRecords || total + size > batchBytes))
            break;
        total += size;
        ++taken;
    }
    return taken;
}

// Splits at the first colon after any leading ones, so later colons belong to the id: "::note:A:B"
// gives "note" and "A:B". A key without such a colon, or with nothing after it, gives none.
std::optional<std::pair<QString, QString>> SyncRun::splitKey(const QString &key)
{
    // Colons in front make empty pieces, which do not count.
    qsizetype start = 0;
    while (start < key.size() && key[start] == u':')
        ++start;
    const qsizetype colon = key.indexOf(u':', start);
    if (colon < 0)
        return std::nullopt;
    const QString type = key.mid(start, colon - start);
    const QString id = key.mid(colon + 1);
    if (id.isEmpty())
        return std::nullopt;
    return std::pair(type, id);
}

QStringList SyncRun::blobIDs(const QList<SyncRecord> &records)
{
    QStringList ids;
    QSet<QString> seen;
    for (const SyncRecord &record : records) {
        if (record.type != u"note" || record.deleted)
            continue;
        if (const std::optional<QByteArray> pages = SyncMapper::pagesData(record.data)) {
            for (const QString &id : NotePages::blobIDs(*pages))
                appendOnce(ids, seen, id);
        }
    }
    for (const SyncRecord &record : records) {
        // The text search is a cheap filter that spares most entries without a photo the JSON
        // parsing; the parsed value below decides.
        if (record.type != u"dietlog" || record.deleted || !record.data
            || !record.data->contains(u"\"photo\""_s))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(record.data->toUtf8());
        const QJsonValue photo = document.object().value(u"photo"_s);
        if (photo.isString() && BlobStore::isValidID(photo.toString()))
            appendOnce(ids, seen, photo.toString());
    }
    return ids;
}

SyncRun::SyncRun(SyncEngine &engine, const StoredAccount &account)
    : QObject(&engine)
    , m_engine(engine)
    , m_account(account)
{ }

void SyncRun::start()
{
    const SyncResult<SyncAPI> api = m_engine.accountClient(m_account);
    if (!api.ok())
        return fail(api.failure());
    m_api = api.value();
    m_state = m_engine.readState();
    ModelContext *context = m_engine.m_context;
    if (!context)
        return fail(SyncError::server(saveFailure(u"저장소가 닫혔습니다."_s)));
    QString reason;
    // Pending edits are saved before the snapshot is taken, and a failed save ends the run before
    // anything is sent.
    if (!context->save(&reason))
        return fail(SyncError::server(saveFailure(reason)));
    const std::optional<LocalSnapshot> snapshot = m_engine.m_snapshots.snapshot(&reason);
    if (!snapshot)
        return fail(SyncError::server(reason));

    for (auto it = snapshot->cbegin(); it != snapshot->cend(); ++it) {
        const auto known = m_state.hashes.constFind(it.key());
        // An equal hash means the record is unchanged since it was last synchronised, so it is not
        // sent.
        if (known != m_state.hashes.cend() && *known == it->hash)
            continue;
        m_changes.append(it->record);
        m_pushedHashes.insert(it.key(), it->hash);
    }
    // A hash without a record in the snapshot means the model was deleted here. The moment of
    // deletion is not known at this point, so all tombstones of a run share the current time.
    const double stamp = stampOf(m_engine.m_clock.now());
    for (auto it = m_state.hashes.cbegin(); it != m_state.hashes.cend(); ++it) {
        if (snapshot->contains(it.key()))
            continue;
        // A key this program never wrote gives no deletion and stays.
        const auto parts = splitKey(it.key());
        if (!parts)
            continue;
        m_changes.append({parts->first, parts->second, stamp, true, std::nullopt, std::nullopt});
        // No hash marks a deletion: applyPulled() then drops the key, and later runs do not send
        // the tombstone again.
        m_pushedHashes.insert(it.key(), std::nullopt);
    }

    // The server gets every blob a record names before the record itself.
    m_blobIDs = blobIDs(m_changes);
    uploadChunk(0);
}

void SyncRun::fail(const SyncFailure &failure)
{
    report(failure);
}

// Asks about at most missingChunk ids per request and goes on from `end` once the missing ones are
// uploaded. Past the last id, or at once when there are none, the record exchange starts from the
// stored cursor.
void SyncRun::uploadChunk(qsizetype from)
{
    if (from >= m_blobIDs.size()) {
        m_since = m_state.cursor;
        exchange();
        return;
    }
    const qsizetype end = std::min(m_blobIDs.size(), from + missingChunk);
    m_api->missingBlobs(m_blobIDs.mid(from, end - from), this, [this, end](SyncResult<QStringList> reply) {
        if (!reply.ok())
            return fail(reply.failure());
        uploadMissing(reply.value(), end);
    });
}

// Sends one blob at a time: the handler carries the rest of the list into the next call, and an
// empty list moves on to the next chunk. Ids that are skipped do not end the loop.
void SyncRun::uploadMissing(QStringList missing, qsizetype chunkEnd)
{
    while (!missing.isEmpty()) {
        const QString id = missing.takeFirst();
        if (!BlobStore::isValidID(id))
            continue;
        // A blob gone from this device cannot be sent; its record still goes.
        QFile file(BlobStore::url(id));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        m_api->putBlob(id, file.readAll(), this, [this, missing, chunkEnd](SyncResult<Nothing> reply) {
            if (!reply.ok())
                return fail(reply.failure());
            uploadMissing(missing, chunkEnd);
        });
        return;
    }
    uploadChunk(chunkEnd);
}

// Pushes one batch and pulls in the same request. With nothing to push it still sends an empty
// batch, because that is how the server's changes arrive; it repeats until all is sent and the
// server has no more.
void SyncRun::exchange()
{
    const qsizetype size = batchSize(m_changes, m_sent);
    const QList<SyncRecord> batch = m_changes.mid(m_sent, size);
    m_sent += size;
    m_api->sync(m_since, batch, this, [this, empty = batch.isEmpty()](SyncResult<SyncResponse> reply) {
        if (!reply.ok())
            return fail(reply.failure());
        const SyncResponse &response = reply.value();
        // Pulled records are only collected here, so the store is untouched if a later batch
        // fails.
        m_pulled.append(response.changes);
        const bool pending = m_sent < m_changes.size();
        if (!pending && !response.hasMore) {
            m_since = response.cursor;
            applyPulled();
            return;
        }
        // m_since still holds the cursor this request was sent with, so the comparison must come
        // before it is updated. A batch with records is exempt, since m_sent has moved on and the
        // loop gets nearer its end anyway.
        if (empty && response.hasMore && response.changes.isEmpty() && response.cursor == m_since)
            return fail(SyncError::server(endlessPull));
        m_since = response.cursor;
        exchange();
    });
}

void SyncRun::applyPulled()
{
    ModelContext *context = m_engine.m_context;
    if (!context)
        return fail(SyncError::server(saveFailure(u"저장소가 닫혔습니다."_s)));
    m_engine.m_applyingRemote = true;
    QSet<QString> keptLocal;
    const QSet<QString> applied = SyncMapper::apply(m_pulled, *context, m_engine.m_reminders, &keptLocal);
    QString reason;
    if (!context->save(&reason)) {
        m_engine.m_applyingRemote = false;
        return fail(SyncError::server(saveFailure(reason)));
    }
    LocalSnapshot fresh;
    // Without applied records the loop over `applied` below does not run, so the empty `fresh` is
    // never consulted and the second snapshot can be spared.
    if (!applied.isEmpty()) {
        const std::optional<LocalSnapshot> snapshot = m_engine.m_snapshots.snapshot(&reason);
        if (!snapshot) {
            m_engine.m_applyingRemote = false;
            return fail(SyncError::server(reason));
        }
        fresh = *snapshot;
    }

    // These are the hashes of what was sent, not of the present content: a record edited while the
    // run was under way still differs from its hash and goes out next time, unless a pulled
    // version was applied over it.
    for (auto it = m_pushedHashes.cbegin(); it != m_pushedHashes.cend(); ++it) {
        if (it.value())
            m_state.hashes.insert(it.key(), *it.value());
        else
            m_state.hashes.remove(it.key());
    }
    // What was applied is recorded as it now stands, also over what this run pushed.
    for (const QString &key : applied) {
        const auto now = fresh.constFind(key);
        // A key absent from the fresh snapshot no longer has a model, as after a pulled deletion;
        // keeping its hash would make the next run send a tombstone.
        if (now != fresh.cend())
            m_state.hashes.insert(key, now->hash);
        else
            m_state.hashes.remove(key);
    }
    // The server handed out an older version than ours, so it may not hold ours at all (a server
    // where the last arrival wins keeps what an older edit pushed after ours): forgetting what
    // was pushed makes the next run push ours again, and every device ends on the newest edit.
    for (const QString &key : std::as_const(keptLocal))
        m_state.hashes.remove(key);
    m_state.cursor = m_since;
    m_state.lastSyncDate = m_engine.m_clock.now().toUTC();
    m_engine.setLastPushCount(int(m_changes.size()));
    // Written only after the store has been saved. The other way round, a failed save would leave
    // a cursor past records that were never stored, and they would not be pulled again.
    m_state.write(m_engine.m_stateFile);
    m_engine.setLastSyncDate(m_state.lastSyncDate);

    if (applied.isEmpty() || m_engine.m_options.demo)
        return fetchMissingPages();
    // The look through every record for copies of the sample records goes on in slices over turns
    // of the event loop, and the run after it.
    TaskReminders &reminders = m_engine.m_reminders;
    const Clock &clock = m_engine.m_clock;
    m_sampleCopies = std::make_unique<SampleData::DuplicateRemoval>(
        context, [&clock] { return clock.now(); }, [&reminders](const QString &id) { reminders.cancel(id); });
    connect(m_sampleCopies.get(), &SampleData::DuplicateRemoval::finished, this, [this](bool changed) {
        // The removal changed the store after this run's push, so another run is requested to send
        // it.
        if (changed)
            m_engine.m_resyncRequested = true;
        fetchMissingPages();
    });
    m_sampleCopies->start();
}

// Looks through all notes, not just the pulled ones, which also picks up images an earlier run
// failed to get.
void SyncRun::fetchMissingPages()
{
    ModelContext *context = m_engine.m_context;
    if (!context)
        return finish();
    QStringList missing;
    QSet<QString> seen;
    for (const Note *note : context->fetch<Note>()) {
        if (!note->hasPages())
            continue;
        for (const QString &id : NotePages::blobIDs(*note->pagesData())) {
            if (!QFile::exists(BlobStore::url(id)))
                appendOnce(missing, seen, id);
        }
    }
    downloadPageBlobs(missing, false);
}

// Fetches one blob after another. `stored` remembers whether any was kept, so views are told once
// at the end and not for each image.
void SyncRun::downloadPageBlobs(QStringList ids, bool stored)
{
    if (ids.isEmpty()) {
        // Views showing note pages load the new images.
        if (stored)
            BlobEvents::instance().announceDownload();
        restorePhotos();
        return;
    }
    const QString id = ids.takeFirst();
    m_api->getBlob(id, this, [this, id, ids, stored](SyncResult<QByteArray> reply) {
        // A blob that cannot be had now is asked for again by the next run.
        const bool kept = reply.ok() && BlobStore::putDownloaded(id, reply.value());
        downloadPageBlobs(ids, stored || kept);
    });
}

// Collects the entries that name a photo by a valid key but hold no bytes, the state a pulled
// entry is in until its blob arrives.
void SyncRun::restorePhotos()
{
    ModelContext *context = m_engine.m_context;
    if (!context)
        return finish();
    m_photoLogs = context->fetch<DietLog>(
        [](const DietLog &log) { return !log.photo() && BlobStore::isValidID(log.photoID()); });
    restorePhoto(0, false);
}

// Goes through m_photoLogs from `index`. Photos already on disk are filled in within the loop; a
// download leaves the function, and its handler resumes at the next index, carrying along whether
// anything changed.
void SyncRun::restorePhoto(qsizetype index, bool changed)
{
    ModelContext *context = m_engine.m_context;
    for (; context && index < m_photoLogs.size(); ++index) {
        DietLog *log = m_photoLogs[index];
        const QString id = log->photoID();
        // Checked again for each entry, because the list was made before earlier downloads and the
        // entry may have changed since.
        if (log->isDeleted() || log->photo() || !BlobStore::isValidID(id))
            continue;
        if (QFile::exists(BlobStore::url(id))) {
            const QByteArray bytes = BlobStore::read(id);
            if (!bytes.isEmpty() && log->setPhoto(bytes))
                changed = true;
            continue;
        }
        m_api->getBlob(id, this, [this, index, changed, id](SyncResult<QByteArray> reply) {
            bool now = changed;
            DietLog *log = m_photoLogs[index];
            // The entry may have been deleted, given a photo or pointed at another key during the
            // download; the bytes are set only if it still waits for this one.
            if (reply.ok() && BlobStore::putDownloaded(id, reply.value()) && !log->isDeleted()
                && !log->photo() && log->photoID() == id) {
                const QByteArray bytes = BlobStore::read(id);
                if (!bytes.isEmpty() && log->setPhoto(bytes))
                    now = true;
            }
            restorePhoto(index + 1, now);
        });
        return;
    }
    // One save covers all restored photos.
    if (context && changed)
        context->save();
    finish();
}

void SyncRun::finish()
{
    if (ModelContext *context = m_engine.m_context) {
        if (SyncEngine::migratePages(*context, m_engine.m_clock))
            m_engine.m_resyncRequested = true;
    }
    // Set since applyPulled(), the flag stays on through the downloads and is cleared before the
    // outcome is reported.
    m_engine.m_applyingRemote = false;
    report(Nothing());
}

void SyncRun::report(const SyncResult<Nothing> &outcome)
{
    // Only the first outcome counts; later ones are dropped, so the engine hears of a run once.
    if (m_reported)
        return;
    m_reported = true;
    // Always from the event loop, so that whoever started the run hears of it after start().
    QMetaObject::invokeMethod(
        this, [this, outcome] { m_engine.runFinished(outcome); }, Qt::QueuedConnection);
}
