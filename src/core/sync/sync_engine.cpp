/*
 * Ties one account, one state file and the sync runs together. Account operations build a client
 * through anonymousClient() or accountClient(), and replies update the members, mostly through
 * setters that signal only a real change. Sync triggers such as the minute timer, a store save or
 * a finished sign-in end in syncNow(), which starts a SyncRun unless the phase says one is under
 * way. runFinished() turns the outcome into the next phase, tells the waiting callers and starts a
 * follow-up run if one was requested. The state file names its store, user and server, so progress
 * is continued only where it belongs.
 */
#include "core/sync/sync_engine.h"

#include "core/notes/note_pages.h"
#include "core/store/blob_store.h"
#include "core/store/model_context.h"
#include "core/sync/sync_run.h"
#include "core/sync/token_store.h"
#include "platform/api/clock.h"

using namespace Qt::StringLiterals;

namespace {

// Both client builders return this in a demo run, before any address is looked at.
const QString offlineText = u"데모 모드에서는 동기화 서버에 연결하지 않습니다."_s;
const QString signInForMealText = u"AI 사진 분석은 로그인한 뒤 사용할 수 있습니다."_s;

// The outcome of an operation that succeeded.
const SyncResult<Nothing> &succeeded()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // inside callbacks that run much later.
    static const SyncResult<Nothing> outcome{Nothing()};
    return outcome;
}

// Two server texts name one server when both normalise to the same address or neither does.
bool sameServer(const QString &a, const QString &b)
{
    // Two unusable addresses compare equal as empty optionals, so an account is not signed out
    // merely because neither text can be normalised.
    return SyncAPI::normalize(a) == SyncAPI::normalize(b);
}

} // namespace

QString SyncEngine::buildServerURL()
{
    // The macro must expand to a string literal, because QStringLiteral builds the string at
    // compile time.
    return QStringLiteral(BW_SYNC_SERVER_URL);
}

QStringList SyncEngine::buildServerAliases()
{
    // Empty parts are dropped: "a;;b" gives the two entries "a" and "b".
    return QStringLiteral(BW_SYNC_SERVER_ALIASES).split(u';', Qt::SkipEmptyParts);
}

