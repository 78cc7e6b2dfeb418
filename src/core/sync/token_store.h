#pragma once

#include "core/sync/stored_account.h"

#include <QObject>
#include <optional>

// Where the sync engine keeps the signed-in account across launches. Neither operation reports
// a failure: the engine keeps the account in memory whatever the store managed. Main thread only.
class TokenStore : public QObject
{
    Q_OBJECT

public:
    // The stored account; none when nothing usable is stored.
    virtual std::optional<StoredAccount> load() = 0;
    // Stores the account in place of any earlier one; none deletes it.
    virtual void save(const std::optional<StoredAccount> &account) = 0;
    // Whether what save() keeps is there at the next launch.
    virtual bool keepsAcrossLaunches() const = 0;

Q_SIGNALS:
    void keepsAcrossLaunchesChanged();
    // The account a load() could not give yet because the keyring had not answered. Not sent
    // once save() was called after that load: what the keyring held then is no longer current.
    void lateAccount(const StoredAccount &account);

protected:
    using QObject::QObject;
};
