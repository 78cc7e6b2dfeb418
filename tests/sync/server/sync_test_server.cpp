/*
 * Plays a sync backend in memory: accounts with sign-in tokens, a numbered log of records per
 * account, image blobs stored under their hash, and a fixed meal estimate with a daily quota. A
 * request passes through handle, which may redirect it, then carryOut, which may apply the
 * configured fault, then route, which checks address, method, sign-in and body before calling the
 * method for that endpoint. Tokens and download tickets hold login IDs, not pointers, so each use
 * looks the account up again. One sequence counter numbers the records of all accounts, and
 * clients page through their log by it.
 */
#include "sync_test_server.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

// Everything kept for one user. The maps log and latest must change together: latest names the
// single log entry of each key. If "note:a" is stored as 3 and pushed again as 9, entry 3 leaves
// the log and latest points to 9.
struct SyncTestServer::Account
{
    qint64 userID = 0;
    QString id; // the login ID
    std::optional<QString> name;
    QByteArray salt;
    QByteArray passwordHash;
    // Set by invite and cleared by changePassword; while it is set, route lets the user do little
    // more than change the password or sign out.
    bool mustChange = false;
    bool aiAllowed = true;
    // The UTC day that aiUsed counts for. It is null until startDay first runs, so the first call
    // counts as a new day.
    QDate aiDay;
    int aiUsed = 0;
    QMap<qint64, QJsonObject> log; // the latest record of every key, by sequence number
    QHash<QString, qint64> latest; // "type:id" → its sequence number
    // Keyed by the lowercase hex SHA-256 of the bytes; putBlob verifies the key and storeBlob
    // computes it.
    QHash<QString, QByteArray> blobs;

    void setPassword(const QString &password)
    {
        // The new salt has to be in place first, because hash reads it; hashed with the old salt,
        // the password would never match again.
        salt = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        passwordHash = hash(password);
    }
    bool hasPassword(const QString &password) const { return hash(password) == passwordHash; }
    QByteArray hash(const QString &password) const
    {
        return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
    }
};

namespace {

const QString unreadable = u"요청을 읽을 수 없습니다."_s;

// Expects an ID that loginID has already trimmed and lowered; "Anna" typed with its capital fails
// here, "anna" passes.
bool validLoginID(const QString &id)
{
    static const QRegularExpression rule(u"^[a-z0-9._@-]{3,64}$"_s);
    return rule.match(id).hasMatch();
}

bool validBlobID(const QString &id)
{
    static const QRegularExpression rule(u"^[0-9a-f]{64}$"_s);
    return rule.match(id).hasMatch();
}

// toInteger returns its fallback when the number has no exact integer value, so 1.5 yields -1 and
// -2, which differ, while 7 yields 7 twice. One fallback alone could not be told from a real -1.
bool isWholeNumber(const QJsonValue &value)
{
    return value.isDouble() && value.toInteger(-1) == value.toInteger(-2);
}

// The count must be a multiple of 4, since the buffer starts uninitialized and is filled in 32-bit
// words: 32 bytes are 8 words and come back as 64 hex characters.
QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return raw.toHex();
}

HttpReply ok()
{
    return HttpReply::json(200, {{u"ok"_s, true}});
}

// A prefix test, so "application/json; charset=utf-8" counts as JSON. A missing header reads as
// empty and fails.
bool hasType(const HttpRequest &request, const QByteArray &type)
{
    return request.header("Content-Type").value_or(QByteArray()).trimmed().startsWith(type);
}

