/*
 * Drives the sync client over real HTTP on loopback and checks both the requests it sends and its
 * judgement of the answers. SyncTestServer plays the full web API for the fixture's tests,
 * CannedServer gives fixed replies per path, and one test starts the server as a program of its
 * own. A call reports through a callback, so await() runs an event loop until the result is there.
 * The servers record what arrives; tests clear that list or note its length before a call, then
 * inspect the requests it caused.
 */
#include "core/sync/sync_api.h"
#include "core/sync/web_transport.h"
#include "http_server.h"
#include "platform/api/manual_clock.h"
#include "sync_test_server.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs one call to its end (or gives up after ten seconds, which fails the test).
template <class T, class Start> SyncResult<T> await(Start start)
{
    // Stays empty until the callback runs, which keeps a call that never reported apart from one
    // that reported a failure.
    std::optional<SyncResult<T>> result;
    QEventLoop loop;
    // Declared last and so destroyed first: a call still running when await() gives up loses its
    // context before the result and the loop its callback refers to.
    QObject context;
    start(&context, [&](SyncResult<T> outcome) {
        result = std::move(outcome);
        loop.quit();
    });
    // A callback that ran inside start() has already called quit() on a loop that was not running,
    // which does nothing. Entering the loop then would wait the whole ten seconds.
    if (!result) {
        // The loop is the timer's receiver, so a timer still pending when await() returns dies
        // with the loop.
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!result) {
        ADD_FAILURE() << "the call never reported";
        // Gives the caller a failed result to look at, because the recorded test failure does not
        // stop the test.
        return SyncError::server(u"no report"_s);
    }
    return *result;
}

// A body that is empty or not a JSON object gives an empty object, so a comparison with the
// expected keys fails instead of crashing.
QJsonObject bodyOf(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The digest as 64 lower-case hex digits, the form in which these tests name blobs.
QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

std::string describe(const SyncFailure &failure)
{
    return failure.description().toStdString();
}

// A live record without a sequence number; the server is the one to give it. The data is passed as
// text and is not parsed here.
SyncRecord record(const QString &type, const QString &id, double updatedAt, const QString &data)
{
    return {type, id, updatedAt, false, data, std::nullopt};
}

// What `device` gave until `marker` came, with the event loop running (five seconds at most).
QByteArray readUntil(QIODevice &device, const QByteArray &marker)
{
    QByteArray read;
    // One read may bring only part of the answer, so each poll adds what has arrived and searches
    // the whole. The result may run on past the marker, and after a time-out it is whatever came.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            read += device.readAll();
            return read.contains(marker);
        },
        5000))
        << "only " << read.constData();
    return read;
}

// Takes a SyncError or a WireReadError, since both convert to SyncFailure, and compares kind and
// content together. A success never matches; the listener then says so instead of asking for a
// failure that is not there.
MATCHER_P(FailsWith, error, "")
{
    if (arg.ok()) {
        *result_listener << "succeeded";
        return false;
    }
    *result_listener << "failed with " << describe(arg.failure());
    return arg.failure() == SyncFailure(error);
}

} // namespace

class SyncAPITest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running against a server that does not listen.
    void SetUp() override { ASSERT_TRUE(m_server.listen()); }

    // Makes a new client for each use, so a test can play several devices by changing the token.
    // Many callers use it as a temporary that is gone when the statement ends, while the call it
    // started goes on.
    SyncAPI api(std::optional<QString> token = std::nullopt, SyncAPI::Limits limits = {}) const
    {
        return SyncAPI(m_server.base(), std::move(token), limits);
    }

    // Registers or signs in, without a bearer token in either case. The name is passed on for
    // both, and leaving it out of a login is the client's work.
    SyncResult<AuthResponse> authenticate(
        bool registering, const QString &id, const QString &password, const QString &name = QString())
    {
        return await<AuthResponse>([&](QObject *context, auto done) {
            return api().authenticate(registering, id, password, name, context, done);
        });
    }

    // A new account's token.
    QString signUp(const QString &id, const QString &password = u"password-1"_s)
    {
        // The check is not fatal, as a function that returns a value cannot use ASSERT. After a
        // failure the caller gets an empty token and its own checks fail too.
        const SyncResult<AuthResponse> reply = authenticate(true, id, password, u"점검"_s);
        EXPECT_TRUE(reply.ok()) << (reply.ok() ? "" : describe(reply.failure()));
        return reply.ok() ? reply.value().token : QString();
    }

    // `since` is the cursor of an earlier reply, or 0 to ask from the beginning. An empty list of
    // changes makes it a plain pull.
    SyncResult<SyncResponse> sync(const QString &token, qint64 since, const QList<SyncRecord> &changes)
    {
        return await<SyncResponse>(
            [&](QObject *context, auto done) { return api(token).sync(since, changes, context, done); });
    }

    SyncResult<MeResponse> me(const std::optional<QString> &token)
    {
        return await<MeResponse>([&](QObject *context, auto done) { return api(token).me(context, done); });
    }

    // Needs at least one recorded request. The reference points into the server's list, so it is
    // to be used before another request arrives or the list is cleared.
    const HttpRequest &last() const { return m_server.requests().last(); }

    // Set at 23:00 UTC so that moving on by one hour reaches the next day, which the meal quota
    // test uses. The server keeps a reference to the clock, so the clock is declared first and
    // destroyed last.
    ManualClock m_clock{QDateTime(QDate(2025, 3, 5), QTime(23, 0), Qt::UTC)};
    SyncTestServer m_server{m_clock};
};

TEST_F(SyncAPITest, RegistersLogsInAndChecksIDs)
{
    const SyncResult<AuthResponse> made
        = authenticate(true, u"selftest-1a2b3c4d@example.org"_s, u"password-1"_s);
    ASSERT_TRUE(made.ok()) << describe(made.failure());
    EXPECT_FALSE(made.value().token.isEmpty());
    EXPECT_EQ(made.value().user.email, u"selftest-1a2b3c4d@example.org"_s);
    EXPECT_FALSE(made.value().user.name.has_value()) << "an empty name is no name";
    EXPECT_FALSE(made.value().user.mustChange());
    EXPECT_EQ(last().path, "/api/auth/register");
    EXPECT_EQ(bodyOf(last()),
        (QJsonObject{{u"email"_s, u"selftest-1a2b3c4d@example.org"_s}, {u"password"_s, u"password-1"_s},
            {u"name"_s, u""_s}}))
        << "registering sends the name also when it is empty";

    const SyncResult<AuthResponse> login
        = authenticate(false, u"selftest-1a2b3c4d@example.org"_s, u"password-1"_s, u"무시"_s);
    ASSERT_TRUE(login.ok()) << describe(login.failure());
    EXPECT_EQ(login.value().user.id, made.value().user.id);
    // A login issues a token of its own and leaves the earlier one alone, so two devices can be
    // signed in side by side.
    EXPECT_NE(login.value().token, made.value().token);
    EXPECT_EQ(last().path, "/api/auth/login");
    EXPECT_FALSE(bodyOf(last()).contains(u"name"_s)) << "a login has no name key";

    // A wrong password is `unauthorized`, while the refusals of a sign-up below are plain server
    // errors carrying the server's text.
    EXPECT_THAT(authenticate(false, u"selftest-1a2b3c4d@example.org"_s, u"wrong-pass"_s),
        FailsWith(SyncError::unauthorized(SyncTestServer::wrongLogin)));
    EXPECT_THAT(authenticate(true, u"selftest-1a2b3c4d@example.org"_s, u"password-2"_s),
        FailsWith(SyncError::server(SyncTestServer::idTaken)));
    EXPECT_THAT(authenticate(true, u"new-user"_s, u"short"_s),
        FailsWith(SyncError::server(SyncTestServer::passwordRule)));
    EXPECT_THAT(
        authenticate(true, u"No"_s, u"password-1"_s), FailsWith(SyncError::server(SyncTestServer::idRule)));

    // The server trims and lowers the ID before it judges it. " Free-ID " becomes "free-id" and is
    // free; " no " becomes "no", two characters where at least three are needed, and is refused by
    // the rule.
    const struct
    {
        QString id;
        QString kept; // the ID as the server keeps it
        bool available;
        QString message;
    } checks[] = {
        {u"selftest-1a2b3c4d@example.org"_s, u"selftest-1a2b3c4d@example.org"_s, false,
            SyncTestServer::idTaken},
        {u" SELFTEST-1A2B3C4D@Example.org\t"_s, u"selftest-1a2b3c4d@example.org"_s, false,
            SyncTestServer::idTaken},
        {u"free-id"_s, u"free-id"_s, true, SyncTestServer::idFree},
        {u" Free-ID "_s, u"free-id"_s, true, SyncTestServer::idFree},
        {u" no "_s, u"no"_s, false, SyncTestServer::idRule},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(c.id.toStdString());
        const SyncResult<IDCheck> check
            = await<IDCheck>([&](QObject *context, auto done) { return api().checkID(c.id, context, done); });
        ASSERT_TRUE(check.ok()) << describe(check.failure());
        // The client must not tidy the ID itself; the spelling with spaces and capitals has to
        // reach the server, whose reply then tells the kept form.
        EXPECT_EQ(bodyOf(last()), (QJsonObject{{u"id"_s, c.id}})) << "sent exactly as passed";
        EXPECT_EQ(check.value().id, c.kept);
        EXPECT_EQ(check.value().available, c.available);
        EXPECT_EQ(check.value().message, c.message);
    }
}

