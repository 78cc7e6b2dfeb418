/*
 * Checks which addresses the Platform links hand to the desktop, and that the phase-end sound is a
 * small wave file built into the program. OpenedUrls records what was opened; it is cleared before
 * each call so that a comparison sees only that call. The steps on the calendar root build on each
 * other, from missing folder to existing folder to a file in its place, so their order matters.
 */
#include "fixtures/opened_urls.h"
#include "platform/api/sound_player.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PlatformLinksTest : public ::testing::Test
{
protected:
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
    // The calendar accounts are the folders of the calendar root, made first when it is missing.
    const QString root
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/calendars"_s;
    // Starts without the folder, so the first pass has to create it and the second finds it made.
    QDir(root).removeRecursively();
    for (const char *when : {"missing", "there"}) {
        SCOPED_TRACE(when);
        m_opened.urls.clear();
        EXPECT_TRUE(Platform::openAccountsSettings());
        EXPECT_EQ(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(root)});
        EXPECT_TRUE(QFileInfo(root).isDir());
        // The mask keeps only the read bits of group and others, and both must be off.
        EXPECT_EQ(QFileInfo(root).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());
    }
    // A file in the folder's place is left alone, and nothing opens.
    QDir(root).removeRecursively();
    // A plain file now holds the path where the folder would be made.
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_opened.urls.clear();
    EXPECT_FALSE(Platform::openAccountsSettings());
    EXPECT_TRUE(m_opened.urls.isEmpty());
    EXPECT_TRUE(QFileInfo(root).isFile());
    // Cleared away so that the refusal below comes from the missing file manager, not from the
    // blocking file.
    QFile::remove(root);
    // Nothing on the desktop opens folders.
    m_opened.removeFileManager();
    EXPECT_FALSE(Platform::openAccountsSettings());
    EXPECT_EQ(Platform::calendarFolder(), root);
}

TEST(PhaseEndSound, IsAWaveResourceOfTheProgram)
{
    QFile sound(QString::fromLatin1(SoundPlayer::phaseEndSound));
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    const QByteArray bytes = sound.readAll();
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    // A wave file begins with RIFF in bytes 0 to 3, then a length of four bytes, then WAVE in
    // bytes 8 to 11.
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("WAVE"));
    // Short: a chime, not a tune.
    EXPECT_LT(bytes.size(), 64 * 1024);
}