// A whole record of the wire or a reason why not. Any kind is kept, also one this server does not
// know, so that a newer client's records reach its other devices; so is a record without data.
std::optional<QString> recordProblem(const QJsonValue &value)
{
    if (!value.isObject())
        return u"레코드가 객체가 아닙니다."_s;
    // A missing key reads as undefined, so each type test below also catches a field that is
    // absent. The first problem found is the one reported.
    const QJsonObject record = value.toObject();
    if (!record.value(u"type"_s).isString() || record.value(u"type"_s).toString().isEmpty())
        return u"레코드 종류가 없습니다."_s;
    if (!record.value(u"id"_s).isString() || record.value(u"id"_s).toString().isEmpty())
        return u"레코드 ID가 없습니다."_s;
    if (!record.value(u"updatedAt"_s).isDouble())
        return u"수정 시각이 없습니다."_s;
    if (!record.value(u"deleted"_s).isBool())
        return u"삭제 표시가 없습니다."_s;
    const QJsonValue data = record.value(u"data"_s);
    if (!data.isUndefined() && !data.isNull() && !data.isString())
        return u"내용이 글이 아닙니다."_s;
    return std::nullopt;
}

// What a record weighs in a batch or a page, as the client counts it.
qint64 estimate(const QJsonObject &record)
{
    // Text counts in UTF-8 bytes, not characters: data of the single letter "가" adds 3 to the
    // fixed overhead. Deleted records and others without text weigh the overhead alone.
    const QJsonValue data = record.value(u"data"_s);
    return SyncTestServer::recordOverhead + (data.isString() ? data.toString().toUtf8().size() : 0);
}

// The figures agree with each other, 450 + 300 = 750 with a range of 100 either way, so keep them
// in step when changing one.
QJsonObject cannedEstimate()
{
    const QJsonArray items{
        QJsonObject{{u"name"_s, u"김치찌개"_s}, {u"amount"_s, u"1인분"_s}, {u"kcal"_s, 450}},
        QJsonObject{{u"name"_s, u"공깃밥"_s}, {u"amount"_s, u"1공기"_s}, {u"kcal"_s, 300}},
    };
    return {{u"isFood"_s, true}, {u"items"_s, items}, {u"totalKcal"_s, 750}, {u"lowKcal"_s, 650},
        {u"highKcal"_s, 850}, {u"carbsG"_s, 95}, {u"proteinG"_s, 32}, {u"fatG"_s, 24},
        {u"confidence"_s, u"보통"_s}, {u"comment"_s, u"테스트 서버가 늘 같은 값으로 추정합니다."_s}};
}

} // namespace

SyncTestServer::SyncTestServer(const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_http([this](const HttpRequest &request) { return handle(request); })
    , m_estimate(cannedEstimate())
{ }

// Defined here, where Account is a complete type, so that the accounts can be destroyed.
SyncTestServer::~SyncTestServer() = default;

bool SyncTestServer::listen(quint16 port)
{
    return m_http.listen(QHostAddress::LocalHost, port);
}

// The first "after" matching requests pass untouched, then "times" of them are hit; a negative
// "times" never runs out and 0 hits none. With times 2 and after 1, the first matching request is
// normal, the second and third fail, and the fourth is normal again.
void SyncTestServer::setFault(Fault fault, const QString &pathPrefix, int times, int after)
{
    m_fault = fault;
    m_faultPrefix = pathPrefix;
    m_faultTimes = times;
    m_faultAfter = after;
}

// The one form in which IDs are stored and looked up: " Anna " becomes "anna". find applies it
// itself, so callers may pass an ID as typed.
QString SyncTestServer::loginID(const QString &typed)
{
    return typed.trimmed().toLower();
}

// Inviting an ID that already exists replaces that account, along with its records and blobs, by a
// fresh one.
void SyncTestServer::invite(const QString &id, const QString &initialPassword)
{
    auto account = std::make_unique<Account>();
    account->userID = m_nextUserID++;
    account->id = loginID(id);
    account->setPassword(initialPassword);
    account->mustChange = true;
    m_accounts[account->id] = std::move(account);
}

void SyncTestServer::setAIAllowed(const QString &id, bool allowed)
{
    if (Account *account = find(id))
        account->aiAllowed = allowed;
}

QList<QJsonObject> SyncTestServer::records(const QString &id) const
{
    const Account *account = find(id);
    // The map is ordered by sequence number, so the oldest change comes first; deleted records are
    // included. An unknown ID gives an empty list.
    return account ? account->log.values() : QList<QJsonObject>();
}

QHash<QString, QByteArray> SyncTestServer::blobs(const QString &id) const
{
    const Account *account = find(id);
    return account ? account->blobs : QHash<QString, QByteArray>();
}

void SyncTestServer::storeBlob(const QString &id, const QByteArray &bytes)
{
    if (Account *account = find(id))
        account->blobs.insert(
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()), bytes);
}

