/*
 * Answers reads from a hash under the pair of service and key. While reads are held, it records
 * each answer instead and gives `pending`, until releaseReads() sends the answers out.
 */
#include "platform/api/in_memory_secret_store.h"

SecretStore::Reading InMemorySecretStore::read(const QString &service, const QString &key)
{
    Reading reading{Status::unavailable};
    if (m_present) {
        const auto found = m_secrets.constFind({service, key});
        reading = found == m_secrets.cend() ? Reading{Status::missing} : Reading{Status::found, *found};
    }
    if (!m_held)
        return reading;
    // The answer is fixed here, so a write made before the release does not alter it.
    m_held->append({service, key, reading});
    setAvailable(false);
    return {Status::pending};
}

void InMemorySecretStore::write(const QString &service, const QString &key, const QByteArray &secret)
{
    // Counted even without a keyring, when the write is lost.
    ++m_changes;
    if (m_present)
        m_secrets.insert({service, key}, secret);
    setAvailable(m_present);
}

void InMemorySecretStore::remove(const QString &service, const QString &key)
{
    ++m_changes;
    if (m_present)
        m_secrets.remove({service, key});
    setAvailable(m_present);
}

void InMemorySecretStore::setKeyringPresent(bool present)
{
    m_present = present;
    setAvailable(present);
}

void InMemorySecretStore::holdReads()
{
    // A second call keeps the reads held so far.
    if (!m_held)
        m_held.emplace();
}

void InMemorySecretStore::releaseReads()
{
    const QList<HeldRead> held = m_held.value_or(QList<HeldRead>());
    // The hold ends before the signals go out, so a read made from a directly connected slot is
    // answered at once.
    m_held.reset();
    setAvailable(m_present);
    for (const HeldRead &read : held)
        Q_EMIT lateReading(read.service, read.key, read.reading);
}
