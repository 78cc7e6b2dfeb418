#pragma once

#include "platform/api/secret_store.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <optional>

// A keyring in memory, for tests: it answers at once, and can play a missing keyring or one that
// holds its answers to reads (a slow one, or one waiting to be unlocked).
class InMemorySecretStore : public SecretStore
{
    Q_OBJECT

public:
    using SecretStore::SecretStore;

    Reading read(const QString &service, const QString &key) override;
    void write(const QString &service, const QString &key, const QByteArray &secret) override;
    void remove(const QString &service, const QString &key) override;

    // Without a keyring every read is unavailable and every write is lost.
    void setKeyringPresent(bool present);
    // While held, reads give `pending`; on release each held read is answered, in order, through
    // lateReading() with what the key held when it was asked.
    void holdReads();
    void releaseReads();
    // What the key holds; empty when nothing.
    QByteArray secret(const QString &service, const QString &key) const
    {
        return m_secrets.value({service, key});
    }
    bool contains(const QString &service, const QString &key) const
    {
        return m_secrets.contains({service, key});
    }
    // Writes and removals asked for so far.
    int changes() const { return m_changes; }

private:
    struct HeldRead
    {
        QString service;
        QString key;
        Reading reading;
    };
    // Reads are held while this is set; those held so far.
    std::optional<QList<HeldRead>> m_held;
    QHash<QPair<QString, QString>, QByteArray> m_secrets;
    bool m_present = true;
    int m_changes = 0;
};
