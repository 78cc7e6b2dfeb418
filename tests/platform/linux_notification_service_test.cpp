#include "core/store/defaults.h"
#include "core/store/task_item.h"
#include "core/voice/spoken_audio.h"
#include "platform/linux_notification_service.h"
#include "platform/platform.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct NotifyCall
{
    QString appName;
    QString summary;
    QString body;
    QVariantMap hints;
};

// A notification server on the private session bus that records what it is asked to show.
class RecordingNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Entries are only ever added, so a second, unwanted notification shows up as a larger size.
    QList<NotifyCall> calls;

public Q_SLOTS:
    // Names both the body and its markup as supported, so the tests cover a client talking to a
    // server that interprets markup.
    QStringList GetCapabilities() { return {u"body"_s, u"body-markup"_s}; }
    // The types and their order form the D-Bus signature of Notify; the parameters without names
    // are not recorded but cannot be left out.
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
        const QStringList &, const QVariantMap &hints, int)
    {
        calls.append({appName, summary, body, hints});
        // Ids count up from 1, as the call is appended before the size is read.
        return uint(calls.size());
    }
};

class LinuxNotificationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test runs under dbus-run-session: its session bus is private to it.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        // Kept apart from the shared session connection by its name, which TearDown uses to close
        // it again.
        m_serverBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"test-notification-server"_s));
        ASSERT_TRUE(m_serverBus->isConnected());
        // Must come before the name is claimed: a client that found the name first could call an
        // object that is not there yet.
        ASSERT_TRUE(m_serverBus->registerObject(
            u"/org/freedesktop/Notifications"_s, &m_server, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_serverBus->registerService(u"org.freedesktop.Notifications"_s));
        // This outlives the test unless it is reset, so TearDown passes nullopt.
        Platform::setInstalledAppOverride(true);
        m_folder = m_dir.filePath(u"Brindlewick"_s);
    }
    void TearDown() override
    {
        Platform::setInstalledAppOverride(std::nullopt);
        m_serverBus->unregisterService(u"org.freedesktop.Notifications"_s);
        m_serverBus->unregisterObject(u"/org/freedesktop/Notifications"_s);
        // Drops the named connection, so the next test's SetUp can connect under the same name;
        // m_serverBus still holds a reference until the fixture is destroyed.
        QDBusConnection::disconnectFromBus(u"test-notification-server"_s);
    }

    std::unique_ptr<LinuxNotificationService> makeService()
    {
        // The service gets a pointer to the fixture's defaults; as a local of the test body it is
        // gone before they are.
        auto service = std::make_unique<LinuxNotificationService>(&m_defaults, m_folder);
        return service;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    // Members are initialised in the order they are declared, so m_dir has to stand above this
    // line.
    Defaults m_defaults{m_dir.filePath(u"settings.json"_s)};
    RecordingNotificationServer m_server;
    // Being last, it is destroyed first, while m_server still exists.
    std::unique_ptr<QDBusConnection> m_serverBus;
};

TEST_F(LinuxNotificationServiceTest, TaskReminderArrivesAtTheServerWithItsBodyEscaped)
{
    // Written before the service is made, so it is in force when sync chooses the sound.
    m_defaults.setValue(QString::fromLatin1(NotificationService::spokenRemindersKey), false);
    auto task = std::make_unique<TaskItem>(u"<b>출시</b> & 회의"_s, QDateTime(), TaskPriority::none, false);
    auto service = makeService();
    service->start();
    // Set just before scheduling, so a slow start on a busy machine cannot put it in the past.
    task->setAlertDate(QDateTime::currentDateTime().addSecs(2));
    service->sync(*task);
    // Checked at once, while the alert is still up to two seconds away; later the request would
    // have left the list.
    ASSERT_EQ(service->pendingRequests().size(), 1);

    // The alert comes after 2 seconds, which leaves about 3 of the 5 for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.calls.size(), 1, 5000);
    const NotifyCall &call = m_server.calls.first();
    EXPECT_EQ(call.appName, u"Brindlewick"_s);
    // Compared with the raw title: the summary is not markup, so escaping it would put entities on
    // the screen.
    EXPECT_EQ(call.summary, u"<b>출시</b> & 회의"_s);
    EXPECT_EQ(call.body, u"할 일 알림"_s);
    EXPECT_EQ(call.hints.value(u"sound-name"_s).toString(), u"message-new-instant"_s);
    // A request that has been shown must not stay pending, or it would be stored for the next
    // start.
    EXPECT_TRUE(service->pendingRequests().isEmpty());
}

