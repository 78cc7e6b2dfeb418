/*
 * Starts the test program with a Qt application, without needing a display or a particular time
 * zone.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef BW_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The environment must be ready before the application object is built, as Qt picks its
    // platform plugin there. Values already set by the caller are kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "Asia/Seoul");

    // Settings and stores of a test never touch the user's own folders.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());

    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