// Returns null for an unknown ID. The account stays owned by the map, so the pointer ends with
// deleteAccount or a repeated invite.
SyncTestServer::Account *SyncTestServer::find(const QString &id) const
{
    const auto it = m_accounts.find(loginID(id));
    return it == m_accounts.end() ? nullptr : it->second.get();
}

// A status of 0 switches redirection off. Hops is how many redirections a client has to follow
// before its request is carried out.
void SyncTestServer::setRedirect(int status, const QString &pathPrefix, int hops)
{
    m_redirectStatus = status;
    m_redirectPrefix = pathPrefix;
    m_redirectHops = hops;
}

// Gives the redirect answer, or nothing when the request is to be carried out; path then holds the
// address with the moved prefixes taken off. The number of prefixes is the hop count, so no state
// is kept between requests. With 2 hops, /api/sync is sent on with one prefix, then with two, and
// the third request is carried out as /api/sync.
std::optional<HttpReply> SyncTestServer::redirection(const HttpRequest &request, QByteArray *path) const
{
    *path = request.path;
    if (m_redirectStatus == 0)
        return std::nullopt;
    int hops = 0;
    // The slash test makes the prefix count only as a whole segment, not as the beginning of a
    // longer name.
    while (path->startsWith(movedPrefix) && path->mid(movedPrefix.size()).startsWith('/')) {
        *path = path->mid(movedPrefix.size());
        ++hops;
    }
    if (!QString::fromUtf8(*path).startsWith(m_redirectPrefix) || hops >= m_redirectHops)
        return std::nullopt;
    // Built on the path as it arrived, so the prefixes add up; using the stripped path would leave
    // the count at one and a limit of 2 would never be reached.
    QByteArray location = movedPrefix.toByteArray() + request.path;
    if (!request.query.isEmpty())
        location += '?' + request.query;
    return HttpReply{.status = m_redirectStatus, .headers = {{"Location", location}}};
}

HttpReply SyncTestServer::handle(const HttpRequest &request)
{
    QByteArray path;
    if (std::optional<HttpReply> moved = redirection(request, &path))
        return *moved;
    // Faults and routes see the stripped path, while the request list in HttpServer keeps the
    // address that the client really used.
    HttpRequest arrived = request;
    arrived.path = path;
    return carryOut(arrived);
}

// Decides whether this request is hit by the fault. Only requests under the fault's prefix use up
// the two counters, so other traffic does not shift the moment of failure.
HttpReply SyncTestServer::carryOut(const HttpRequest &request)
{
    const bool matches = m_fault != Fault::none && m_faultTimes != 0
        && QString::fromUtf8(request.path).startsWith(m_faultPrefix);
    if (matches && m_faultAfter > 0) {
        --m_faultAfter;
        return route(request);
    }
    if (!matches)
        return route(request);
    if (m_faultTimes > 0)
        --m_faultTimes;
    switch (m_fault) {
    case Fault::dropConnection:
        return {.drop = true};
    // The request takes full effect and only its answer is lost, so a client that retries meets
    // its own earlier change. With dropConnection nothing is carried out at all.
    case Fault::dropAfterActing: {
        HttpReply reply = route(request);
        reply.drop = true;
        return reply;
    }
    case Fault::serverError:
        return HttpReply::error(500, faultText);
    // Changes are stored at once; only the answer waits, and HttpServer does the waiting.
    case Fault::slowReply: {
        HttpReply reply = route(request);
        reply.delayMs = m_slowReplyMs;
        return reply;
    }
    case Fault::endlessHasMore: {
        HttpReply reply = route(request);
        // Other addresses and failed syncs keep their normal reply, yet still use up one of the
        // fault's times.
        if (request.path != "/api/sync" || reply.status != 200)
            return reply;
        // Sending back the client's own cursor with hasMore set means that it never advances,
        // however often it asks. The pushed records were stored by route all the same.
        const qint64 since = QJsonDocument::fromJson(request.body).object().value(u"since"_s).toInteger();
        return HttpReply::json(
            200, {{u"cursor"_s, since}, {u"hasMore"_s, true}, {u"changes"_s, QJsonArray()}});
    }
    case Fault::none:
        break;
    }
    return route(request);
}