// m_serverURL reads m_options, not the moved-from parameter, so m_options must stay declared
// before m_serverURL in the class.
SyncEngine::SyncEngine(ModelContext *context, TokenStore &tokenStore, const QString &stateFile,
    TaskReminders &reminders, Clock &clock, Options options, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_tokenStore(tokenStore)
    , m_stateFile(stateFile)
    , m_reminders(reminders)
    , m_clock(clock)
    , m_options(std::move(options))
    , m_serverURL(m_options.serverOverride.value_or(buildServerURL()))
    , m_snapshots(context)
{
    connect(&m_tokenStore, &TokenStore::keepsAcrossLaunchesChanged, this,
        &SyncEngine::keepsAccountAcrossLaunchesChanged);
    // Connected before load() is called, so an account announced from that moment on is not
    // missed.
    connect(&m_tokenStore, &TokenStore::lateAccount, this, &SyncEngine::adoptLateAccount);
    // Assigned directly, without setAccount(): nobody can be connected to this object's signals
    // during construction.
    m_account = accountOfThisServer(m_tokenStore.load());
    // Must follow accountOfThisServer(), which may have just replaced the state file.
    m_lastSyncDate = readState().lastSyncDate;
}

// The header only forward-declares ClockTimer, and unique_ptr needs the full type to destroy one,
// so the destructor is defined here.
SyncEngine::~SyncEngine() = default;

std::optional<StoredAccount> SyncEngine::accountOfThisServer(std::optional<StoredAccount> account)
{
    if (account && !sameServer(account->server, m_serverURL)) {
        const std::optional<QUrl> stored = SyncAPI::normalize(account->server);
        const QStringList aliases = m_options.serverAliases.value_or(buildServerAliases());
        // Without the test of `stored`, an unusable stored address would match any alias that
        // cannot be normalised either, since two empty optionals are equal.
        const bool aliased = stored
            && std::any_of(aliases.cbegin(), aliases.cend(),
                [&stored](const QString &alias) { return SyncAPI::normalize(alias) == stored; });
        // What the state recorded belongs to the old server either way.
        SyncState state = SyncState::fresh(m_context ? m_context->storeID() : QString());
        if (aliased) {
            account->server = m_serverURL;
            m_tokenStore.save(account);
            // finishSignIn() compares these two fields to decide whose progress the state holds.
            // The other branch leaves them unset, so the state then has no owner.
            state.userID = account->userID;
            state.server = account->server;
        } else {
            // The token was issued by another server and is never sent to this one.
            account.reset();
            m_tokenStore.save(std::nullopt);
        }
        state.write(m_stateFile);
    }
    return account;
}

void SyncEngine::adoptLateAccount(const StoredAccount &stored)
{
    // A sign-in that finished meanwhile, or waits for its new password, decides the account.
    if (m_account || m_pendingLogin)
        return;
    // May save or clear the token store and rewrite the state file, which is why the last sync
    // date is read again only afterwards.
    const std::optional<StoredAccount> account = accountOfThisServer(stored);
    if (!account)
        return;
    setAccount(account);
    setLastSyncDate(readState().lastSyncDate);
    // Automatic sync started while signed out asked for nothing.
    if (m_timer)
        scheduleSync(0);
}

bool SyncEngine::keepsAccountAcrossLaunches() const
{
    return m_tokenStore.keepsAcrossLaunches();
}

void SyncEngine::setPhase(const Phase &phase)
{
    if (m_phase == phase)
        return;
    // Stored before the signal goes out, so a slot that reads phase() sees the new value. The
    // setters below keep the same order.
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void SyncEngine::setAccount(const std::optional<StoredAccount> &account)
{
    if (m_account == account)
        return;
    // Taken before the overwrite. A new display name emits accountChanged() alone;
    // signedInChanged() follows only when an account appears or disappears.
    const bool wasSignedIn = m_account.has_value();
    m_account = account;
    Q_EMIT accountChanged();
    if (wasSignedIn != m_account.has_value())
        Q_EMIT signedInChanged(m_account.has_value());
}

void SyncEngine::setPendingLogin(const std::optional<StoredAccount> &login)
{
    if (m_pendingLogin == login)
        return;
    m_pendingLogin = login;
    Q_EMIT pendingLoginChanged();
}

void SyncEngine::setLastSyncDate(const std::optional<QDateTime> &date)
{
    if (m_lastSyncDate == date)
        return;
    m_lastSyncDate = date;
    Q_EMIT lastSyncDateChanged();
}

void SyncEngine::setAI(const std::optional<AIStatus> &ai)
{
    if (m_ai == ai)
        return;
    m_ai = ai;
    Q_EMIT aiChanged();
}

void SyncEngine::setLastPushCount(int count)
{
    if (m_lastPushCount == count)
        return;
    m_lastPushCount = count;
    Q_EMIT lastPushCountChanged();
}

SyncResult<SyncAPI> SyncEngine::anonymousClient() const
{
    if (m_options.demo)
        return SyncError::server(offlineText);
    const std::optional<QUrl> base = SyncAPI::normalize(m_serverURL);
    if (!base)
        return SyncError::badURL();
    return SyncAPI(*base, std::nullopt, m_options.limits);
}

SyncResult<SyncAPI> SyncEngine::accountClient(const StoredAccount &account) const
{
    if (m_options.demo)
        return SyncError::server(offlineText);
    // Uses the address kept with the account rather than m_serverURL, so the token goes to the
    // server it is stored for.
    const std::optional<QUrl> base = SyncAPI::normalize(account.server);
    if (!base)
        return SyncError::badURL();
    return SyncAPI(*base, account.token, m_options.limits);
}

SyncState SyncEngine::readState() const
{
    const QString storeID = m_context ? m_context->storeID() : QString();
    SyncState state = SyncState::read(m_stateFile);
    if (state.storeID == storeID)
        return state;
    // A state of another store (say the store file was lost and made anew) would delete on the
    // server every record that store had: start afresh instead, keeping whose state it is.
    SyncState fresh = SyncState::fresh(storeID);
    // With the owner kept, finishSignIn() for the same account accepts this state instead of
    // resetting it. Nothing is written here; the file stays as it is until a caller writes a
    // state.
    fresh.userID = state.userID;
    fresh.server = state.server;
    return fresh;
}

void SyncEngine::post(QObject *context, std::function<void()> report)
{
    if (!report)
        return;
    const QPointer<QObject> guard(context);
    // A null guard alone could mean either that no context was given or that it has since been
    // destroyed. This flag tells them apart: the first case still reports, the second stays
    // silent.
    const bool guarded = context != nullptr;
    // Queued on the engine, so the report runs on a later turn of the event loop and is dropped if
    // the engine is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [guard, guarded, report = std::move(report)] {
            if (!guarded || guard)
                report();
        },
        Qt::QueuedConnection);
}

