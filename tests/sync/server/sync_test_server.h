#pragma once

#include "http_server.h"
#include "platform/api/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// A sync server for tests, speaking the whole web API the planner's client uses: accounts with
// bearer tokens and login IDs trimmed and in lower case, an account an administrator invited
// that must replace its initial password, records stored as they came (kinds it does not know
// included) with strictly increasing sequence numbers, blobs checked against their SHA-256, and
// meal estimates with a daily quota. It holds clients to the limits of the contract: at most 50
// records and about 6 MiB a pushed batch, 64 MiB a request body, and it answers pages of at most
// the page size (200 records unless set) and about 6 MiB. Switches choose how a conflict is settled
// and make it misbehave on purpose. Everything lives in memory. It listens on loopback only.
class SyncTestServer : public QObject
{
    Q_OBJECT

public:
    enum class Fault {
        none,
        dropConnection, // reads the request and closes the connection without answering
        dropAfterActing, // carries the request out, then closes the connection without answering
        serverError, // answers 500 with an "error" text
        slowReply, // answers correctly, but only after slowReplyMs
        endlessHasMore, // a sync stores what it is given, then answers "hasMore" with nothing
                        // new and the cursor where it was, for ever
    };
    // Which of two versions of a record the server keeps when both were pushed.
    enum class ConflictPolicy {
        newestKept, // the later `updatedAt`; a pusher of an older version gets the newer one back
        lastArrival, // whatever was pushed last, whatever its time
    };
    enum class BlobRedirect {
        none, // a blob is answered in place
        sameServer, // GET of a blob answers 302 to a one-time address on this server
    };

    // Texts of the refusals the client shows.
    static inline const QString wrongLogin = QStringLiteral("아이디 또는 비밀번호가 올바르지 않습니다.");
    static inline const QString needsLogin = QStringLiteral("로그인이 필요합니다.");
    static inline const QString idTaken = QStringLiteral("이미 사용 중인 아이디입니다.");
    static inline const QString idFree = QStringLiteral("사용할 수 있는 아이디입니다.");
    static inline const QString idRule = QStringLiteral("아이디는 영문 소문자·숫자 3자 이상이어야 합니다.");
    static inline const QString passwordRule = QStringLiteral("비밀번호는 8자 이상이어야 합니다.");
    static inline const QString wrongPassword = QStringLiteral("비밀번호가 올바르지 않습니다.");
    static inline const QString changePasswordFirst = QStringLiteral("비밀번호를 먼저 바꿔 주세요.");
    static inline const QString aiRefused = QStringLiteral("AI 사진 분석이 허용되지 않은 계정입니다.");
    static inline const QString aiQuotaSpent = QStringLiteral("오늘 AI 사진 분석을 모두 사용했습니다.");
    static inline const QString faultText = QStringLiteral("테스트 서버 오류");
    // At most this many ids per blob presence query.
    static constexpr int maxMissingQuery = 500;
    // A pushed batch holds at most this many records and, past its first record, at most this many
    // estimated bytes (each record its payload's UTF-8 bytes and the overhead); the client's
    // batches keep to the same. A reply page keeps to the same bytes.
    static constexpr int maxBatchRecords = 50;
    static constexpr qint64 maxBatchBytes = 6 * 1024 * 1024;
    static constexpr qint64 recordOverhead = 200;
    static inline const QString batchTooLarge = QStringLiteral("한 번에 보내는 레코드가 너무 많거나 큽니다.");

    // `clock` tells the day of the meal quota; it must outlive the server.
    explicit SyncTestServer(const Clock &clock, QObject *parent = nullptr);
    ~SyncTestServer() override;

    // Port 0 takes any free one; port() tells which.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_http.port(); }
    QUrl base() const { return m_http.base(); }
    QString errorString() const { return m_http.errorString(); }
    // Every request that arrived, in order.
    const QList<HttpRequest> &requests() const { return m_http.requests(); }
    void clearRequests() { m_http.clearRequests(); }
    HttpServer &http() { return m_http; }

