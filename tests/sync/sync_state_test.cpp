/*
 * Checks what sync keeps between launches: the JSON form of an account, the sync state file, and
 * the token stores that load and save an account. The account and state tests feed whole and
 * broken JSON to the readers and compare the result with an expected value. The keychain tests
 * share one in-memory secret store between the test and the token store, so a test can damage an
 * item, take the keyring away or hold back reads, then watch what load returns and which signals
 * arrive.
 */
#include "core/sync/keychain_token_store.h"
#include "core/sync/memory_token_store.h"
#include "core/sync/stored_account.h"
#include "core/sync/sync_state.h"
#include "platform/api/in_memory_secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Differs from nameless only in the name, so a leftover name shows when one account replaces the
// other. The Korean text also proves that non-ASCII names survive the round trip.
const StoredAccount named{u"t0k3n"_s, u"mina"_s, 42, u"https://sync.example.org"_s, u"민아"_s};
const StoredAccount nameless{u"t0k3n"_s, u"mina"_s, 42, u"https://sync.example.org"_s, std::nullopt};

// Comparing parsed objects keeps key order and spacing out of the checks. Bytes that do not parse
// give an empty object.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// WriteOnly truncates, so each call replaces the earlier content, and the file is flushed and
// closed when it goes out of scope. ASSERT_TRUE needs a void function and leaves only this helper,
// not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(StoredAccount, WritesNameOnlyWhenPresent)
{
    EXPECT_EQ(object(named.toJson()),
        (QJsonObject{{u"token"_s, u"t0k3n"_s}, {u"email"_s, u"mina"_s}, {u"userID"_s, 42},
            {u"server"_s, u"https://sync.example.org"_s}, {u"name"_s, u"민아"_s}}));
    EXPECT_FALSE(object(nameless.toJson()).contains(u"name"_s));
    EXPECT_EQ(StoredAccount::fromJson(named.toJson()), named);
    EXPECT_EQ(StoredAccount::fromJson(nameless.toJson()), nameless);
}

TEST(StoredAccount, ReadsOnlyWholeAccounts)
{
    // Unknown keys are ignored and a null name counts as absent, but one missing or mistyped field
    // rejects the whole account. A userID of 4.5 is not rounded to 4, and a name of 3 is not
    // dropped to save the rest.
    const struct
    {
        const char *name;
        QByteArray json;
        std::optional<StoredAccount> account;
    } cases[] = {
        {"an extra key",
            R"({"token":"t0k3n","email":"mina","userID":42,"server":"https://sync.example.org","x":1})",
            nameless},
        {"a null name",
            R"({"token":"t0k3n","email":"mina","userID":42,"server":"https://sync.example.org","name":null})",
            nameless},
        {"no server", R"({"token":"t0k3n","email":"mina","userID":42})", std::nullopt},
        {"a fractional user id", R"({"token":"t","email":"m","userID":4.5,"server":"s"})", std::nullopt},
        {"a name of the wrong type", R"({"token":"t","email":"m","userID":4,"server":"s","name":3})",
            std::nullopt},
        {"damaged JSON", R"({"token":"t0k3n",)", std::nullopt},
        {"not an object", R"(["t0k3n"])", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredAccount::fromJson(c.json), c.account);
    }
}

TEST(SyncState, ReadsWholeFilesOnly)
{
    SyncState full;
    full.userID = 7;
    full.server = u"https://sync.example.org"_s;
    full.storeID = u"0123456789abcdef0123456789abcdef"_s;
    full.cursor = 19;
    full.hashes = {{u"task:A"_s, u"aa"_s}, {u"note:B"_s, u"bb"_s}};
    // The half second makes the stored number fractional: one day, one second and 500 ms after the
    // start of 2001 is 86401.5.
    full.lastSyncDate = QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1, 500), Qt::UTC);

    // One bad part discards the whole file: with a hash of 3, the valid cursor 5 is lost too and
    // the default state comes back. 1e300 is a valid JSON number but is still refused as a date.
    const struct
    {
        const char *name;
        QByteArray json;
        SyncState state;
    } cases[] = {
        {"everything", full.toJson(), full},
        {"the default state", R"({"cursor":0,"hashes":{}})", SyncState()},
        {"a cursor without hashes", R"({"cursor":5})", SyncState()},
        {"an extra key", R"({"cursor":5,"hashes":{},"extra":true})",
            [] {
                SyncState s;
                s.cursor = 5;
                return s;
            }()},
        {"a hash that is no text", R"({"cursor":5,"hashes":{"task:A":3}})", SyncState()},
        {"a user id that is a text", R"({"cursor":5,"hashes":{},"userID":"7"})", SyncState()},
        {"a date that is no number", R"({"cursor":5,"hashes":{},"lastSyncDate":"x"})", SyncState()},
        {"a date beyond any calendar", R"({"cursor":5,"hashes":{},"lastSyncDate":1e300})", SyncState()},
        {"no JSON", "sync", SyncState()},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sync-state.json"_s);
    // Must run before the loop, whose first case creates the file.
    EXPECT_EQ(SyncState::read(path), SyncState()) << "no file";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.json);
        EXPECT_EQ(SyncState::read(path), c.state);
    }
}