// The order of checks fixes which error wins: an unknown address gives 404 before a wrong method
// gives 405, and both come before the 401 for a missing sign-in.
HttpReply SyncTestServer::route(const HttpRequest &request)
{
    const QByteArray &path = request.path;
    const QByteArray &method = request.method;
    // No sign-in is asked for here, as the ticket alone names the account and the blob.
    if (path.startsWith("/blobdata/") && method == "GET") {
        const auto ticket = m_tickets.find(path.mid(10));
        if (ticket == m_tickets.end())
            return HttpReply::error(404, u"그림이 없습니다."_s);
        // Copies owner and ID out of the entry, since erasing it next would leave references
        // dangling. Erasing before the lookup makes the ticket good for one try, even if the blob
        // is gone.
        const auto [owner, id] = ticket.value();
        m_tickets.erase(ticket);
        const Account *account = find(owner);
        if (!account || !account->blobs.contains(id))
            return HttpReply::error(404, u"그림이 없습니다."_s);
        return {.headers = {{"Content-Type", "application/octet-stream"}}, .body = account->blobs.value(id)};
    }

    // The address for missing blobs shares the prefix but is a POST endpoint with a JSON body, so
    // it is kept apart.
    const bool blobPath = path.startsWith("/api/blobs/") && path != "/api/blobs/missing";
    const bool known = blobPath
        || QList<QByteArray>{"/api/auth/register", "/api/auth/login", "/api/auth/check-id",
            "/api/auth/password", "/api/auth/delete-account", "/api/auth/logout", "/api/me", "/api/me/name",
            "/api/sync", "/api/blobs/missing", "/api/ai/meal"}
               .contains(path);
    if (!known)
        return HttpReply::error(404, u"없는 주소입니다."_s);
    // On a blob address anything but GET is measured against PUT, so a DELETE there gets 405.
    const QByteArray wanted
        = blobPath ? (method == "GET" ? "GET" : "PUT") : (path == "/api/me" ? "GET" : "POST");
    if (method != wanted)
        return HttpReply::error(405, u"허용되지 않는 방식입니다."_s);

    const QByteArray authorization = request.header("Authorization").value_or(QByteArray());
    HttpReply refusal;
    if (blobPath) {
        Account *account = signedIn(authorization, &refusal);
        if (!account)
            return refusal;
        const QString id = QString::fromUtf8(path.mid(11));
        if (method == "GET")
            return getBlob(*account, id);
        if (!hasType(request, "application/octet-stream"))
            return HttpReply::error(415, u"그림은 application/octet-stream으로 보내야 합니다."_s);
        return putBlob(*account, id, request.body);
    }

    QJsonObject body;
    if (method == "POST") {
        if (!hasType(request, "application/json"))
            return HttpReply::error(415, u"JSON으로 보내야 합니다."_s);
        // Logout needs no body, but like every other POST it must still declare JSON.
        if (path != "/api/auth/logout") {
            const QJsonDocument document = QJsonDocument::fromJson(request.body);
            if (!document.isObject())
                return HttpReply::error(400, unreadable);
            body = document.object();
        }
    }
    // These three come before the sign-in check because their callers have no token yet.
    if (path == "/api/auth/register")
        return registerAccount(body);
    if (path == "/api/auth/login")
        return login(body);
    if (path == "/api/auth/check-id")
        return checkID(body);

    Account *account = signedIn(authorization, &refusal);
    if (!account)
        return refusal;
    if (path == "/api/auth/logout") {
        // For "Bearer abc" this is "abc", the key in the map. Only this token goes; the user's
        // other devices stay signed in.
        m_tokens.remove(authorization.mid(7).trimmed());
        return {.status = 204};
    }
    if (path == "/api/auth/password")
        return changePassword(*account, authorization.mid(7).trimmed(), body);
    // Must stay below logout and the password change: with the gate above them an invited user
    // could never clear the flag.
    if (account->mustChange)
        return HttpReply::error(403, changePasswordFirst);
    if (path == "/api/auth/delete-account")
        return deleteAccount(*account, body);
    if (path == "/api/me") {
        // Without this, the first look on a new day would still report yesterday's count.
        startDay(*account);
        return HttpReply::json(200, {{u"user"_s, userJson(*account)}, {u"ai"_s, aiJson(*account)}});
    }
    if (path == "/api/me/name") {
        if (!body.value(u"name"_s).isString())
            return HttpReply::error(400, unreadable);
        const QString name = body.value(u"name"_s).toString().trimmed();
        // A blank name removes the stored one, and userJson then leaves the field out.
        account->name = name.isEmpty() ? std::nullopt : std::optional(name);
        return HttpReply::json(200, {{u"user"_s, userJson(*account)}});
    }
    if (path == "/api/sync")
        return sync(*account, body);
    if (path == "/api/blobs/missing")
        return missingBlobs(*account, body);
    // Only /api/ai/meal is left at this point. An address added to the known list without a branch
    // of its own would end up here too.
    return estimateMeal(*account, body);
}

