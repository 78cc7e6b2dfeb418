/*
 * Runs a SyncEngine against the fixture's test server and checks how it takes up, keeps, changes
 * and drops an account. A test makes a device, drives its engine through calls that report back by
 * callback, and waits for the result. It then compares several views of the same event: what the
 * engine says, what the token store holds, what the state file contains and which requests reached
 * the server. Time comes from the fixture's m_clock, so a test moves it forward by hand when a
 * scheduled sync or a later date matters. Where two devices are in play, use() is called on the
 * first before work on it goes on.
 */
#include "core/notes/note_pages.h"
#include "core/store/blob_store.h"
#include "core/sync/memory_token_store.h"
#include "core/sync/sync_engine.h"
#include "sync_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Signing up, signing in again, changing the password and deleting the account all pass this same
// value, so a later step finds the password that the first one set.
const QString password = u"password-1"_s;

// The token and user ID are made up here and not handed out by the test server, so such an account
// suits cases where the engine just loads or drops what is stored. The ID 7 is repeated in the
// state that the first test writes.
StoredAccount accountOn(const QString &server)
{
    return {u"t0k3n"_s, u"mina"_s, 7, server, u"민아"_s};
}

} // namespace

class SyncEngineTest : public SyncServerFixture
{
protected:
    // Turns the callback call into a returned result: await supplies the context and the done
    // callback. It serves a pending first login as well as an account that is already signed in.
    SyncResult<Nothing> changePassword(SyncDevice &d, const QString &current, const QString &replacement)
    {
        return await<Nothing>([&](QObject *context, auto done) {
            d.engine().changePassword(current, replacement, context, done);
        });
    }
    // Returns void because ASSERT_TRUE needs that. A timeout is recorded as a failure and leaves
    // just this helper, so the calling test runs on.
    void signOut(SyncDevice &d)
    {
        bool finished = false;
        d.engine().signOut(nullptr, [&] { finished = true; });
        ASSERT_TRUE(waitFor([&] { return finished; }));
    }
};

