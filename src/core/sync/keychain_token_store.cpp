/*
 * Keeps the account in the desktop's keyring, whose answer may come after load() has returned.
 * m_loadAnswered ties the methods together: load() clears it while the reading is pending, and
 * lateReading() or save() sets it again, so a pending load passes on at most one late account.
 */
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
    connect(&secrets, &SecretStore::lateReading, this, &KeychainTokenStore::lateReading);
}

std::optional<StoredAccount> KeychainTokenStore::load()
{
    const SecretStore::Reading reading = m_secrets.read(m_service, m_accountName);
    // A missing secret is an answer too; only a pending reading leaves the load open.
    m_loadAnswered = reading.status != SecretStore::Status::pending;
    if (reading.status != SecretStore::Status::found)
        return std::nullopt;
    return StoredAccount::fromJson(reading.secret);
}

void KeychainTokenStore::lateReading(
    const QString &service, const QString &key, const SecretStore::Reading &reading)
{
    if (m_loadAnswered || service != m_service || key != m_accountName)
        return;
    m_loadAnswered = true;
    if (reading.status != SecretStore::Status::found)
        return;
    if (const std::optional<StoredAccount> account = StoredAccount::fromJson(reading.secret))
        Q_EMIT lateAccount(*account);
}

void KeychainTokenStore::save(const std::optional<StoredAccount> &account)
{
    // Set before the keyring is touched: a late reading of the old secret must not bring back an
    // account that was just replaced or removed.
    m_loadAnswered = true;
    if (account)
        m_secrets.write(m_service, m_accountName, account->toJson());
    else
        m_secrets.remove(m_service, m_accountName);
}

bool KeychainTokenStore::keepsAcrossLaunches() const
{
    return m_secrets.isAvailable();
}