TEST_F(SyncAPITest, TakesLoginIDsTrimmedAndInLowerCase)
{
    const SyncResult<AuthResponse> made
        = authenticate(true, u" SELFTEST-9F8E@EXAMPLE.COM "_s, u"password-1"_s, u"점검"_s);
    ASSERT_TRUE(made.ok()) << describe(made.failure());
    EXPECT_EQ(made.value().user.email, u"selftest-9f8e@example.com"_s);
    // The same user id for the three spellings shows that they lead to one account, not to three
    // similar ones.
    for (const QString &typed : {u"selftest-9f8e@example.com"_s, u" SELFTEST-9F8E@EXAMPLE.COM "_s,
             u"\tSelftest-9f8e@Example.Com"_s}) {
        SCOPED_TRACE(typed.toStdString());
        const SyncResult<AuthResponse> login = authenticate(false, typed, u"password-1"_s);
        ASSERT_TRUE(login.ok()) << describe(login.failure());
        EXPECT_EQ(login.value().user.id, made.value().user.id);
    }
    EXPECT_THAT(authenticate(true, u"Selftest-9F8E@example.com"_s, u"password-2"_s),
        FailsWith(SyncError::server(SyncTestServer::idTaken)))
        << "one account whatever the spelling";

    // An invitation goes through the same trimming and lowering as a sign-up, so its spelling and
    // that of the login may differ.
    m_server.invite(u" Invited@Example.com"_s, u"4321"_s);
    const SyncResult<AuthResponse> invited = authenticate(false, u"INVITED@EXAMPLE.COM  "_s, u"4321"_s);
    ASSERT_TRUE(invited.ok()) << describe(invited.failure());
    EXPECT_EQ(invited.value().user.email, u"invited@example.com"_s);
}

TEST_F(SyncAPITest, CallsMadeWhileRequestsAreHeldGoOutOnceReleased)
{
    // The sign-up has to come before the hold, or it would wait as well and await() would give up
    // on it.
    const QString token = signUp(u"held"_s);
    m_server.clearRequests();
    WebTransport::holdRequests();
    // The hold is not tied to one client object, so it must be lifted even when an ASSERT leaves
    // the test early; otherwise later tests would wait too. On the normal path this is a second
    // release.
    const auto release = qScopeGuard(&WebTransport::releaseRequests);
    std::optional<SyncResult<MeResponse>> answer;
    QObject context;
    api(token).me(&context, [&](SyncResult<MeResponse> reply) { answer = std::move(reply); });
    {
        // A call whose context goes while it waits is never sent.
        QObject gone;
        api(token).me(&gone, [](SyncResult<MeResponse>) { ADD_FAILURE() << "reported"; });
    }
    // Runs the event loop for a while, so a request that slipped past the hold would have time to
    // reach the server.
    QTest::qWait(300);
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_FALSE(answer);

    WebTransport::releaseRequests();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    EXPECT_TRUE(answer->ok());
    // The answer to the first call does not prove that the second was dropped; this wait gives a
    // late request time to show up in the count.
    QTest::qWait(100);
    EXPECT_EQ(m_server.requests().size(), 1);
}

TEST_F(SyncAPITest, SendsItsHeadersAndMethods)
{
    const QString token = signUp(u"headers"_s);
    const QByteArray bearer = "Bearer " + token.toUtf8();
    const QByteArray blob = "그림 바이트";
    // Nearly all cases share this one client and its token, so no case may really end the login or
    // the account. The logout therefore uses the made-up token "other", and the password change
    // and the deletion send passwords that are wrong for this account.
    const SyncAPI account = api(token);
    const struct
    {
        const char *name;
        // Starts the call under the given context and ignores its result; only the request that
        // goes out is examined.
        std::function<SyncCall *(QObject *)> call;
        QByteArray method;
        QByteArray path;
        // Empty means that the header must be absent, as for fetching a blob, which is different
        // from a header with an empty value.
        std::optional<QByteArray> contentType;
        bool emptyBody;
    } cases[] = {
        {"me", [&](QObject *c) { return account.me(c, [](auto) {}); }, "GET", "/api/me", "application/json",
            true},
        {"logout", [&](QObject *c) { return api(u"other"_s).logout(c, [](auto) {}); }, "POST",
            "/api/auth/logout", "application/json", true},
        {"name", [&](QObject *c) { return account.setName(u"새 이름"_s, c, [](auto) {}); }, "POST",
            "/api/me/name", "application/json", false},
        {"sync", [&](QObject *c) { return account.sync(0, {}, c, [](auto) {}); }, "POST", "/api/sync",
            "application/json", false},
        {"missing", [&](QObject *c) { return account.missingBlobs({sha(blob)}, c, [](auto) {}); }, "POST",
            "/api/blobs/missing", "application/json", false},
        {"put blob", [&](QObject *c) { return account.putBlob(sha(blob), blob, c, [](auto) {}); }, "PUT",
            "/api/blobs/" + sha(blob).toLatin1(), "application/octet-stream", false},
        {"get blob", [&](QObject *c) { return account.getBlob(sha(blob), c, [](auto) {}); }, "GET",
            "/api/blobs/" + sha(blob).toLatin1(), std::nullopt, true},
        {"meal", [&](QObject *c) { return account.estimateMeal("\xFF\xD8\xFF", QString(), c, [](auto) {}); },
            "POST", "/api/ai/meal", "application/json", false},
        {"password", [&](QObject *c) { return account.changePassword(u"a"_s, u"b"_s, c, [](auto) {}); },
            "POST", "/api/auth/password", "application/json", false},
        {"delete", [&](QObject *c) { return account.deleteAccount(u"x"_s, c, [](auto) {}); }, "POST",
            "/api/auth/delete-account", "application/json", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearRequests();
        // Set up before the call starts, so the arrival cannot be missed. The wait ends once the
        // request has arrived, and the context then goes at the end of the round, dropping the
        // call whatever its answer.
        QSignalSpy arrived(&m_server.http(), &HttpServer::received);
        QObject context;
        c.call(&context);
        ASSERT_TRUE(arrived.wait(5000));
        const HttpRequest &sent = last();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.header("Content-Type"), c.contentType);
        EXPECT_EQ(sent.body.isEmpty(), c.emptyBody);
        // The name is wrapped in a QByteArray because comparing two `const char *` would compare
        // addresses, not text.
        const QByteArray expected = QByteArray(c.name) == "logout" ? QByteArray("Bearer other") : bearer;
        EXPECT_EQ(sent.header("Authorization"), expected);
    }

    // No token: no header at all. An empty token: "Bearer " with nothing after it, which the server refuses.
    signUp(u"no-token"_s);
    // The last request at this point is the sign-up itself, sent by a client without a token.
    EXPECT_EQ(last().header("Authorization"), std::nullopt);
    EXPECT_THAT(me(u""_s), FailsWith(SyncError::unauthorized(SyncTestServer::needsLogin)));
    EXPECT_EQ(last().header("Authorization"), QByteArray("Bearer "));
    EXPECT_THAT(me(std::nullopt), FailsWith(SyncError::unauthorized(SyncTestServer::needsLogin)));
    EXPECT_EQ(last().header("Authorization"), std::nullopt);
}

TEST_F(SyncAPITest, AnInvitedAccountMustReplaceItsPasswordFirst)
{
    m_server.invite(u"invited"_s, u"0000"_s);
    const SyncResult<AuthResponse> first = authenticate(false, u"invited"_s, u"0000"_s);
    ASSERT_TRUE(first.ok()) << describe(first.failure());
    EXPECT_TRUE(first.value().user.mustChange());
    const QString token = first.value().token;
    // A second login with the initial password stands for another device, whose token the password
    // change must end.
    const QString otherDevice = authenticate(false, u"invited"_s, u"0000"_s).value().token;
    // Not `unauthorized`: the token is valid and only the account is held back, so the client sees
    // a server error with the text to show.
    EXPECT_THAT(sync(token, 0, {}), FailsWith(SyncError::server(SyncTestServer::changePasswordFirst)));

    auto change = [&](const QString &current, const QString &replacement) {
        return await<Nothing>([&](QObject *context, auto done) {
            return api(token).changePassword(current, replacement, context, done);
        });
    };
    EXPECT_THAT(
        change(u"1111"_s, u"new-password"_s), FailsWith(SyncError::server(SyncTestServer::wrongPassword)));
    // The current password is right here, but "short" has five characters where eight are needed.
    // The change below still gives "0000" as the current password, so this refusal must leave it
    // in force.
    EXPECT_THAT(change(u"0000"_s, u"short"_s), FailsWith(SyncError::server(SyncTestServer::passwordRule)));
    EXPECT_EQ(
        bodyOf(last()), (QJsonObject{{u"currentPassword"_s, u"0000"_s}, {u"newPassword"_s, u"short"_s}}));
    EXPECT_TRUE(change(u"0000"_s, u"new-password"_s).ok());

    EXPECT_TRUE(sync(token, 0, {}).ok()) << "the token of the first login goes on";
    EXPECT_THAT(me(otherDevice), FailsWith(SyncError::unauthorized(SyncTestServer::needsLogin)))
        << "other devices sign in again";
    // The initial password is spent once replaced, and a login with the new one no longer asks for
    // a change.
    EXPECT_THAT(authenticate(false, u"invited"_s, u"0000"_s),
        FailsWith(SyncError::unauthorized(SyncTestServer::wrongLogin)));
    const SyncResult<AuthResponse> again = authenticate(false, u"invited"_s, u"new-password"_s);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value().user.mustChange());
}

