/*
 * Sets up web requests, decides which addresses may be asked, and judges how a reply ended. A
 * start-up gate, one flag and one list shared by the whole program, parks requests until they are
 * released. BodyLimit watches a reply's progress and aborts it when the body grows too large.
 */
#include "core/sync/web_transport.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkReply>
#include <QPointer>
#include <utility>

using namespace Qt::StringLiterals;

namespace WebTransport {

namespace {

struct Waiting
{
    // Becomes null when the object is destroyed, which is how releaseRequests() notices that the
    // asker is gone.
    QPointer<QObject> context;
    std::function<void()> send;
};

bool held = false;

QList<Waiting> &waiting()
{
    static QList<Waiting> list;
    return list;
}

} // namespace

void holdRequests()
{
    held = true;
}

void releaseRequests()
{
    // The flag is cleared and the list taken out before anything is sent, so a request that calls
    // back into whenReleased() cannot change the list being walked.
    held = false;
    // A request sent here may ask for another, which goes at once.
    const QList<Waiting> ready = std::exchange(waiting(), {});
    for (const Waiting &request : ready) {
        // Checked just before each call, because an earlier request in this loop may have
        // destroyed the context.
        if (request.context)
            request.send();
    }
}

void whenReleased(QObject *context, std::function<void()> send)
{
    // While nothing is held, `send` runs before this function returns, and `context` is not looked
    // at.
    if (held)
        waiting().append({context, std::move(send)});
    else
        send();
}

bool isLoopbackHost(const QString &host)
{
    return host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

bool isAllowedAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"https" || (url.scheme() == u"http" && isLoopbackHost(url.host())));
}

QNetworkRequest request(const QUrl &url, int idleTimeoutMs, QNetworkRequest::RedirectPolicy policy)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(idleTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
    return request;
}

bool gotNoAnswer(const QNetworkReply *reply)
{
    // Without a status code no status line ever arrived. With one, the error decides: a time-out
    // after a 200 is no answer, a 404 is one.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    // Codes below 200 are failures of the connection (101 up: of a proxy), which can strike after
    // the status line came; the codes from 200 up stand for the status itself.
    const QNetworkReply::NetworkError error = reply->error();
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied
        && error != QNetworkReply::InsecureRedirectError && error != QNetworkReply::TooManyRedirectsError;
}

} // namespace WebTransport

BodyLimit::BodyLimit(QNetworkReply *reply, qint64 maxBytes)
    : QObject(reply)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
{
    connect(reply, &QNetworkReply::downloadProgress, this, &BodyLimit::check);
}

void BodyLimit::check(qint64 received, qint64 total)
{
    // Qt reports a total of -1 while the length is unknown, which passes, so the received count
    // decides then. With a limit of 1000, a body of exactly 1000 bytes is let through and an
    // announced 1001 is stopped at the first progress signal.
    if (m_exceeded || (received <= m_maxBytes && total <= m_maxBytes))
        return;
    // Set before abort(), which makes the reply emit finished(): handlers run from there must
    // already see exceeded() as true.
    m_exceeded = true;
    m_reply->abort();
}