SyncTestServer::Account *SyncTestServer::signedIn(const QByteArray &authorization, HttpReply *refusal)
{
    // "Bearer" then the token; an empty token is no token.
    const QByteArray token
        = authorization.startsWith("Bearer") ? authorization.mid(6).trimmed() : QByteArray();
    // The token leads to a login ID and that to the account. An unknown token gives an empty ID,
    // which registration never accepts. The refusal is filled in only when null is returned.
    Account *account = token.isEmpty() ? nullptr : find(m_tokens.value(token));
    if (!account)
        *refusal = HttpReply::error(401, needsLogin);
    return account;
}

// Adds a token and leaves earlier ones valid, so several devices can be signed in; they end by
// logout, a password change elsewhere or deletion of the account.
QString SyncTestServer::issueToken(const Account &account)
{
    const QByteArray token = randomHex(32);
    m_tokens.insert(token, account.id);
    return QString::fromLatin1(token);
}

QJsonObject SyncTestServer::userJson(const Account &account) const
{
    // The login ID travels under the key "email", the name that registration and login also read
    // it from.
    QJsonObject user{
        {u"id"_s, account.userID}, {u"email"_s, account.id}, {u"mustChangePassword"_s, account.mustChange}};
    if (account.name)
        user.insert(u"name"_s, *account.name);
    return user;
}

void SyncTestServer::startDay(Account &account) const
{
    const QDate today = m_clock.now().toUTC().date();
    // Days are compared in UTC and for difference, not order: three uses at 23:59 UTC are back to
    // none at 00:00, and a clock set back resets the count as well.
    if (account.aiDay != today) {
        account.aiDay = today;
        account.aiUsed = 0;
    }
}

// Reports the count as it stands, so callers run startDay first.
QJsonObject SyncTestServer::aiJson(const Account &account) const
{
    return {{u"allowed"_s, account.aiAllowed}, {u"enabled"_s, account.aiAllowed},
        {u"source"_s, u"test-server"_s}, {u"used"_s, account.aiUsed}, {u"dailyLimit"_s, m_dailyLimit}};
}