TEST_F(SyncAPITest, ChangesTheNameLogsOutAndDeletes)
{
    const QString token = signUp(u"account-ops"_s);
    const SyncResult<SyncUser> named = await<SyncUser>(
        [&](QObject *context, auto done) { return api(token).setName(u"  새 이름 "_s, context, done); });
    ASSERT_TRUE(named.ok()) << describe(named.failure());
    // The client sent the name with spaces around it; the reply has them trimmed, so a caller
    // should show the returned name and not the typed one.
    EXPECT_EQ(named.value().name, u"새 이름"_s) << "the server's version of the name";
    const SyncResult<MeResponse> profile = me(token);
    ASSERT_TRUE(profile.ok());
    EXPECT_EQ(profile.value().user.name, u"새 이름"_s);
    ASSERT_TRUE(profile.value().ai.has_value());
    EXPECT_TRUE(profile.value().ai->allowed);
    EXPECT_EQ(profile.value().ai->used, 0);

    auto remove = [&](const QString &password) {
        return await<Nothing>(
            [&](QObject *context, auto done) { return api(token).deleteAccount(password, context, done); });
    };
    EXPECT_THAT(remove(u"wrong-pass"_s), FailsWith(SyncError::server(SyncTestServer::wrongPassword)));
    // A refused deletion must leave both the account and the token as they were, or the second
    // attempt could not succeed.
    EXPECT_TRUE(me(token).ok()) << "still there";
    EXPECT_TRUE(remove(u"password-1"_s).ok());
    EXPECT_EQ(bodyOf(last()), (QJsonObject{{u"password"_s, u"password-1"_s}}));
    // The login of a deleted account fails with the same error as a wrong password.
    EXPECT_THAT(authenticate(false, u"account-ops"_s, u"password-1"_s),
        FailsWith(SyncError::unauthorized(SyncTestServer::wrongLogin)));

    const QString second = signUp(u"logs-out"_s);
    const SyncResult<Nothing> out
        = await<Nothing>([&](QObject *context, auto done) { return api(second).logout(context, done); });
    EXPECT_TRUE(out.ok()) << "204 without a body is success";
    EXPECT_THAT(me(second), FailsWith(SyncError::unauthorized(SyncTestServer::needsLogin)));
    EXPECT_THAT(
        await<Nothing>([&](QObject *context, auto done) { return api(second).logout(context, done); }),
        FailsWith(SyncError::unauthorized(SyncTestServer::needsLogin)))
        << "a token that was logged out is refused";
}

TEST_F(SyncAPITest, StoresRecordsAsSentAndPullsThemInSequence)
{
    const QString a = signUp(u"device-user"_s);
    // Two tokens of one account play two devices: `a` pushes and `b` pulls.
    const QString b = authenticate(false, u"device-user"_s, u"password-1"_s).value().token;
    // Escaped quotes, a backslash, a slash and Korean text would show if the payload were parsed
    // and written anew on the way instead of being carried as text.
    const QString payload = u"{\"content\":\"본문 \\\"따옴표\\\" \\\\ /\",\"title\":\"손글씨 노트\"}"_s;
    const QList<SyncRecord> pushed = {
        record(u"note"_s, u"A0000000-0000-4000-8000-00000000ABCD"_s, 1760000000123.0, payload),
        record(u"task"_s, u"B0000000-0000-4000-8000-000000000001"_s, 1760000000124.0, u"{}"_s),
        {u"pomodoro"_s, u"C0000000-0000-4000-8000-000000000002"_s, 1760000000125.0, true, std::nullopt,
            std::nullopt},
    };
    const SyncResult<SyncResponse> push = sync(a, 0, pushed);
    ASSERT_TRUE(push.ok()) << describe(push.failure());
    EXPECT_TRUE(push.value().changes.isEmpty()) << "the pusher's own records do not come back";
    EXPECT_FALSE(push.value().hasMore);
    // The cursor already covers the records just pushed, so the next sync from it does not bring
    // them back.
    EXPECT_EQ(push.value().cursor, m_server.lastSeq());
    const QJsonArray sent = bodyOf(last()).value(u"changes"_s).toArray();
    ASSERT_EQ(sent.size(), 3);
    // The client leaves out a sequence number it does not have, and a tombstone goes without a
    // "data" key instead of with an empty one.
    EXPECT_FALSE(sent.at(0).toObject().contains(u"seq"_s));
    EXPECT_FALSE(sent.at(2).toObject().contains(u"data"_s));
    EXPECT_EQ(bodyOf(last()).value(u"since"_s), QJsonValue(0));

    const SyncResult<SyncResponse> pull = sync(b, 0, {});
    ASSERT_TRUE(pull.ok()) << describe(pull.failure());
    ASSERT_EQ(pull.value().changes.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        SyncRecord back = pull.value().changes.at(i);
        ASSERT_TRUE(back.seq.has_value());
        if (i > 0) {
            EXPECT_GT(*back.seq, *pull.value().changes.at(i - 1).seq);
        }
        // The pushed records had no number, so it is taken off once its order is checked; what is
        // left must equal the original in all its fields.
        back.seq.reset();
        EXPECT_EQ(back, pushed.at(i)) << "byte for byte";
    }
    EXPECT_EQ(pull.value().cursor, *pull.value().changes.last().seq);

    // A newer edit replaces the stored record under a new number; an older one loses and the
    // pusher gets the newer record back.
    const SyncResult<SyncResponse> newer = sync(b, pull.value().cursor,
        {record(
            u"task"_s, u"B0000000-0000-4000-8000-000000000001"_s, 1760000000200.0, u"{\"title\":\"B\"}"_s)});
    ASSERT_TRUE(newer.ok());
    // Device `a` still has the cursor from before the edit by `b`. Its time ...150 is older than
    // the stored ...200, so its title "A" loses and the stored "B" is the one change it gets.
    const SyncResult<SyncResponse> older = sync(a, push.value().cursor,
        {record(
            u"task"_s, u"B0000000-0000-4000-8000-000000000001"_s, 1760000000150.0, u"{\"title\":\"A\"}"_s)});
    ASSERT_TRUE(older.ok());
    ASSERT_EQ(older.value().changes.size(), 1);
    EXPECT_EQ(older.value().changes.at(0).data, u"{\"title\":\"B\"}"_s);
    // A missing number counts as 0 and fails the comparison. The winning record must lie beyond
    // the cursor of the earlier pull, or a device at that cursor would miss it.
    EXPECT_GT(older.value().changes.at(0).seq.value_or(0), pull.value().cursor);
    EXPECT_EQ(m_server.records(u"device-user"_s).size(), 3) << "one stored record per key";

    // Kinds this server does not know, and records without data, are kept for the devices that do.
    const QList<SyncRecord> strangers = {
        {u"widget"_s, u"W1"_s, 1760000000300.0, false, u"{\"size\":2}"_s, std::nullopt},
        {u"task"_s, u"X"_s, 1760000000301.0, false, std::nullopt, std::nullopt},
    };
    const SyncResult<SyncResponse> kept = sync(a, older.value().cursor, strangers);
    ASSERT_TRUE(kept.ok()) << describe(kept.failure());
    // The cursor from its own edit lies past the three earlier records, so `b` receives just the
    // two strangers, in the order they were pushed. The task without data must arrive as a live
    // record, not as a tombstone.
    const SyncResult<SyncResponse> back = sync(b, newer.value().cursor, {});
    ASSERT_TRUE(back.ok()) << describe(back.failure());
    QList<SyncRecord> arrived = back.value().changes;
    for (SyncRecord &record : arrived)
        record.seq.reset();
    EXPECT_EQ(arrived, strangers);
    // An unknown kind is kept, but an empty one is refused, with a text of the server's own.
    EXPECT_THAT(sync(a, 0, {{QString(), u"Y"_s, 1, false, u"{}"_s, std::nullopt}}),
        FailsWith(SyncError::server(u"레코드 종류가 없습니다."_s)))
        << "a record names its kind";
}

