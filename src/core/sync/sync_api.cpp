/*
 * Sends the sync server's HTTP calls and turns each answer into a typed result or an error. Most
 * calls run through send(), often by way of sendJson(): follow() repeats the request for
 * redirections it accepts, judge() sorts the last answer by status, and SyncCall::finish() queues
 * the report. getBlob() takes its own path, with its own session and redirection rules. The
 * callbacks hold copies and never the SyncAPI itself, so that value may go while a call is
 * running. The two network managers are shared by all SyncAPI values.
 */
#include "core/sync/sync_api.h"

#include "core/store/json_list.h"
#include "core/sync/web_transport.h"
#include "core/sync/wire_object.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QByteArray jsonType = "application/json";

// Made on first use and kept with the application object, so it goes before Qt does.
QNetworkAccessManager *shared(QPointer<QNetworkAccessManager> &slot)
{
    // The QPointer turns null when the application object deletes the manager, so a later
    // application object gets a new one instead of a dangling pointer.
    if (!slot)
        slot = new QNetworkAccessManager(QCoreApplication::instance());
    return slot;
}

QNetworkAccessManager *session()
{
    static QPointer<QNetworkAccessManager> network;
    return shared(network);
}

// A manager of its own keeps the downloads' connections and cookies apart from those of the other
// calls.
QNetworkAccessManager *blobSession()
{
    static QPointer<QNetworkAccessManager> network;
    return shared(network);
}

QString statusText(int status)
{
    return u"서버 오류 ("_s + QString::number(status) + u')';
}

QString blobFailure(int status)
{
    return u"그림을 받을 수 없습니다. ("_s + QString::number(status) + u')';
}

const QString blobUnavailable = u"그림을 받을 수 없습니다."_s;

// The failure of a request that brought no answer that can be judged.
SyncError transportFailure(const SyncCall::Answer &answer)
{
    // SyncCall::sendNow() sets at most one of these three flags; with none set, the text is Qt's
    // own description of the error.
    if (answer.cancelled)
        return SyncError::cancelled();
    if (answer.timedOut)
        return SyncError::network(u"요청 시간이 초과되었습니다."_s);
    if (answer.cutOff)
        return SyncError::network(u"서버가 답하기 전에 연결이 끊겼습니다."_s);
    return SyncError::network(answer.failure);
}