void SyncEngine::signIn(const QString &email, const QString &password, bool createAccount,
    const QString &name, QObject *context, Done done)
{
    const SyncResult<SyncAPI> client = anonymousClient();
    if (!client.ok())
        return post(context, [done, failure = client.failure()] { done(failure); });
    const SyncAPI api = client.value();
    const QPointer<QObject> guard(context);
    // The engine, not the caller's context, owns the request. Closing the window that asked
    // therefore does not abort the sign-in; only the report to `done` is suppressed.
    api.authenticate(createAccount, email, password, name, this,
        [this, api, guard, guarded = context != nullptr, done](SyncResult<AuthResponse> reply) {
            const auto report = [guard, guarded, done](const SyncResult<Nothing> &outcome) {
                if (done && (!guarded || guard))
                    done(outcome);
            };
            if (!reply.ok())
                return report(reply.failure());
            const AuthResponse &auth = reply.value();
            const StoredAccount account{
                .token = auth.token,
                .email = auth.user.email,
                .userID = auth.user.id,
                .server = api.baseURL().toString(),
                .name = auth.user.name,
            };
            if (auth.user.mustChange()) {
                // Held in memory only: the account is not the user's until the password is new.
                setPendingLogin(account);
                setPhase(Phase::idle());
                // Counts as success, so the caller has to look at pendingLogin() to learn that a
                // new password is still needed.
                return report(succeeded());
            }
            // `done` hears success even when the first sync fails; that failure shows in phase()
            // instead.
            finishSignIn(account, [report] { report(succeeded()); });
        });
}

void SyncEngine::finishSignIn(const StoredAccount &account, std::function<void()> then)
{
    SyncState state = readState();
    // Both fields must match. The same user ID on a different server is a different account, and
    // its old progress must not be continued.
    if (!(state.userID == account.userID && state.server == account.server)) {
        // Another account's (or no one's) progress: every local record goes to this account and
        // everything it holds comes down.
        state = SyncState::fresh(m_context ? m_context->storeID() : QString());
        state.userID = account.userID;
        state.server = account.server;
        state.write(m_stateFile);
    }
    m_tokenStore.save(account);
    setAccount(account);
    setLastSyncDate(state.lastSyncDate);
    setPhase(Phase::idle());
    // refreshAccount() calls back on failure too, so an unreadable profile does not keep the first
    // sync from being asked for.
    refreshAccount([this, then] { syncNow(then); });
}

void SyncEngine::changePassword(
    const QString &current, const QString &replacement, QObject *context, Done done)
{
    // A pending first login takes precedence over a signed-in account. The copy keeps the token at
    // hand for the reply, when the member may already be cleared.
    const std::optional<StoredAccount> target = m_pendingLogin ? m_pendingLogin : m_account;
    if (!target)
        return post(context, [done] { done(succeeded()); });
    const SyncResult<SyncAPI> client = accountClient(*target);
    if (!client.ok())
        return post(context, [done, failure = client.failure()] { done(failure); });
    const QPointer<QObject> guard(context);
    client.value().changePassword(current, replacement, this,
        [this, target, guard, guarded = context != nullptr, done](SyncResult<Nothing> reply) {
            const auto report = [guard, guarded, done](const SyncResult<Nothing> &outcome) {
                if (done && (!guarded || guard))
                    done(outcome);
            };
            if (!reply.ok())
                return report(reply.failure());
            // Checked again when the reply arrives: for a signed-in account, or a pending login
            // given up meanwhile, there is no sign-in left to finish.
            if (!m_pendingLogin)
                return report(succeeded());
            // The first login keeps the token it was given.
            setPendingLogin(std::nullopt);
            finishSignIn(*target, [report] { report(succeeded()); });
        });
}