// Each row stores a token and a sync state for some server before the engine starts, then checks
// which of the two survive. Blanks and a trailing slash do not make a server different. An alias
// carries the account over to the engine's own address but still resets the state, and an alias in
// small letters does not match a stored scheme in capitals.
TEST_F(SyncEngineTest, StartsWithTheStoredAccountOfItsOwnServerOnly)
{
    const QString here = m_server.base().toString();
    const struct
    {
        // Used both as the trace label and, through fromLatin1, as the device name, so it should
        // stay within Latin-1.
        const char *name;
        QString stored;
        QStringList aliases;
        // When set, this is the exact server text expected in the account. The row with blanks
        // expects them back unchanged, while the alias row expects the stored address to be
        // replaced by the engine's own.
        std::optional<QString> signedInOn; // none: signed out
        bool stateReset;
    } cases[] = {
        {"the same server", here, {}, here, false},
        {"a trailing slash and blanks", u"  "_s + here + u"/ "_s, {}, u"  "_s + here + u"/ "_s, false},
        {"another secure server", u"https://old.example.org"_s, {}, std::nullopt, true},
        {"another secure server named as an alias", u"https://old.example.org"_s,
            {u"https://old.example.org/"_s}, here, true},
        {"another plain server on this machine", u"http://127.0.0.1:1"_s, {}, std::nullopt, true},
        {"the scheme in capitals", u"HTTPS://old.example.org"_s, {u"https://old.example.org"_s}, std::nullopt,
            true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = device(QString::fromLatin1(c.name), {.serverAliases = c.aliases});
        SyncState earlier = SyncState::fresh(d->context().storeID());
        // The same ID as in accountOn, so a reset comes from the server address and not from a
        // different user.
        earlier.userID = 7;
        earlier.server = c.stored;
        // Any value but 0 would do: a reset shows as 0, a kept state as 12.
        earlier.cursor = 12;
        earlier.lastSyncDate = m_clock.now().toUTC();
        earlier.write(d->statePath());
        d->tokens().save(accountOn(c.stored));
        // Counted after the save above and before open(), so a difference later on comes from the
        // engine's start alone.
        const int writes = d->secrets().changes();
        d->open();

        const std::optional<StoredAccount> account = d->engine().account();
        ASSERT_EQ(account.has_value(), c.signedInOn.has_value());
        if (account) {
            EXPECT_EQ(account->server, *c.signedInOn);
            EXPECT_EQ(d->tokens().load(), account) << "the keyring holds the account the engine uses";
            // Compares two truths, so it checks both directions. For the same server nothing is
            // written and the state is kept, giving true == true. For the alias the account is
            // rewritten and the state reset, giving false == false.
            EXPECT_EQ(d->secrets().changes() == writes, !c.stateReset)
                << "an unchanged account is not written";
        } else {
            EXPECT_EQ(d->tokens().load(), std::nullopt) << "the other server's token is gone";
        }
        const SyncState state = SyncState::read(d->statePath());
        EXPECT_EQ(state.cursor == 0 && state.hashes.isEmpty(), c.stateReset);
        EXPECT_EQ(d->engine().lastSyncDate().has_value(), !c.stateReset);
        EXPECT_TRUE(m_server.requests().isEmpty()) << "starting sends nothing";
    }
}

// The keyring's answer is held back while the engine starts and, in some rows, while somebody
// signs in or out. The late answer may fill an engine that nobody has touched, but it must not
// override what the user did in the meantime.
TEST_F(SyncEngineTest, TakesTheAccountOfAKeyringThatAnswersLate)
{
    // What happens between the engine's start and the keyring's answer.
    enum class Meanwhile { nothing, signUp, signUpAndOut };
    const struct
    {
        const char *name;
        bool ownServer;
        Meanwhile meanwhile;
        bool signedIn;
    } cases[] = {
        {"this server's account", true, Meanwhile::nothing, true},
        {"another server's account", false, Meanwhile::nothing, false},
        {"after a sign-in of another account", true, Meanwhile::signUp, true},
        {"after a sign-in and out", true, Meanwhile::signUpAndOut, false},
    };
    int next = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = u"mina-"_s + QString::number(next);
        // The server is shared by the rows, so each row signs up under fresh IDs. The increment
        // comes after both uses: the first row gets mina-0 and jun-0, the second mina-1 and jun-1.
        const QString meanwhile = u"jun-"_s + QString::number(next++);
        const auto d = device(QString::fromLatin1(c.name));
        if (c.ownServer) {
            // A real sign-up, because this account is later expected to sync and needs a token the
            // server accepts. The other branch can do with a made-up one, as that account is to be
            // dropped.
            ASSERT_TRUE(d->signIn(stored, password, true).ok());
        } else {
            d->tokens().save(accountOn(u"https://old.example.org"_s));
        }
        // Has to come before open(), or the engine's first read would be answered at once and
        // nothing would be late.
        d->secrets().holdReads();
        d->open();
        EXPECT_FALSE(d->engine().isSignedIn()) << "the start does not wait for the keyring";
        EXPECT_FALSE(d->engine().keepsAccountAcrossLaunches());
        d->engine().startAutomaticSync();
        if (c.meanwhile != Meanwhile::nothing) {
            ASSERT_TRUE(d->signIn(meanwhile, password, true).ok());
        }
        if (c.meanwhile == Meanwhile::signUpAndOut)
            signOut(*d);
        // The count and the spy start after the sign-in and sign-out above, so they show just what
        // releasing the reads brings about.
        const qsizetype syncs = requestsTo("/api/sync").size();
        QSignalSpy signedIn(&d->engine(), &SyncEngine::signedInChanged);

        d->secrets().releaseReads();
        EXPECT_TRUE(d->engine().keepsAccountAcrossLaunches());
        ASSERT_EQ(d->engine().isSignedIn(), c.signedIn);
        // Compares two optionals, so it also covers the signed-out rows, where both must be empty.
        EXPECT_EQ(d->tokens().load(), d->engine().account())
            << "the keyring holds the account the engine uses";
        if (c.signedIn) {
            EXPECT_EQ(d->engine().account()->email, c.meanwhile == Meanwhile::nothing ? stored : meanwhile);
        }
        // The one row in which the late answer itself signs the engine in, hence one signal. In
        // the others the engine is already signed in, has been signed out again, or refuses the
        // foreign account, so the signal must stay silent.
        if (c.meanwhile == Meanwhile::nothing && c.ownServer) {
            EXPECT_EQ(signedIn.count(), 1);
            m_clock.advance(std::chrono::seconds(1));
            EXPECT_TRUE(waitFor([&] { return requestsTo("/api/sync").size() > syncs; }))
                << "automatic sync, started signed out, syncs the late account";
        } else {
            EXPECT_EQ(signedIn.count(), 0);
        }
    }
}

