#include "core/sync/sync_call.h"

#include "core/sync/web_transport.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <algorithm>

namespace {

// A request body the HTTP layer can read only once. Qt sends a request again when its connection
// closes before the answer, which needs the body from its start; this one refuses to start over
// once any of it was read, so Qt ends the request with ContentReSendError instead. Before the
// first read it may start over: then nothing went out.
class SingleReadBody : public QIODevice
{
public:
    SingleReadBody(QByteArray bytes, QObject *parent)
        : QIODevice(parent)
        , m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return m_read == 0; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_bytes.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_read);
        std::copy_n(m_bytes.constData() + m_read, count, data);
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

} // namespace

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
    const QByteArray &body, qint64 maxBodyBytes, std::function<void(const Answer &)> then, Resend resend)
{
    WebTransport::whenReleased(this, [=, this, then = std::move(then)] {
        sendNow(network, request, method, body, maxBodyBytes, then, resend);
    });
}

void SyncCall::sendNow(QNetworkAccessManager *network, const QNetworkRequest &request,
    const QByteArray &method, const QByteArray &body, qint64 maxBodyBytes,
    std::function<void(const Answer &)> then, Resend resend)
{
    if (m_cancelled) {
        Answer answer{.url = request.url(), .cancelled = true};
        then(answer);
        return;
    }
    QNetworkReply *reply = nullptr;
    if (method.isEmpty()) {
        reply = network->get(request);
    } else if (resend == Resend::never) {
        // Qt reads such a body as it goes, without a copy of its own to start over from; that
        // needs the length up front.
        QNetworkRequest once = request;
        once.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        once.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        auto *device = new SingleReadBody(body, this);
        reply = network->sendCustomRequest(once, method, device);
        device->setParent(reply);
    } else {
        reply = network->sendCustomRequest(request, method, body);
    }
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
            // Closed before the whole answer, and not sent again (by Qt's own choice, or because
            // the body refused to be read twice).
            answer.cutOff = reply->error() == QNetworkReply::RemoteHostClosedError
                || reply->error() == QNetworkReply::ContentReSendError;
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