// The two ways a server may settle two pushes of one record.
TEST_F(SyncAPITest, SettlesAConflictByItsPolicy)
{
    using Policy = SyncTestServer::ConflictPolicy;
    const QString id = u"B0000000-0000-4000-8000-000000000001"_s;
    const struct
    {
        const char *name;
        Policy policy;
        QString stored; // the title the server keeps
        bool olderGetsNewerBack;
    } cases[] = {
        {"newest kept", Policy::newestKept, u"newer"_s, true},
        {"last arrival wins", Policy::lastArrival, u"older"_s, false},
    };
    // Gives each policy a fresh account, "policy-0" and "policy-1". Records belong to an account,
    // so the same record id can be used in both rounds.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.setConflictPolicy(c.policy);
        const QString login = u"policy-"_s + QString::number(n++);
        const QString newerDevice = signUp(login);
        const QString olderDevice = authenticate(false, login, u"password-1"_s).value().token;
        // The newer version (time 2000) is pushed first and the older one (1000) second, so
        // "newest" and "last" name different versions and the two policies must come apart.
        ASSERT_TRUE(sync(newerDevice, 0, {record(u"task"_s, id, 2000, u"{\"title\":\"newer\"}"_s)}).ok());
        const SyncResult<SyncResponse> late
            = sync(olderDevice, 0, {record(u"task"_s, id, 1000, u"{\"title\":\"older\"}"_s)});
        ASSERT_TRUE(late.ok()) << describe(late.failure());
        // With the newest kept, the late pusher gets the winner back. With the last arrival kept,
        // its own record is the stored one, and a pusher's own records are not returned, so the
        // list is empty.
        EXPECT_EQ(late.value().changes.size(), c.olderGetsNewerBack ? 1 : 0);
        const QList<QJsonObject> stored = m_server.records(login);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].value(u"data"_s).toString(), u"{\"title\":\""_s + c.stored + u"\"}"_s);
    }
}

