/*
 * Checks how sentences are rendered to WAV files named after a key, and how old files are pruned.
 * The fixture points a SpokenAudio at a folder inside a temporary directory and gives it a
 * scripted voice, whose sound length, installation and moment of delivery the tests set. Most
 * requests go through render(), which blocks on the returned future. Results are judged by the
 * returned name and by what lies in the folder afterwards.
 */
#include "core/voice/spoken_audio.h"
#include "platform/api/scripted_speech_synthesizer.h"
#include "transfer/qstring_printing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SpokenAudioTest : public ::testing::Test
{
protected:
    // Blocks the calling thread until the rendering is over, so it suits a voice that is not held.
    // The test that holds the voice calls makeSound() itself.
    std::optional<QString> render(const QString &key, const QString &text)
    {
        QFuture<std::optional<QString>> future = m_audio.makeSound(key, text);
        future.waitForFinished();
        return future.result();
    }
    QString path(const QString &name) const { return QDir(m_audio.folder()).filePath(name); }
    QStringList files() const { return QDir(m_audio.folder()).entryList(QDir::Files, QDir::Name); }
    // Makes the folder first, because the pruning test calls this before any sound has been
    // rendered.
    void writeFile(const QString &name, const QDateTime &modified)
    {
        QDir().mkpath(m_audio.folder());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // The byte has to reach the disk before the time is set; a buffered write landing later
        // would put the modification time back to the present.
        file.flush();
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    QTemporaryDir m_dir;
    ScriptedSpeechSynthesizer m_voice;
    // Declared after the folder and the voice it is built from, since members are initialised in
    // this order.
    SpokenAudio m_audio{m_voice, m_dir.filePath(u"sounds"_s)};
};

TEST_F(SpokenAudioTest, KeepsOnlySoundsOfANotificationsLength)
{
    // Both limits are pinned from either side: 0.3 s is dropped and 0.31 s kept, 29.0 s is kept
    // and 29.01 s dropped.
    const struct
    {
        double seconds;
        bool kept;
    } cases[] = {{0.0, false}, {0.3, false}, {0.31, true}, {12.0, true}, {29.0, true}, {29.01, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        const QString text = u"문장 "_s + QString::number(c.seconds);
        m_voice.setSeconds(text, c.seconds);
        const std::optional<QString> name = render(u"len"_s, text);
        EXPECT_EQ(name.has_value(), c.kept);
        // The key is the same in all cases, so the 29.01 s case must also remove the file that the
        // 29.0 s case left behind.
        EXPECT_EQ(QFile::exists(path(u"Brindlewick-len.wav"_s)), c.kept);
        if (name) {
            // The header and every sample, nothing more.
            EXPECT_EQ(QFileInfo(path(*name)).size(), 44 + m_voice.audio(text).samples.size());
        }
    }
}

TEST_F(SpokenAudioTest, EmptyTextOrAMissingVoiceLeavesNoFile)
{
    EXPECT_EQ(render(u"task-A"_s, QString()), std::nullopt);
    ASSERT_EQ(render(u"task-A"_s, u"회의 일정이 있습니다."_s), u"Brindlewick-task-A.wav"_s);
    // A failed rendering also takes the key's earlier file away.
    m_voice.setVoiceInstalled(false);
    EXPECT_EQ(render(u"task-A"_s, u"회의 일정이 있습니다."_s), std::nullopt);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(SpokenAudioTest, TheSameKeyTwiceLeavesOneFileOfTheNewerSentence)
{
    const QString first = u"1시간 뒤, 오늘 저녁 7시 15분에 회의 일정이 있습니다."_s;
    const QString second = u"오늘 할 일 알림입니다. 우유."_s;
    // Holding the voice keeps the first request open while the second one for the same key
    // arrives.
    m_voice.setHeld(true);
    QFuture<std::optional<QString>> a = m_audio.makeSound(u"task-A"_s, first);
    QFuture<std::optional<QString>> b = m_audio.makeSound(u"task-A"_s, second);
    m_voice.release();
    a.waitForFinished();
    b.waitForFinished();
    EXPECT_EQ(b.result(), u"Brindlewick-task-A.wav"_s);
    EXPECT_EQ(files(), QStringList{u"Brindlewick-task-A.wav"_s});
    EXPECT_EQ(QFileInfo(path(u"Brindlewick-task-A.wav"_s)).size(), 44 + m_voice.audio(second).samples.size());
}

TEST_F(SpokenAudioTest, OnlyBareKeysNameAFile)
{
    const struct
    {
        QString key;
        bool valid;
    } cases[] = {
        {u"briefing-2025-12-16"_s, true},
        {u"task-0F8E5D4C-AAAA-4BBB-8CCC-000000000001-r3"_s, true},
        {u"self_test.1"_s, true},
        {QString(), false},
        {u"../notes"_s, false},
        {u"a/b"_s, false},
        {u".hidden"_s, false},
        {u"회의"_s, false},
        {u"a b"_s, false},
        {u"a\\b"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // The check and the rendering must agree: a key that isValidKey() refuses gives no name
        // from makeSound() either.
        EXPECT_EQ(SpokenAudio::isValidKey(c.key), c.valid);
        EXPECT_EQ(render(c.key, u"회의 일정이 있습니다."_s).has_value(), c.valid);
    }
    EXPECT_EQ(files().size(), 3);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({u"*.wav"_s}, QDir::Files).isEmpty());
}

TEST_F(SpokenAudioTest, PruneRemovesOldSoundsThatNoRequestKeeps)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
    // Age is measured against now: 121 s goes and 120 s stays. Age alone is not enough, though. At
    // three days a file with another suffix, without the prefix or with the prefix in lower case
    // stays, and a name in the keep set stays even at thirty days.
    const struct
    {
        QString name;
        qint64 ageSecs;
        bool kept; // named in the keep set
        bool stays;
    } cases[] = {
        {u"Brindlewick-briefing-old.wav"_s, 3 * 24 * 3600, false, false},
        {u"Brindlewick-just-old.wav"_s, 121, false, false},
        {u"Brindlewick-two-minutes.wav"_s, 120, false, true},
        {u"Brindlewick-fresh.wav"_s, 5, false, true},
        {u"Brindlewick-task-A.wav"_s, 30 * 24 * 3600, true, true},
        {u"Brindlewick-other.caf"_s, 3 * 24 * 3600, false, true},
        {u"memo.wav"_s, 3 * 24 * 3600, false, true},
        {u"brindlewick-lower.wav"_s, 3 * 24 * 3600, false, true},
    };
    QSet<QString> keep;
    for (const auto &c : cases) {
        writeFile(c.name, now.addSecs(-c.ageSecs));
        if (c.kept)
            keep.insert(c.name);
    }
    m_audio.prune(keep, now);
    for (const auto &c : cases)
        EXPECT_EQ(QFile::exists(path(c.name)), c.stays) << c.name.toStdString();
}

} // namespace
