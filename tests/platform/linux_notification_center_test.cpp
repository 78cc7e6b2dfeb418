#include "core/store/defaults.h"
#include "core/store/task_item.h"
#include "core/tasks/notification_service.h"
#include "core/voice/spoken_audio.h"
#include "platform/api/installed_app.h"
#include "platform/api/manual_clock.h"
#include "platform/linux_notification_center.h"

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
using namespace std::chrono_literals;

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
    // Filled in order of arrival while the event loop runs, so a test must wait for the size to
    // change before it reads an entry.
    QList<NotifyCall> calls;

public Q_SLOTS:
    // A server that lists body-markup parses the body as markup, so literal angle brackets and
    // ampersands have to reach it escaped.
    QStringList GetCapabilities() { return {u"body"_s, u"body-markup"_s}; }
    // Qt builds the D-Bus signature from these parameter types, so the unnamed ones (replaced id,
    // icon, actions, timeout) must stay, or a client's call would no longer match the slot.
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
        const QStringList &, const QVariantMap &hints, int)
    {
        calls.append({appName, summary, body, hints});
        // The size after the append serves as the id: the first call gets 1, and 0, which the
        // protocol does not allow as an id, cannot occur.
        return uint(calls.size());
    }
};

class LinuxNotificationCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test runs under dbus-run-session: its session bus is private to it.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        // A connection under its own name, so TearDown can close it without touching the shared
        // session connection.
        m_serverBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"test-notification-server"_s));
        ASSERT_TRUE(m_serverBus->isConnected());
        // The object is exported before the service name is claimed, so whoever sees the name can
        // already call Notify.
        ASSERT_TRUE(m_serverBus->registerObject(
            u"/org/freedesktop/Notifications"_s, &m_server, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_serverBus->registerService(u"org.freedesktop.Notifications"_s));
        // Set through a static call and therefore not bound to this fixture; TearDown has to take
        // it back.
        Platform::setInstalledAppOverride(true);
        // Only the path is made here, not the folder.
        m_folder = m_dir.filePath(u"Brindlewick"_s);
    }
    void TearDown() override
    {
        Platform::setInstalledAppOverride(std::nullopt);
        // Undone in the reverse order of SetUp: the name goes first, so no client finds it without
        // an object behind it.
        m_serverBus->unregisterService(u"org.freedesktop.Notifications"_s);
        m_serverBus->unregisterObject(u"/org/freedesktop/Notifications"_s);
        QDBusConnection::disconnectFromBus(u"test-notification-server"_s);
    }

    std::unique_ptr<LinuxNotificationCenter> makeCenter()
    {
        // Each call gives a new center over the same folder, so a later one finds what an earlier
        // one stored.
        return std::make_unique<LinuxNotificationCenter>(m_clock, m_folder);
    }

    // Begins at the real time and then stands still until a test advances it.
    ManualClock m_clock{QDateTime::currentDateTime()};
    QTemporaryDir m_dir;
    QString m_folder;
    // Built from m_dir, so it must be declared after it.
    Defaults m_defaults{m_dir.filePath(u"settings.json"_s)};
    RecordingNotificationServer m_server;
    // Declared after m_server, so the connection is released before the object it exported.
    std::unique_ptr<QDBusConnection> m_serverBus;
};

TEST_F(LinuxNotificationCenterTest, TaskReminderArrivesAtTheServerWithItsBodyEscaped)
{
    // With spoken reminders off, the request keeps a named sound, which the sound-name hint below
    // shows.
    m_defaults.setValue(QString::fromLatin1(NotificationService::spokenRemindersKey), false);
    auto task = std::make_unique<TaskItem>(u"<b>출시</b> & 회의"_s, QDateTime(), TaskPriority::none, false);
    auto center = makeCenter();
    NotificationService service(*center, m_clock, &m_defaults);
    center->start();
    task->setAlertDate(m_clock.now().addSecs(2));
    service.sync(*task);
    // The request is pending as soon as sync returns and stays so while the clock stands still.
    ASSERT_EQ(center->pendingRequests().size(), 1);

    m_clock.advance(2s);
    // The clock has reached the alert, but the call still has to cross the bus.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.calls.size(), 1, 5000);
    const NotifyCall &call = m_server.calls.first();
    EXPECT_EQ(call.appName, u"Brindlewick"_s);
    // The summary is plain text in the protocol, so the tags and the ampersand in the title must
    // arrive unchanged.
    EXPECT_EQ(call.summary, u"<b>출시</b> & 회의"_s);
    EXPECT_EQ(call.body, u"할 일 알림"_s);
    EXPECT_EQ(call.hints.value(u"sound-name"_s).toString(), u"message-new-instant"_s);
    EXPECT_TRUE(center->pendingRequests().isEmpty());
}