void SyncEngine::cancelPendingLogin(QObject *context, std::function<void()> done)
{
    // The error only stands for "no client" here. It is never shown, because the code below looks
    // at ok() alone.
    const SyncResult<SyncAPI> client = m_pendingLogin ? accountClient(*m_pendingLogin) : SyncError::badURL();
    if (!client.ok()) {
        setPendingLogin(std::nullopt);
        return post(context, done);
    }
    const QPointer<QObject> guard(context);
    client.value().logout(
        this, [this, guard, guarded = context != nullptr, done](const SyncResult<Nothing> &) {
            setPendingLogin(std::nullopt);
            if (done && (!guarded || guard))
                done();
        });
}

void SyncEngine::signOut(QObject *context, std::function<void()> done)
{
    const SyncResult<SyncAPI> client = m_account ? accountClient(*m_account) : SyncError::badURL();
    // Shared by both paths: at once when no request can be made, otherwise when the logout reply
    // arrives, whatever it says. Until then the account stays signed in.
    const auto finish = [this] {
        clearAccount();
        setPhase(Phase::idle());
    };
    if (!client.ok()) {
        finish();
        return post(context, done);
    }
    const QPointer<QObject> guard(context);
    client.value().logout(
        this, [finish, guard, guarded = context != nullptr, done](const SyncResult<Nothing> &) {
            finish();
            if (done && (!guarded || guard))
                done();
        });
}

void SyncEngine::clearAccount()
{
    // The state file is left alone, so the same account can pick up its progress at the next
    // sign-in; deleteAccount() resets the file itself.
    m_tokenStore.save(std::nullopt);
    setAccount(std::nullopt);
    setAI(std::nullopt);
}

void SyncEngine::deleteAccount(const QString &password, QObject *context, Done done)
{
    if (!m_account)
        return post(context, [done] { done(succeeded()); });
    const SyncResult<SyncAPI> client = accountClient(*m_account);
    if (!client.ok())
        return post(context, [done, failure = client.failure()] { done(failure); });
    const QPointer<QObject> guard(context);
    client.value().deleteAccount(
        password, this, [this, guard, guarded = context != nullptr, done](SyncResult<Nothing> reply) {
            // A refusal, for instance of the password, leaves the account, the state file and the
            // phase untouched and only passes the failure on.
            if (reply.ok()) {
                SyncState::fresh(m_context ? m_context->storeID() : QString()).write(m_stateFile);
                clearAccount();
                setPhase(Phase::idle());
            }
            if (done && (!guarded || guard))
                done(reply);
        });
}

void SyncEngine::setName(const QString &name, QObject *context, Done done)
{
    if (!m_account)
        return post(context, [done] { done(succeeded()); });
    const SyncResult<SyncAPI> client = accountClient(*m_account);
    if (!client.ok())
        return post(context, [done, failure = client.failure()] { done(failure); });
    const QPointer<QObject> guard(context);
    client.value().setName(
        name, this, [this, guard, guarded = context != nullptr, done](SyncResult<SyncUser> reply) {
            // The account as it stands now: it may have changed while the request was away.
            if (reply.ok() && m_account) {
                StoredAccount account = *m_account;
                account.name = reply.value().name;
                m_tokenStore.save(account);
                setAccount(account);
            }
            if (done && (!guarded || guard))
                done(reply.ok() ? succeeded() : SyncResult<Nothing>(reply.failure()));
        });
}

void SyncEngine::checkID(const QString &id, QObject *context, SyncAPI::Done<IDCheck> done)
{
    const SyncResult<SyncAPI> client = anonymousClient();
    if (!client.ok())
        return post(context, [done, failure = client.failure()] { done(failure); });
    // The reply changes nothing in the engine, so the caller's context owns this request and its
    // end aborts it. The engine steps in only when no context is given.
    client.value().checkID(id, context ? context : this, std::move(done));
}