// Follows one account through sign-up, sign-out and a second sign-in. Signing out clears the token
// and the AI status but leaves the state file, and that is what lets the second sign-in go on from
// the old cursor.
TEST_F(SyncEngineTest, SignsUpOutAndInAgainKeepingItsState)
{
    const auto d = device(u"a"_s);
    QSignalSpy signedIn(&d->engine(), &SyncEngine::signedInChanged);
    const SyncResult<Nothing> made = d->signIn(u"mina"_s, password, true, u"민아"_s);
    ASSERT_TRUE(made.ok()) << describe(made);
    ASSERT_TRUE(d->engine().isSignedIn());
    EXPECT_EQ(signedIn.count(), 1);
    const StoredAccount account = *d->engine().account();
    EXPECT_EQ(account.email, u"mina"_s);
    EXPECT_EQ(account.name, u"민아"_s);
    EXPECT_EQ(account.server, m_server.base().toString());
    EXPECT_EQ(d->tokens().load(), account);
    EXPECT_TRUE(d->engine().ai().has_value()) << "the profile was read";
    EXPECT_EQ(d->engine().phase(), SyncEngine::Phase::idle());
    EXPECT_TRUE(d->engine().lastSyncDate().has_value()) << "the first sync ran before the sign-in reported";
    EXPECT_EQ(requestsTo("/api/sync").size(), 1);
    const SyncState first = SyncState::read(d->statePath());
    EXPECT_EQ(first.userID, account.userID);
    EXPECT_EQ(first.server, account.server);
    EXPECT_EQ(first.storeID, d->context().storeID());

    signOut(*d);
    EXPECT_FALSE(d->engine().isSignedIn());
    EXPECT_EQ(d->tokens().load(), std::nullopt);
    EXPECT_EQ(d->engine().ai(), std::nullopt);
    EXPECT_EQ(requestsTo("/api/auth/logout").size(), 1);
    EXPECT_EQ(SyncState::read(d->statePath()), first) << "signing out leaves the state file";

    // Moves the clock so that the second sync gets a date strictly later than the first; with the
    // clock standing still the two could be equal.
    m_clock.advance(std::chrono::minutes(5));
    ASSERT_TRUE(d->signIn(u"mina"_s, password).ok());
    // An empty optional is never greater than another value, so a missing sync date fails here as
    // well.
    EXPECT_EQ(d->engine().lastSyncDate() > first.lastSyncDate, true) << "the new sync ended later";
    EXPECT_EQ(bodyOf(requestsTo("/api/sync").last()).value(u"since"_s).toInteger(), first.cursor)
        << "the same account on the same server goes on from its cursor";
}

TEST_F(SyncEngineTest, StartsTheStateAfreshForAnotherAccount)
{
    const auto d = device(u"a"_s);
    ASSERT_TRUE(d->signIn(u"mina"_s, password, true).ok());
    // Gives the first account a record that has already been synced, so the sync for the second
    // account has something it must send again.
    d->context().insert(
        std::make_unique<TaskItem>(u"장보기"_s, QDateTime(), TaskPriority::none, false, m_clock.now()));
    d->sync();
    signOut(*d);

    const auto other = device(u"b"_s);
    ASSERT_TRUE(other->signIn(u"jun"_s, password, true).ok());
    signOut(*other);

    // Goes back to the first device, which still holds the task and the state written for mina.
    d->use();
    ASSERT_TRUE(d->signIn(u"jun"_s, password).ok());
    const SyncState state = SyncState::read(d->statePath());
    EXPECT_EQ(state.userID, d->engine().account()->userID);
    EXPECT_EQ(m_server.records(u"jun"_s).size(), 1) << "every local record went to the other account";
    EXPECT_EQ(bodyOf(requestsTo("/api/sync").last()).value(u"since"_s).toInteger(), 0);

    // A state that names the user but no server is not this account's.
    SyncState userOnly = state;
    // The user ID still fits the account, so the absent server is what must make the state
    // unusable. With cursor 99 a wrongly kept state would show as since 99 in place of 0.
    userOnly.server.reset();
    userOnly.cursor = 99;
    userOnly.write(d->statePath());
    // The edited state is written before this sign-out, which leaves the file alone, so the next
    // sign-in finds it.
    signOut(*d);
    ASSERT_TRUE(d->signIn(u"jun"_s, password).ok());
    EXPECT_EQ(bodyOf(requestsTo("/api/sync").last()).value(u"since"_s).toInteger(), 0);
}