HttpReply SyncTestServer::registerAccount(const QJsonObject &body)
{
    const QJsonValue id = body.value(u"email"_s);
    const QJsonValue password = body.value(u"password"_s);
    const QJsonValue name = body.value(u"name"_s);
    if (!id.isString() || !password.isString() || !name.isString())
        return HttpReply::error(400, unreadable);
    // Format is checked before the duplicate test, and find normalizes as well, so "Anna" collides
    // with an existing "anna".
    if (!validLoginID(loginID(id.toString())))
        return HttpReply::error(400, idRule);
    if (password.toString().size() < 8)
        return HttpReply::error(400, passwordRule);
    if (find(id.toString()))
        return HttpReply::error(409, idTaken);
    auto account = std::make_unique<Account>();
    account->userID = m_nextUserID++;
    account->id = loginID(id.toString());
    const QString trimmed = name.toString().trimmed();
    if (!trimmed.isEmpty())
        account->name = trimmed;
    account->setPassword(password.toString());
    // The reference stays valid after the move, because only ownership of the heap object passes
    // to the map.
    Account &made = *account;
    m_accounts[made.id] = std::move(account);
    return HttpReply::json(200, {{u"token"_s, issueToken(made)}, {u"user"_s, userJson(made)}});
}

HttpReply SyncTestServer::login(const QJsonObject &body)
{
    const QJsonValue id = body.value(u"email"_s);
    const QJsonValue password = body.value(u"password"_s);
    if (!id.isString() || !password.isString())
        return HttpReply::error(400, unreadable);
    Account *account = find(id.toString());
    // An unknown ID and a wrong password get the same answer. Invited accounts also receive a
    // token here, with mustChangePassword set in the user object.
    if (!account || !account->hasPassword(password.toString()))
        return HttpReply::error(401, wrongLogin);
    return HttpReply::json(200, {{u"token"_s, issueToken(*account)}, {u"user"_s, userJson(*account)}});
}

HttpReply SyncTestServer::checkID(const QJsonObject &body) const
{
    const QJsonValue typed = body.value(u"id"_s);
    if (!typed.isString())
        return HttpReply::error(400, unreadable);
    const QString id = loginID(typed.toString());
    const bool valid = validLoginID(id);
    const bool free = valid && !find(id);
    // An ID that breaks the rule is still answered with 200, as not available and with the rule as
    // message; the ID comes back in its normalized form.
    return HttpReply::json(200,
        {{u"id"_s, id}, {u"available"_s, free}, {u"message"_s, !valid ? idRule : (free ? idFree : idTaken)}});
}

HttpReply SyncTestServer::changePassword(Account &account, const QByteArray &token, const QJsonObject &body)
{
    const QJsonValue current = body.value(u"currentPassword"_s);
    const QJsonValue replacement = body.value(u"newPassword"_s);
    if (!current.isString() || !replacement.isString())
        return HttpReply::error(400, unreadable);
    // Answers 403 where a bad token gives 401, so a client can tell a mistyped password from a
    // lost sign-in.
    if (!account.hasPassword(current.toString()))
        return HttpReply::error(403, wrongPassword);
    if (replacement.toString().size() < 8)
        return HttpReply::error(400, passwordRule);
    account.setPassword(replacement.toString());
    account.mustChange = false;
    // Other devices sign in again with the new password; this one keeps its token.
    for (auto it = m_tokens.begin(); it != m_tokens.end();) {
        if (it.value() == account.id && it.key() != token)
            it = m_tokens.erase(it);
        else
            ++it;
    }
    return ok();
}

HttpReply SyncTestServer::deleteAccount(Account &account, const QJsonObject &body)
{
    const QJsonValue password = body.value(u"password"_s);
    if (!password.isString())
        return HttpReply::error(400, unreadable);
    if (!account.hasPassword(password.toString()))
        return HttpReply::error(403, wrongPassword);
    // A copy, because the account and the ID inside it are destroyed by the erase below. Tickets
    // still pointing to this ID are caught in route, where the lookup finds no account.
    const QString id = account.id;
    for (auto it = m_tokens.begin(); it != m_tokens.end();) {
        if (it.value() == id)
            it = m_tokens.erase(it);
        else
            ++it;
    }
    m_accounts.erase(id);
    return ok();
}

