#pragma once

#include "core/sync/snapshot_cache.h"
#include "core/sync/stored_account.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_error.h"
#include "core/sync/sync_state.h"
#include "core/sync/sync_wire.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class ModelContext;
class SyncRun;
class TaskReminders;
class TokenStore;

struct SyncEngineOptions
{
    // The server of sign-in, sign-up and the ID check; none: the build's server.
    std::optional<QString> serverOverride{};
    // Earlier addresses of that server, whose accounts move to it; none: the build's list.
    std::optional<QStringList> serverAliases{};
    // A demo run: it never talks to a server and never merges sample rows.
    bool demo = false;
    SyncLimits limits{};
};

// The one sync and account object of the program: the signed-in account (kept by a TokenStore),
// a first login that must still replace its initial password, the phase of synchronisation, the
// end of the last sync, the AI status the server last reported and how many records the last
// sync pushed. It signs in and out, runs syncs by itself (2 s after a save, every minute, on
// return to the program) or when asked, and asks the server for the profile and meal estimates.
//
// Operations a user starts report to `done` with the failure to show, or Nothing on success; they
// report from the event loop, never from inside the call, and not at all once `context` is gone
// (the engine's own part of the operation still completes). A sync run never reports a failure:
// it ends up in phase(). Main thread only.
class SyncEngine : public QObject
{
    Q_OBJECT

public:
    // What the sync machinery is doing; `failed` carries the text shown to the user.
    struct Phase
    {
        enum class Kind { failed, idle, syncing };
        Kind kind = Kind::idle;
        QString message{};

        static Phase idle() { return {Kind::idle}; }
        static Phase syncing() { return {Kind::syncing}; }
        static Phase failed(const QString &message) { return {Kind::failed, message}; }
        bool operator==(const Phase &) const = default;
    };

    using Options = SyncEngineOptions;

    // Nothing on success, else the failure to show.
    using Done = SyncAPI::Done<Nothing>;

    // Seconds of the automatic rhythm.
    static constexpr int timerSeconds = 60;
    static constexpr int saveDelaySeconds = 2;

    // The build's server address and its aliases.
    static QString buildServerURL();
    static QStringList buildServerAliases();

    // Loads the account from `tokenStore`. An account of another server is signed out (its token
    // never sent there) unless that server is an alias of this one; either way the sync state is
    // started afresh. A keyring that answers late signs the account in then, unless a sign-in came
    // first. `context`, `tokenStore`, `reminders` and `clock` must outlive the engine.
    SyncEngine(ModelContext *context, TokenStore &tokenStore, const QString &stateFile,
        TaskReminders &reminders, Clock &clock, Options options = {}, QObject *parent = nullptr);
    ~SyncEngine() override;

    Phase phase() const { return m_phase; }
    std::optional<StoredAccount> account() const { return m_account; }
    bool isSignedIn() const { return m_account.has_value(); }
    std::optional<StoredAccount> pendingLogin() const { return m_pendingLogin; }
    std::optional<QDateTime> lastSyncDate() const { return m_lastSyncDate; }
    std::optional<AIStatus> ai() const { return m_ai; }
    int lastPushCount() const { return m_lastPushCount; }
    QString serverURL() const { return m_serverURL; }
    QString stateFile() const { return m_stateFile; }
    // False when the account is kept in memory only (no keyring, or a demo run): it is gone at
    // the next start.
    bool keepsAccountAcrossLaunches() const;
    bool isDemo() const { return m_options.demo; }

    // Signs up (`createAccount`) or in. A login that must replace its initial password becomes
    // pendingLogin(); otherwise the sign-in finishes: the sync state is kept when it belongs to
    // this account on this server and store, else started afresh; then the profile is read and
    // the first sync runs before `done` hears of it.
    void signIn(const QString &email, const QString &password, bool createAccount, const QString &name,
        QObject *context, Done done);
    // Changes the password of the pending first login (which then finishes its sign-in) or of
    // the signed-in account; with neither nothing happens.
    void changePassword(const QString &current, const QString &replacement, QObject *context, Done done);
    // Tells the server the pending first login is given up (failures ignored), then drops it.
    void cancelPendingLogin(QObject *context = nullptr, std::function<void()> done = {});
    // Tells the server (failures ignored), then forgets the account. The sync state stays.
    void signOut(QObject *context = nullptr, std::function<void()> done = {});
    // Deletes the account on the server; then the sync state starts afresh and the account is
    // forgotten. Local data stays.
    void deleteAccount(const QString &password, QObject *context, Done done);
    // The account's display name as the server stored it.
    void setName(const QString &name, QObject *context, Done done);
    // Asks the engine's server whether a login ID is free; no sign-in needed.
    void checkID(const QString &id, QObject *context, SyncAPI::Done<IDCheck> done);

