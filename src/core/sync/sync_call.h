#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One running call of the sync web client. It is a child of the caller's context object: when
// that goes, the call is aborted and reports nothing. Otherwise the call reports exactly once,
// always from the event loop (never from inside the call that started it or from cancel()), and
// then deletes itself, so keep it in a QPointer. Main thread only.
class SyncCall : public QObject
{
    Q_OBJECT

public:
    // What one request brought back.
    struct Answer
    {
        QUrl url{}; // the address that was asked
        bool answered = false; // a whole HTTP answer came; the fields below it are only then set
        int status = 0;
        QByteArray body{};
        QByteArray location{}; // the "Location" header, empty when none
        bool cancelled = false; // by cancel()
        bool timedOut = false; // no progress within the idle time-out
        bool tooLarge = false; // the body passed its limit and the transfer was stopped
        bool cutOff = false; // the connection closed before the whole answer came
        QString failure{}; // the HTTP client's description when no answer came
    };

    // Whether the HTTP layer may send a request again by itself when its connection closed before
    // the answer came (Qt does, once or twice). A request that changes the account or spends a
    // quota says `never`: the server may have acted on it already, so the caller learns of the cut
    // instead.
    enum class Resend { allowed, never };

    ~SyncCall() override;

    // Stops the call; it then reports the `cancelled` error. Does nothing once it reported.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    friend class SyncAPI;

    explicit SyncCall(QObject *context);
    // Sends one request (once requests are no longer held: WebTransport::whenReleased) and hands
    // what came back to `then`, which may start the next request on this call or report with
    // finish(). An empty `method` sends a GET.
    void send(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &method,
        const QByteArray &body, qint64 maxBodyBytes, std::function<void(const Answer &)> then,
        Resend resend = Resend::allowed);
    void sendNow(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &method,
        const QByteArray &body, qint64 maxBodyBytes, std::function<void(const Answer &)> then, Resend resend);
    // Reports through `report` from the event loop, then deletes the call.
    void finish(std::function<void()> report);

    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    bool m_finished = false;
};
