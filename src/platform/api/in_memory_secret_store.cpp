#include "platform/api/in_memory_secret_store.h"

SecretStore::Reading InMemorySecretStore::read(const QString &service, const QString &key)
{
    if (!m_present)
        return {Status::unavailable};
    const auto found = m_secrets.constFind({service, key});
    if (found == m_secrets.cend())
        return {Status::missing};
    return {Status::found, *found};
}

void InMemorySecretStore::write(const QString &service, const QString &key, const QByteArray &secret)
{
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
