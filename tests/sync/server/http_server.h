#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <optional>

class QTcpSocket;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as it arrived.
struct HttpRequest
{
    QByteArray method;
    QByteArray path; // without the query
    QByteArray query;
    HttpHeaders headers; // names and values as sent, in order
    QByteArray body;

    // The first header of that name (any letter case); none when absent.
    std::optional<QByteArray> header(const QByteArray &name) const;
};

// What to do with one request: answer it, answer it late, or drop the connection unanswered.
struct HttpReply
{
    int status = 200;
    HttpHeaders headers{};
    QByteArray body{};
    bool drop = false;
    int delayMs = 0;

    static HttpReply json(int status, const QJsonObject &body);
    // {"error": message}
    static HttpReply error(int status, const QString &message);
};

// A small HTTP/1.1 server for loopback tests: reads requests with a Content-Length body (keeping
// the connection for the next one), hands each to the handler and writes its reply. It keeps
// every request it saw, so tests can look at exactly what a client sent.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<HttpReply(const HttpRequest &)>;

    // A request body above this is answered 413 and the connection closed.
    static constexpr qint64 maxBodyBytes = 64 << 20;

    explicit HttpServer(Handler handler, QObject *parent = nullptr);

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>".
    QUrl base() const;
    QString errorString() const { return m_server.errorString(); }

    const QList<HttpRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    // A whole request arrived (before it is answered).
    void received(const QByteArray &method, const QByteArray &path);

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const HttpReply &reply, bool close);

    Handler m_handler;
    QTcpServer m_server;
    QList<HttpRequest> m_requests;
};
