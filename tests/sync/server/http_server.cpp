/*
 * Speaks just enough HTTP/1.1 to feed a handler function from plain TCP sockets. Each new
 * connection is wired to readFrom, which cuts whole requests out of the byte stream, records them,
 * emits received and calls the handler; the returned HttpReply decides whether answer writes at
 * once or after a delay, or whether the socket is aborted. Per-connection state sits in two
 * dynamic properties on the socket, pending for unparsed bytes and busy while a delayed answer is
 * due, so replies leave in request order.
 */
#include "http_server.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxHeadBytes = 64 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    default:
        // Codes not listed still get a phrase: 411 and 415 go out as "Status", 503 as "Server
        // Error".
        return status >= 500 ? "Server Error" : "Status";
    }
}

// A value as sent after the colon: trailing blanks stay, so tests see them.
QByteArray withoutLeadingBlanks(const QByteArray &value)
{
    qsizetype start = 0;
    while (start < value.size() && (value.at(start) == ' ' || value.at(start) == '\t'))
        ++start;
    return value.mid(start);
}

} // namespace

std::optional<QByteArray> HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

HttpReply HttpReply::json(int status, const QJsonObject &body)
{
    return {.status = status,
        .headers = {{"Content-Type", "application/json"}},
        .body = QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

HttpReply HttpReply::error(int status, const QString &message)
{
    return json(status, {{u"error"_s, message}});
}

HttpServer::HttpServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

bool HttpServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

QUrl HttpServer::base() const
{
    return QUrl(u"http://%1:%2"_s.arg(m_server.serverAddress().toString()).arg(port()));
}

void HttpServer::accept()
{
    // One newConnection signal can stand for several waiting clients, so the queue is emptied
    // until it returns null.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Each answer goes out at once, not held back for the peer's acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpServer::readFrom(QTcpSocket *socket)
{
    // A late answer is still due: the rest waits until it went out.
    if (socket->property("busy").toBool())
        return;
    // The unread part of the stream lives on the socket between reads.
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    while (true) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // The limit applies while the blank line is still missing, so a head that never ends
            // cannot grow the buffer without bound.
            if (buffer.size() > maxHeadBytes)
                return answer(socket, HttpReply::error(413, u"요청 머리가 너무 깁니다."_s), true);
            break;
        }
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        if (start.size() != 3)
            return answer(socket, HttpReply::error(400, u"요청을 읽을 수 없습니다."_s), true);
        HttpRequest request;
        request.method = start.at(0);
        const QByteArray target = start.at(1);
        const qsizetype mark = target.indexOf('?');
        request.path = mark < 0 ? target : target.left(mark);
        request.query = mark < 0 ? QByteArray() : target.mid(mark + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).chopped(lines.at(i).endsWith('\r') ? 1 : 0);
            const qsizetype colon = line.indexOf(':');
            // Lines without a colon, or with nothing before it, are skipped rather than refused.
            if (colon > 0)
                request.headers.append({line.left(colon), withoutLeadingBlanks(line.mid(colon + 1))});
        }
        // Only a Content-Length body can be measured here; with a transfer encoding the end of the
        // body, and so the start of the next request, would be unknown.
        if (request.header("Transfer-Encoding"))
            return answer(socket, HttpReply::error(411, u"길이를 알 수 없는 요청입니다."_s), true);
        bool ok = true;
        const qint64 length = request.header("Content-Length").value_or("0").trimmed().toLongLong(&ok);
        if (!ok || length < 0)
            return answer(socket, HttpReply::error(400, u"요청을 읽을 수 없습니다."_s), true);
        // Judged from the head alone, before the body has arrived.
        if (length > maxBodyBytes)
            return answer(socket, HttpReply::error(413, u"요청이 너무 큽니다."_s), true);
        // The 4 is the blank line after the head: with headEnd at 100 and a length of 20 the
        // request is whole at 124 bytes. Until then the head is parsed afresh on each read.
        if (buffer.size() < headEnd + 4 + length)
            break;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        m_requests.append(request);
        Q_EMIT received(request.method, request.path);
        const HttpReply reply = m_handler(request);
        if (reply.drop) {
            socket->abort();
            return;
        }
        if (reply.delayMs > 0) {
            // The bytes already read must be stored before returning, as the timer's readFrom
            // starts from them. With the socket as the timer's context, a client that disconnects
            // first cancels the answer.
            socket->setProperty("pending", buffer);
            socket->setProperty("busy", true);
            QTimer::singleShot(reply.delayMs, socket, [this, socket, reply] {
                socket->setProperty("busy", false);
                answer(socket, reply, false);
                // Data that came in meanwhile raised readyRead while busy was set and was left
                // unread, so it is picked up here; busy has to be cleared first.
                readFrom(socket);
            });
            return;
        }
        answer(socket, reply, false);
    }
    socket->setProperty("pending", buffer);
}

void HttpServer::answer(QTcpSocket *socket, const HttpReply &reply, bool close)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    socket->write(head + "\r\n" + reply.body);
    // disconnectFromHost lets the written bytes go out before it closes, unlike abort.
    if (close)
        socket->disconnectFromHost();
}
