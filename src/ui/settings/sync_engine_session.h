#pragma once

#include "ui/settings/account_session.h"

#include <QPointer>

class SyncEngine;

// The account page's session over the program's sync engine: its account, first login and phase,
// and its account operations, their failures as the texts the engine gives.
class SyncEngineSession : public AccountSession
{
    Q_OBJECT

public:
    // `engine` must outlive the session.
    explicit SyncEngineSession(SyncEngine &engine, QObject *parent = nullptr);

    std::optional<Account> account() const override;
    std::optional<Account> pendingLogin() const override;
    Phase phase() const override;
    QString phaseMessage() const override;
    std::optional<QDateTime> lastSyncDate() const override;

    void signIn(const QString &email, const QString &password, bool createAccount, const QString &name,
        QObject *context, Done done) override;
    void checkID(const QString &id, QObject *context, std::function<void(const IDAnswer &)> done) override;
    void setName(const QString &name, QObject *context, Done done) override;
    void changePassword(
        const QString &current, const QString &replacement, QObject *context, Done done) override;
    void deleteAccount(const QString &password, QObject *context, Done done) override;
    void signOut() override;
    void cancelPendingLogin() override;
    void syncNow() override;

private:
    SyncEngine &m_engine;
};