// An invited user's sign-in succeeds but yields a pending login, not a signed-in account. Only
// changePassword with the right current password turns it into one, and until then neither token
// nor state reaches the disk and no sync runs.
TEST_F(SyncEngineTest, FinishesAnInvitedFirstLoginOnlyWithANewPassword)
{
    m_server.invite(u"guest"_s, u"1234"_s);
    const auto d = device(u"a"_s);
    ASSERT_TRUE(d->signIn(u"guest"_s, u"1234"_s).ok());
    EXPECT_FALSE(d->engine().isSignedIn());
    ASSERT_TRUE(d->engine().pendingLogin().has_value());
    EXPECT_EQ(d->tokens().load(), std::nullopt) << "a pending login is never stored";
    EXPECT_FALSE(QFile::exists(d->statePath()));
    EXPECT_TRUE(requestsTo("/api/sync").isEmpty());

    const SyncResult<Nothing> wrong = changePassword(*d, u"9999"_s, u"new-password"_s);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.failure().description(), SyncTestServer::wrongPassword);
    EXPECT_TRUE(d->engine().pendingLogin().has_value()) << "the first login may try again";

    const SyncResult<Nothing> changed = changePassword(*d, u"1234"_s, u"new-password"_s);
    ASSERT_TRUE(changed.ok()) << describe(changed);
    EXPECT_FALSE(d->engine().pendingLogin().has_value());
    ASSERT_TRUE(d->engine().isSignedIn());
    EXPECT_EQ(d->tokens().load(), d->engine().account());
    // Checked without further waiting, so the first sync must have been sent by the time
    // changePassword reports success.
    EXPECT_EQ(requestsTo("/api/sync").size(), 1) << "the first sync follows";
    EXPECT_EQ(d->engine().phase(), SyncEngine::Phase::idle());
}

TEST_F(SyncEngineTest, CancelsAPendingLoginEvenWithoutTheServer)
{
    m_server.invite(u"guest"_s, u"1234"_s);
    const auto d = device(u"a"_s);
    // The second round depends on the first: cancelling must leave the invitation and its password
    // usable, or signing in again would not give a pending login.
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "server up" : "server unreachable");
        ASSERT_TRUE(d->signIn(u"guest"_s, u"1234"_s).ok());
        ASSERT_TRUE(d->engine().pendingLogin().has_value());
        // Set after the sign-in, which needs a working server. The test server records a request
        // even when it then drops the connection, so the logout check below holds in both rounds.
        m_server.setFault(reachable ? SyncTestServer::Fault::none : SyncTestServer::Fault::dropConnection);
        // Without this, the logout request of the first round would satisfy the check in the
        // second.
        m_server.clearRequests();
        bool finished = false;
        d->engine().cancelPendingLogin(nullptr, [&] { finished = true; });
        ASSERT_TRUE(waitFor([&] { return finished; }));
        EXPECT_FALSE(d->engine().pendingLogin().has_value());
        EXPECT_FALSE(d->engine().isSignedIn());
        EXPECT_FALSE(requestsTo("/api/auth/logout").isEmpty()) << "the server was told";
        m_server.setFault(SyncTestServer::Fault::none);
    }
}

