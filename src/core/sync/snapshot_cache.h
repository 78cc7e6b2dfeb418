#pragma once

#include "core/sync/sync_kind.h"
#include "core/sync/sync_mapper.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class ModelContext;
class PersistentModel;

// Snapshots of one context that encode and hash only what changed: the entry of an object is
// kept while its `updatedAt` and every other stored property stay as they were (the context
// announces each real change), so a second snapshot after one edit encodes that one object.
// Gives exactly what SyncMapper::snapshot() gives. Main thread.
class SnapshotCache : public QObject
{
    Q_OBJECT

public:
    // `context` must be the context whose snapshots are taken; the cache empties when it goes.
    explicit SnapshotCache(const ModelContext *context, QObject *parent = nullptr);

    // As SyncMapper::snapshot(); none when the context is gone.
    std::optional<LocalSnapshot> snapshot(QString *error = nullptr);
    // How many objects the last snapshot encoded; the others came from the cache.
    int encodedCount() const { return m_encoded; }

private:
    struct Entry
    {
        qint64 updatedAt = 0; // milliseconds
        QString key;
        LocalRecord local;
    };
    using Entries = QHash<const PersistentModel *, Entry>;

    template <class Payload, class Model>
    bool add(SyncKind kind, LocalSnapshot &snapshot, Entries &next, QString *error);
    void forget(PersistentModel *record) { m_entries.remove(record); }

    QPointer<const ModelContext> m_context; // observed; its owner keeps it
    Entries m_entries;
    int m_encoded = 0;
};
