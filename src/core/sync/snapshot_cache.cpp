/*
 * Turns the model objects of a context into sync records and reuses earlier work where it can.
 * snapshot() walks the five kinds through add(), which takes an object's entry from m_entries or
 * encodes and hashes it anew, and gathers the entries in use in `next`. That set then replaces
 * m_entries. An entry leaves early when the context announces a change to its object.
 */
#include "core/sync/snapshot_cache.h"

#include "core/store/blob_store.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/sync/sync_payloads.h"

using namespace Qt::StringLiterals;

SnapshotCache::SnapshotCache(const ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    connect(context, &ModelContext::changed, this, &SnapshotCache::forget);
    // Records live as long as their context: once it goes, a key could name a new record.
    connect(context, &QObject::destroyed, this, [this] { m_entries.clear(); });
}

std::optional<LocalSnapshot> SnapshotCache::snapshot(QString *error)
{
    m_encoded = 0;
    // Gives none without touching `error`, so the caller may find no text there.
    if (!m_context)
        return std::nullopt;
    LocalSnapshot snapshot;
    Entries next;
    const bool ok = add<TaskPayload, TaskItem>(SyncKind::task, snapshot, next, error)
        && add<NotePayload, Note>(SyncKind::note, snapshot, next, error)
        && add<PomodoroPayload, PomodoroSession>(SyncKind::pomodoro, snapshot, next, error)
        && add<DietPayload, DietProfile>(SyncKind::diet, snapshot, next, error)
        && add<DietLogPayload, DietLog>(SyncKind::dietlog, snapshot, next, error);
    // The old entries stay after a failure, together with those add() just stored, so the next
    // attempt encodes only what is still lacking.
    if (!ok)
        return std::nullopt;
    // Entries of objects that are gone are dropped here.
    m_entries = std::move(next);
    return snapshot;
}

template <class Payload, class Model>
bool SnapshotCache::add(SyncKind kind, LocalSnapshot &snapshot, Entries &next, QString *error)
{
    const QString type = SyncKinds::text(kind);
    const QList<Model *> models = m_context->template fetch<Model>();
    snapshot.reserve(snapshot.size() + models.size());
    next.reserve(next.size() + models.size());
    for (const Model *model : models) {
        const qint64 updatedAt = model->updatedAt().toMSecsSinceEpoch();
        auto cached = m_entries.constFind(model);
        // A differing `updatedAt` replaces the entry even if no change was announced; an edit that
        // leaves the time alone is caught by forget().
        if (cached == m_entries.cend() || cached->updatedAt != updatedAt) {
            const QString id = UuidText::format(model->uid());
            const QString key = SyncMapper::recordKey(type, id);
            const std::optional<QByteArray> payload = Payload::of(*model).encode();
            if (!payload) {
                if (error)
                    *error = u"동기화할 기록을 만들 수 없습니다. ("_s + key + u')';
                return false;
            }
            ++m_encoded;
            // Only objects that exist are fetched, so no record made here is a deletion.
            const SyncRecord record{
                .type = type,
                .id = id,
                .updatedAt = double(updatedAt),
                .deleted = false,
                .data = QString::fromUtf8(*payload),
                .seq = std::nullopt,
            };
            cached = m_entries.insert(
                model, Entry{updatedAt, key, LocalRecord{record, BlobStore::id(*payload)}});
        }
        snapshot.insert(cached->key, cached->local);
        next.insert(model, *cached);
    }
    return true;
}
