/*
 * Checks which audio files the memo links in a note name, which of them no other note needs, and
 * which files may be deleted for them. These are the steps of cleaning up after deleted notes:
 * names are read from the texts, names still linked by surviving notes are left out, and the rest
 * is removed from the memo folder. Names can come from any text a user typed, so both the reading
 * and the removal refuse those that lead out of the folder.
 */
#include "core/notes/voice_memo_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The target goes in as it is, without encoding, so a case can pass one that is already
// percent-encoded.
QString memoLine(const QString &target)
{
    return u"[▶ 음성 메모 14:05 · 0:42](brindlewick://audio/"_s + target + u')';
}

// A failed assertion here ends only this helper; the calling test goes on, marked as failed.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("audio");
}

} // namespace

TEST(VoiceMemoFiles, LinkedNames)
{
    // A name is listed once, in order of first appearance. "%2e%2e" decodes to "..", so the
    // encoded forms are refused just as "../x.m4a" is.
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
        {"leaving the folder",
            memoLine(u"../x.m4a"_s) + memoLine(u"%2e%2e/x.m4a"_s) + memoLine(u"%2e%2e%2fx.m4a"_s), {}},
        {"absolute", memoLine(u"/etc/x.m4a"_s), {}},
        {"not a memo", memoLine(u"notes.txt"_s) + memoLine(u"memo 1.m4a"_s), {}},
        {"another host", u"[x](brindlewick://link/A.m4a)"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VoiceMemoFiles::linkedNames(c.text), c.names);
    }
}

TEST(VoiceMemoFiles, UnsharedNamesSkipWhatSurvivingNotesLink)
{
    const QString deleted = memoLine(u"kept.m4a"_s) + u'\n' + memoLine(u"gone.m4a"_s);
    const QString survivor = u"복사한 줄\n"_s + memoLine(u"kept.m4a"_s);
    // "kept.m4a" is still linked from the survivor, so only "gone.m4a" is left over.
    EXPECT_EQ(
        VoiceMemoFiles::unsharedNames({deleted}, {survivor, u"다른 노트"_s}), QStringList{u"gone.m4a"_s});
    EXPECT_EQ(
        VoiceMemoFiles::unsharedNames({deleted, survivor}, {}), (QStringList{u"kept.m4a"_s, u"gone.m4a"_s}));
    EXPECT_TRUE(VoiceMemoFiles::unsharedNames({u"글"_s}, {deleted}).isEmpty());
}

TEST(VoiceMemoFiles, RemovesOnlyRegularMemoFilesInsideTheFolder)
{
    QTemporaryDir root;
    const QDir base(root.path());
    ASSERT_TRUE(base.mkpath(u"data/VoiceMemos"_s));
    const QString folder = base.filePath(u"data/VoiceMemos"_s);
    const QDir memos(folder);
    touch(memos.filePath(u"gone.m4a"_s));
    touch(memos.filePath(u"other.m4a"_s));
    touch(base.filePath(u"data/x.m4a"_s)); // what "../x.m4a" would name
    touch(base.filePath(u"outside.m4a"_s));
    // The link and the directory below carry names that a memo could have, so only the kind of the
    // entry can keep them from being removed.
    ASSERT_TRUE(QFile::link(base.filePath(u"outside.m4a"_s), memos.filePath(u"link.m4a"_s)));
    ASSERT_TRUE(memos.mkdir(u"folder.m4a"_s));

    const QStringList removed = VoiceMemoFiles::remove(
        {u"gone.m4a"_s, u"../x.m4a"_s, u"%2e%2e/x.m4a"_s, u"link.m4a"_s, u"folder.m4a"_s, u"missing.m4a"_s},
        folder);
    // The result lists what was really deleted; a missing file is passed over without ending the
    // run.
    EXPECT_EQ(removed, QStringList{u"gone.m4a"_s});
    EXPECT_FALSE(QFile::exists(memos.filePath(u"gone.m4a"_s)));
    EXPECT_TRUE(QFile::exists(memos.filePath(u"other.m4a"_s)));
    EXPECT_TRUE(QFile::exists(base.filePath(u"data/x.m4a"_s)));
    // exists() would follow the link and answer for its target, so the link itself is asked for.
    EXPECT_TRUE(QFileInfo(memos.filePath(u"link.m4a"_s)).isSymLink());
    EXPECT_TRUE(QFile::exists(base.filePath(u"outside.m4a"_s)));
    EXPECT_TRUE(QFileInfo(memos.filePath(u"folder.m4a"_s)).isDir());
}

TEST(VoiceMemoFiles, NeverFollowsALinkInPlaceOfTheFolder)
{
    QTemporaryDir root;
    const QDir base(root.path());
    ASSERT_TRUE(base.mkdir(u"elsewhere"_s));
    touch(base.filePath(u"elsewhere/gone.m4a"_s));
    // The folder itself is the link here. The file can be reached through it under a valid name
    // and must still stay.
    ASSERT_TRUE(QFile::link(base.filePath(u"elsewhere"_s), base.filePath(u"VoiceMemos"_s)));
    EXPECT_TRUE(VoiceMemoFiles::remove({u"gone.m4a"_s}, base.filePath(u"VoiceMemos"_s)).isEmpty());
    EXPECT_TRUE(QFile::exists(base.filePath(u"elsewhere/gone.m4a"_s)));
}