void SyncEngine::refreshAccount(std::function<void()> done)
{
    const SyncResult<SyncAPI> client = m_account ? accountClient(*m_account) : SyncError::badURL();
    if (!client.ok())
        return post(nullptr, done);
    client.value().me(this, [this, done](SyncResult<MeResponse> reply) {
        if (reply.ok()) {
            setAI(reply.value().ai);
            const std::optional<QString> name = reply.value().user.name;
            // Compared first so that an ordinary refresh with an unchanged name neither writes the
            // token store nor emits accountChanged().
            if (m_account && m_account->name != name) {
                StoredAccount account = *m_account;
                account.name = name;
                m_tokenStore.save(account);
                setAccount(account);
            }
        }
        if (done)
            done();
    });
}

SyncCall *SyncEngine::analyzeMeal(
    const QByteArray &jpeg, const QString &note, QObject *context, SyncAPI::Done<MealEstimate> done)
{
    if (!m_account) {
        post(context, [done] { done(SyncError::unauthorized(signInForMealText)); });
        return nullptr;
    }
    const SyncResult<SyncAPI> client = accountClient(*m_account);
    if (!client.ok()) {
        post(context, [done, failure = client.failure()] { done(failure); });
        return nullptr;
    }
    // `done` needs no guard in this callback: the call is a child of `context` and reports nothing
    // once that is gone.
    return client.value().estimateMeal(jpeg, note, context, [this, done](SyncResult<MealResponse> reply) {
        if (reply.ok()) {
            setAI(reply.value().ai);
            return done(reply.value().meal);
        }
        // Only a status already known is changed. With none, nothing is made up and the failure
        // alone tells the caller.
        if (reply.failure().is(SyncError::Kind::aiNotAllowed) && m_ai) {
            m_ai->allowed = false;
            Q_EMIT aiChanged();
        }
        done(reply.failure());
    });
}

void SyncEngine::startAutomaticSync()
{
    if (m_timer)
        return;
    m_timer = m_clock.makeTimer();
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] {
        // Restarted by hand at each timeout, so the rhythm goes on without relying on the timer to
        // repeat.
        m_timer->start(std::chrono::seconds(timerSeconds));
        scheduleSync(0);
    });
    m_timer->start(std::chrono::seconds(timerSeconds));
    if (!m_context) {
        scheduleSync(0);
        return;
    }
    connect(m_context, &ModelContext::didSave, this, [this] {
        // Applying pulled records saves too; that must not ask for another run.
        if (!m_applyingRemote)
            scheduleSync(saveDelaySeconds);
    });
    // The pages and blobs are looked at over every note, so the first sync waits until the
    // store's notes are read (after the window shows).
    if (m_context->isLoading())
        connect(
            m_context, &ModelContext::loaded, this, &SyncEngine::tidyBlobsAndSync, Qt::SingleShotConnection);
    else
        tidyBlobsAndSync();
}

void SyncEngine::tidyBlobsAndSync()
{
    // Blobs made by the migration are referenced before unused ones go. A run already under way
    // may hold blobs for records it has yet to apply: they are left for the next start.
    migratePages(*m_context, m_clock);
    if (m_phase.kind != Phase::Kind::syncing)
        cleanUnusedBlobs(*m_context);
    // The latest request wins, so this also replaces the two-second wait that a save in
    // migratePages() may have begun.
    scheduleSync(0);
}

// Each request restarts the same timer: saves at 0 s, 1 s and 1.5 s lead to one sync at 3.5 s if
// nothing else asks. Negative delays count as 0, and 2.0 becomes 2000 ms.
void SyncEngine::scheduleSync(double seconds)
{
    if (!isSignedIn())
        return;
    if (!m_debounce) {
        m_debounce = m_clock.makeTimer();
        connect(m_debounce.get(), &ClockTimer::timeout, this, [this] { syncNow(); });
    }
    // A run that started is never stopped by a later request; only the waiting one is replaced.
    m_debounce->start(std::chrono::milliseconds(qint64(std::max(0.0, seconds) * 1000.0)));
}

