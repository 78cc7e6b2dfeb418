/*
 * Checks the snapshot, window size and first-paint keys from two sides. Some tests call the static
 * functions of WindowSnapshot in this process, with a Defaults built from an argument list; others
 * start the built program through runProgram and judge its exit code, its output and the files it
 * leaves. Both sides share the fixture's temporary folder, which holds the settings path, the
 * pictures and the child's data folders.
 */
#include "app/window_snapshot.h"
#include "core/store/defaults.h"
#include "platform/api/manual_clock.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Googletest builds a new fixture for each test, so a test starts with an empty folder and no
// output from an earlier run.
class WindowSnapshotTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The arguments stand as on the command line, each key followed by its value.
    Defaults defaults(const QStringList &arguments) const
    {
        return Defaults(m_dir.filePath(u"settings.json"_s), arguments);
    }

    // Runs the program on folders of its own; gives its exit code and standard error, and keeps its
    // standard output in m_output.
    std::pair<int, QString> runProgram(const QStringList &arguments)
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // No session bus: no running instance to hand over to, no keyring or desktop notifications.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_dir.filePath(u"no-bus"_s));
        // The child's data, settings and cache go below m_dir, which keeps a run away from the
        // user's own and lets a test look for the store afterwards.
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(name), m_dir.filePath(QString::fromLatin1(name)));
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral(BW_BINARY_DIR) + u"/brindlewick"_s, arguments);
        // A run that hangs is killed and waited for, so that no child outlives its QProcess. The
        // -1 then marks the timeout, and m_output keeps what it held before.
        if (!run.waitForFinished(30000)) {
            run.kill();
            run.waitForFinished();
            return {-1, u"timed out"_s};
        }
        // An EXPECT, because an ASSERT would need a function that returns void. A crash is
        // recorded here, as the exit code means nothing after one.
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        m_output = QString::fromUtf8(run.readAllStandardOutput());
        return {run.exitCode(), QString::fromUtf8(run.readAllStandardError())};
    }

    QTemporaryDir m_dir;
    QString m_output;
};

} // namespace

TEST(WindowSnapshot, ReadsTheWindowSize)
{
    // Fractions round to the nearest pixel, so 800.6 becomes 801, and a doubled x still separates
    // two numbers. The multiplication sign, a blank, a third number or a zero side gives no size.
    const struct
    {
        const char *text;
        std::optional<QSize> size;
    } cases[] = {
        {"1440x900", QSize(1440, 900)},
        {"1440xx900", QSize(1440, 900)},
        {"1280.4x800.6", QSize(1280, 801)},
        {"1440×900", std::nullopt},
        {"1440x", std::nullopt},
        {"x900", std::nullopt},
        {"1440x900x1", std::nullopt},
        {"1440 x 900", std::nullopt},
        {"wide x tall", std::nullopt},
        {"0x900", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WindowSnapshot::parseSize(QString::fromUtf8(c.text)), c.size);
    }
}

