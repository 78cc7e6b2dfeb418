#pragma once

#include "core/sync/sync_call.h"
#include "core/sync/sync_error.h"
#include "core/sync/sync_record.h"
#include "core/sync/sync_wire.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// How long the sync web client waits and how much it reads.
struct SyncLimits
{
    // A request gives up after this long without progress; the meal estimate waits longer.
    int timeoutMs = 60'000;
    int mealTimeoutMs = 70'000;
    qint64 maxReplyBytes = 64 << 20; // a reply body of any call but the blob download
    qint64 maxBlobBytes = 64 << 20;
};

// The web client of the sync server: a base address and, for the calls that need an account, its
// bearer token. A fresh value is made for every operation. Every call is asynchronous: it returns
// the running SyncCall at once and later hands its SyncResult to `done` (see SyncCall for the
// rules). Calls go out on two process-wide HTTP sessions, neither of which follows a redirection
// by itself. Every call but the blob download follows one only within the same origin (so the
// token never leaves the server that issued it): a GET any redirection, every other method only a
// 307 or 308, sent on with the same method, body and headers; any other redirection is a `server`
// error with its status. A call that changes the account or spends a quota (sign-up, login,
// password change, deletion, name change, meal estimate) goes out exactly once to each address:
// a connection that closes before the answer gives a `network` error and is never sent again.
// Main thread only.
class SyncAPI
{
public:
    using Limits = SyncLimits;
    template <class T> using Done = std::function<void(SyncResult<T>)>;

    explicit SyncAPI(QUrl baseURL, std::optional<QString> token = std::nullopt, Limits limits = {});

    // Turns the server address as the user typed it into a base address: trimmed; "http://" put in
    // front of a loopback host typed without a scheme and "https://" in front of any other; all
    // trailing slashes removed. None (`badURL`) unless it is an absolute http or https address with
    // a host, the scheme written in lower case, and plain http only to this machine.
    static std::optional<QUrl> normalize(const QString &address);

    QUrl baseURL() const { return m_baseURL; }
    std::optional<QString> token() const { return m_token; }

    // POST "/api/auth/register" (with `name`) when `registering`, else "/api/auth/login".
    SyncCall *authenticate(bool registering, const QString &email, const QString &password,
        const QString &name, QObject *context, Done<AuthResponse> done) const;
    // POST "/api/auth/check-id" with the ID as passed.
    SyncCall *checkID(const QString &id, QObject *context, Done<IDCheck> done) const;
    // POST "/api/auth/password"; any 2xx is success.
    SyncCall *changePassword(
        const QString &current, const QString &replacement, QObject *context, Done<Nothing> done) const;
    // POST "/api/auth/delete-account"; any 2xx is success.
    SyncCall *deleteAccount(const QString &password, QObject *context, Done<Nothing> done) const;
    // POST "/api/auth/logout" without a body; any 2xx is success.
    SyncCall *logout(QObject *context, Done<Nothing> done) const;
    // GET "/api/me".
    SyncCall *me(QObject *context, Done<MeResponse> done) const;
    // POST "/api/me/name"; gives the account as the server stored it.
    SyncCall *setName(const QString &name, QObject *context, Done<SyncUser> done) const;
    // POST "/api/sync": pushes `changes` and pulls what lies beyond `since`.
    SyncCall *sync(
        qint64 since, const QList<SyncRecord> &changes, QObject *context, Done<SyncResponse> done) const;
    // POST "/api/blobs/missing" with all `ids` in one request: those the server lacks.
    SyncCall *missingBlobs(const QStringList &ids, QObject *context, Done<QStringList> done) const;
    // PUT "/api/blobs/<id>" with the raw bytes; any 2xx is success.
    SyncCall *putBlob(const QString &id, const QByteArray &data, QObject *context, Done<Nothing> done) const;
    // POST "/api/ai/meal" with the photo in Base64; waits longer than the other calls.
    SyncCall *estimateMeal(
        const QByteArray &jpeg, const QString &note, QObject *context, Done<MealResponse> done) const;
    // GET "/api/blobs/<id>" on the blob session. A redirection is followed once, by hand: to http
    // or https only, never from https to http, plain http only to this machine, and without the
    // token. Every refusal is a `server` error.
    SyncCall *getBlob(const QString &id, QObject *context, Done<QByteArray> done) const;

    // Where a blob download that was answered with a redirection to `location` goes next; none when
    // the reference is unusable or the target is not allowed.
    static std::optional<QUrl> blobRedirectTarget(const QUrl &asked, const QByteArray &location);

private:
    using Resend = SyncCall::Resend;

    // A request to `path` under the base address that Qt never redirects by itself.
    QNetworkRequest request(const QString &path, int timeoutMs) const;
    // Every call but the blob download: sends the request and judges the answer by its status.
    SyncCall *send(const QByteArray &method, const QString &path, const QByteArray &body,
        const QByteArray &contentType, int timeoutMs, QObject *context, Done<QByteArray> done,
        Resend resend = Resend::allowed) const;
    template <class T, class Decode>
    SyncCall *sendJson(const QByteArray &method, const QString &path, const QByteArray &body,
        QObject *context, Done<T> done, Decode decode, Resend resend = Resend::allowed,
        int timeoutMs = 0) const;
    // One request of the common kind as it goes out, and again to each address it is redirected to.
    struct Outgoing
    {
        QNetworkRequest request;
        QByteArray method; // empty for a GET
        QByteArray body;
        qint64 maxBodyBytes;
        Resend resend;
    };
    // Sends `outgoing` on `call` and follows its redirections within the same origin that keep the
    // method, at most `redirectsLeft` of them, each hop once with the method, body and every header
    // of the first request; hands the last answer on.
    static void follow(SyncCall *call, const Outgoing &outgoing, int redirectsLeft,
        std::function<void(const SyncCall::Answer &)> then);

    QUrl m_baseURL;
    std::optional<QString> m_token;
    Limits m_limits;
};