    // Reads the AI status and the display name from the server; every failure is ignored.
    void refreshAccount(std::function<void()> done = {});
    // The server's estimate of a meal photo (JPEG). The call is a child of `context`: cancel()
    // it, or let the context go, to stop it. Gives nullptr when nothing was sent (not signed in,
    // a bad address, a demo run); the failure still reaches `done`. HTTP 402 marks the AI status
    // not allowed.
    SyncCall *analyzeMeal(
        const QByteArray &jpeg, const QString &note, QObject *context, SyncAPI::Done<MealEstimate> done);

    // Arms the automatic syncs once: every minute and 2 s after each save of the store. Also
    // moves inline page images to blobs, removes unused blobs and asks for a sync, once the
    // store's notes are read.
    void startAutomaticSync();
    bool isAutomaticSyncStarted() const { return m_timer != nullptr; }
    // Asks for a sync after `seconds` (0: on the next turn of the event loop); a later request
    // replaces one still waiting. Nothing happens while signed out.
    void scheduleSync(double seconds);
    // Runs a sync now, or one more after the one running. `done` hears when the run (and any
    // asked for meanwhile) ended, or at once when only a request was recorded.
    void syncNow(std::function<void()> done = {});

    // Rewrites the page lists of notes that still hold inline images so that they name blobs;
    // true when a note changed (it was then saved).
    static bool migratePages(ModelContext &context, const Clock &clock);
    // Deletes every blob file no note page or diet log refers to.
    static void cleanUnusedBlobs(const ModelContext &context);

Q_SIGNALS:
    void phaseChanged();
    void accountChanged();
    void signedInChanged(bool signedIn);
    void pendingLoginChanged();
    void lastSyncDateChanged();
    void aiChanged();
    void lastPushCountChanged();
    void keepsAccountAcrossLaunchesChanged();

private:
    // Moves page images to blobs, removes unused blobs and asks for a sync.
    void tidyBlobsAndSync();
    friend class SyncRun;

    void setPhase(const Phase &phase);
    void setAccount(const std::optional<StoredAccount> &account);
    void setPendingLogin(const std::optional<StoredAccount> &login);
    void setLastSyncDate(const std::optional<QDateTime> &date);
    void setAI(const std::optional<AIStatus> &ai);
    void setLastPushCount(int count);

    // The client of sign-in, sign-up and the ID check, or why there is none.
    SyncResult<SyncAPI> anonymousClient() const;
    // The client of an account's own server with its token, or why there is none.
    SyncResult<SyncAPI> accountClient(const StoredAccount &account) const;
    // The sync state of this store: a state written for another store reads as a fresh one.
    SyncState readState() const;
    void finishSignIn(const StoredAccount &account, std::function<void()> then);
    void clearAccount();
    void runFinished(const SyncResult<Nothing> &outcome);
    // The stored account, or none when it belongs to another server (then signed out and the
    // sync state started afresh, unless that server is an alias: then it moves here).
    std::optional<StoredAccount> accountOfThisServer(std::optional<StoredAccount> account);
    // An account the keyring gave only after start-up, as if it had been there at start.
    void adoptLateAccount(const StoredAccount &account);
    // Calls `report` from the event loop while `context` (when given) still exists.
    void post(QObject *context, std::function<void()> report);

    QPointer<ModelContext> m_context;
    TokenStore &m_tokenStore;
    QString m_stateFile;
    TaskReminders &m_reminders;
    Clock &m_clock;
    Options m_options;
    QString m_serverURL;
    SnapshotCache m_snapshots;

    Phase m_phase;
    std::optional<StoredAccount> m_account;
    std::optional<StoredAccount> m_pendingLogin;
    std::optional<QDateTime> m_lastSyncDate;
    std::optional<AIStatus> m_ai;
    int m_lastPushCount = 0;

    std::unique_ptr<ClockTimer> m_timer; // the minute rhythm; set once automatic sync started
    std::unique_ptr<ClockTimer> m_debounce; // the waiting request of scheduleSync()
    QPointer<SyncRun> m_run;
    QList<std::function<void()>> m_runWaiters; // syncNow() callers waiting for the current run
    bool m_applyingRemote = false;
    bool m_resyncRequested = false;
    int m_cancelledRuns = 0; // cancelled runs in a row
};
