#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// What the account page needs of the sync engine: the account, a first login that must replace
// its initial password, the phase of synchronisation and the account operations. The program's
// one implementation answers from the sync engine; tests hand the page a scripted one.
// Every operation reports to `done` later, from the event loop, and only while `context` lives.
class AccountSession : public QObject
{
    Q_OBJECT

public:
    struct Account
    {
        QString email; // the login ID
        std::optional<QString> name;
        bool operator==(const Account &) const = default;
    };
    enum class Phase { failed, idle, syncing };
    struct IDAnswer
    {
        QString id;
        bool available = false;
        QString message; // shown as received
        bool operator==(const IDAnswer &) const = default;
    };
    // Nothing on success, else the text to show.
    using Done = std::function<void(const std::optional<QString> &failure)>;

    using QObject::QObject;

    virtual std::optional<Account> account() const = 0;
    virtual std::optional<Account> pendingLogin() const = 0;
    virtual Phase phase() const = 0;
    // The text of a failed phase; empty otherwise.
    virtual QString phaseMessage() const = 0;
    virtual std::optional<QDateTime> lastSyncDate() const = 0;

    virtual void signIn(const QString &email, const QString &password, bool createAccount,
        const QString &name, QObject *context, Done done)
        = 0;
    // A failure gives the ID, not available, and the failure's text.
    virtual void checkID(const QString &id, QObject *context, std::function<void(const IDAnswer &)> done) = 0;
    virtual void setName(const QString &name, QObject *context, Done done) = 0;
    virtual void changePassword(
        const QString &current, const QString &replacement, QObject *context, Done done)
        = 0;
    virtual void deleteAccount(const QString &password, QObject *context, Done done) = 0;
    virtual void signOut() = 0;
    virtual void cancelPendingLogin() = 0;
    virtual void syncNow() = 0;

Q_SIGNALS:
    // Any of the values above changed.
    void changed();
};