TEST_F(WindowSnapshotTest, WaitsThreeSecondsUnlessAPositiveDelayIsGiven)
{
    // The argument is in seconds and the result in milliseconds: 0.5 gives 500. Zero and negative
    // delays fall back to the default of 3000.
    const struct
    {
        QStringList arguments;
        int milliseconds;
    } cases[] = {
        {{}, 3000},
        {{u"-BWSnapshotDelay"_s, u"0.5"_s}, 500},
        {{u"-BWSnapshotDelay"_s, u"0"_s}, 3000},
        {{u"-BWSnapshotDelay"_s, u"-1"_s}, 3000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(WindowSnapshot::delayMilliseconds(defaults(c.arguments)), c.milliseconds);
    }
}

TEST_F(WindowSnapshotTest, SizesTheFirstWideWindowInDemoModeOnly)
{
    // The narrow window is shown first, so sizing simply the first window would be noticed.
    QWidget narrow;
    narrow.resize(300, 300);
    narrow.show();
    QWidget wide;
    wide.resize(800, 600);
    wide.show();

    // Time moves only through advance, so the half second is tested to the millisecond without
    // waiting for it.
    ManualClock clock(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
    WindowSnapshot::applySize(defaults({u"-BWWindowSize"_s, u"1440x900"_s}), clock);
    // 700 ms is well past the 500 ms at which the demo call below takes effect, so an unchanged
    // size means the key was ignored.
    clock.advance(700ms);
    EXPECT_EQ(wide.size(), QSize(800, 600));

    WindowSnapshot::applySize(defaults({u"-BWDemo"_s, u"YES"_s, u"-BWWindowSize"_s, u"1440x900"_s}), clock);
    clock.advance(499ms);
    EXPECT_EQ(wide.size(), QSize(800, 600)) << "only after half a second";
    // 499 ms and 1 ms make exactly the 500 at which the size is applied.
    clock.advance(1ms);
    EXPECT_EQ(wide.size(), QSize(1440, 900));
    EXPECT_EQ(wide.pos(), QPoint(40, 40));
    EXPECT_EQ(narrow.size(), QSize(300, 300));
}

TEST_F(WindowSnapshotTest, DrawsTheWindowOrTheSheetOverIt)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    ASSERT_EQ(WindowSnapshot::wideWindow(), &window);
    const QString path = m_dir.filePath(u"window.png"_s);
    QString error;
    ASSERT_EQ(WindowSnapshot::capture(&window, path, &error), WindowSnapshot::written) << error.toStdString();
    EXPECT_EQ(QImage(path).size(), QSize(900, 600));

    // The sheet belongs to the window, which deletes it, yet it is a top-level widget of its own
    // and so could be mistaken for the main window.
    auto *sheet = new QDialog(&window);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->resize(560, 420);
    sheet->open();
    EXPECT_EQ(WindowSnapshot::wideWindow(), &window) << "a sheet is never the window itself";
    // The same path is written again. A picture of 560x420 instead of 900x600 shows that the sheet
    // was drawn and not the window below it.
    ASSERT_EQ(WindowSnapshot::capture(&window, path, &error), WindowSnapshot::written) << error.toStdString();
    EXPECT_EQ(QImage(path).size(), QSize(560, 420));
}

TEST_F(WindowSnapshotTest, ReportsWhyNoPictureWasWritten)
{
    QString error;
    EXPECT_EQ(
        WindowSnapshot::capture(nullptr, m_dir.filePath(u"none.png"_s), &error), WindowSnapshot::noWindow);
    EXPECT_FALSE(error.isEmpty());

    QWidget window;
    window.resize(900, 600);
    window.show();
    // The folder does not exist and capture does not create it, so the write has to fail.
    const QString path = m_dir.filePath(u"missing/folder/shot.png"_s);
    EXPECT_EQ(WindowSnapshot::capture(&window, path, &error), WindowSnapshot::writeFailed);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WindowSnapshotTest, ADemoRunWritesThePictureAndEnds)
{
    const QString path = m_dir.filePath(u"demo.png"_s);
    // The delay of one second is longer than the half second after which the window is sized, so
    // the picture already has the size asked for.
    const auto [code, errors] = runProgram({u"-BWDemo"_s, u"YES"_s, u"-BWWindowSize"_s, u"1440x900"_s,
        u"-BWSnapshot"_s, path, u"-BWSnapshotDelay"_s, u"1"_s});
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_EQ(QImage(path).size(), QSize(1440, 900));
}

TEST_F(WindowSnapshotTest, ARunThatCannotWriteEndsWithAFailure)
{
    const QString path = m_dir.filePath(u"missing/demo.png"_s);
    const auto [code, errors]
        = runProgram({u"-BWDemo"_s, u"YES"_s, u"-BWSnapshot"_s, path, u"-BWSnapshotDelay"_s, u"0.5"_s});
    // The result of capture is also the exit code of the program, so a script can tell the
    // failure.
    EXPECT_EQ(code, WindowSnapshot::writeFailed);
    EXPECT_TRUE(errors.contains(path)) << errors.toStdString();
}

TEST_F(WindowSnapshotTest, AFirstPaintRunEndsOnceTheMainWindowIsPainted)
{
    // Outside demo mode too: the run works on the user's own store, here a new one.
    const auto [code, errors] = runProgram({u"-BWFirstPaint"_s, u"YES"_s});
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_EQ(m_output, u"painted\n"_s);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(u"XDG_DATA_HOME/Brindlewick/Brindlewick.store"_s)));
    // The first-paint key counts in demo mode as well; a snapshot key alone does not end the run
    // at the first paint.
    EXPECT_TRUE(
        WindowSnapshot::endsAtFirstPaint(defaults({u"-BWDemo"_s, u"YES"_s, u"-BWFirstPaint"_s, u"YES"_s})));
    EXPECT_FALSE(WindowSnapshot::endsAtFirstPaint(defaults({u"-BWSnapshot"_s, u"out.png"_s})));
}

TEST_F(WindowSnapshotTest, OutsideDemoModeTheSnapshotKeysAreIgnored)
{
    // The two calls differ in -BWDemo alone, so that key decides whether the snapshot is taken.
    EXPECT_FALSE(WindowSnapshot::isRequested(defaults({u"-BWSnapshot"_s, u"out.png"_s})));
    EXPECT_TRUE(
        WindowSnapshot::isRequested(defaults({u"-BWDemo"_s, u"YES"_s, u"-BWSnapshot"_s, u"out.png"_s})));
}
