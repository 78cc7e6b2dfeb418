/*
 * Runs AppUpdate's version check, and the banner that shows its result, against a local HTTP
 * server. A test sets the server's answer, builds an AppUpdate on the server's address, starts a
 * check and, once checkFinished has fired, reads available(), the stored skip and the paths the
 * server saw. The fixture's Defaults and its hand-moved clock are shared by the AppUpdate objects
 * of one test, so a second object plays the next launch. The answer has to be set before the
 * check, and the event loop has to run for the server to reply, since client and server live in
 * the same thread.
 */
#include "core/store/defaults.h"
#include "core/sync/app_update.h"
#include "core/sync/web_transport.h"
#include "platform/api/manual_clock.h"
#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"
#include "ui/shell/update_banner.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A tiny web server on 127.0.0.1 that answers every request with one body and counts the requests.
class ManifestServer : public QObject
{
public:
    ManifestServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &ManifestServer::answer);
        // Without a port argument the system picks a free one, so base() can be built only after
        // this has succeeded.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    }

    QUrl base() const { return QUrl(u"http://127.0.0.1:%1"_s.arg(m_server.serverPort())); }
    // Body and status are read when a request is answered, so a new answer holds for requests that
    // complete after this call, from AppUpdate objects made earlier too.
    void setAnswer(const QByteArray &body, int status = 200)
    {
        m_body = body;
        m_status = status;
    }
    const QList<QByteArray> &paths() const { return m_paths; }

private:
    void answer()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // The headers may arrive in several pieces, so they are gathered until the blank
                // line that ends them. The buffer belongs to the server and not to the socket,
                // which needs requests to come one after another.
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
                // The second word of the request line is the path: "GET /download/version.json
                // HTTP/1.1" gives "/download/version.json".
                m_paths << m_request.split(' ').value(1);
                m_request.clear();
                socket->write("HTTP/1.1 " + QByteArray::number(m_status)
                    + " Answer\r\nContent-Type: application/json\r\nContent-Length: "
                    + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                // Closing waits until the pending bytes are written, so the body still goes out
                // whole; the socket then deletes itself on disconnected.
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer m_server;
    QByteArray m_request;
    QByteArray m_body;
    int m_status = 200;
    QList<QByteArray> m_paths;
};

// Both texts go into the JSON unescaped, so they must hold no quotes or backslashes. A null
// QString gives an empty string value, not a missing key; tests that need a missing key write
// their JSON by hand.
QByteArray manifest(const QString &version, const QString &url)
{
    return u"{\"mac\":{\"version\":\"%1\",\"url\":\"%2\"},\"ios\":{\"version\":\"9\"}}"_s.arg(version, url)
        .toUtf8();
}

} // namespace

class AppUpdateTest : public ::testing::Test
{
protected:
    std::unique_ptr<AppUpdate> make(const QUrl &base)
    {
        return std::make_unique<AppUpdate>(m_clock, &m_defaults, base);
    }

    // Runs one check and waits up to `waitMs` for its answer; false when none came.
    bool check(AppUpdate &update, int waitMs = 5000)
    {
        // The spy must exist before the check starts, because a refused address emits
        // checkFinished before checkIfNeeded returns. wait() reports only a further signal, hence
        // the look at the spy's own list first.
        QSignalSpy finished(&update, &AppUpdate::checkFinished);
        update.checkIfNeeded();
        return !finished.isEmpty() || finished.wait(waitMs);
    }

    // Declared before m_defaults, whose initializer takes its path from here, and therefore
    // destroyed after it.
    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(u"defaults.json"_s)};
    // Time stands still unless a test calls advance, so the pause between checks can be tested to
    // the second without waiting.
    ManualClock m_clock{QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC)};
    ManifestServer m_server;
};

TEST(AppUpdateVersions, IsNewerComparesDottedNumbers)
{
    // Parts compare as numbers, so 1.4.10 beats 1.4.9 because 10 is more than 9, and a missing
    // part counts as 0, so 1.5 is not newer than 1.5.0. An empty part is dropped: 1..2 reads as
    // 1.2 and beats 1.1, whereas 1.0.2 would not.
    const struct
    {
        const char *a;
        const char *b;
        bool newer;
    } cases[] = {
        {"1.5", "1.4", true}, {"1.4.10", "1.4.9", true}, {"1.5", "1.5.0", false}, {"1.4", "1.5", false},
        {"1.2.1", "1.2", true}, {"1..2", "1.1", true}, {"2.0-beta", "1.9", true}, {"1.0b2", "1.0", false},
        {"V3", "1", false}, {"", "0", false}, {".", "0", false}, {"1", "0", true},
        {"99999999999999999999", "1", false}, // too long for 64 bits: 0
        {"2²", "1", false}, // a numeric run that is not plain digits: 0
        {"١.٢", "0.1", false},
        {"1\U0001D7CF", "0", false}, // a run that goes on in a digit outside the basic plane: 0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(AppUpdate::isNewer(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.newer);
    }
}