    // Makes every request whose path begins with `pathPrefix` misbehave, the next `times` of them
    // (all of them when negative) after letting `after` of them through, until another fault is set.
    void setFault(
        Fault fault, const QString &pathPrefix = QStringLiteral("/api/"), int times = -1, int after = 0);
    void setSlowReplyMs(int ms) { m_slowReplyMs = ms; }
    void setConflictPolicy(ConflictPolicy policy) { m_conflictPolicy = policy; }
    void setBlobRedirect(BlobRedirect redirect) { m_blobRedirect = redirect; }
    // Answers every request whose path begins with `pathPrefix` with `status` and a "Location" on
    // this server, `hops` times over: "/moved" is put before the path at each hop, the query kept.
    // At the last address the request is carried out as under its own path (faults apply only
    // there). A status of 0 ends the redirections.
    void setRedirect(int status, const QString &pathPrefix = QStringLiteral("/api/"), int hops = 1);
    // Put before a path at each hop of a redirection.
    static constexpr QByteArrayView movedPrefix = "/moved";
    // Records per sync reply before "hasMore" says the rest waits (fewer when they are large).
    void setPageSize(int records) { m_pageSize = records; }
    // Meal estimates each account may ask for per day (UTC, by the server's clock).
    void setDailyLimit(int estimates) { m_dailyLimit = estimates; }
    // The estimate every meal photo gets (a fixed meal of food unless set).
    void setMealEstimate(const QJsonObject &estimate) { m_estimate = estimate; }

    // Login IDs as the server keeps them: without surrounding white space, in lower case. Every
    // call below that takes an ID takes it in any such spelling.
    static QString loginID(const QString &typed);

    // An account an administrator made: it signs in with `initialPassword` and must replace it
    // before it may do anything else.
    void invite(const QString &id, const QString &initialPassword);
    // Whether an account may use the meal estimate (new accounts may).
    void setAIAllowed(const QString &id, bool allowed);

    // What the server holds for an account, for tests: the stored records in sequence order,
    // each as it was sent with its "seq" added (a tombstone without "data"); the blobs by id.
    QList<QJsonObject> records(const QString &id) const;
    QHash<QString, QByteArray> blobs(const QString &id) const;
    // Puts a blob on the server for an account, as if a device had uploaded it.
    void storeBlob(const QString &id, const QByteArray &bytes);
    // The highest sequence number given so far.
    qint64 lastSeq() const { return m_seq; }

private:
    struct Account;

    HttpReply handle(const HttpRequest &request);
    // The redirection that answers `request`, or none when it is to be carried out; then `path`
    // is the path it is carried out under.
    std::optional<HttpReply> redirection(const HttpRequest &request, QByteArray *path) const;
    HttpReply carryOut(const HttpRequest &request);
    HttpReply route(const HttpRequest &request);
    // The account of the request's bearer token, or the refusal to send instead.
    Account *signedIn(const QByteArray &authorization, HttpReply *refusal);
    HttpReply registerAccount(const QJsonObject &body);
    HttpReply login(const QJsonObject &body);
    HttpReply checkID(const QJsonObject &body) const;
    HttpReply changePassword(Account &account, const QByteArray &token, const QJsonObject &body);
    HttpReply deleteAccount(Account &account, const QJsonObject &body);
    HttpReply sync(Account &account, const QJsonObject &body);
    HttpReply missingBlobs(const Account &account, const QJsonObject &body) const;
    HttpReply putBlob(Account &account, const QString &id, const QByteArray &bytes);
    HttpReply getBlob(const Account &account, const QString &id);
    HttpReply estimateMeal(Account &account, const QJsonObject &body);
    QJsonObject userJson(const Account &account) const;
    // Today's quota starts afresh on a new day.
    void startDay(Account &account) const;
    QJsonObject aiJson(const Account &account) const;
    Account *find(const QString &id) const;
    QString issueToken(const Account &account);

    const Clock &m_clock;
    HttpServer m_http;
    std::map<QString, std::unique_ptr<Account>> m_accounts; // by login ID
    QHash<QByteArray, QString> m_tokens; // token → login ID
    QHash<QByteArray, std::pair<QString, QString>> m_tickets; // one-time blob address → (login ID, blob id)
    qint64 m_nextUserID = 1;
    qint64 m_seq = 0;
    Fault m_fault = Fault::none;
    QString m_faultPrefix;
    int m_faultTimes = -1;
    int m_faultAfter = 0;
    int m_slowReplyMs = 3000;
    ConflictPolicy m_conflictPolicy = ConflictPolicy::newestKept;
    BlobRedirect m_blobRedirect = BlobRedirect::none;
    int m_redirectStatus = 0;
    QString m_redirectPrefix;
    int m_redirectHops = 1;
    int m_pageSize = 200;
    int m_dailyLimit = 3;
    QJsonObject m_estimate;
};