void SyncEngine::syncNow(std::function<void()> done)
{
    if (!m_account)
        return post(nullptr, std::move(done));
    if (m_phase.kind == Phase::Kind::syncing) {
        // A flag rather than a counter: five requests during one run still lead to a single
        // further run.
        m_resyncRequested = true;
        return post(nullptr, std::move(done));
    }
    if (done)
        m_runWaiters.append(std::move(done));
    // Set before the run exists, so a slot of phaseChanged() that calls syncNow() only records a
    // request and cannot start a second run.
    setPhase(Phase::syncing());
    m_run = new SyncRun(*this, *m_account);
    m_run->start();
}

void SyncEngine::runFinished(const SyncResult<Nothing> &outcome)
{
    // Deleted later rather than here, since the run itself may still be on the call stack.
    if (m_run)
        m_run->deleteLater();
    // Example of the cancel counter: the first cancelled run finds 0 and asks for a retry, a
    // second in a row finds 1 and does not. Any other outcome sets it back to 0.
    if (outcome.ok()) {
        m_cancelledRuns = 0;
        setPhase(Phase::idle());
    } else if (outcome.failure().is(SyncError::Kind::cancelled)) {
        setPhase(Phase::idle());
        // Retried at once, but only once in a row: something that cancels every run would loop.
        if (m_cancelledRuns++ == 0)
            m_resyncRequested = true;
    } else if (outcome.failure().is(SyncError::Kind::unauthorized)) {
        m_cancelledRuns = 0;
        // With the account gone, scheduleSync() returns early, so the minute timer stops causing
        // runs with a refused token.
        clearAccount();
        setPhase(Phase::failed(outcome.failure().syncError()->message()));
    } else {
        m_cancelledRuns = 0;
        setPhase(Phase::failed(outcome.failure().description()));
    }
    // Taken out of the member before anyone is called, so a waiter that calls syncNow() joins the
    // next run's list and not the one being walked. The clear() is needed because a moved-from
    // list has no guaranteed content.
    QList<std::function<void()>> waiters = std::move(m_runWaiters);
    m_runWaiters.clear();
    const auto tell = [waiters] {
        for (const std::function<void()> &waiter : waiters)
            waiter();
    };
    if (m_resyncRequested) {
        // Reset before syncNow(), so that requests made during the follow-up run are recorded
        // anew.
        m_resyncRequested = false;
        // The old waiters become one waiter of the next run and hear only when that ends. If the
        // account was just cleared, syncNow() simply posts `tell` and the failed phase stays.
        syncNow(tell);
        return;
    }
    tell();
}

bool SyncEngine::migratePages(ModelContext &context, const Clock &clock)
{
    bool changed = false;
    for (Note *note : context.fetch<Note>()) {
        // A cheap byte search that spares most of the work for notes without the key. A chance
        // match does no harm, because migrateLegacy() decides whether anything is rewritten.
        if (!note->hasPages() || !note->pagesData()->contains("\"img\""))
            continue;
        if (const std::optional<QByteArray> pages = NotePages::migrateLegacy(*note->pagesData())) {
            note->setPagesData(*pages);
            note->setUpdatedAt(clock.now());
            changed = true;
        }
    }
    // One save covers all changed notes, and none happens without a change, so an ordinary start
    // does not trigger a sync through didSave.
    if (changed)
        context.save();
    return changed;
}

void SyncEngine::cleanUnusedBlobs(const ModelContext &context)
{
    // Whatever is missing from this set loses its file, so the store must be fully read before
    // this runs, and any new kind of record that refers to blobs must be added here.
    QSet<QString> keep;
    for (const Note *note : context.fetch<Note>()) {
        // Known without reading the pages of the notes that have none.
        if (note->hasPages()) {
            for (const QString &id : NotePages::blobIDs(*note->pagesData()))
                keep.insert(id);
        }
    }
    for (const DietLog *log : context.fetch<DietLog>()) {
        // Both the recorded ID and the one computed from the photo's bytes are kept, so the file
        // survives under either, even when the log holds no photo data.
        keep.insert(log->photoID());
        if (log->photo())
            keep.insert(BlobStore::id(*log->photo()));
    }
    BlobStore::removeUnused(keep);
}
