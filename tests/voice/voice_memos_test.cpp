/*
 * Covers the level of an audio chunk, the names, links and files of voice memos, and their
 * playback. The memo tests work on real files in temporary directories, because much of what they
 * check is which names are accepted and which files may be deleted. Link lines are built by
 * memoLine() or markdownLine() and read back by linkedNames(), which unsharedNames() must agree
 * with when notes are deleted. The player gets a recording fake, so a test decides when a sound
 * ends and whether it played at all.
 */
#include "core/voice/audio_level.h"
#include "core/voice/voice_memo_player.h"
#include "core/voice/voice_memos.h"
#include "platform/api/recording_sound_player.h"
#include "transfer/qstring_printing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("m4a");
}

TEST(AudioLevel, IsLinearInDecibelsOnChannelZero)
{
    // Samples are interleaved, so with two channels every second value belongs to channel 1.
    const auto chunk = [](QList<float> samples, int channels = 1) { return AudioChunk{samples, channels}; };
    // The levels fit (dB + 50) / 50, held at 0 from below: full scale gives 1, -40 dBFS gives 10 /
    // 50 = 0.2, and -60 dBFS would be negative and gives 0. The signal flag is separate from the
    // level. A single sample of 0.000001 is far too quiet for a level but still counts as signal,
    // which tells a quiet microphone from one that delivers nothing.
    const struct
    {
        const char *name;
        AudioChunk chunk;
        float level;
        bool signal;
    } cases[] = {
        {"silence", chunk(QList<float>(2048, 0.0f)), 0, false},
        {"a full-scale square", chunk({1, -1, 1, -1}), 1, true},
        {"-40 dBFS", chunk({0.01f, -0.01f}), 0.2f, true},
        {"-60 dBFS", chunk({0.001f, -0.001f}), 0, true},
        {"one quiet sample", chunk({0, 0, 0.000001f, 0}), 0, true},
        {"no frames", chunk({}), 0, false},
        {"only channel 1 sounds", chunk({0, 1, 0, -1}, 2), 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AudioLevel level = AudioLevel::of(c.chunk);
        EXPECT_NEAR(level.level, c.level, 1e-5);
        EXPECT_EQ(level.signal, c.signal);
    }
}

TEST(VoiceMemos, LinkLineShowsStartAndRoundedLength)
{
    const QDateTime at(QDate(2026, 12, 19), QTime(21, 7));
    // Seconds are rounded before they are split: 59.5 becomes 60 and shows 1:00, while 59.4 shows
    // 0:59. Minutes do not roll over into hours, so 3725 s, which is 62 times 60 plus 5, shows
    // 62:05.
    const struct
    {
        double seconds;
        QString length;
    } cases[] = {{59.5, u"1:00"_s}, {59.4, u"0:59"_s}, {3, u"0:03"_s}, {3725, u"62:05"_s}, {0.5, u"0:01"_s}};
    for (const auto &c : cases)
        EXPECT_EQ(VoiceMemos::markdownLine(u"A-1.m4a"_s, at, c.seconds),
            u"[▶ 음성 메모 21:07 · "_s + c.length + u"](brindlewick://audio/A-1.m4a)"_s);
}

TEST(VoiceMemos, NamesStayInsideTheFolder)
{
    QTemporaryDir dir;
    const VoiceMemos memos(dir.path());
    // Refused are the empty name, names with a path, a leading dot or an underscore, and another
    // suffix.
    for (const QString &bad :
        {u""_s, u"../x.m4a"_s, u"a/b.m4a"_s, u".hidden.m4a"_s, u"a_b.m4a"_s, u"a.mp3"_s})
        EXPECT_FALSE(memos.path(bad)) << bad.toStdString();
    EXPECT_EQ(memos.path(u"ABC-1.m4a"_s), QDir(dir.path()).filePath(u"ABC-1.m4a"_s))
        << "the file need not exist";

    const QString made = memos.newRecordingPath();
    EXPECT_EQ(QFileInfo(made).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    const QString name = QFileInfo(made).fileName();
    EXPECT_TRUE(memos.path(name));
    // Raising the whole name and restoring the suffix changes nothing, so the part before .m4a has
    // no lower-case letters.
    EXPECT_EQ(name, name.toUpper().replace(u".M4A"_s, u".m4a"_s));
    EXPECT_EQ(name.size(), 36 + 4);
    // Two calls give different paths even though no file has been made at the first one.
    EXPECT_NE(memos.newRecordingPath(), made);
}

QString memoLine(const QString &target)
{
    // The target goes in as it is, without escaping, so the cases can also form links that no
    // recorded memo would have.
    return u"[▶ 음성 메모 14:05 · 0:42](brindlewick://audio/"_s + target + u')';
}

TEST(VoiceMemos, LinkedNamesAreTheBareNamesATapReads)
{
    // Names come in the order of their first link, each once. The escaped forms matter because %2e
    // stands for a dot and %2f for a slash: a name that looks harmless in the text could leave the
    // folder once decoded.
    const struct
    {
        const char *name;
        QString text;
        QStringList names;
    } cases[] = {
        {"none", u"# 회의\n- [ ] 준비"_s, {}},
        {"two memos, one twice",
            memoLine(u"A-1.m4a"_s) + u'\n' + memoLine(u"B-2.m4a"_s) + u'\n' + memoLine(u"A-1.m4a"_s),
            {u"A-1.m4a"_s, u"B-2.m4a"_s}},
        {"a bare address", u"brindlewick://audio/C3.m4a 다음"_s, {u"C3.m4a"_s}},
        {"lower-case hexadecimal", memoLine(u"0a1b-ff.m4a"_s), {u"0a1b-ff.m4a"_s}},
        {"leaving the folder",
            memoLine(u"../x.m4a"_s) + memoLine(u"%2e%2e/x.m4a"_s) + memoLine(u"%2e%2e%2fx.m4a"_s), {}},
        {"absolute", memoLine(u"/etc/x.m4a"_s), {}},
        {"not a memo",
            memoLine(u"notes.txt"_s) + memoLine(u"memo 1.m4a"_s) + memoLine(u"c_3.m4a"_s)
                + memoLine(u"DD-4.mp3"_s),
            {}},
        {"another host", u"[x](brindlewick://link/A.m4a)"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VoiceMemos::linkedNames(c.text), c.names);
    }
}

TEST(VoiceMemos, UnsharedNamesSkipWhatSurvivingNotesLink)
{
    const QString deleted = memoLine(u"kept.m4a"_s) + u'\n' + memoLine(u"gone.m4a"_s);
    const QString survivor = u"복사한 줄\n"_s + memoLine(u"kept.m4a"_s);
    EXPECT_EQ(VoiceMemos::unsharedNames({deleted}, {survivor, u"다른 노트"_s}), QStringList{u"gone.m4a"_s});
    // With both notes deleted nothing protects kept.m4a. It is linked twice but must be listed
    // once.
    EXPECT_EQ(
        VoiceMemos::unsharedNames({deleted, survivor}, {}), (QStringList{u"kept.m4a"_s, u"gone.m4a"_s}));
    // Links found only in a surviving note are not the concern of this call and must not be
    // returned.
    EXPECT_TRUE(VoiceMemos::unsharedNames({u"글"_s}, {deleted}).isEmpty());
}

TEST(VoiceMemos, RemovesOnlyRegularMemoFilesInsideTheFolder)
{
    QTemporaryDir root;
    const QDir base(root.path());
    ASSERT_TRUE(base.mkpath(u"data/VoiceMemos"_s));
    const VoiceMemos memos(base.filePath(u"data/VoiceMemos"_s));
    const QDir folder(memos.folder());
    touch(folder.filePath(u"gone.m4a"_s));
    touch(folder.filePath(u"other.m4a"_s));
    touch(folder.filePath(u"c_3.m4a"_s));
    touch(base.filePath(u"data/x.m4a"_s)); // what "../x.m4a" would name
    touch(base.filePath(u"outside.m4a"_s));
    // The name is valid and the target exists, so only a look at the kind of file can stop this
    // one. Neither the link nor its target may go.
    ASSERT_TRUE(QFile::link(base.filePath(u"outside.m4a"_s), folder.filePath(u"link.m4a"_s)));
    // A directory with a valid memo name, which is not a regular file either.
    ASSERT_TRUE(folder.mkdir(u"folder.m4a"_s));

    EXPECT_TRUE(memos.remove({}).isEmpty());
    // One name that may be removed stands among six that may not. The bad ones are skipped without
    // ending the run, and the result lists only what was really deleted.
    const QStringList removed = memos.remove({u"gone.m4a"_s, u"../x.m4a"_s, u"%2e%2e/x.m4a"_s, u"c_3.m4a"_s,
        u"link.m4a"_s, u"folder.m4a"_s, u"missing.m4a"_s});
    EXPECT_EQ(removed, QStringList{u"gone.m4a"_s});
    EXPECT_FALSE(QFile::exists(folder.filePath(u"gone.m4a"_s)));
    EXPECT_TRUE(QFile::exists(folder.filePath(u"other.m4a"_s)));
    EXPECT_TRUE(QFile::exists(folder.filePath(u"c_3.m4a"_s)));
    EXPECT_TRUE(QFile::exists(base.filePath(u"data/x.m4a"_s)));
    // Asks about the link itself; QFile::exists() follows links and would answer for the target.
    EXPECT_TRUE(QFileInfo(folder.filePath(u"link.m4a"_s)).isSymLink());
    EXPECT_TRUE(QFile::exists(base.filePath(u"outside.m4a"_s)));
    EXPECT_TRUE(QFileInfo(folder.filePath(u"folder.m4a"_s)).isDir());
}

TEST(VoiceMemos, NeverFollowsALinkInPlaceOfTheFolder)
{
    QTemporaryDir root;
    const QDir base(root.path());
    ASSERT_TRUE(base.mkdir(u"elsewhere"_s));
    touch(base.filePath(u"elsewhere/gone.m4a"_s));
    // Here the folder itself is the link. The name is valid and the file behind it is a regular
    // one, so the refusal has to come from checking the folder.
    ASSERT_TRUE(QFile::link(base.filePath(u"elsewhere"_s), base.filePath(u"VoiceMemos"_s)));
    EXPECT_TRUE(VoiceMemos(base.filePath(u"VoiceMemos"_s)).remove({u"gone.m4a"_s}).isEmpty());
    EXPECT_TRUE(QFile::exists(base.filePath(u"elsewhere/gone.m4a"_s)));
}

TEST(VoiceMemos, AFinishedMemoAddsItsLineAndText)
{
    QTemporaryDir dir;
    const VoiceMemos memos(dir.path());
    const QDateTime at(QDate(2026, 12, 19), QTime(14, 5));
    touch(QDir(dir.path()).filePath(u"M-1.m4a"_s));
    touch(QDir(dir.path()).filePath(u"M-2.m4a"_s));
    const QString line = VoiceMemos::markdownLine(u"M-1.m4a"_s, at, 65);
    EXPECT_EQ(memos.finishedBlock(u"M-1.m4a"_s, at, 65, u"장보기 목록"_s), line + u"\n장보기 목록"_s);
    // The call above left M-1.m4a in place, so the same memo can be used again, this time without
    // text.
    EXPECT_EQ(memos.finishedBlock(u"M-1.m4a"_s, at, 65, u""_s), line);
    EXPECT_EQ(memos.finishedBlock(u"none.m4a"_s, at, 65, u"글만"_s), u"글만"_s) << "no file, no link";
    // The file is there, but 0.9 s is under a second, so only the text is kept and the file is
    // deleted by this call.
    EXPECT_EQ(memos.finishedBlock(u"M-2.m4a"_s, at, 0.9, u"짧은"_s), u"짧은"_s);
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(u"M-2.m4a"_s))) << "a short memo keeps no file";
    EXPECT_EQ(memos.finishedBlock(u"none.m4a"_s, at, 65, u""_s), u""_s);

    // Blank lines are trimmed at both ends of the content, but spaces within a line stay, as in
    // the fourth case. A carriage return and U+2028 count as line breaks too. An empty block
    // leaves the content as it is, including its last line break.
    const struct
    {
        QString content;
        QString block;
        QString result;
    } cases[] = {
        {u"첫 줄\n\n\n"_s, u"메모"_s, u"첫 줄\n\n메모"_s},
        {u""_s, u"메모"_s, u"메모"_s},
        {u"\n\n"_s, u"메모"_s, u"메모"_s},
        {u"\n 앞 공백 \n"_s, u"메모"_s, u" 앞 공백 \n\n메모"_s},
        {u"그대로\n"_s, u""_s, u"그대로\n"_s},
        {u"\r\n윈도 줄\r\n\u2028"_s, u"메모"_s, u"윈도 줄\n\n메모"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceMemos::appended(c.content, c.block), c.result) << c.content.toStdString();
}

TEST(VoiceMemoPlayer, PlaysOneMemoAtATimeAndNotesWhatItCannotPlay)
{
    QTemporaryDir dir;
    const VoiceMemos memos(dir.path());
    touch(QDir(dir.path()).filePath(u"A-1.m4a"_s));
    touch(QDir(dir.path()).filePath(u"B-2.m4a"_s));
    RecordingSoundPlayer sound;
    VoiceMemoPlayer player(memos, sound);

    player.toggle(u"A-1.m4a"_s);
    EXPECT_EQ(player.playingName(), u"A-1.m4a"_s);
    player.toggle(u"B-2.m4a"_s);
    EXPECT_EQ(player.playingName(), u"B-2.m4a"_s);
    // Starting another memo stops the one that is playing, so there is one stop for two starts.
    EXPECT_EQ(sound.stops(), 1) << "the first memo stops";
    player.toggle(u"B-2.m4a"_s);
    EXPECT_EQ(player.playingName(), u""_s) << "a second tap stops it";
    EXPECT_EQ(sound.played(), (QStringList{*memos.path(u"A-1.m4a"_s), *memos.path(u"B-2.m4a"_s)}));

    // The first name is valid but has no file, the second is not a valid name. Both are noted as
    // missing, and neither reaches the sound player, whose list stays at two.
    for (const QString &bad : {u"C-3.m4a"_s, u"../A-1.m4a"_s}) {
        player.toggle(bad);
        EXPECT_EQ(player.playingName(), u""_s);
        EXPECT_EQ(player.missingName(), bad);
    }
    EXPECT_EQ(sound.played().size(), 2);

    // Played to its end, or no sound after all.
    player.toggle(u"A-1.m4a"_s);
    sound.end();
    EXPECT_EQ(player.playingName(), u""_s);
    // A memo that plays to its end leaves the earlier note about a missing one alone.
    EXPECT_EQ(player.missingName(), u"../A-1.m4a"_s);
    player.toggle(u"B-2.m4a"_s);
    // The sound ends without having played, although the file exists. The player treats this like
    // a missing file, and the name replaces the one noted before.
    sound.end(false);
    EXPECT_EQ(player.playingName(), u""_s);
    EXPECT_EQ(player.missingName(), u"B-2.m4a"_s);
}

} // namespace