// Stores the pushed batch, then returns what changed after since, all in one reply. Say since is
// 5, another device left 6 and 7, and this push becomes 8: the reply holds 6 and 7 with cursor 8.
// With a page size of 1 it holds only 6, with cursor 6 and hasMore set.
HttpReply SyncTestServer::sync(Account &account, const QJsonObject &body)
{
    const QJsonValue since = body.value(u"since"_s);
    const QJsonValue changes = body.value(u"changes"_s);
    if (!isWholeNumber(since) || since.toInteger() < 0 || !changes.isArray())
        return HttpReply::error(400, unreadable);
    // The whole batch is checked before anything of it is stored.
    const QJsonArray batch = changes.toArray();
    if (batch.size() > maxBatchRecords)
        return HttpReply::error(413, batchTooLarge);
    qint64 batchBytes = 0;
    for (const QJsonValue &change : batch) {
        if (const std::optional<QString> problem = recordProblem(change))
            return HttpReply::error(400, *problem);
        batchBytes += estimate(change.toObject());
    }
    // A single record may exceed the byte limit; otherwise a large one could never be pushed, as
    // it cannot be split.
    if (batch.size() > 1 && batchBytes > maxBatchBytes)
        return HttpReply::error(413, batchTooLarge);
    // Numbers given out during this call, left out of the reply so that the client does not get
    // its own push back.
    QSet<qint64> own;
    QList<qint64> winners; // stored records newer than what was pushed: the pusher gets them back
    for (const QJsonValue &change : batch) {
        QJsonObject record = change.toObject();
        const QString key = record.value(u"type"_s).toString() + u':' + record.value(u"id"_s).toString();
        if (const auto previous = account.latest.find(key); previous != account.latest.end()) {
            const double stored = account.log.value(*previous).value(u"updatedAt"_s).toDouble();
            // Only a strictly later stored edit wins. Against a stored time of 2000, a push of
            // 1999 is turned away and one of 2000 replaces it.
            if (m_conflictPolicy == ConflictPolicy::newestKept
                && stored > record.value(u"updatedAt"_s).toDouble()) {
                winners.append(*previous);
                continue;
            }
            account.log.remove(*previous);
        }
        record.remove(u"seq"_s);
        // A deletion stays in the log as a record without content, so that other devices learn of
        // it.
        if (record.value(u"deleted"_s).toBool())
            record.remove(u"data"_s);
        // The counter is shared by all accounts, so one account's numbers may have gaps but always
        // rise.
        const qint64 seq = ++m_seq;
        record.insert(u"seq"_s, seq);
        account.log.insert(seq, record);
        account.latest.insert(key, seq);
        own.insert(seq);
    }

    // A page ends at its record count or its bytes, whichever comes first; the first record
    // always goes, however large.
    QJsonArray out;
    qint64 pageBytes = 0;
    const auto fits = [&](const QJsonObject &record) {
        return out.isEmpty() || (out.size() < m_pageSize && pageBytes + estimate(record) <= maxBatchBytes);
    };
    QSet<qint64> sent;
    // Winners are sent outside the page limits, because their numbers may lie at or below since,
    // where the scan below would miss them. If the same batch held a later edit of the same key,
    // the winner has already left the log and is skipped.
    for (const qint64 seq : winners) {
        if (account.log.contains(seq) && !sent.contains(seq)) {
            out.append(account.log.value(seq));
            pageBytes += estimate(account.log.value(seq));
            sent.insert(seq);
        }
    }
    qint64 cursor = since.toInteger();
    bool hasMore = false;
    // upperBound starts at the first number strictly above since, so a record already received
    // under that cursor is not repeated.
    for (auto it = account.log.upperBound(since.toInteger()); it != account.log.end(); ++it) {
        if (own.contains(it.key()) || sent.contains(it.key()))
            continue;
        if (!fits(it.value())) {
            hasMore = true;
            break;
        }
        out.append(it.value());
        pageBytes += estimate(it.value());
        sent.insert(it.key());
        // Moves only with scanned records, not with winners; a winner's higher number would make
        // the client skip changes not sent yet.
        cursor = it.key();
    }
    // Once nothing is left, the cursor jumps past the client's own push and the winners too.
    // Taking the larger value keeps it from falling behind the since that was sent.
    if (!hasMore && !account.log.isEmpty())
        cursor = std::max(cursor, account.log.lastKey());
    return HttpReply::json(200, {{u"cursor"_s, cursor}, {u"hasMore"_s, hasMore}, {u"changes"_s, out}});
}