TEST_F(LinuxNotificationServiceTest, MarkupInTheBodyIsEscapedAndOwnSoundSuppressesTheServers)
{
    // The sounds folder may not exist yet, and the open below would then fail.
    QDir().mkpath(SpokenAudio::soundsDirectory());
    QFile sound(SpokenAudio::soundsDirectory() + u"/Brindlewick-t.wav"_s);
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.close();
    auto service = makeService();
    service->start();
    // The moment given has passed by the time it is handled, so the request is shown without any
    // delay to wait out.
    service->add(
        {u"t"_s, u"제목"_s, u"<i>a</i> & b"_s, u"Brindlewick-t.wav"_s, QDateTime::currentDateTime()});

    QTRY_COMPARE_WITH_TIMEOUT(m_server.calls.size(), 1, 5000);
    // Escaping covers the brackets and the ampersand, so the server displays the body as it was
    // written instead of in italics.
    EXPECT_EQ(m_server.calls.first().body, u"&lt;i&gt;a&lt;/i&gt; &amp; b"_s);
    // The sound named in the request is a file of the program, so the server is told to stay
    // silent; otherwise two sounds would play.
    EXPECT_TRUE(m_server.calls.first().hints.value(u"suppress-sound"_s).toBool());
}

TEST_F(LinuxNotificationServiceTest, SpokenReminderIsRenderedAndPlayedByTheProgram)
{
    // Spoken reminders are not switched off here, so the request is expected to get a rendered
    // sound.
    auto task = std::make_unique<TaskItem>(u"회의"_s, QDateTime(), TaskPriority::none, false);
    auto service = makeService();
    service->start();
    // Rendering the sound must finish before the alert; leave room for a busy machine.
    task->setAlertDate(QDateTime::currentDateTime().addSecs(5));
    service->sync(*task);
    const QString sound = u"Brindlewick-"_s + task->notificationID() + u".wav"_s;
    // The limit of 4500 ms lies below the 5 seconds to the alert, so the request must carry its
    // sound while it is still pending.
    QTRY_VERIFY_WITH_TIMEOUT(
        !service->pendingRequests().isEmpty() && service->pendingRequests().first().sound == sound, 4500);
    EXPECT_TRUE(QFile::exists(SpokenAudio::soundsDirectory() + u'/' + sound));

    QTRY_COMPARE_WITH_TIMEOUT(m_server.calls.size(), 1, 10000);
    EXPECT_TRUE(m_server.calls.first().hints.value(u"suppress-sound"_s).toBool());
    // The two hints exclude each other here: a named sound would ask the server to play one after
    // all.
    EXPECT_FALSE(m_server.calls.first().hints.contains(u"sound-name"_s));
}

TEST_F(LinuxNotificationServiceTest, PendingRequestsSurviveARestart)
{
    // Two days ahead, so the request cannot come due while the test runs.
    const QDateTime later = QDateTime::currentDateTime().addDays(2);
    // The fraction of a second is taken off the moment, so that equality after the reload does not
    // hang on milliseconds.
    const NotificationRequest request{
        u"task-A"_s, u"회의"_s, u"모레 10:00"_s, {}, later.addMSecs(-later.time().msec())};
    {
        // The service ends with this block, so what follows can only come from the folder.
        auto service = makeService();
        service->start();
        service->add(request);
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(m_folder).permissions() & others);
    QFile file(m_folder + u"/notifications.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Indexing a missing key or element gives an undefined value and then an empty object, so a
    // file of another shape fails the comparisons below instead of crashing.
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll())["requests"_L1][0].toObject();
    EXPECT_EQ(stored.value(u"identifier"_s).toString(), u"task-A"_s);
    EXPECT_EQ(stored.value(u"repeats"_s), QJsonValue(false));

    auto restarted = makeService();
    restarted->start();
    EXPECT_EQ(restarted->pendingRequests(), QList<NotificationRequest>{request});
    // Runs the event loop for 100 ms, in which a request wrongly shown at start would reach the
    // server.
    QTest::qWait(100);
    EXPECT_TRUE(m_server.calls.isEmpty());
}

TEST_F(LinuxNotificationServiceTest, MissedRequestsAreShownOnceAtStartUnlessTwelveHoursLate)
{
    // Read once, so the three offsets count from the same moment.
    const QDateTime start = QDateTime::currentDateTime();
    {
        auto service = makeService();
        // Without a start, adding a request that is already late stores it and shows nothing.
        service->add({u"recent"_s, u"11시간 지남"_s, {}, {}, start.addSecs(-11 * 3600)});
        service->add({u"stale"_s, u"13시간 지남"_s, {}, {}, start.addSecs(-13 * 3600)});
        service->add({u"ahead"_s, u"내일"_s, {}, {}, start.addDays(1)});
    }
    {
        auto service = makeService();
        service->start();
        // Of the three only the one 11 hours late is shown: 13 hours is beyond the limit and
        // tomorrow is not due.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.calls.size(), 1, 5000);
        EXPECT_EQ(m_server.calls.first().summary, u"11시간 지남"_s);
        ASSERT_EQ(service->pendingRequests().size(), 1);
        EXPECT_EQ(service->pendingRequests().first().identifier, u"ahead"_s);
    }
    auto third = makeService();
    third->start();
    QTest::qWait(100);
    // A third start adds no call, so the second one must have saved the shorter list.
    EXPECT_EQ(m_server.calls.size(), 1);
    EXPECT_EQ(third->pendingRequests().size(), 1);
}

} // namespace

#include "linux_notification_service_test.moc"