TEST_F(LinuxNotificationCenterTest, MarkupInTheBodyIsEscapedAndOwnSoundSuppressesTheServers)
{
    // Opening a file for writing does not create its folder.
    QDir().mkpath(SpokenAudio::soundsDirectory());
    QFile sound(SpokenAudio::soundsDirectory() + u"/Brindlewick-t.wav"_s);
    // The file stays empty: this test needs it to exist, not to hold sound.
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.close();
    auto center = makeCenter();
    center->start();
    center->add({u"t"_s, u"제목"_s, u"<i>a</i> & b"_s, u"Brindlewick-t.wav"_s, m_clock.now()});
    // The request is due at this very moment, yet a manual clock fires timers only from advance,
    // so a step of zero is needed.
    m_clock.advance(0ms);

    QTRY_COMPARE_WITH_TIMEOUT(m_server.calls.size(), 1, 5000);
    // The ampersand is escaped once only; a second pass would turn the lt entity into an escaped
    // ampersand followed by lt.
    EXPECT_EQ(m_server.calls.first().body, u"&lt;i&gt;a&lt;/i&gt; &amp; b"_s);
    EXPECT_TRUE(m_server.calls.first().hints.value(u"suppress-sound"_s).toBool());
}

TEST_F(LinuxNotificationCenterTest, SpokenReminderIsRenderedAndPlayedByTheProgram)
{
    auto task = std::make_unique<TaskItem>(u"회의"_s, QDateTime(), TaskPriority::none, false);
    auto center = makeCenter();
    NotificationService service(*center, m_clock, &m_defaults);
    // Set before sync, so that the renderer is there when the reminder is scheduled.
    service.setSoundRenderer(&SpokenAudio::makeSound);
    center->start();
    task->setAlertDate(m_clock.now().addSecs(5));
    service.sync(*task);
    // Rendering runs on a worker thread; the clock stands still until it is done.
    const QString sound = u"Brindlewick-"_s + task->notificationID() + u".wav"_s;
    // The emptiness test comes first because first() must not be called on an empty list. The wait
    // ends only when the pending request names the rendered file.
    QTRY_VERIFY_WITH_TIMEOUT(
        !center->pendingRequests().isEmpty() && center->pendingRequests().first().sound == sound, 10000);
    EXPECT_TRUE(QFile::exists(SpokenAudio::soundsDirectory() + u'/' + sound));

    m_clock.advance(5s);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.calls.size(), 1, 5000);
    EXPECT_TRUE(m_server.calls.first().hints.value(u"suppress-sound"_s).toBool());
    EXPECT_FALSE(m_server.calls.first().hints.contains(u"sound-name"_s));
}

TEST_F(LinuxNotificationCenterTest, PendingRequestsSurviveARestart)
{
    const QDateTime later = m_clock.now().addDays(2);
    // Milliseconds are cut off, 10:15:30.250 becoming 10:15:30.000, so the comparison after the
    // reload does not depend on how finely the file keeps time.
    const NotificationRequest request{
        u"task-A"_s, u"회의"_s, u"모레 10:00"_s, {}, later.addMSecs(-later.time().msec())};
    {
        // The inner scope destroys the first center before the second reads the folder.
        auto center = makeCenter();
        center->start();
        center->add(request);
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // No bit for group or others may be set: the folder holds the text of reminders.
    EXPECT_FALSE(QFileInfo(m_folder).permissions() & others);
    QFile file(m_folder + u"/notifications.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll())["requests"_L1][0].toObject();
    EXPECT_EQ(stored.value(u"identifier"_s).toString(), u"task-A"_s);
    // A missing key reads as undefined, which differs from false, so the key has to be written
    // even for a request that does not repeat.
    EXPECT_EQ(stored.value(u"repeats"_s), QJsonValue(false));

    auto restarted = makeCenter();
    restarted->start();
    EXPECT_EQ(restarted->pendingRequests(), QList<NotificationRequest>{request});
    // Nothing is expected, so there is no condition to wait for; the pause gives an unwanted call
    // time to arrive.
    QTest::qWait(100);
    EXPECT_TRUE(m_server.calls.isEmpty());
}

TEST_F(LinuxNotificationCenterTest, MissedRequestsAreShownOnceAtStartUnlessTwelveHoursLate)
{
    const QDateTime start = m_clock.now();
    {
        // This center is never started, so it stores the three requests without showing the late
        // ones.
        auto center = makeCenter();
        // 11 hours late is inside the limit of twelve and 13 hours is outside, so the two requests
        // enclose it.
        center->add({u"recent"_s, u"11시간 지남"_s, {}, {}, start.addSecs(-11 * 3600)});
        center->add({u"stale"_s, u"13시간 지남"_s, {}, {}, start.addSecs(-13 * 3600)});
        center->add({u"ahead"_s, u"내일"_s, {}, {}, start.addDays(1)});
    }
    {
        auto center = makeCenter();
        center->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.calls.size(), 1, 5000);
        EXPECT_EQ(m_server.calls.first().summary, u"11시간 지남"_s);
        // Both late requests are gone, the one shown and the one dropped.
        ASSERT_EQ(center->pendingRequests().size(), 1);
        EXPECT_EQ(center->pendingRequests().first().identifier, u"ahead"_s);
    }
    auto third = makeCenter();
    third->start();
    QTest::qWait(100);
    // Still the single call from the second center: what was shown or dropped must also have left
    // the stored file.
    EXPECT_EQ(m_server.calls.size(), 1);
    EXPECT_EQ(third->pendingRequests().size(), 1);
}

} // namespace

#include "linux_notification_center_test.moc"
