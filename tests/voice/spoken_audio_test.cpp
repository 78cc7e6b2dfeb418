#include "core/voice/spoken_audio.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> rendered(const QString &key, const QString &text)
{
    QFuture<std::optional<QString>> future = SpokenAudio::makeSound(key, text);
    future.waitForFinished();
    return future.result();
}

TEST(SpokenAudio, RendersASentenceIntoTheSoundsFolder)
{
    const std::optional<QString> name
        = rendered(u"task-A"_s, u"1시간 뒤, 오늘 저녁 7시 15분에 회의 일정이 있습니다."_s);
    ASSERT_EQ(name, u"Brindlewick-task-A.wav"_s);
    QFile file(QDir(SpokenAudio::soundsDirectory()).filePath(*name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_GT(bytes.size(), 44 + 16000);

    // Again under the same key: one file, the newer rendering.
    ASSERT_EQ(rendered(u"task-A"_s, u"오늘 할 일 알림입니다. 우유."_s), name);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), bytes);
    EXPECT_EQ(QDir(SpokenAudio::soundsDirectory()).entryList(QDir::Files).size(), 1);
}

TEST(SpokenAudio, LeavesNothingForAnEmptySentenceOrAPathKey)
{
    EXPECT_EQ(rendered(u"empty"_s, QString()), std::nullopt);
    EXPECT_FALSE(QFile::exists(QDir(SpokenAudio::soundsDirectory()).filePath(u"Brindlewick-empty.wav"_s)));
    EXPECT_EQ(rendered(u"../x"_s, u"회의"_s), std::nullopt);
}

} // namespace