TEST(SyncState, CountsItsDateFrom2001)
{
    SyncState state;
    // One minute and 250 ms after midnight UTC gives 60.25 seconds. Counted from 1970 it would be
    // 978307260.25.
    state.lastSyncDate = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 0, 250), Qt::UTC);
    const QJsonObject json = object(state.toJson());
    EXPECT_DOUBLE_EQ(json.value(u"lastSyncDate"_s).toDouble(), 60.25);
    EXPECT_EQ(object(SyncState().toJson()), (QJsonObject{{u"cursor"_s, 0}, {u"hashes"_s, QJsonObject()}}))
        << "the default state has only the cursor and the hashes";
}

TEST(SyncState, WritesAllOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sync-state.json"_s);
    SyncState state = SyncState::fresh(u"ab"_s);
    // A cursor other than 0 keeps a read that fell back to the default state from passing as a
    // match.
    state.cursor = 3;
    state.write(path);
    EXPECT_EQ(SyncState::read(path), state);
    // QDir::Hidden makes a leftover temporary file count even if its name starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"sync-state.json"_s})
        << "no temporary file is left";

    // A file that cannot be replaced keeps what it held.
    const QString blocked = dir.filePath(u"blocked"_s);
    // A directory under the target name cannot be replaced by a file, whatever the user's
    // permissions.
    ASSERT_TRUE(QDir().mkpath(blocked + u"/sync-state.json"_s));
    state.write(blocked + u"/sync-state.json"_s);
    EXPECT_TRUE(QFileInfo(blocked + u"/sync-state.json"_s).isDir());
}

TEST(KeychainTokenStore, KeepsOneItemOfTheAccount)
{
    InMemorySecretStore secrets;
    KeychainTokenStore store(secrets, KeychainTokenStore::appService, KeychainTokenStore::appAccountName);
    EXPECT_EQ(store.load(), std::nullopt);
    store.save(std::nullopt);
    EXPECT_EQ(store.load(), std::nullopt) << "deleting nothing is fine";

    store.save(named);
    store.save(nameless);
    EXPECT_EQ(store.load(), nameless);
    // The names are spelled out instead of taken from the constants, so changing a constant fails
    // here. Items saved under the old names would no longer be found.
    EXPECT_EQ(object(secrets.secret(u"dev.cobaltmeadow.Brindlewick.sync"_s, u"default"_s)),
        object(nameless.toJson()))
        << "the second save replaced the first under the same service and account name";

    // Written past the token store, because save only produces complete JSON.
    secrets.write(KeychainTokenStore::appService, KeychainTokenStore::appAccountName, "{\"token\":");
    EXPECT_EQ(store.load(), std::nullopt) << "a damaged item loads as none";
    EXPECT_TRUE(secrets.contains(KeychainTokenStore::appService, KeychainTokenStore::appAccountName))
        << "and stays until the next save";

    store.save(std::nullopt);
    // Asks the secret store directly, since load already returned nothing for the damaged item and
    // could not show the removal.
    EXPECT_FALSE(secrets.contains(KeychainTokenStore::appService, KeychainTokenStore::appAccountName));
}

TEST(KeychainTokenStore, SaysWhenTheKeyringIsMissing)
{
    InMemorySecretStore secrets;
    KeychainTokenStore store(secrets, KeychainTokenStore::appService, KeychainTokenStore::appAccountName);
    QSignalSpy changed(&store, &TokenStore::keepsAcrossLaunchesChanged);
    EXPECT_TRUE(store.keepsAcrossLaunches());
    secrets.setKeyringPresent(false);
    store.save(named);
    EXPECT_FALSE(store.keepsAcrossLaunches());
    EXPECT_EQ(store.load(), std::nullopt);
    // The signal marks the change from true to false, so the save and the load without a keyring
    // give one signal together.
    EXPECT_EQ(changed.count(), 1);
}

TEST(KeychainTokenStore, BringsTheAccountOfASlowKeyringWhenItAnswers)
{
    InMemorySecretStore secrets;
    KeychainTokenStore store(secrets, KeychainTokenStore::appService, KeychainTokenStore::appAccountName);
    QSignalSpy late(&store, &TokenStore::lateAccount);
    store.save(named);
    secrets.holdReads();
    // load does not wait for the held read. Here an empty result means not known yet, and the
    // account follows through lateAccount.
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_FALSE(store.keepsAcrossLaunches()) << "nothing is known to last yet";
    secrets.releaseReads();
    // Stops the test if no signal came, because first() needs a non-empty list. No event loop runs
    // in between, so releasing the reads must deliver the account directly.
    ASSERT_EQ(late.count(), 1);
    EXPECT_EQ(late.first().first().value<StoredAccount>(), named);
    EXPECT_TRUE(store.keepsAcrossLaunches());

    // A save after the load makes its late answer stale.
    secrets.holdReads();
    EXPECT_EQ(store.load(), std::nullopt);
    store.save(std::nullopt);
    secrets.releaseReads();
    // Still the one signal from the first half. A second would bring back an account after it was
    // deleted.
    EXPECT_EQ(late.count(), 1);
    EXPECT_EQ(store.load(), std::nullopt);
}

TEST(MemoryTokenStore, HoldsOneAccountForTheProcess)
{
    // Follows the same load and save contract, with nullopt clearing the account, but reports that
    // nothing outlasts the process.
    MemoryTokenStore store;
    EXPECT_EQ(store.load(), std::nullopt);
    store.save(named);
    EXPECT_EQ(store.load(), named);
    store.save(std::nullopt);
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_FALSE(store.keepsAcrossLaunches());
}