// A refused sign-in leaves the engine signed out, and a deletion with the wrong password changes
// neither the account nor a byte of the state. A successful deletion, unlike a sign-out, also sets
// the state file back to a fresh one.
TEST_F(SyncEngineTest, KeepsTheAccountWhenSignInOrDeletionFails)
{
    const auto d = device(u"a"_s);
    const SyncResult<Nothing> refused = d->signIn(u"nobody"_s, password);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().description(), SyncTestServer::wrongLogin);
    EXPECT_FALSE(d->engine().isSignedIn());

    ASSERT_TRUE(d->signIn(u"mina"_s, password, true).ok());
    const QByteArray state = d->stateBytes();
    const SyncResult<Nothing> wrong = await<Nothing>(
        [&](QObject *context, auto done) { d->engine().deleteAccount(u"wrong-pass"_s, context, done); });
    ASSERT_FALSE(wrong.ok());
    EXPECT_TRUE(d->engine().isSignedIn());
    EXPECT_EQ(d->stateBytes(), state);

    const SyncResult<Nothing> deleted = await<Nothing>(
        [&](QObject *context, auto done) { d->engine().deleteAccount(password, context, done); });
    ASSERT_TRUE(deleted.ok()) << describe(deleted);
    EXPECT_FALSE(d->engine().isSignedIn());
    EXPECT_EQ(d->tokens().load(), std::nullopt);
    EXPECT_EQ(SyncState::read(d->statePath()), SyncState::fresh(d->context().storeID()));
    EXPECT_EQ(d->engine().phase(), SyncEngine::Phase::idle());
}

TEST_F(SyncEngineTest, TakesTheNameAsTheServerKeepsIt)
{
    const auto d = device(u"a"_s);
    ASSERT_TRUE(d->signIn(u"mina"_s, password, true).ok());
    const SyncResult<Nothing> named = await<Nothing>(
        [&](QObject *context, auto done) { d->engine().setName(u"  민아 "_s, context, done); });
    ASSERT_TRUE(named.ok()) << describe(named);
    EXPECT_EQ(d->engine().account()->name, u"민아"_s) << "the server trimmed it";
    EXPECT_EQ(d->tokens().load()->name, u"민아"_s);

    // Named elsewhere: the profile brings the new name; an equal one writes nothing.
    const auto other = device(u"b"_s);
    ASSERT_TRUE(other->signIn(u"mina"_s, password).ok());
    ASSERT_TRUE(await<Nothing>([&](QObject *context, auto done) {
        other->engine().setName(u"김민아"_s, context, done);
    }).ok());
    d->use();
    bool refreshed = false;
    d->engine().refreshAccount([&] { refreshed = true; });
    ASSERT_TRUE(waitFor([&] { return refreshed; }));
    EXPECT_EQ(d->engine().account()->name, u"김민아"_s);
    // The name is up to date by now, so the second refresh brings an equal profile and must leave
    // this count as it is.
    const int writes = d->secrets().changes();
    refreshed = false;
    d->engine().refreshAccount([&] { refreshed = true; });
    ASSERT_TRUE(waitFor([&] { return refreshed; }));
    EXPECT_EQ(d->secrets().changes(), writes);

    const SyncResult<IDCheck> check
        = await<IDCheck>([&](QObject *context, auto done) { d->engine().checkID(u"mina"_s, context, done); });
    ASSERT_TRUE(check.ok());
    EXPECT_FALSE(check.value().available) << "asked of the engine's server while signed in";
    // The ID check goes out without the account's token even though the engine is signed in.
    EXPECT_FALSE(requestsTo("/api/auth/check-id").last().header("Authorization").has_value());
}

// The refresh callback has to run in each case, signed out or failing, since a caller may be
// waiting for it. A failed read keeps the account and the last known AI status.
TEST_F(SyncEngineTest, IgnoresProfileFailures)
{
    const auto d = device(u"a"_s);
    bool refreshed = false;
    d->engine().refreshAccount([&] { refreshed = true; });
    ASSERT_TRUE(waitFor([&] { return refreshed; }));
    EXPECT_TRUE(m_server.requests().isEmpty()) << "signed out, nothing is asked";

    ASSERT_TRUE(d->signIn(u"mina"_s, password, true).ok());
    const std::optional<AIStatus> ai = d->engine().ai();
    for (const SyncTestServer::Fault fault :
        {SyncTestServer::Fault::serverError, SyncTestServer::Fault::dropConnection}) {
        // The fault is limited to the profile path.
        m_server.setFault(fault, u"/api/me"_s);
        refreshed = false;
        d->engine().refreshAccount([&] { refreshed = true; });
        ASSERT_TRUE(waitFor([&] { return refreshed; }));
        EXPECT_TRUE(d->engine().isSignedIn());
        EXPECT_EQ(d->engine().ai(), ai);
    }
}

