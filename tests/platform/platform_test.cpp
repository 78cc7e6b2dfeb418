#include "platform/api/sound_player.h"
#include "platform/platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop: records what the program asked it to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

class PlatformLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &scheme : {u"brindlewick"_s, u"file"_s})
            QDesktopServices::setUrlHandler(scheme, &m_opened, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(u"brindlewick"_s);
        QDesktopServices::unsetUrlHandler(u"file"_s);
    }

    OpenedUrls m_opened;
};

} // namespace

TEST_F(PlatformLinksTest, EachLinkOpensExactlyItsPlace)
{
    const struct
    {
        const char *name;
        void (*open)();
        QString address;
    } cases[] = {
        {"calendar access: our own calendar settings", &Platform::openCalendarPrivacySettings,
            u"brindlewick://settings/calendar"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_opened.urls.clear();
        c.open();
        EXPECT_EQ(m_opened.urls, QList<QUrl>{QUrl(c.address)});
    }
    // The calendar accounts are the folders of the calendar root, opened only when it exists.
    const QString root
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/calendars"_s;
    QDir(root).removeRecursively();
    m_opened.urls.clear();
    Platform::openAccountsSettings();
    EXPECT_TRUE(m_opened.urls.isEmpty());
    ASSERT_TRUE(QDir().mkpath(root));
    Platform::openAccountsSettings();
    EXPECT_EQ(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(root)});
}

#include "platform_test.moc"

TEST(PhaseEndSound, IsAWaveResourceOfTheProgram)
{
    QFile sound(QString::fromLatin1(SoundPlayer::phaseEndSound));
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    const QByteArray bytes = sound.readAll();
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("WAVE"));
    // Short: a chime, not a tune.
    EXPECT_LT(bytes.size(), 64 * 1024);
}