HttpReply SyncTestServer::missingBlobs(const Account &account, const QJsonObject &body) const
{
    const QJsonValue ids = body.value(u"ids"_s);
    if (!ids.isArray())
        return HttpReply::error(400, unreadable);
    if (ids.toArray().size() > maxMissingQuery)
        return HttpReply::error(400, u"한 번에 500개까지 물을 수 있습니다."_s);
    QJsonArray missing;
    for (const QJsonValue &id : ids.toArray()) {
        // One entry that is not a string fails the whole query, whereas repeated IDs are reported
        // once.
        if (!id.isString())
            return HttpReply::error(400, unreadable);
        if (!account.blobs.contains(id.toString()) && !missing.contains(id))
            missing.append(id);
    }
    return HttpReply::json(200, {{u"missing"_s, missing}});
}

HttpReply SyncTestServer::putBlob(Account &account, const QString &id, const QByteArray &bytes)
{
    if (!validBlobID(id))
        return HttpReply::error(400, u"그림 ID가 올바르지 않습니다."_s);
    // Since the ID is the hash of the content, an upload can never change what an ID stands for,
    // and sending the same blob again is harmless.
    if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() != id.toLatin1())
        return HttpReply::error(400, u"내용이 그림 ID와 맞지 않습니다."_s);
    account.blobs.insert(id, bytes);
    return {.status = 201};
}

HttpReply SyncTestServer::getBlob(const Account &account, const QString &id)
{
    if (!account.blobs.contains(id))
        return HttpReply::error(404, u"그림이 없습니다."_s);
    if (m_blobRedirect == BlobRedirect::sameServer) {
        // The ticket ties the download to this account and blob, and route redeems it once. It is
        // 16 random bytes, so 32 hex characters in the address.
        const QByteArray ticket = randomHex(16);
        m_tickets.insert(ticket, {account.id, id});
        return {.status = 302, .headers = {{"Location", "/blobdata/" + ticket}}};
    }
    return {.headers = {{"Content-Type", "application/octet-stream"}}, .body = account.blobs.value(id)};
}

HttpReply SyncTestServer::estimateMeal(Account &account, const QJsonObject &body)
{
    const QJsonValue image = body.value(u"image"_s);
    const QJsonValue mediaType = body.value(u"mediaType"_s);
    if (!image.isString() || !mediaType.isString() || !body.value(u"note"_s).isString())
        return HttpReply::error(400, unreadable);
    if (mediaType.toString() != u"image/jpeg")
        return HttpReply::error(400, u"JPEG 사진만 받습니다."_s);
    // Without the abort flag Qt would skip characters that are not Base64 and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(
        image.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A JPEG file starts with these three bytes. The photo is only checked, as the estimate is the
    // same for every picture.
    if (!decoded || !decoded.decoded.startsWith("\xFF\xD8\xFF"))
        return HttpReply::error(400, u"사진을 읽을 수 없습니다."_s);
    // Starts a new day before the quota is read, so yesterday's uses do not refuse today's first
    // request.
    startDay(account);
    if (!account.aiAllowed)
        return HttpReply::error(402, aiRefused);
    if (account.aiUsed >= m_dailyLimit)
        return HttpReply::error(402, aiQuotaSpent);
    // Counted only after all checks, so a refused request costs nothing, and before aiJson, so the
    // reply includes this use: with a limit of 3 the replies say 1, 2 and 3, and the fourth
    // request gets 402.
    ++account.aiUsed;
    return HttpReply::json(200, {{u"meal"_s, m_estimate}, {u"ai"_s, aiJson(account)}});
}
