#pragma once

#include "core/sync/token_store.h"

// Keeps the account in memory only, for the demo run and for tests; it starts empty.
class MemoryTokenStore : public TokenStore
{
    Q_OBJECT

public:
    using TokenStore::TokenStore;

    std::optional<StoredAccount> load() override { return m_account; }
    void save(const std::optional<StoredAccount> &account) override { m_account = account; }
    bool keepsAcrossLaunches() const override { return false; }

private:
    std::optional<StoredAccount> m_account;
};