// A refused token is treated differently by the two calls: refreshing the profile leaves the
// account in place, while a sync drops it, clears the stored token and reports the failure as the
// engine's phase.
TEST_F(SyncEngineTest, SignsOutWhenTheServerRefusesTheToken)
{
    const auto d = device(u"a"_s);
    ASSERT_TRUE(d->signIn(u"mina"_s, password, true).ok());
    // A password change on another device ends this device's session.
    const auto other = device(u"b"_s);
    ASSERT_TRUE(other->signIn(u"mina"_s, password).ok());
    ASSERT_TRUE(changePassword(*other, password, u"password-2"_s).ok());

    d->use();
    bool refreshed = false;
    d->engine().refreshAccount([&] { refreshed = true; });
    ASSERT_TRUE(waitFor([&] { return refreshed; }));
    EXPECT_TRUE(d->engine().isSignedIn()) << "only a sync signs out";

    d->sync();
    EXPECT_FALSE(d->engine().isSignedIn());
    EXPECT_EQ(d->tokens().load(), std::nullopt);
    EXPECT_EQ(d->engine().phase(), SyncEngine::Phase::failed(SyncTestServer::needsLogin));
    const qsizetype syncs = requestsTo("/api/sync").size();
    // A sync is asked for without delay, then the clock is moved and events are processed. Without
    // those two steps the count could stay equal merely because a timer had no chance to fire.
    d->engine().scheduleSync(0);
    m_clock.advance(std::chrono::seconds(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("/api/sync").size(), syncs) << "no run until the next sign-in";
}

TEST_F(SyncEngineTest, EstimatesMealsOnlyForASignedInAccount)
{
    const auto d = device(u"a"_s);
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(100, 'j');
    const auto estimate = [&] {
        return await<MealEstimate>(
            [&](QObject *context, auto done) { d->engine().analyzeMeal(jpeg, QString(), context, done); });
    };
    const SyncResult<MealEstimate> signedOut = estimate();
    ASSERT_FALSE(signedOut.ok());
    EXPECT_TRUE(signedOut.failure().is(SyncError::Kind::unauthorized));
    EXPECT_TRUE(m_server.requests().isEmpty());

    ASSERT_TRUE(d->signIn(u"mina"_s, password, true).ok());
    const SyncResult<MealEstimate> meal = estimate();
    ASSERT_TRUE(meal.ok()) << meal.failure().description().toStdString();
    EXPECT_TRUE(meal.value().isFood);
    EXPECT_EQ(d->engine().ai()->used, 1);
    // Comparing with a string value also proves that the field is present: a missing key would
    // give an undefined QJsonValue, which does not equal an empty string.
    EXPECT_EQ(bodyOf(requestsTo("/api/ai/meal").last()).value(u"note"_s), QJsonValue(u""_s));

    // Set up after the successful estimate, so the count of 1 below belongs to the refusal alone.
    QSignalSpy aiChanged(&d->engine(), &SyncEngine::aiChanged);
    m_server.setAIAllowed(u"mina"_s, false);
    const SyncResult<MealEstimate> refused = estimate();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure(), SyncFailure(SyncError::aiNotAllowed(SyncTestServer::aiRefused)));
    EXPECT_FALSE(d->engine().ai()->allowed);
    EXPECT_EQ(aiChanged.count(), 1);

    // Refused while no status is known: none stays none.
    signOut(*d);
    // Only the profile request fails, so the sign-in still succeeds and the meal request still
    // gets the server's refusal. The status was cleared by the sign-out, and a refusal must not
    // make one up.
    m_server.setFault(SyncTestServer::Fault::serverError, u"/api/me"_s);
    ASSERT_TRUE(d->signIn(u"mina"_s, password).ok());
    EXPECT_EQ(d->engine().ai(), std::nullopt) << "the profile could not be read";
    EXPECT_TRUE(estimate().failure().is(SyncError::Kind::aiNotAllowed));
    EXPECT_EQ(d->engine().ai(), std::nullopt);
}