TEST(AppUpdateVersions, BannerMessage)
{
    EXPECT_EQ(UpdateBanner::message(u"1.6"_s, u"1.5"_s), u"새 버전 1.6이 나왔어요 (지금 1.5)"_s);
}

TEST_F(AppUpdateTest, AnnouncesANewerRelease)
{
    m_server.setAnswer(manifest(u"99.0"_s, u"https://example.org/download/brindlewick"_s));
    auto update = make(m_server.base());
    QSignalSpy changed(update.get(), &AppUpdate::availableChanged);
    ASSERT_TRUE(check(*update));
    ASSERT_TRUE(update->available());
    EXPECT_EQ(update->available()->version, u"99.0"_s);
    EXPECT_EQ(update->available()->url, QUrl(u"https://example.org/download/brindlewick"_s));
    EXPECT_EQ(m_server.paths(), QList<QByteArray>{"/download/version.json"});
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(AppUpdateTest, ChecksAtMostEverySixHours)
{
    // An unreadable body still ends the check with checkFinished; it just leaves nothing on offer.
    m_server.setAnswer("not a manifest");
    auto update = make(m_server.base());
    ASSERT_TRUE(check(*update));
    EXPECT_FALSE(update->available());

    // Within the pause nothing goes out, even though the first check failed.
    m_server.setAnswer(manifest(u"99.0"_s, u"https://example.org/dl"_s));
    // One second short of the pause. The false result below can come only from a timeout, so the
    // wait is kept to 300 ms.
    m_clock.advance(std::chrono::seconds(AppUpdate::checkPause - 1));
    EXPECT_FALSE(check(*update, 300));
    EXPECT_EQ(m_server.paths().size(), 1);

    // This brings the elapsed time to exactly checkPause, which is already enough for a new
    // request.
    m_clock.advance(1s);
    ASSERT_TRUE(check(*update));
    EXPECT_EQ(m_server.paths().size(), 2);
    EXPECT_TRUE(update->available());
}

// The window's first activation comes before its first paint: the check it starts waits while
// requests are held, and fetches once they are let go.
TEST_F(AppUpdateTest, ACheckOnActivationWaitsWhileRequestsAreHeld)
{
    m_server.setAnswer(manifest(u"99.0"_s, u"https://example.org/dl"_s));
    auto update = make(m_server.base());
    // The test itself never calls checkIfNeeded; the activation signal emitted below has to set
    // off the check.
    UpdateBanner banner(update.get());
    QSignalSpy finished(update.get(), &AppUpdate::checkFinished);
    WebTransport::holdRequests();
    // Holding requests is a static switch that outlives this test, so the guard lifts it even when
    // an ASSERT returns early. On the normal path it is a second release after the explicit one.
    const auto release = qScopeGuard(&WebTransport::releaseRequests);
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(finished.wait(300));
    EXPECT_TRUE(m_server.paths().isEmpty());

    WebTransport::releaseRequests();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(m_server.paths(), QList<QByteArray>{"/download/version.json"});
    EXPECT_TRUE(update->available());
}

TEST_F(AppUpdateTest, ASkippedVersionStaysQuietUntilALaterOne)
{
    m_server.setAnswer(manifest(u"99.0"_s, u"https://example.org/dl"_s));
    auto update = make(m_server.base());
    ASSERT_TRUE(check(*update));
    ASSERT_TRUE(update->available());
    // Skipping does two things: it takes back the current offer and writes the version to
    // Defaults, where the objects made below find it.
    update->setSkipped(u"99.0"_s);
    EXPECT_FALSE(update->available()) << "withdrawn at once";
    EXPECT_EQ(m_defaults.string(Settings::updateSkipped.key), u"99.0"_s);

    // The next launch: the same version stays skipped, a later one is announced.
    auto relaunched = make(m_server.base());
    // The clock has not moved since the first check, yet this one goes out: the pause binds one
    // AppUpdate object, not the objects that come after it.
    ASSERT_TRUE(check(*relaunched));
    EXPECT_FALSE(relaunched->available());
    m_server.setAnswer(manifest(u"99.1"_s, u"https://example.org/dl"_s));
    auto later = make(m_server.base());
    ASSERT_TRUE(check(*later));
    ASSERT_TRUE(later->available());
    EXPECT_EQ(later->available()->version, u"99.1"_s);
}

TEST_F(AppUpdateTest, OffersOnlySecureDownloadAddresses)
{
    // The refused rows vary the first row's address, version, shape or size. The 404 row is still
    // offered, so the body decides and not the status. The oversized body is a good manifest
    // followed by spaces, which JSON permits, so its length alone is the reason for refusal.
    const struct
    {
        const char *name;
        QByteArray body;
        int status;
        bool offered;
    } cases[] = {
        {"https", manifest(u"99.0"_s, u"https://example.org/dl"_s), 200, true},
        {"error status, manifest body", manifest(u"99.0"_s, u"https://example.org/dl"_s), 404, true},
        {"plain http", manifest(u"99.0"_s, u"http://example.org/dl"_s), 200, false},
        {"script", manifest(u"99.0"_s, u"javascript:alert(1)"_s), 200, false},
        {"file", manifest(u"99.0"_s, u"file:///etc/passwd"_s), 200, false},
        {"no address", manifest(u"99.0"_s, QString()), 200, false},
        {"not newer", manifest(u"1.0.0"_s, u"https://example.org/dl"_s), 200, false},
        {"empty version", manifest(QString(), u"https://example.org/dl"_s), 200, false},
        {"no mac", R"({"ios":{"version":"99.0","url":"https://example.org/dl"}})", 200, false},
        {"no url", R"({"mac":{"version":"99.0"}})", 200, false},
        {"version not text", R"({"mac":{"version":99,"url":"https://example.org/dl"}})", 200, false},
        {"too large",
            manifest(u"99.0"_s, u"https://example.org/dl"_s) + QByteArray(AppUpdate::maxManifestBytes, ' '),
            200, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.setAnswer(c.body, c.status);
        // A new object for each row, since the pause would keep a reused one from asking again.
        auto update = make(m_server.base());
        ASSERT_TRUE(check(*update));
        EXPECT_EQ(update->available().has_value(), c.offered);
    }
}

TEST_F(AppUpdateTest, ReadsTheManifestOnlyOverTls)
{
    const struct
    {
        QString base;
        bool sent;
    } cases[] = {
        {u"http://example.org"_s, false}, {u"ftp://example.org"_s, false},
        {u"http://127.0.0.2:1"_s, true}, // loopback, nothing listening
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        auto update = make(QUrl(c.base));
        QSignalSpy finished(update.get(), &AppUpdate::checkFinished);
        update->checkIfNeeded();
        // For a refused scheme the signal has fired by now, so the list is not empty. For the
        // loopback address it is still to come, once the connection has failed.
        EXPECT_EQ(finished.isEmpty(), c.sent) << "a refused address ends the check at once";
        if (c.sent) {
            EXPECT_TRUE(finished.wait(5000));
        }
        EXPECT_FALSE(update->available());
    }
    // A base with a trailing slash names the same manifest.
    m_server.setAnswer(manifest(u"99.0"_s, u"https://example.org/dl"_s));
    auto update = make(QUrl(m_server.base().toString() + u"/"_s));
    ASSERT_TRUE(check(*update));
    EXPECT_EQ(m_server.paths(), QList<QByteArray>{"/download/version.json"});
}

TEST_F(AppUpdateTest, TheBannerShowsTheReleaseUntilItIsSkipped)
{
    m_server.setAnswer(manifest(u"99.0"_s, u"https://example.org/dl"_s));
    auto update = make(m_server.base());
    QWidget window;
    ThemeScope::set(&window, Theme::make(false, AccentChoice::green, SurfaceTheme::mono));
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    // The window owns the banner. It is declared after update and so destroyed first, which keeps
    // the AppUpdate alive as long as the banner points to it.
    auto &banner = *new UpdateBanner(update.get(), &window);
    column->addWidget(&banner);
    // The stretch takes the spare height, so with the zero margins the banner starts at the
    // window's corner and the pixel read at (4, 4) lies inside it.
    column->addStretch(1);
    window.resize(720, 80);
    window.show();
    EXPECT_FALSE(banner.isVisible()) << "nothing published: no banner";
    QSignalSpy finished(update.get(), &AppUpdate::checkFinished);
    update->checkIfNeeded();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(banner.isVisible());
    EXPECT_EQ(m_server.paths().size(), 1);

    QLabel *message = banner.findChild<QLabel *>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), UpdateBanner::message(u"99.0"_s, AppUpdate::currentVersion()));
    EXPECT_EQ(message->font().families(), DesignFont::bodyFamilies()) << "the interface face, with Hangul";
    EXPECT_EQ(message->font().pixelSize(), 15);
    const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/shell-pictures"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage picture = window.grab().toImage();
    EXPECT_EQ(picture.pixelColor(4, 4), Theme::standard().accentSoft);
    EXPECT_TRUE(picture.save(folder + u"/update-banner-light.png"_s));

    QAbstractButton *later = nullptr;
    for (QAbstractButton *button : banner.findChildren<QAbstractButton *>()) {
        // The button is found by its label, so a changed wording leaves later null and stops the
        // test at the ASSERT.
        if (button->text() == u"나중에")
            later = button;
    }
    ASSERT_TRUE(later);
    QTest::mouseClick(later, Qt::LeftButton);
    EXPECT_FALSE(banner.isVisible());
    EXPECT_EQ(m_defaults.string(Settings::updateSkipped.key), u"99.0"_s);
}
