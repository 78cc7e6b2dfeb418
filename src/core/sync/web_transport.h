#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;

// What every web client of the program shares: which addresses may be asked, how a request is set
// up, and how a reply's body is kept within bounds.
namespace WebTransport {

// "localhost" or an address of 127.0.0.0/8 or ::1 (QUrl gives IPv6 hosts without brackets).
bool isLoopbackHost(const QString &host);
// Plain http only to this machine; everything else travels over TLS.
bool isAllowedAddress(const QUrl &url);

// A GET-ready request that always goes to the network (nothing cached, nothing stored), gives up
// after `idleTimeoutMs` without progress and follows redirections only as `policy` allows; the
// default refuses one to another origin, so headers such as "Authorization" never leave it.
QNetworkRequest request(const QUrl &url, int idleTimeoutMs,
    QNetworkRequest::RedirectPolicy policy = QNetworkRequest::SameOriginRedirectPolicy);

// Requests made while held wait until released. The windowed start holds them until its window
// has first painted, so that setting up TLS for the first one (tens of milliseconds and megabytes)
// never comes before it, whatever asks first: the update check when the program becomes active,
// the first sync, the account. Nothing is held unless held. Main thread only.
void holdRequests();
// Sends what waited, in the order it was asked; later requests go at once.
void releaseRequests();
// Runs `send` now, or, while requests are held, once they are released; never when `context` is
// gone by then.
void whenReleased(QObject *context, std::function<void()> send);

// The transfer failed (no connection, a time-out, an abort, a connection lost halfway through the
// body): there is no whole answer to read. An answer with an error status, or a redirection the
// policy refused, still is one.
bool gotNoAnswer(const QNetworkReply *reply);

} // namespace WebTransport

// Watches one reply and aborts it as soon as its body would pass `maxBytes`, judged by the
// announced length and by what arrived, so a cut body is never mistaken for a whole one.
// A child of the reply: it goes with it.
class BodyLimit : public QObject
{
    Q_OBJECT

public:
    BodyLimit(QNetworkReply *reply, qint64 maxBytes);

    bool exceeded() const { return m_exceeded; }

private:
    void check(qint64 received, qint64 total);

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    bool m_exceeded = false;
};
