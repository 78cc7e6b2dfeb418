#include "core/sync/keychain_token_store.h"

#include "platform/api/secret_store.h"

KeychainTokenStore::KeychainTokenStore(
    SecretStore &secrets, const QString &service, const QString &accountName, QObject *parent)
    : TokenStore(parent)
    , m_secrets(secrets)
    , m_service(service)
    , m_accountName(accountName)
{
    connect(&secrets, &SecretStore::availabilityChanged, this, &TokenStore::keepsAcrossLaunchesChanged);
}

std::optional<StoredAccount> KeychainTokenStore::load()
{
    const SecretStore::Reading reading = m_secrets.read(m_service, m_accountName);
    if (reading.status != SecretStore::Status::found)
        return std::nullopt;
    return StoredAccount::fromJson(reading.secret);
}

void KeychainTokenStore::save(const std::optional<StoredAccount> &account)
{
    if (account)
        m_secrets.write(m_service, m_accountName, account->toJson());
    else
        m_secrets.remove(m_service, m_accountName);
}

bool KeychainTokenStore::keepsAcrossLaunches() const
{
    return m_secrets.isAvailable();
}