TEST_F(SyncAPITest, RefusesBatchesOverTheContractsLimits)
{
    const QString token = signUp(u"limits"_s);
    // One ASCII letter is one byte in UTF-8, so the length of the text is the payload size the
    // server counts. The payload is not JSON, which is fine because the data travels as text.
    const auto sized = [](int i, qint64 bytes) {
        return record(u"note"_s, u"N-%1"_s.arg(i), 1000 + i, QString(qsizetype(bytes), u'x'));
    };
    // What two payloads may take together once two overheads of 200 are set aside: 6291456 - 400 =
    // 6291056 bytes. Halves of that meet the limit exactly, and one byte more exceeds it.
    const qint64 room = SyncTestServer::maxBatchBytes - 2 * SyncTestServer::recordOverhead;
    QList<SyncRecord> fifty, fiftyOne;
    // The first fifty records go to one list and the last to the other, which is then put together
    // from both: T-0 to T-49, and T-0 to T-50.
    for (int i = 0; i < 51; ++i)
        (i < 50 ? fifty : fiftyOne).append(record(u"task"_s, u"T-%1"_s.arg(i), 1, u"{}"_s));
    fiftyOne = fifty + fiftyOne;
    // The refused batches hold at least one id that is not stored yet: T-50 in the one, N-3 and
    // N-4 in the other. Keeping even a part of them would raise the record count. The last case
    // passes because the byte limit counts only past a batch's first record.
    const struct
    {
        const char *name;
        QList<SyncRecord> batch;
        bool taken;
    } cases[] = {
        {"fifty records", fifty, true},
        {"fifty-one records", fiftyOne, false},
        {"two records of exactly the bytes", {sized(1, room / 2), sized(2, room - room / 2)}, true},
        {"two records a byte over", {sized(3, room / 2), sized(4, room - room / 2 + 1)}, false},
        {"one record over the bytes travels alone", {sized(5, SyncTestServer::maxBatchBytes + 1)}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = m_server.records(u"limits"_s).size();
        const SyncResult<SyncResponse> reply = sync(token, 0, c.batch);
        if (c.taken) {
            EXPECT_TRUE(reply.ok()) << describe(reply.failure());
        } else {
            EXPECT_THAT(reply, FailsWith(SyncError::server(SyncTestServer::batchTooLarge)));
            EXPECT_EQ(m_server.records(u"limits"_s).size(), before) << "nothing of a refused batch is kept";
        }
    }
}

TEST_F(SyncAPITest, PagesALongPullWithHasMore)
{
    const QString a = signUp(u"pager"_s);
    QList<SyncRecord> many;
    for (int i = 0; i < 5; ++i)
        many.append(record(u"task"_s, u"ID-%1"_s.arg(i), 1000 + i, u"{\"n\":%1}"_s.arg(i)));
    ASSERT_TRUE(sync(a, 0, many).ok());
    // Set only after the push, so it shapes the pull alone: five records in pages of two make 2 +
    // 2 + 1.
    m_server.setPageSize(2);
    const QString b = authenticate(false, u"pager"_s, u"password-1"_s).value().token;
    qint64 since = 0;
    QList<QString> pulled;
    QList<bool> more;
    // Three rounds are expected. The bound of five turns a "hasMore" that never ends into a failed
    // comparison instead of an endless test.
    for (int round = 0; round < 5; ++round) {
        const SyncResult<SyncResponse> page = sync(b, since, {});
        ASSERT_TRUE(page.ok());
        for (const SyncRecord &r : page.value().changes)
            pulled.append(r.id);
        more.append(page.value().hasMore);
        // The cursor of one page must go out unchanged as the `since` of the next; otherwise
        // records would be skipped or sent twice.
        EXPECT_EQ(bodyOf(last()).value(u"since"_s).toInteger(), since);
        since = page.value().cursor;
        if (!page.value().hasMore)
            break;
    }
    EXPECT_EQ(pulled, (QList<QString>{u"ID-0"_s, u"ID-1"_s, u"ID-2"_s, u"ID-3"_s, u"ID-4"_s}));
    EXPECT_EQ(more, (QList<bool>{true, true, false}));
}

TEST_F(SyncAPITest, PagesByBytesAsWellAsByCount)
{
    const QString a = signUp(u"heavy"_s);
    // Three notes of 2 MiB: two fill a page of about 6 MiB, and a 7 MiB note has one to itself.
    QList<qint64> sizes = {2 << 20, 2 << 20, 2 << 20, 7 << 20, 10};
    // Each note is pushed by itself, so the limit on a batch does not get in the way: even the
    // note of 7 MiB is taken as the only record of its batch.
    for (int i = 0; i < sizes.size(); ++i)
        ASSERT_TRUE(
            sync(a, 0, {record(u"note"_s, u"N-%1"_s.arg(i), 1000 + i, QString(qsizetype(sizes[i]), u'x'))})
                .ok());
    const QString b = authenticate(false, u"heavy"_s, u"password-1"_s).value().token;
    qint64 since = 0;
    QList<QStringList> pages;
    // Four pages are expected; the bound only keeps a pull that does not end from running on.
    for (int round = 0; round < 6; ++round) {
        const SyncResult<SyncResponse> page = sync(b, since, {});
        ASSERT_TRUE(page.ok()) << describe(page.failure());
        QStringList ids;
        for (const SyncRecord &r : page.value().changes)
            ids.append(r.id);
        pages.append(ids);
        since = page.value().cursor;
        if (!page.value().hasMore)
            break;
    }
    // Two notes with their overhead take 4194704 bytes and a third would make 6292056, just over
    // the 6291456 allowed, so N-2 opens a new page. N-3 is too large to join it, and after N-3
    // there is no room even for the ten bytes of N-4.
    EXPECT_EQ(pages, (QList<QStringList>{{u"N-0"_s, u"N-1"_s}, {u"N-2"_s}, {u"N-3"_s}, {u"N-4"_s}}));
}

TEST_F(SyncAPITest, MovesBlobsCheckedByTheirHash)
{
    const QString token = signUp(u"blobs"_s);
    const QByteArray page = QByteArray("\x89PNG page image", 15);
    const QString id = sha(page);
    // The hash of bytes that are never uploaded, so the server lacks this blob throughout the
    // test.
    const QString absent = sha("nothing");
    auto missing = [&](const QStringList &ids) {
        return await<QStringList>(
            [&](QObject *context, auto done) { return api(token).missingBlobs(ids, context, done); });
    };
    auto put = [&](const QString &key, const QByteArray &bytes) {
        return await<Nothing>(
            [&](QObject *context, auto done) { return api(token).putBlob(key, bytes, context, done); });
    };
    auto get = [&](const QString &key) {
        return await<QByteArray>(
            [&](QObject *context, auto done) { return api(token).getBlob(key, context, done); });
    };

    // An id asked for twice is answered once, at its first place, although the client sends the
    // list with the repetition.
    EXPECT_EQ(missing({id, absent, id}).value(), (QStringList{id, absent}));
    EXPECT_EQ(bodyOf(last()).value(u"ids"_s).toArray(), QJsonArray({id, absent, id}))
        << "asked in the caller's order";
    // The server computes the hash of the bytes itself and refuses the upload when it differs from
    // the id. Nothing may be stored then, as the right bytes are uploaded under the same id just
    // below.
    EXPECT_THAT(put(id, "other bytes"), FailsWith(SyncError::server(u"내용이 그림 ID와 맞지 않습니다."_s)));
    EXPECT_THAT(put(u"ABC"_s, page), FailsWith(SyncError::server(u"그림 ID가 올바르지 않습니다."_s)));
    const SyncResult<Nothing> stored = put(id, page);
    EXPECT_TRUE(stored.ok()) << "201 without a body";
    EXPECT_EQ(missing({id, absent}).value(), QStringList{absent});
    EXPECT_EQ(get(id).value(), page);
    // A blob that cannot be fetched gets a text about the picture with the status in it, not the
    // general server error text of the other calls.
    EXPECT_THAT(get(absent), FailsWith(SyncError::server(u"그림을 받을 수 없습니다. (404)"_s)));

    // Builds 501 different ids, one more than a single query may hold.
    QStringList tooMany;
    for (int i = 0; i < SyncTestServer::maxMissingQuery + 1; ++i)
        tooMany.append(sha(QByteArray::number(i)));
    EXPECT_FALSE(missing(tooMany).ok());

    // Redirected to a one-time address: fetched there without the token.
    m_server.setBlobRedirect(SyncTestServer::BlobRedirect::sameServer);
    m_server.clearRequests();
    const SyncResult<QByteArray> moved = get(id);
    ASSERT_TRUE(moved.ok()) << describe(moved.failure());
    EXPECT_EQ(moved.value(), page);
    // The first request is the usual blob address and the second the one-time address. The second
    // carries neither the token nor a content type.
    ASSERT_EQ(m_server.requests().size(), 2);
    EXPECT_TRUE(m_server.requests().at(1).path.startsWith("/blobdata/"));
    EXPECT_EQ(m_server.requests().at(1).header("Authorization"), std::nullopt);
    EXPECT_EQ(m_server.requests().at(1).header("Content-Type"), std::nullopt);
}

TEST_F(SyncAPITest, EstimatesMealsWithinTheDailyQuota)
{
    const QString token = signUp(u"eater"_s);
    m_server.setDailyLimit(2);
    // The length is given outright because the bytes are binary data, not text; the photo begins
    // with the JPEG marker FF D8 FF.
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0 jpeg bytes", 15);
    auto estimate = [&](const QByteArray &photo, const QString &note) {
        return await<MealResponse>(
            [&](QObject *context, auto done) { return api(token).estimateMeal(photo, note, context, done); });
    };

    const SyncResult<MealResponse> first = estimate(jpeg, QString());
    ASSERT_TRUE(first.ok()) << describe(first.failure());
    // The photo travels in the JSON body as base64, and a missing note is sent as an empty text,
    // so the key is always there.
    EXPECT_EQ(bodyOf(last()),
        (QJsonObject{{u"image"_s, QString::fromLatin1(jpeg.toBase64())}, {u"mediaType"_s, u"image/jpeg"_s},
            {u"note"_s, u""_s}}));
    EXPECT_TRUE(first.value().meal.isFood);
    EXPECT_EQ(first.value().meal.totalKcal, 750);
    ASSERT_EQ(first.value().meal.items.size(), 2);
    EXPECT_EQ(first.value().ai.used, 1);
    EXPECT_EQ(first.value().ai.dailyLimit, 2);
    // The second estimate uses up the limit of two. The third is refused with the same error kind
    // as an account without permission, and only the text tells the two apart.
    EXPECT_EQ(estimate(jpeg, u"점심"_s).value().ai.used, 2);
    EXPECT_THAT(estimate(jpeg, QString()), FailsWith(SyncError::aiNotAllowed(SyncTestServer::aiQuotaSpent)));
    // Moves the clock from 23:00 to midnight UTC. The first estimate of the new day must count as
    // 1, not as 3.
    m_clock.advance(std::chrono::hours(1));
    EXPECT_EQ(estimate(jpeg, QString()).value().ai.used, 1) << "a new day, a new quota";

    EXPECT_THAT(
        estimate("not a photo", QString()), FailsWith(SyncError::server(u"사진을 읽을 수 없습니다."_s)));
    m_server.setAIAllowed(u"eater"_s, false);
    EXPECT_THAT(estimate(jpeg, QString()), FailsWith(SyncError::aiNotAllowed(SyncTestServer::aiRefused)));
    // The profile reports the withdrawn permission too, so a client can learn of it without asking
    // for an estimate.
    EXPECT_FALSE(me(token).value().ai->allowed);
}

TEST_F(SyncAPITest, ReportsServerFaults)
{
    const QString token = signUp(u"faults"_s);
    // Without a prefix or a count the fault hits every path under /api/ until another is set, so
    // the account has to be made first.
    m_server.setFault(SyncTestServer::Fault::serverError);
    EXPECT_THAT(sync(token, 0, {}), FailsWith(SyncError::server(SyncTestServer::faultText)));
    m_server.setFault(SyncTestServer::Fault::dropConnection, u"/api/sync"_s);
    const SyncResult<SyncResponse> dropped = sync(token, 0, {});
    ASSERT_FALSE(dropped.ok());
    // Only the kind is checked; the text is not compared.
    EXPECT_TRUE(dropped.failure().is(SyncError::Kind::network)) << describe(dropped.failure());
    EXPECT_TRUE(me(token).ok()) << "the fault only hits its own path";
    // The count of 1 spends the fault on the first request, and the one after it is answered
    // normally.
    m_server.setFault(SyncTestServer::Fault::serverError, u"/api/"_s, 1);
    EXPECT_FALSE(me(token).ok());
    EXPECT_TRUE(me(token).ok()) << "a fault for one request only";

    m_server.setFault(SyncTestServer::Fault::endlessHasMore);
    ASSERT_TRUE(sync(token, 0, {record(u"task"_s, u"T"_s, 1, u"{}"_s)}).ok());
    // The pulls ask from 4 and get 4 back with "hasMore" set. The client hands such a reply on as
    // a success, so a loop over pages needs its own way to notice that the cursor stands still.
    for (int round = 0; round < 3; ++round) {
        const SyncResult<SyncResponse> reply = sync(token, 4, {});
        ASSERT_TRUE(reply.ok());
        EXPECT_TRUE(reply.value().hasMore);
        EXPECT_TRUE(reply.value().changes.isEmpty());
        EXPECT_EQ(reply.value().cursor, 4) << "the cursor never moves";
    }
    EXPECT_EQ(m_server.records(u"faults"_s).size(), 1) << "what was pushed is stored all the same";
}

// A server that carries a request out and then loses the connection: a call that changes the
// account or spends a quota must not go out again (Qt would send it a second time by itself), and
// the caller hears of the network failure.
TEST_F(SyncAPITest, SendsAccountAndQuotaRequestsOnceWhenTheConnectionDrops)
{
    const QString token = signUp(u"once"_s);
    const QByteArray jpeg("\xFF\xD8\xFF photo", 10);
    const SyncAPI account = api(token);
    // Takes results of different value types and reduces them to the failure alone, with nothing
    // for a success, so the calls fit into one table.
    const auto failure = [](const auto &result) {
        return result.ok() ? std::optional<SyncFailure>() : std::optional(result.failure());
    };
    const auto signsIn
        = [&](const QString &id, const QString &password) { return authenticate(false, id, password).ok(); };
    // The order of the cases matters. The login needs the first password, the password change
    // replaces it with "password-2", and the deletion needs that one and removes the account, so
    // it comes last.
    const struct
    {
        const char *name;
        QByteArray path;
        std::function<std::optional<SyncFailure>()> call;
        // Asks the server with a request of its own afterwards. For the meal the count must be
        // exactly 1, which also shows that the estimate was not carried out twice.
        std::function<bool()> acted; // what the server did although the answer was lost
    } cases[] = {
        {"sign-up", "/api/auth/register",
            [&] { return failure(authenticate(true, u"made-once"_s, u"password-1"_s)); },
            [&] { return signsIn(u"made-once"_s, u"password-1"_s); }},
        {"login", "/api/auth/login", [&] { return failure(authenticate(false, u"once"_s, u"password-1"_s)); },
            [] { return true; }},
        {"name change", "/api/me/name",
            [&] {
                return failure(await<SyncUser>(
                    [&](QObject *context, auto done) { return account.setName(u"한 번"_s, context, done); }));
            },
            [&] { return me(token).value().user.name == u"한 번"_s; }},
        {"meal estimate", "/api/ai/meal",
            [&] {
                return failure(await<MealResponse>([&](QObject *context, auto done) {
                    return account.estimateMeal(jpeg, QString(), context, done);
                }));
            },
            [&] { return me(token).value().ai->used == 1; }},
        {"password change", "/api/auth/password",
            [&] {
                return failure(await<Nothing>([&](QObject *context, auto done) {
                    return account.changePassword(u"password-1"_s, u"password-2"_s, context, done);
                }));
            },
            [&] { return signsIn(u"once"_s, u"password-2"_s); }},
        {"account deletion", "/api/auth/delete-account",
            [&] {
                return failure(await<Nothing>([&](QObject *context, auto done) {
                    return account.deleteAccount(u"password-2"_s, context, done);
                }));
            },
            [&] { return !signsIn(u"once"_s, u"password-2"_s); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault hits one request only. If the client sent the request again, the second would
        // be answered and the call would not fail with a lost connection. The count of 1 also lets
        // the later checks through.
        m_server.setFault(SyncTestServer::Fault::dropAfterActing, QString::fromLatin1(c.path), 1);
        m_server.clearRequests();
        const std::optional<SyncFailure> failed = c.call();
        ASSERT_TRUE(failed.has_value()) << "the answer was lost";
        EXPECT_EQ(*failed, SyncFailure(SyncError::network(u"서버가 답하기 전에 연결이 끊겼습니다."_s)))
            << failed->description().toStdString();
        // Counted before acted() runs, because that may add requests of its own.
        ASSERT_EQ(m_server.requests().size(), 1) << "sent once";
        EXPECT_EQ(m_server.requests()[0].path, c.path);
        EXPECT_TRUE(c.acted());
    }
}

// The server sends a request on to an address of its own. A 307 or 308 is followed once with the
// same method, body and headers, and the request is carried out there once; a 301, 302 or 303
// would turn a POST or PUT into a GET, so it ends in a server error and nothing is carried out.
TEST_F(SyncAPITest, FollowsARedirectionToItsOwnServerOnlyWithTheSameMethod)
{
    const QString token = signUp(u"mover"_s);
    const SyncAPI account = api(token);
    const auto failure = [](const auto &result) {
        return result.ok() ? std::optional<SyncFailure>() : std::optional(result.failure());
    };
    // Numbers what the calls create. They run once for each of five statuses, and a sign-up with a
    // name used before would be refused for a reason that has nothing to do with the redirection.
    int made = 0;
    const struct
    {
        const char *name;
        QByteArray path;
        std::function<std::optional<SyncFailure>()> call;
    } calls[] = {
        {"sync", "/api/sync",
            [&] {
                return failure(sync(token, 0, {record(u"task"_s, QString::number(++made), 1.0, u"{}"_s)}));
            }},
        {"blob upload", "/api/blobs/",
            [&] {
                const QByteArray bytes = "blob " + QByteArray::number(++made);
                return failure(await<Nothing>([&](QObject *context, auto done) {
                    return account.putBlob(sha(bytes), bytes, context, done);
                }));
            }},
        {"sign-up", "/api/auth/register",
            [&] {
                return failure(authenticate(true, u"moved-"_s + QString::number(++made), u"password-1"_s));
            }},
        {"login", "/api/auth/login",
            [&] { return failure(authenticate(false, u"mover"_s, u"password-1"_s)); }},
    };
    for (const int status : {307, 308, 301, 302, 303}) {
        for (const auto &c : calls) {
            SCOPED_TRACE(std::to_string(status) + " " + c.name);
            // The blob path ends at its slash because the id after it differs from round to round;
            // the redirection goes by the beginning of the path.
            m_server.setRedirect(status, QString::fromLatin1(c.path));
            m_server.clearRequests();
            const std::optional<SyncFailure> failed = c.call();
            const QList<HttpRequest> &asked = m_server.requests();
            if (status == 307 || status == 308) {
                // The text after the check is evaluated only when the check fails, and then there
                // is a failure to describe.
                EXPECT_FALSE(failed) << failed->description().toStdString();
                ASSERT_EQ(asked.size(), 2);
                EXPECT_EQ(asked[1].path, "/moved" + asked[0].path) << "carried out once, there";
                EXPECT_EQ(asked[1].method, asked[0].method);
                EXPECT_EQ(asked[1].body, asked[0].body);
                // Makes sure that the equality above is not that of two empty bodies.
                EXPECT_FALSE(asked[1].body.isEmpty());
                // A sign-up and a login have no Authorization header; there the comparison is of
                // two absent headers, so none may be added on the way either.
                for (const QByteArray name : {"Content-Type", "Authorization", "Content-Length"})
                    EXPECT_EQ(asked[1].header(name), asked[0].header(name)) << name.constData();
            } else {
                ASSERT_TRUE(failed);
                // The status of the refused redirection becomes the status in the error text, for
                // example 301 gives "서버 오류 (301)".
                EXPECT_EQ(*failed,
                    SyncFailure(SyncError::server(u"서버 오류 ("_s + QString::number(status) + u')')));
                ASSERT_EQ(asked.size(), 1) << "never sent on";
                EXPECT_TRUE(asked[0].path.startsWith(c.path));
            }
        }
    }

    // Hops are followed one after another, but not without end.
    m_server.setRedirect(307, u"/api/auth/login"_s, 3);
    m_server.clearRequests();
    EXPECT_TRUE(authenticate(false, u"mover"_s, u"password-1"_s).ok());
    // Three hops need four requests, and the path gains one "/moved" at each hop.
    ASSERT_EQ(m_server.requests().size(), 4);
    EXPECT_EQ(m_server.requests().last().path, "/moved/moved/moved/api/auth/login");
    // Far more hops than a client should follow. The test does not fix the client's own limit; it
    // asks only that the client stops before a hundred requests and reports the redirection it
    // stopped at.
    m_server.setRedirect(308, u"/api/sync"_s, 1000);
    m_server.clearRequests();
    EXPECT_THAT(sync(token, 0, {}), FailsWith(SyncError::server(u"서버 오류 (308)"_s)));
    EXPECT_LT(m_server.requests().size(), 100);

    // A sign-up whose answer is lost at the new address is not sent again, there or anywhere.
    m_server.setRedirect(307, u"/api/auth/register"_s);
    m_server.setFault(SyncTestServer::Fault::dropAfterActing, u"/api/auth/register"_s, 1);
    m_server.clearRequests();
    EXPECT_THAT(authenticate(true, u"moved-once"_s, u"password-1"_s),
        FailsWith(SyncError::network(u"서버가 답하기 전에 연결이 끊겼습니다."_s)));
    // Faults apply only at the last address, so the first request is redirected as usual and the
    // second is carried out and then dropped. A third would be a repetition.
    ASSERT_EQ(m_server.requests().size(), 2);
    EXPECT_EQ(m_server.requests()[1].path, "/moved/api/auth/register");
    // Ends the redirection, so the login below goes to its plain address and shows that the
    // account exists.
    m_server.setRedirect(0);
    EXPECT_TRUE(authenticate(false, u"moved-once"_s, u"password-1"_s).ok()) << "made by the one request";
}

TEST_F(SyncAPITest, TellsATimeOutFromACancel)
{
    const QString token = signUp(u"slow"_s);
    m_server.setFault(SyncTestServer::Fault::slowReply);
    m_server.setSlowReplyMs(800);
    SyncAPI::Limits impatient;
    // The server answers after 800 ms, between the two limits: the common 200 ms runs out first,
    // while the meal's 5000 ms leaves time for the answer.
    impatient.timeoutMs = 200;
    impatient.mealTimeoutMs = 5000;
    const SyncResult<MeResponse> late = await<MeResponse>(
        [&](QObject *context, auto done) { return api(token, impatient).me(context, done); });
    EXPECT_THAT(late, FailsWith(SyncError::network(u"요청 시간이 초과되었습니다."_s)));
    // No blob with this hash is stored, but the time runs out before the server's answer could say
    // so.
    const SyncResult<QByteArray> lateBlob = await<QByteArray>(
        [&](QObject *context, auto done) { return api(token, impatient).getBlob(sha("x"), context, done); });
    EXPECT_THAT(lateBlob, FailsWith(SyncError::network(u"요청 시간이 초과되었습니다."_s)));
    const SyncResult<MealResponse> patient = await<MealResponse>([&](QObject *context, auto done) {
        return api(token, impatient).estimateMeal("\xFF\xD8\xFF", QString(), context, done);
    });
    EXPECT_TRUE(patient.ok()) << "the meal estimate waits by its own, longer limit";

    // Cancelled while the server holds the request: `cancelled`, reported from the event loop
    // (after the starting function has returned, so the flag lives out here).
    bool cancelReported = false;
    const SyncResult<MeResponse> stopped = await<MeResponse>([&](QObject *context, auto done) {
        // Wraps the callback to note the moment of the report, then passes the result on so that
        // await() can finish.
        SyncCall *call = api(token).me(context, [&cancelReported, done](SyncResult<MeResponse> r) {
            cancelReported = true;
            done(std::move(r));
        });
        QSignalSpy arrived(&m_server.http(), &HttpServer::received);
        // Runs the event loop until the server has the request. The slow reply is still to come
        // then, so the cancel meets a call that is truly under way.
        EXPECT_TRUE(arrived.wait(5000));
        call->cancel();
        // Reporting from inside cancel() would run the caller's callback in the middle of the
        // caller's own code. The report has to wait for the loop that await() enters after this
        // function returns.
        EXPECT_FALSE(cancelReported) << "never from inside cancel()";
        return call;
    });
    EXPECT_THAT(stopped, FailsWith(SyncError::cancelled()));

    // A call whose context goes away reports nothing.
    bool reported = false;
    {
        QObject context;
        api(token).me(&context, [&](auto) { reported = true; });
        QSignalSpy arrived(&m_server.http(), &HttpServer::received);
        // Waits for the arrival so that the context goes while the request is with the server, not
        // before it was sent.
        EXPECT_TRUE(arrived.wait(5000));
    }
    // Gives a report that was already queued the chance to run before the flag is read.
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_FALSE(reported);
}

// A server that answers each path with a canned reply, to see how the client judges answers a
// conformant server would not give.
class CannedServer
{
public:
    // Looks the path up when the request arrives, so answers can be set or changed while the
    // server runs. A path without an answer gets a 404.
    CannedServer()
        : m_http([this](const HttpRequest &request) {
            return m_replies.value(request.path, HttpReply::error(404, u"?"_s));
        })
    {
        EXPECT_TRUE(m_http.listen());
    }
    // A second answer for a path replaces the first, and the tables below rely on this to use one
    // path for case after case.
    void answer(const QByteArray &path, HttpReply reply) { m_replies.insert(path, std::move(reply)); }
    QUrl base() const { return m_http.base(); }
    // The address as bytes, to be put before a path when a redirection must name a full URL.
    QByteArray address() const { return m_http.base().toEncoded(); }
    const QList<HttpRequest> &requests() const { return m_http.requests(); }

private:
    // Declared before the HTTP server whose handler reads it, so it is there first and goes last.
    QHash<QByteArray, HttpReply> m_replies;
    HttpServer m_http;
};

HttpReply status(int code, const QByteArray &body = {}, HttpHeaders headers = {})
{
    return {.status = code, .headers = std::move(headers), .body = body};
}

TEST(SyncAPIStatus, MapsEveryAnswerOfTheCommonRequest)
{
    CannedServer server;
    CannedServer elsewhere;
    // The other origin would answer with a proper profile, id 9. A client that followed the
    // redirection there would succeed, and the test would notice.
    elsewhere.answer(
        "/api/me", HttpReply::json(200, {{u"user"_s, QJsonObject{{u"id"_s, 9}, {u"email"_s, u"x"_s}}}}));
    const SyncAPI api(server.base(), u"token"_s);
    // The rules in the table: 401 and 402 have error kinds of their own, and other refusals are
    // server errors. The text of "error" is used when it is a string, even an empty one; otherwise
    // the text is made from the status. A 200 that cannot be read is a WireReadError, which names
    // the key when one is missing.
    const struct
    {
        const char *name;
        HttpReply reply;
        std::optional<SyncFailure> failure; // none: success
    } cases[] = {
        {"401 with an error body", HttpReply::error(401, u"다시 로그인해 주세요"_s),
            SyncError::unauthorized(u"다시 로그인해 주세요"_s)},
        {"401 in HTML", status(401, "<html>Unauthorized</html>"),
            SyncError::unauthorized(u"서버 오류 (401)"_s)},
        {"402", HttpReply::error(402, u"허용 안 됨"_s), SyncError::aiNotAllowed(u"허용 안 됨"_s)},
        {"500 with an error body", HttpReply::error(500, u"고장"_s), SyncError::server(u"고장"_s)},
        {"500 with an empty error", HttpReply::error(500, u""_s), SyncError::server(u""_s)},
        {"404 without a body", status(404), SyncError::server(u"서버 오류 (404)"_s)},
        {"error not a text", status(503, R"({"error":5})"), SyncError::server(u"서버 오류 (503)"_s)},
        {"200 not JSON", status(200, "hello"), WireReadError{}},
        {"200 without user", status(200, "{}"), WireReadError{u"user"_s}},
        {"same-origin redirection, followed", status(302, {}, {{"Location", "/api/me/final"}}), std::nullopt},
        {"redirection to another origin, refused",
            status(302, {}, {{"Location", elsewhere.address() + "/api/me"}}),
            SyncError::server(u"서버 오류 (302)"_s)},
        {"redirection to itself, given up", status(302, {}, {{"Location", "/api/me"}}),
            SyncError::server(u"서버 오류 (302)"_s)},
    };
    server.answer("/api/me/final",
        HttpReply::json(200, {{u"user"_s, QJsonObject{{u"id"_s, 1}, {u"email"_s, u"a"_s}}}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.answer("/api/me", c.reply);
        const SyncResult<MeResponse> reply
            = await<MeResponse>([&](QObject *context, auto done) { return api.me(context, done); });
        // Fatal, because the lines below ask for the failure or the value according to what the
        // table expects.
        ASSERT_EQ(reply.ok(), !c.failure.has_value()) << (reply.ok() ? "" : describe(reply.failure()));
        if (c.failure) {
            EXPECT_EQ(reply.failure(), *c.failure) << describe(reply.failure());
        } else {
            // The id 1 comes from the final address, so the redirection was really followed there.
            EXPECT_EQ(reply.value().user.id, 1);
        }
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty()) << "the token never went to the other origin";

    // Each redirection followed asks with the headers of the first request.
    server.answer("/api/me", status(307, {}, {{"Location", "/api/me/step"}}));
    // Gives the full address of the same server, while the step before gave only a path; both
    // count as the same origin.
    server.answer("/api/me/step", status(301, {}, {{"Location", server.address() + "/api/me/final"}}));
    // Marks where the requests of this call begin, since the list still holds those of the cases
    // above.
    const qsizetype first = server.requests().size();
    const SyncResult<MeResponse> moved
        = await<MeResponse>([&](QObject *context, auto done) { return api.me(context, done); });
    ASSERT_TRUE(moved.ok()) << describe(moved.failure());
    QList<QByteArray> paths;
    for (qsizetype i = first; i < server.requests().size(); ++i) {
        const HttpRequest &asked = server.requests().at(i);
        paths.append(asked.path);
        EXPECT_EQ(asked.method, "GET");
        EXPECT_EQ(asked.header("Content-Type"), QByteArray("application/json")) << asked.path.constData();
        EXPECT_EQ(asked.header("Authorization"), QByteArray("Bearer token")) << asked.path.constData();
    }
    EXPECT_EQ(paths, (QList<QByteArray>{"/api/me", "/api/me/step", "/api/me/final"}));

    // The name change returns only the reply's user, which it needs.
    server.answer("/api/me/name", status(200, R"({"ok":true})"));
    EXPECT_THAT(
        await<SyncUser>([&](QObject *context, auto done) { return api.setName(u"n"_s, context, done); }),
        FailsWith(WireReadError{u"user"_s}));
    EXPECT_EQ(server.requests().last().header("Authorization"), QByteArray("Bearer token"));

    // Calls that read no answer take any 2xx, whatever its body.
    for (const HttpReply &reply : {status(200, "not json"), status(204), status(202, "<html/>")}) {
        server.answer("/api/auth/password", reply);
        EXPECT_TRUE(await<Nothing>([&](QObject *context, auto done) {
            return api.changePassword(u"a"_s, u"b"_s, context, done);
        }).ok());
    }
    // The other side of the rule: outside 2xx such a call does fail, and as the body is not JSON
    // the text is made from the status.
    server.answer("/api/auth/password", status(409, "nope"));
    EXPECT_THAT(await<Nothing>([&](QObject *context, auto done) {
        return api.changePassword(u"a"_s, u"b"_s, context, done);
    }),
        FailsWith(SyncError::server(u"서버 오류 (409)"_s)));

    // Nobody listening: a network error with the HTTP client's own text.
    const SyncResult<MeResponse> refused = await<MeResponse>(
        [](QObject *context, auto done) { return SyncAPI(QUrl(u"http://127.0.0.1:1"_s)).me(context, done); });
    ASSERT_FALSE(refused.ok());
    // Fatal, because the next line needs the SyncError to be there. The text itself differs
    // between systems and is only checked not to be empty.
    ASSERT_TRUE(refused.failure().is(SyncError::Kind::network));
    EXPECT_FALSE(refused.failure().syncError()->message().isEmpty());
}

TEST(SyncAPIStatus, FetchesBlobsByItsOwnRules)
{
    CannedServer server;
    CannedServer cdn;
    const QByteArray bytes = "blob bytes";
    // The second server listens on another port and is therefore another origin, though both are
    // on loopback.
    cdn.answer("/raw", status(200, bytes));
    cdn.answer("/again", status(302, {}, {{"Location", "/raw"}}));
    server.answer("/moved/raw", status(200, bytes));
    const SyncAPI api(server.base(), u"token"_s);
    const QString id = sha(bytes);
    const QByteArray path = "/api/blobs/" + id.toLatin1();
    // Only a 200 delivers a blob; other 2xx statuses are failures, and a 401 gets no kind of its
    // own. One redirection is followed, even to another origin, but not a second one. Targets that
    // are a file or plain http away from loopback are refused before anything is sent, hence a
    // count of 1.
    const struct
    {
        const char *name;
        HttpReply reply;
        std::optional<SyncError> error; // none: `bytes` (or nothing for "200 empty")
        int fetches; // requests that reached the two servers together; 0: not counted
    } cases[] = {
        {"200", status(200, bytes), std::nullopt, 1},
        {"204", status(204), SyncError::server(u"그림을 받을 수 없습니다. (204)"_s), 1},
        {"201", status(201, bytes), SyncError::server(u"그림을 받을 수 없습니다. (201)"_s), 1},
        {"206", status(206, bytes), SyncError::server(u"그림을 받을 수 없습니다. (206)"_s), 1},
        {"401 is not told apart", HttpReply::error(401, u"x"_s),
            SyncError::server(u"그림을 받을 수 없습니다. (401)"_s), 1},
        {"302 relative", status(302, {}, {{"Location", "/moved/raw"}}), std::nullopt, 2},
        {"302 to another loopback origin", status(302, {}, {{"Location", cdn.address() + "/raw"}}),
            std::nullopt, 2},
        {"302 then 302 again", status(302, {}, {{"Location", cdn.address() + "/again"}}),
            SyncError::server(u"그림을 받을 수 없습니다."_s), 2},
        {"301 without Location", status(301), SyncError::server(u"그림을 받을 수 없습니다. (301)"_s), 1},
        {"302 to a file", status(302, {}, {{"Location", "file:///etc/passwd"}}),
            SyncError::server(u"그림을 받을 수 없습니다. (302)"_s), 1},
        {"302 to plain http elsewhere", status(302, {}, {{"Location", "http://cdn.example.org/raw"}}),
            SyncError::server(u"그림을 받을 수 없습니다. (302)"_s), 1},
        // Qt asks again once when a kept-alive connection closes unanswered.
        {"dropped", HttpReply{.drop = true}, SyncError::network(QString()), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(path, c.reply);
        // Also the index of this case's first request, as the list grows from case to case.
        const qsizetype asked = server.requests().size();
        const qsizetype before = asked + cdn.requests().size();
        const SyncResult<QByteArray> reply
            = await<QByteArray>([&](QObject *context, auto done) { return api.getBlob(id, context, done); });
        if (c.fetches > 0) {
            EXPECT_EQ(server.requests().size() + cdn.requests().size() - before, c.fetches);
        }
        ASSERT_GT(server.requests().size(), asked);
        EXPECT_EQ(server.requests().at(asked).header("Authorization"), QByteArray("Bearer token"));
        EXPECT_EQ(server.requests().at(asked).header("Content-Type"), std::nullopt);
        // After a redirection, later requests on this server are the followed ones and must go
        // without the token. The dropped case is left out, because Qt's repeated request is not a
        // redirection.
        if (c.reply.status / 100 == 3) {
            for (qsizetype i = asked + 1; i < server.requests().size(); ++i)
                EXPECT_EQ(server.requests().at(i).header("Authorization"), std::nullopt);
        }
        // The second server is reached only through redirections, so none of its requests may
        // carry the token, whichever case sent it.
        for (const HttpRequest &followed : cdn.requests())
            EXPECT_EQ(followed.header("Authorization"), std::nullopt);
        if (!c.error) {
            ASSERT_TRUE(reply.ok()) << describe(reply.failure());
            EXPECT_EQ(reply.value(), bytes);
        } else if (c.error->kind() == SyncError::Kind::network) {
            ASSERT_FALSE(reply.ok());
            // The text comes from the HTTP client, so only the kind is compared.
            EXPECT_TRUE(reply.failure().is(SyncError::Kind::network)) << describe(reply.failure());
        } else {
            EXPECT_THAT(reply, FailsWith(*c.error));
        }
    }
    // An empty body with status 200 is a success. The id is the hash of other bytes, which shows
    // that getBlob hands over what it received without comparing it with the id.
    server.answer(path, status(200));
    const SyncResult<QByteArray> empty
        = await<QByteArray>([&](QObject *context, auto done) { return api.getBlob(id, context, done); });
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().isEmpty());
}

TEST(SyncAPIStatus, RefusesOversizedBodies)
{
    CannedServer server;
    SyncAPI::Limits small;
    small.maxReplyBytes = 4096;
    small.maxBlobBytes = 4096;
    const SyncAPI api(server.base(), u"token"_s, small);
    const QByteArray big(5000, 'x');
    QJsonArray changes;
    // Forty records with 200 characters of data each come to 8000 bytes before any keys are
    // counted, well over the 4096 allowed.
    for (int i = 0; i < 40; ++i)
        changes.append(QJsonObject{{u"type"_s, u"task"_s}, {u"id"_s, QString::number(i)}, {u"updatedAt"_s, i},
            {u"deleted"_s, false}, {u"data"_s, QString(200, u'x')}});
    server.answer("/api/sync",
        HttpReply::json(200, {{u"cursor"_s, 1}, {u"hasMore"_s, false}, {u"changes"_s, changes}}));
    EXPECT_THAT(
        await<SyncResponse>([&](QObject *context, auto done) { return api.sync(0, {}, context, done); }),
        FailsWith(SyncError::server(u"서버의 응답이 너무 큽니다."_s)));
    // The limit is checked before the status is turned into an error, so the reply gives the text
    // about its size and not the server's own.
    server.answer("/api/me", HttpReply::error(500, QString(5000, u'x')));
    EXPECT_THAT(await<MeResponse>([&](QObject *context, auto done) { return api.me(context, done); }),
        FailsWith(SyncError::server(u"서버의 응답이 너무 큽니다."_s)))
        << "error bodies are bounded too";

    const QString id = sha(big);
    server.answer("/api/blobs/" + id.toLatin1(), status(200, big));
    EXPECT_THAT(
        await<QByteArray>([&](QObject *context, auto done) { return api.getBlob(id, context, done); }),
        FailsWith(SyncError::server(u"그림을 받을 수 없습니다."_s)));
    // The limit must hold at the address a redirection leads to as well, not only for the first
    // answer.
    server.answer("/api/blobs/" + id.toLatin1(), status(302, {}, {{"Location", "/big"}}));
    server.answer("/big", status(200, big));
    EXPECT_THAT(
        await<QByteArray>([&](QObject *context, auto done) { return api.getBlob(id, context, done); }),
        FailsWith(SyncError::server(u"그림을 받을 수 없습니다."_s)));
    // Exactly 4096 bytes, against the 5000 refused above: the limit itself is still allowed.
    const QByteArray fits(4096, 'y');
    server.answer("/big", status(200, fits));
    EXPECT_EQ(await<QByteArray>([&](QObject *context, auto done) {
        return api.getBlob(id, context, done);
    }).value(),
        fits)
        << "exactly the limit is fine";
}

TEST(SyncTestServerProgram, StartsOnAFreePortAndTellsIt)
{
    QTemporaryDir folder;
    const QString portFile = folder.filePath(u"port"_s);
    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program takes the invited account's password from its environment, while the account's
    // ID is an argument.
    environment.insert(u"BW_SYNC_INVITE_PASSWORD"_s, u"4321"_s);
    server.setProcessEnvironment(environment);
    server.start(QStringLiteral(BW_SYNC_TEST_SERVER),
        {u"--port"_s, u"0"_s, u"--port-file"_s, portFile, u"--invite"_s, u"admin-made"_s});
    ASSERT_TRUE(server.waitForStarted(5000));
    // The first output is the server's address. The port file is opened right after it, so the
    // program has to write the file before it prints the line.
    ASSERT_TRUE(server.waitForReadyRead(5000));
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    QFile file(portFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const int port = file.readAll().trimmed().toInt();
    ASSERT_GT(port, 0);
    EXPECT_EQ(line, u"http://127.0.0.1:%1"_s.arg(port));

    // The address is given without a scheme, so this also covers normalize() turning what a user
    // might type into a URL the client can use.
    const SyncAPI api(SyncAPI::normalize(u"127.0.0.1:%1"_s.arg(port)).value());
    const SyncResult<AuthResponse> invited = await<AuthResponse>([&](QObject *context, auto done) {
        return api.authenticate(false, u"admin-made"_s, u"4321"_s, QString(), context, done);
    });
    ASSERT_TRUE(invited.ok()) << describe(invited.failure());
    EXPECT_TRUE(invited.value().user.mustChange());
    // Its log has a line per request, without the password.
    EXPECT_EQ(readUntil(server, "\n"), "POST /api/auth/login\n");
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(5000));

    // Removed by name, because the environment the tests run in might have the variable set.
    QProcessEnvironment withoutPassword = QProcessEnvironment::systemEnvironment();
    withoutPassword.remove(u"BW_SYNC_INVITE_PASSWORD"_s);
    // The last two cases keep the password in the environment, so only the argument under test can
    // be the reason for the refusal.
    const struct
    {
        const char *name;
        QStringList arguments;
        QProcessEnvironment environment;
    } refusals[] = {
        {"an invited account needs its password from the environment", {u"--invite"_s, u"admin-made"_s},
            withoutPassword},
        {"an unknown conflict policy", {u"--conflict"_s, u"oldest"_s}, environment},
        {"an unknown fault", {u"--fault"_s, u"dribble"_s}, environment},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.name);
        QProcess refused;
        refused.setProcessEnvironment(c.environment);
        refused.start(QStringLiteral(BW_SYNC_TEST_SERVER), QStringList{u"--port"_s, u"0"_s} + c.arguments);
        // A refused start has to end by itself. A program that went on to serve would still be
        // running after five seconds and fail here.
        ASSERT_TRUE(refused.waitForFinished(5000));
        EXPECT_EQ(refused.exitCode(), 2);
    }
}

TEST(SyncTestServerHttp, RefusesABodyOverSixtyFourMebibytes)
{
    int handled = 0;
    // Counts the requests handed to the handler, which must stay at none.
    HttpServer server([&](const HttpRequest &) {
        ++handled;
        return HttpReply{};
    });
    ASSERT_TRUE(server.listen());
    EXPECT_EQ(HttpServer::maxBodyBytes, 64 << 20);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Announces one byte more than the 67108864 allowed but sends no body. The answer can only
    // come from the header, and a server that waited for the body would make the test time out.
    socket.write("POST /api/sync HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(HttpServer::maxBodyBytes + 1) + "\r\n\r\n");
    // Runs the event loop while it waits, which the server in this same process needs in order to
    // read and answer.
    const QByteArray answer = readUntil(socket, "\r\n\r\n");
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.constData();
    EXPECT_EQ(handled, 0) << "refused before the body is read";
}
