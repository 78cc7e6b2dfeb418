#pragma once

#include "core/sync/token_store.h"
#include "platform/api/secret_store.h"

#include <QString>

// Keeps the account as one secret of the desktop's keyring: its JSON under `service` and
// `accountName`. Without a keyring nothing is kept, and keepsAcrossLaunches() says so.
class KeychainTokenStore : public TokenStore
{
    Q_OBJECT

public:
    // The program's service and account name.
    static inline const QString appService = QStringLiteral("dev.cobaltmeadow.Brindlewick.sync");
    static inline const QString appAccountName = QStringLiteral("default");

    // `secrets` must outlive the store.
    KeychainTokenStore(
        SecretStore &secrets, const QString &service, const QString &accountName, QObject *parent = nullptr);

    QString service() const { return m_service; }
    QString accountName() const { return m_accountName; }

    // None also for a secret that is no account; it stays until the next save replaces it. None
    // while the keyring has not answered; lateAccount() brings the account when it does.
    std::optional<StoredAccount> load() override;
    void save(const std::optional<StoredAccount> &account) override;
    bool keepsAcrossLaunches() const override;

private:
    void lateReading(const QString &service, const QString &key, const SecretStore::Reading &reading);

    SecretStore &m_secrets;
    QString m_service;
    QString m_accountName;
    // False from a load the keyring did not answer in time until that answer comes or a save.
    bool m_loadAnswered = true;
};
