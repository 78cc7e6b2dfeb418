#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A headless Wayland compositor on a socket of its own, in a private runtime folder.
class HeadlessCompositor
{
public:
    static inline const QString socketName = u"bw-wayland-test"_s;

    // Empty when the compositor is up; otherwise why it is not.
    QString start()
    {
        const QString weston = QStandardPaths::findExecutable(u"weston"_s);
        if (weston.isEmpty())
            return u"weston is not installed"_s;
        if (!m_runtime.isValid()
            || !QFile::setPermissions(
                m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return u"no private runtime folder"_s;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        m_weston.setProcessEnvironment(environment);
        m_weston.start(weston,
            {u"--backend=headless-backend.so"_s, u"--socket="_s + socketName, u"--idle-time=0"_s,
                u"--no-config"_s});
        const bool up = QTest::qWaitFor(
            [&] {
                return m_weston.state() == QProcess::NotRunning
                    || QFileInfo::exists(runtimeDir() + u'/' + socketName);
            },
            10000);
        if (up && m_weston.state() == QProcess::Running)
            return {};
        return u"weston did not start: "_s + QString::fromUtf8(m_weston.readAllStandardError()).right(600);
    }

    QString runtimeDir() const { return m_runtime.path(); }

    ~HeadlessCompositor()
    {
        if (m_weston.state() == QProcess::NotRunning)
            return;
        m_weston.terminate();
        if (!m_weston.waitForFinished(5000)) {
            m_weston.kill();
            m_weston.waitForFinished();
        }
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_weston;
};

} // namespace

TEST(WaylandStart, TheProgramRunsNativelyOnAWaylandCompositor)
{
    HeadlessCompositor compositor;
    if (const QString problem = compositor.start(); !problem.isEmpty())
        GTEST_SKIP() << problem.toStdString();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt chooses the platform itself; without an X display only Wayland can show the window.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"WAYLAND_DISPLAY"_s, HeadlessCompositor::socketName);
    environment.insert(u"XDG_RUNTIME_DIR"_s, compositor.runtimeDir());
    environment.insert(u"QT_LOGGING_RULES"_s, u"qt.qpa.plugin=true"_s);
    // No session bus: no running instance to hand over to, no keyring or desktop notifications.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + home.filePath(u"no-bus"_s));
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    // In the sanitizer run the Wayland client library, and the GL driver it loads and unloads again
    // before the leak check (so its frames can no longer be named), keep allocations to the end of
    // the process. The program's own leaks are looked for in every other test of that run.
    if (environment.contains(u"ASAN_OPTIONS"_s))
        environment.insert(u"ASAN_OPTIONS"_s, environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);

    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(BW_BINARY_DIR) + u"/brindlewick"_s, {u"-BWFirstPaint"_s, u"YES"_s});
    const bool finished = run.waitForFinished(60000);
    if (!finished) {
        run.kill();
        run.waitForFinished();
    }
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    ASSERT_TRUE(finished) << errors.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()), u"painted\n"_s);
    EXPECT_TRUE(errors.contains(u"Successfully loaded Qt platform plugin \"wayland\""_s))
        << errors.toStdString();
}