TEST_F(SyncEngineTest, DemoRunNeverTalksToAServer)
{
    const auto d = device(u"demo"_s, {.demo = true});
    const SyncResult<Nothing> refused = d->signIn(u"mina"_s, password, true);
    ASSERT_FALSE(refused.ok());
    EXPECT_FALSE(d->engine().isSignedIn());
    const SyncResult<IDCheck> check
        = await<IDCheck>([&](QObject *context, auto done) { d->engine().checkID(u"mina"_s, context, done); });
    EXPECT_FALSE(check.ok());
    d->engine().startAutomaticSync();
    d->engine().scheduleSync(0);
    d->sync();
    // Gives any timer that was started in spite of the demo option time to fire before the
    // requests are checked.
    m_clock.advance(std::chrono::minutes(2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(d->engine().phase(), SyncEngine::Phase::idle());
}

TEST_F(SyncEngineTest, SaysWhenTheAccountLivesInMemoryOnly)
{
    const auto d = device(u"a"_s);
    QSignalSpy changed(&d->engine(), &SyncEngine::keepsAccountAcrossLaunchesChanged);
    EXPECT_TRUE(d->engine().keepsAccountAcrossLaunches());
    // Taken away before the sign-in, so the new account cannot be kept there. The sign-in must
    // still succeed, and the flag must change exactly once.
    d->secrets().setKeyringPresent(false);
    ASSERT_TRUE(d->signIn(u"mina"_s, password, true).ok());
    EXPECT_TRUE(d->engine().isSignedIn()) << "signed in for this run of the program";
    EXPECT_FALSE(d->engine().keepsAccountAcrossLaunches());
    EXPECT_EQ(changed.count(), 1);

    // Both are declared before the engine that is given them, so they are destroyed after it.
    MemoryTokenStore memory;
    CountingReminders reminders;
    SyncEngine demo(&d->context(), memory, d->statePath(), reminders, m_clock, {.demo = true});
    EXPECT_FALSE(demo.keepsAccountAcrossLaunches());
}

// Tidying removes blobs that no note refers to, so it can decide nothing until the notes are read.
// The unused blob must outlive the start of automatic sync and be gone once loading is done.
TEST_F(SyncEngineTest, TheFirstTidyingWaitsUntilTheNotesAreRead)
{
    const auto d = device(u"a"_s);
    const QByteArray jpeg("\xFF\xD8\xFF inline page", 15);
    const QString unused = BlobStore::put("unused");
    // A note whose page image sits inside the JSON as base64 rather than as a blob ID. Loading is
    // expected to move it into the blob store.
    d->context()
        .insert(std::make_unique<Note>(u"옛 노트"_s, QString(), m_clock.now(), m_clock.now()))
        ->setPagesData(QByteArray(R"([{"w":600,"h":800,"img":")") + jpeg.toBase64() + "\"}]");
    // The note has to be saved before open(), after which the context counts as still loading.
    ASSERT_TRUE(d->context().save());
    d->open();
    ASSERT_TRUE(d->context().isLoading());
    d->engine().startAutomaticSync();
    EXPECT_TRUE(d->engine().isAutomaticSyncStarted());
    EXPECT_TRUE(d->context().isLoading()) << "starting reads no note";
    EXPECT_TRUE(QFile::exists(BlobStore::url(unused)));

    // The spy must exist before loading begins, or the signal could be missed.
    QSignalSpy loaded(&d->context(), &ModelContext::loaded);
    d->context().loadInBackground();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_FALSE(QFile::exists(BlobStore::url(unused)));
    const QList<Note *> notes = d->context().fetch<Note>();
    ASSERT_EQ(notes.size(), 1);
    // The expected ID is computed from the image bytes themselves, so this also shows that the
    // page was moved without changing them.
    EXPECT_EQ(NotePages::blobIDs(*notes[0]->pagesData()), QStringList{BlobStore::id(jpeg)});
    EXPECT_TRUE(QFile::exists(BlobStore::url(BlobStore::id(jpeg))));
}
