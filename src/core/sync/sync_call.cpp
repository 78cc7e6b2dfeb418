#include "core/sync/sync_call.h"

#include "core/sync/web_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

SyncCall::SyncCall(QObject *context)
    : QObject(context)
{ }

SyncCall::~SyncCall()
{
    if (m_reply) {
        // The context went away: stop the transfer without reporting.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void SyncCall::cancel()
{
    if (m_finished || m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void SyncCall::send(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &method,
    const QByteArray &body, qint64 maxBodyBytes, std::function<void(const Answer &)> then)
{
    if (m_cancelled) {
        Answer answer{.url = request.url(), .cancelled = true};
        then(answer);
        return;
    }
    QNetworkReply *reply
        = method.isEmpty() ? network->get(request) : network->sendCustomRequest(request, method, body);
    m_reply = reply;
    auto *limit = new BodyLimit(reply, maxBodyBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, limit, then = std::move(then)] {
        m_reply = nullptr;
        reply->deleteLater();
        Answer answer{.url = reply->request().url()};
        if (m_cancelled) {
            answer.cancelled = true;
        } else if (limit->exceeded()) {
            answer.tooLarge = true;
        } else if (WebTransport::gotNoAnswer(reply)) {
            // Only cancel() or the size limit abort on purpose; Qt reports its own idle time-out
            // as a cancellation too.
            answer.timedOut = reply->error() == QNetworkReply::OperationCanceledError;
            answer.failure = reply->errorString();
        } else {
            answer.answered = true;
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.body = reply->readAll();
            answer.location = reply->rawHeader("Location");
        }
        then(answer);
    });
}

void SyncCall::finish(std::function<void()> report)
{
    m_finished = true;
    QMetaObject::invokeMethod(
        this,
        [this, report = std::move(report)] {
            // The report may end the context, and this call with it.
            const QPointer<SyncCall> self(this);
            report();
            if (self)
                deleteLater();
        },
        Qt::QueuedConnection);
}
