/*
 * Adapts the sync engine to the interface the account page works with. The getters read the engine
 * at each call and convert its values to the session's types; nothing is cached here, so changed()
 * tells listeners to read again. Operations go straight to the engine, and those whose callback
 * takes only an error text have it wrapped by reported().
 */
#include "ui/settings/sync_engine_session.h"

#include "core/sync/sync_engine.h"

namespace {

std::optional<AccountSession::Account> accountOf(const std::optional<StoredAccount> &stored)
{
    if (!stored)
        return std::nullopt;
    return AccountSession::Account{stored->email, stored->name};
}

// The engine's outcome as the page's: nothing on success, else the text to show.
SyncEngine::Done reported(AccountSession::Done done)
{
    // The lambda owns the callback, so it does not depend on the caller's copy. An empty callback
    // is accepted and the result is dropped. The explicit std::optional lets nullopt and the text
    // share one conditional.
    return [done = std::move(done)](const SyncResult<Nothing> &result) {
        if (done)
            done(result.ok() ? std::nullopt : std::optional(result.failure().description()));
    };
}

} // namespace

SyncEngineSession::SyncEngineSession(SyncEngine &engine, QObject *parent)
    : AccountSession(parent)
    , m_engine(engine)
{
    // Four engine signals become one changed(). They can stand in one braced list only because
    // their pointers have the same type; a signal with other parameters needs its own connect.
    for (auto signal : {&SyncEngine::phaseChanged, &SyncEngine::accountChanged,
             &SyncEngine::pendingLoginChanged, &SyncEngine::lastSyncDateChanged})
        connect(&engine, signal, this, &AccountSession::changed);
}

std::optional<AccountSession::Account> SyncEngineSession::account() const
{
    return accountOf(m_engine.account());
}

std::optional<AccountSession::Account> SyncEngineSession::pendingLogin() const
{
    return accountOf(m_engine.pendingLogin());
}

AccountSession::Phase SyncEngineSession::phase() const
{
    // Without a default case the compiler can warn about a kind that is not handled here.
    switch (m_engine.phase().kind) {
    case SyncEngine::Phase::Kind::failed:
        return Phase::failed;
    case SyncEngine::Phase::Kind::syncing:
        return Phase::syncing;
    case SyncEngine::Phase::Kind::idle:
        break;
    }
    return Phase::idle;
}

QString SyncEngineSession::phaseMessage() const
{
    return m_engine.phase().kind == SyncEngine::Phase::Kind::failed ? m_engine.phase().message : QString();
}

std::optional<QDateTime> SyncEngineSession::lastSyncDate() const
{
    return m_engine.lastSyncDate();
}

void SyncEngineSession::signIn(const QString &email, const QString &password, bool createAccount,
    const QString &name, QObject *context, Done done)
{
    m_engine.signIn(email, password, createAccount, name, context, reported(std::move(done)));
}

void SyncEngineSession::checkID(
    const QString &id, QObject *context, std::function<void(const IDAnswer &)> done)
{
    // A failed result has no value to take the ID from, so the lambda keeps its own copy. Failure
    // is answered as "not available" with the failure's text, so the flag alone does not tell a
    // taken ID from a failed check.
    m_engine.checkID(id, context, [id, done = std::move(done)](const SyncResult<IDCheck> &result) {
        if (!done)
            return;
        if (result.ok())
            done({result.value().id, result.value().available, result.value().message});
        else
            done({id, false, result.failure().description()});
    });
}

void SyncEngineSession::setName(const QString &name, QObject *context, Done done)
{
    m_engine.setName(name, context, reported(std::move(done)));
}

void SyncEngineSession::changePassword(
    const QString &current, const QString &replacement, QObject *context, Done done)
{
    m_engine.changePassword(current, replacement, context, reported(std::move(done)));
}

void SyncEngineSession::deleteAccount(const QString &password, QObject *context, Done done)
{
    m_engine.deleteAccount(password, context, reported(std::move(done)));
}

void SyncEngineSession::signOut()
{
    m_engine.signOut();
}

void SyncEngineSession::cancelPendingLogin()
{
    m_engine.cancelPendingLogin();
}

void SyncEngineSession::syncNow()
{
    m_engine.syncNow();
}