// The statuses Qt follows as redirections.
bool isRedirection(int status)
{
    // 300 and 304 are not among them, so the common calls report those two as plain statuses.
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

int portOf(const QUrl &url)
{
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

// Where an answer that redirects leads when it stays with the origin that was asked (scheme,
// host and port); none for an answer that does not redirect or leads elsewhere.
std::optional<QUrl> sameOriginTarget(const SyncCall::Answer &answer)
{
    if (!answer.answered || !isRedirection(answer.status) || answer.location.isEmpty())
        return std::nullopt;
    const QUrl reference = QUrl::fromEncoded(answer.location, QUrl::TolerantMode);
    if (!reference.isValid())
        return std::nullopt;
    const QUrl target = answer.url.resolved(reference);
    if (target.scheme() != answer.url.scheme()
        || target.host().compare(answer.url.host(), Qt::CaseInsensitive) != 0
        || portOf(target) != portOf(answer.url))
        return std::nullopt;
    return target;
}

// Whether a request of `method` is sent again to where an answer of `status` leads. A GET follows
// every redirection; any other method only 307 and 308, the two that keep the method and the body.
// After a 301, 302 or 303 the request would go out as a GET, which does nothing our endpoints were
// asked; the caller reports the status instead.
bool followsRedirection(const QByteArray &method, int status)
{
    // An empty method stands for GET; send() makes that translation before the request gets here.
    return method.isEmpty() || status == 307 || status == 308;
}

// Steps of the common request: a 2xx gives the body; any other status the server's "error" text
// or the status itself.
SyncResult<QByteArray> judge(const SyncCall::Answer &answer)
{
    // Must come before the test of `answered`: an oversized body does not set that either, and
    // would be reported as a network failure with no text.
    if (answer.tooLarge)
        return SyncError::server(u"서버의 응답이 너무 큽니다."_s);
    if (!answer.answered)
        return transportFailure(answer);
    if (answer.status >= 200 && answer.status <= 299)
        return answer.body;
    // A body that is not JSON or has no "error" text, such as an HTML page from a proxy with
    // status 502, falls back to the status text with 502 in it. A redirection that was not
    // followed also ends up here.
    const SyncResult<QString> error
        = WireObject::parse(answer.body, [](const WireObject &body) { return body.string(u"error"_s); });
    const QString message = error.ok() ? error.value() : statusText(answer.status);
    switch (answer.status) {
    case 401:
        return SyncError::unauthorized(message);
    case 402:
        return SyncError::aiNotAllowed(message);
    default:
        return SyncError::server(message);
    }
}

// A blob id is one path segment: a text that is none stays inside it.
QString segment(const QString &id)
{
    // A slash is encoded as well, so "a/b" becomes "a%2Fb" and adds no path level.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

SyncAPI::SyncAPI(QUrl baseURL, std::optional<QString> token, Limits limits)
    : m_baseURL(std::move(baseURL))
    , m_token(std::move(token))
    , m_limits(limits)
{ }

std::optional<QUrl> SyncAPI::normalize(const QString &address)
{
    QString text = address.trimmed();
    if (!text.contains(u"://"_s)) {
        // The host can only be read once a scheme is in front: "localhost:8080" alone would parse
        // with "localhost" as its scheme. This URL serves the loopback test only and is then
        // dropped.
        const QUrl typed(u"http://"_s + text, QUrl::StrictMode);
        text.prepend(WebTransport::isLoopbackHost(typed.host()) ? u"http://"_s : u"https://"_s);
    }
    while (text.endsWith(u'/'))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    // QUrl lower-cases the scheme; the text must already have it so.
    const QStringView scheme = QStringView(text).left(text.indexOf(u':'));
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    if (!WebTransport::isAllowedAddress(url))
        return std::nullopt;
    return url;
}

QNetworkRequest SyncAPI::request(const QString &path, int timeoutMs) const
{
    QUrl url = m_baseURL;
    QString base = url.path(QUrl::FullyEncoded);
    // Each `path` begins with a slash, so those at the end of the base go first: "/app/" and
    // "/api/me" give "/app/api/me", and a bare "/" gives "/api/me".
    while (base.endsWith(u'/'))
        base.chop(1);
    // Base and path are already percent-encoded here. TolerantMode keeps "%2F" from segment() as
    // it is, where DecodedMode would encode the percent sign again.
    url.setPath(base + path, QUrl::TolerantMode);
    return WebTransport::request(url, timeoutMs, QNetworkRequest::ManualRedirectPolicy);
}

SyncCall *SyncAPI::send(const QByteArray &method, const QString &path, const QByteArray &body,
    const QByteArray &contentType, int timeoutMs, QObject *context, Done<QByteArray> done,
    Resend resend) const
{
    // Redirections are followed here, not by Qt: Qt would send a redirected GET without its
    // "Content-Type", and a POST again from a copy of its body that a once-only request never keeps.
    QNetworkRequest request = this->request(path, timeoutMs);
    // Also on a GET without a body.
    request.setRawHeader("Content-Type", contentType);
    // An empty token still goes out as "Bearer " with nothing after it.
    if (m_token)
        request.setRawHeader("Authorization", "Bearer " + m_token->toUtf8());
    // The call is a child of `context`: when that is destroyed, the transfer stops and `done` is
    // never run.
    auto *call = new SyncCall(context);
    auto report = [call, done = std::move(done)](const SyncCall::Answer &answer) {
        // The answer is judged at once but `done` runs from the event loop, so it is never entered
        // from inside send().
        call->finish([result = judge(answer), done] { done(result); });
    };
    // SyncCall takes an empty method as a GET and then sends no body.
    const Outgoing outgoing{
        request, method == "GET" ? QByteArray() : method, body, m_limits.maxReplyBytes, resend};
    // Under the manual policy Qt counts no hops, so the request's own limit is handed to follow()
    // as the budget.
    follow(call, outgoing, request.maximumRedirectsAllowed(), std::move(report));
    return call;
}

// Calls itself from the answer of each hop, on the same SyncCall, so cancel() works at any point
// of the chain. With `redirectsLeft` at 2 at most three requests go out; if the third is
// redirected too, that answer goes to `then` and judge() makes it a `server` error.
void SyncAPI::follow(SyncCall *call, const Outgoing &outgoing, int redirectsLeft,
    std::function<void(const SyncCall::Answer &)> then)
{
    call->send(
        session(), outgoing.request, outgoing.method, outgoing.body, outgoing.maxBodyBytes,
        [call, outgoing, redirectsLeft, then](const SyncCall::Answer &answer) {
            const std::optional<QUrl> target = sameOriginTarget(answer);
            if (!target || redirectsLeft <= 0 || !followsRedirection(outgoing.method, answer.status))
                return then(answer);
            // Only the address changes, so the bearer token travels along; the same-origin test
            // above is what permits that. A body that may be read only once is no obstacle, since
            // SyncCall wraps the bytes in a new device for each hop.
            Outgoing next = outgoing;
            next.request.setUrl(*target);
            follow(call, next, redirectsLeft - 1, then);
        },
        outgoing.resend);
}

// Adds decoding to send(): `decode` sees only the body of a 2xx answer, and a body it can't read
// becomes a failure although the status was good. A `timeoutMs` of 0 means the normal limit.
template <class T, class Decode>
SyncCall *SyncAPI::sendJson(const QByteArray &method, const QString &path, const QByteArray &body,
    QObject *context, Done<T> done, Decode decode, Resend resend, int timeoutMs) const
{
    return send(
        method, path, body, jsonType, timeoutMs > 0 ? timeoutMs : m_limits.timeoutMs, context,
        [done = std::move(done), decode](const SyncResult<QByteArray> &reply) {
            if (!reply.ok()) {
                done(reply.failure());
                return;
            }
            const auto read = WireObject::parse(reply.value(), decode);
            if (!read.ok()) {
                done(read.failure());
                return;
            }
            done(T(read.value()));
        },
        resend);
}

namespace {

// For the calls whose answer carries nothing: any 2xx body is fine, JSON or not.
SyncAPI::Done<QByteArray> ignoringBody(SyncAPI::Done<Nothing> done)
{
    return [done = std::move(done)](const SyncResult<QByteArray> &reply) {
        if (reply.ok())
            done(Nothing());
        else
            done(reply.failure());
    };
}

} // namespace

SyncCall *SyncAPI::authenticate(bool registering, const QString &email, const QString &password,
    const QString &name, QObject *context, Done<AuthResponse> done) const
{
    QJsonObject body{{u"email"_s, email}, {u"password"_s, password}};
    if (registering)
        body.insert(u"name"_s, name);
    return sendJson<AuthResponse>("POST", registering ? u"/api/auth/register"_s : u"/api/auth/login"_s,
        JsonList::compact(body), context, std::move(done), &AuthResponse::read, Resend::never);
}

SyncCall *SyncAPI::checkID(const QString &id, QObject *context, Done<IDCheck> done) const
{
    return sendJson<IDCheck>("POST", u"/api/auth/check-id"_s, JsonList::compact(QJsonObject{{u"id"_s, id}}),
        context, std::move(done), &IDCheck::read);
}

SyncCall *SyncAPI::changePassword(
    const QString &current, const QString &replacement, QObject *context, Done<Nothing> done) const
{
    const QJsonObject body{{u"currentPassword"_s, current}, {u"newPassword"_s, replacement}};
    return send("POST", u"/api/auth/password"_s, JsonList::compact(body), jsonType, m_limits.timeoutMs,
        context, ignoringBody(std::move(done)), Resend::never);
}

SyncCall *SyncAPI::deleteAccount(const QString &password, QObject *context, Done<Nothing> done) const
{
    return send("POST", u"/api/auth/delete-account"_s,
        JsonList::compact(QJsonObject{{u"password"_s, password}}), jsonType, m_limits.timeoutMs, context,
        ignoringBody(std::move(done)), Resend::never);
}

SyncCall *SyncAPI::logout(QObject *context, Done<Nothing> done) const
{
    // The request has an empty body but still carries the JSON content type, which send() sets on
    // whatever it sends.
    return send("POST", u"/api/auth/logout"_s, QByteArray(), jsonType, m_limits.timeoutMs, context,
        ignoringBody(std::move(done)));
}

SyncCall *SyncAPI::me(QObject *context, Done<MeResponse> done) const
{
    return sendJson<MeResponse>(
        "GET", u"/api/me"_s, QByteArray(), context, std::move(done), &MeResponse::read);
}

SyncCall *SyncAPI::setName(const QString &name, QObject *context, Done<SyncUser> done) const
{
    // The reply wraps the account in a "user" object, so that is unwrapped before reading.
    return sendJson<SyncUser>(
        "POST", u"/api/me/name"_s, JsonList::compact(QJsonObject{{u"name"_s, name}}), context,
        std::move(done), [](const WireObject &reply) { return SyncUser::read(reply.object(u"user"_s)); },
        Resend::never);
}

// Resending is left allowed, so after a lost connection Qt may send the same batch again and the
// server can receive the changes twice. With no changes an empty array goes out and the call only
// pulls.
SyncCall *SyncAPI::sync(
    qint64 since, const QList<SyncRecord> &changes, QObject *context, Done<SyncResponse> done) const
{
    QJsonArray records;
    for (const SyncRecord &record : changes)
        records.append(record.toJson());
    return sendJson<SyncResponse>("POST", u"/api/sync"_s,
        JsonList::compact(QJsonObject{{u"since"_s, since}, {u"changes"_s, records}}), context,
        std::move(done), &SyncResponse::read);
}

SyncCall *SyncAPI::missingBlobs(const QStringList &ids, QObject *context, Done<QStringList> done) const
{
    return sendJson<QStringList>("POST", u"/api/blobs/missing"_s,
        JsonList::compact(QJsonObject{{u"ids"_s, QJsonArray::fromStringList(ids)}}), context, std::move(done),
        [](const WireObject &reply) { return reply.stringList(u"missing"_s); });
}

SyncCall *SyncAPI::putBlob(
    const QString &id, const QByteArray &data, QObject *context, Done<Nothing> done) const
{
    return send("PUT", u"/api/blobs/"_s + segment(id), data, "application/octet-stream", m_limits.timeoutMs,
        context, ignoringBody(std::move(done)));
}

SyncCall *SyncAPI::estimateMeal(
    const QByteArray &jpeg, const QString &note, QObject *context, Done<MealResponse> done) const
{
    // Base64 makes the photo a third larger: 3,000,000 bytes go out as 4,000,000 characters.
    const QJsonObject body{{u"image"_s, QString::fromLatin1(jpeg.toBase64())},
        {u"mediaType"_s, u"image/jpeg"_s}, {u"note"_s, note}};
    return sendJson<MealResponse>("POST", u"/api/ai/meal"_s, JsonList::compact(body), context,
        std::move(done), &MealResponse::read, Resend::never, m_limits.mealTimeoutMs);
}

std::optional<QUrl> SyncAPI::blobRedirectTarget(const QUrl &asked, const QByteArray &location)
{
    if (location.isEmpty())
        return std::nullopt;
    const QUrl reference = QUrl::fromEncoded(location, QUrl::TolerantMode);
    if (!reference.isValid())
        return std::nullopt;
    // "//cdn/x" takes over the scheme of `asked`, so it stays https after an https request.
    const QUrl target = asked.resolved(reference);
    if (!WebTransport::isAllowedAddress(target))
        return std::nullopt;
    if (asked.scheme() == u"https" && target.scheme() != u"https")
        return std::nullopt;
    return target;
}

SyncCall *SyncAPI::getBlob(const QString &id, QObject *context, Done<QByteArray> done) const
{
    // Built here rather than in send(), as this request carries no content type and its answer is
    // not sorted by judge().
    QNetworkRequest first = request(u"/api/blobs/"_s + segment(id), m_limits.timeoutMs);
    if (m_token)
        first.setRawHeader("Authorization", "Bearer " + m_token->toUtf8());
    auto *call = new SyncCall(context);
    auto report = [call, done](SyncResult<QByteArray> result) {
        call->finish([result = std::move(result), done] { done(result); });
    };
    const Limits limits = m_limits;
    call->send(blobSession(), first, QByteArray(), QByteArray(), limits.maxBlobBytes,
        [call, report, limits](const SyncCall::Answer &answer) {
            if (answer.tooLarge)
                return report(SyncError::server(blobUnavailable));
            if (!answer.answered)
                return report(transportFailure(answer));
            // Only 200 counts as the blob; a 204 or 206 has no complete content and is reported as
            // a failure.
            if (answer.status == 200)
                return report(answer.body);
            // Takes the whole 3xx range, wider than isRedirection(); a 304 without a location
            // simply yields no target.
            const std::optional<QUrl> target = answer.status >= 300 && answer.status <= 399
                ? blobRedirectTarget(answer.url, answer.location)
                : std::nullopt;
            // A 401 ends here too, so a download reports a rejected token as `server`, not
            // `unauthorized`.
            if (!target)
                return report(SyncError::server(blobFailure(answer.status)));
            // The target gets a plain GET: no token, no content type, and no further redirection.
            const QNetworkRequest second
                = WebTransport::request(*target, limits.timeoutMs, QNetworkRequest::ManualRedirectPolicy);
            // Reuses the same call, so a cancel() between the two requests still takes effect: the
            // second is then answered as cancelled without going out.
            call->send(blobSession(), second, QByteArray(), QByteArray(), limits.maxBlobBytes,
                [report](const SyncCall::Answer &moved) {
                    if (moved.answered && moved.status == 200)
                        return report(moved.body);
                    // An oversized body is kept out of this branch because it carries no failure
                    // text; it gets the general message below, as does any status other than 200,
                    // including another redirection.
                    if (!moved.answered && !moved.tooLarge)
                        return report(transportFailure(moved));
                    report(SyncError::server(blobUnavailable));
                });
        });
    return call;
}
