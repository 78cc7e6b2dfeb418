/*
 * Checks how PortalColorScheme learns whether the desktop prefers dark: by reading the portal's
 * setting, by following its change signals, and from the application palette when no portal is on
 * the bus. Each fixture test starts its own dbus-daemon and connects to it under two names, one
 * for the fake portal and one for the client. The portal has to be registered before the scheme is
 * constructed, since the tests expect an answer straight after construction.
 */
#include "linux/portal_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;

// The desktop portal's settings, answering from its own thread as a real portal process would.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint colorScheme = 1;

public Q_SLOTS:
    // An unknown setting is answered with an empty string, not with a D-Bus error.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group != u"org.freedesktop.appearance"_s || key != u"color-scheme"_s)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        // The portal's Read wraps the value in one more variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
    }
};

// A private session bus for one test.
class PortalColorSchemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // After a skip the test body does not run but TearDown does; stopping a thread and a
        // process that never started is harmless.
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // With --nofork the daemon stays this QProcess's child, so terminate() reaches it;
        // --print-address=1 writes the bus address to standard output, where it is read below.
        m_daemon.start(daemon, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        ASSERT_TRUE(m_daemon.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
    }

    void TearDown() override
    {
        // The thread must have ended before the members are destroyed, because destroying a
        // running QThread aborts the program.
        m_portalThread.quit();
        m_portalThread.wait();
        // Qt keeps connections by name, so without this the next test would get the old connection
        // to a daemon that is gone.
        QDBusConnection::disconnectFromBus(u"portal"_s);
        QDBusConnection::disconnectFromBus(u"client"_s);
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    QDBusConnection startPortal(uint colorScheme)
    {
        m_portal.colorScheme = colorScheme;
        // Exported slots run in the object's thread. Left in the test's thread, the portal could
        // not answer while that thread waits for the reply.
        m_portal.moveToThread(&m_portalThread);
        m_portalThread.start();
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, u"portal"_s);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(bus.registerService(u"org.freedesktop.portal.Desktop"_s));
        EXPECT_TRUE(bus.registerObject(portalPath, &m_portal, QDBusConnection::ExportAllSlots));
        return bus;
    }

    QDBusConnection client() { return QDBusConnection::connectToBus(m_address, u"client"_s); }

    QProcess m_daemon;
    QString m_address;
    FakePortal m_portal;
    QThread m_portalThread;
};

QDBusMessage settingChanged(const QString &key, uint value)
{
    QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface, u"SettingChanged"_s);
    // The signal wraps the value in one variant, while Read uses two.
    signal << u"org.freedesktop.appearance"_s << key << QVariant::fromValue(QDBusVariant(value));
    return signal;
}

QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

// Only the unsigned values 1 and 2 decide; text "1" is not converted, and nested variants are
// unwrapped to the innermost value.
TEST(PortalColorScheme, ReadsDarkLightOrNoPreference)
{
    const struct
    {
        const char *name;
        QVariant value;
        std::optional<bool> dark;
    } cases[] = {
        {"prefer dark", QVariant::fromValue(1u), true},
        {"prefer light", QVariant::fromValue(2u), false},
        {"no preference", QVariant::fromValue(0u), std::nullopt},
        {"unknown", QVariant::fromValue(7u), std::nullopt},
        {"wrapped", QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))), true},
        {"text", QVariant(u"1"_s), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PortalColorScheme::darkFromPortalValue(c.value), c.dark) << c.name;
}

TEST_F(PortalColorSchemeTest, ReadsThePortalAndFollowsItsChanges)
{
    QDBusConnection portal = startPortal(1);
    PortalColorScheme scheme(client());
    EXPECT_TRUE(scheme.prefersDark());

    QSignalSpy changed(&scheme, &SystemColorScheme::changed);
    // Sent first with a different key: since signals arrive in order, a final count of one proves
    // it was ignored.
    portal.send(settingChanged(u"accent-color"_s, 2));
    portal.send(settingChanged(u"color-scheme"_s, 2));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(scheme.prefersDark());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PortalColorSchemeTest, WithoutAPortalTheApplicationPaletteDecides)
{
    // The palette belongs to the whole application, so it is restored at the end.
    const QPalette before = QGuiApplication::palette();
    QGuiApplication::setPalette(paletteWithWindow(Qt::white));
    PortalColorScheme scheme(client());
    EXPECT_FALSE(scheme.prefersDark());

    QSignalSpy changed(&scheme, &SystemColorScheme::changed);
    QGuiApplication::setPalette(paletteWithWindow(QColor(0x20, 0x20, 0x20)));
    EXPECT_TRUE(scheme.prefersDark());
    // At least one, since a palette change may be reported more than once.
    EXPECT_GE(changed.count(), 1);
    QGuiApplication::setPalette(before);
}

#include "portal_color_scheme_test.moc"
