/*
 * Exercises a store that keeps bytes in files named by their SHA-256, in subfolders named by the
 * first two digits of the key. Bytes go in by a put, which works out the key, or by a download,
 * which must match a key given beforehand; they come back by key. The tests also damage files and
 * plant foreign ones to see what is repaired, removed or left alone. They work on the store's real
 * directory, so the fixture empties it around each test.
 */
#include "core/store/blob_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class BlobStoreTest : public ::testing::Test
{
protected:
    // The directory is shared by the tests; a blob left by an earlier one would change the file
    // counts and the checks that a file is absent.
    void SetUp() override { QDir(BlobStore::directory()).removeRecursively(); }
    void TearDown() override { QDir(BlobStore::directory()).removeRecursively(); }
};

// Lists the files one level down as "subfolder/name", whatever their ending, so foreign files are
// counted too. Sorting makes the result fit for comparing.
QStringList binFiles()
{
    QStringList names;
    const QDir root(BlobStore::directory());
    for (const QString &sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &name : QDir(root.filePath(sub)).entryList(QDir::Files))
            names << sub + u'/' + name;
    names.sort();
    return names;
}

} // namespace

TEST_F(BlobStoreTest, KeyIsLowercaseSha256AndNamesItsSubfolder)
{
    for (const QByteArray &bytes : {QByteArray(), QByteArray("page"), QByteArray(1000, '\xff')}) {
        const QString key = BlobStore::id(bytes);
        EXPECT_EQ(
            key, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        EXPECT_TRUE(BlobStore::isValidID(key));
        EXPECT_TRUE(BlobStore::url(key).endsWith(u'/' + key.left(2) + u'/' + key + u".bin"_s));
    }
}

TEST_F(BlobStoreTest, ValidKeys)
{
    const QString good(64, u'a');
    const struct
    {
        const char *name;
        QString key;
        bool valid;
    } cases[] = {
        {"64 hex digits", u"0123456789abcdef"_s.repeated(4), true},
        {"63 characters", good.left(63), false},
        {"65 characters", good + u'a', false},
        {"an upper-case letter", u'A' + good.mid(1), false},
        {"a g", u'g' + good.mid(1), false},
        {"a space", u' ' + good.mid(1), false},
        {"a path", u"../"_s + good.mid(3), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BlobStore::isValidID(c.key), c.valid);
        // A key that is not valid yields no path at all, so text such as "../" does not become
        // part of one.
        EXPECT_EQ(BlobStore::url(c.key).isEmpty(), !c.valid);
    }
    EXPECT_TRUE(BlobStore::read(u"../../etc/passwd"_s).isEmpty());
}

TEST_F(BlobStoreTest, PutWritesOnceAndReadsBack)
{
    const QByteArray bytes("jpeg bytes");
    const QString key = BlobStore::put(bytes);
    EXPECT_EQ(BlobStore::read(key), bytes);
    const QDateTime written = QFileInfo(BlobStore::url(key)).lastModified();
    // The pause lets the clock move on, so a second write of the file would show in its
    // modification time.
    QThread::msleep(20);
    EXPECT_EQ(BlobStore::put(bytes), key);
    EXPECT_EQ(QFileInfo(BlobStore::url(key)).lastModified(), written);
    EXPECT_EQ(
        QFileInfo(BlobStore::url(key)).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions());
}

TEST_F(BlobStoreTest, PutReplacesAFileThatNoLongerMatchesItsKey)
{
    const QByteArray bytes("page one of the scan");
    // The row of equal size is the telling one: comparing sizes alone would keep the wrong bytes.
    const struct
    {
        const char *name;
        QByteArray stored;
    } cases[] = {
        {"cut short", bytes.left(4)},
        {"the same size, other bytes", QByteArray(bytes.size(), 'x')},
        {"empty", QByteArray()},
        {"longer", bytes + bytes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first put makes sure there is a file to damage; the second has to notice the damage
        // and write anew.
        const QString key = BlobStore::put(bytes);
        QFile damaged(BlobStore::url(key));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.stored);
        damaged.close();
        EXPECT_EQ(BlobStore::put(bytes), key);
        EXPECT_EQ(BlobStore::read(key), bytes);
    }
    // An empty blob is written too.
    const QString empty = BlobStore::put(QByteArray());
    EXPECT_TRUE(QFileInfo(BlobStore::url(empty)).isFile());
}

TEST_F(BlobStoreTest, PutDownloadedChecksTheKey)
{
    const QByteArray bytes("photo");
    const QString key = BlobStore::id(bytes);
    // Bytes that do not hash to the key are refused and leave no file behind. The key in capitals
    // is refused even with the right bytes.
    EXPECT_FALSE(BlobStore::putDownloaded(key, "other"));
    EXPECT_FALSE(QFileInfo::exists(BlobStore::url(key)));
    EXPECT_FALSE(BlobStore::putDownloaded(key.toUpper(), bytes));

    // A damaged file under the key is replaced by a download that matches it.
    QDir().mkpath(QFileInfo(BlobStore::url(key)).path());
    QFile damaged(BlobStore::url(key));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("half");
    damaged.close();
    EXPECT_TRUE(BlobStore::putDownloaded(key, bytes));
    EXPECT_EQ(BlobStore::read(key), bytes);
}

TEST_F(BlobStoreTest, RemoveUnusedKeepsWhatIsReferencedAndEverythingElse)
{
    BlobStore::removeUnused({}); // no folder yet: nothing happens
    const QString a = BlobStore::put("a");
    const QString b = BlobStore::put("b");
    QFile other(QFileInfo(BlobStore::url(a)).path() + u"/notes.txt"_s);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    BlobStore::removeUnused({a, b});
    // The three are both blobs and notes.txt, which lies beside the first.
    EXPECT_EQ(binFiles().size(), 3);
    // References are compared exactly: in capitals the first key protects nothing, and its blob
    // goes.
    BlobStore::removeUnused({a.toUpper(), b});
    EXPECT_FALSE(QFileInfo::exists(BlobStore::url(a)));
    EXPECT_TRUE(QFileInfo::exists(BlobStore::url(b)));
    // With no references the last blob goes as well, but notes.txt and the emptied subfolder stay.
    BlobStore::removeUnused({});
    EXPECT_EQ(binFiles(), QStringList{a.left(2) + u"/notes.txt"_s});
    EXPECT_TRUE(QFileInfo(QFileInfo(BlobStore::url(b)).path()).isDir());
}

TEST_F(BlobStoreTest, SymlinkedSubfolderIsNotFollowed)
{
    const QString key = BlobStore::id("x");
    QDir().mkpath(BlobStore::directory());
    // This folder lies beside the store's directory, out of reach of the fixture's cleanup, so the
    // test removes it itself.
    const QString outside = QDir(BlobStore::directory()).filePath(u"../outside"_s);
    QDir().mkpath(outside);
    // The link stands where the blob's subfolder would be; a put that followed it would leave its
    // file outside.
    ASSERT_TRUE(QFile::link(outside, BlobStore::directory() + u'/' + key.left(2)));
    BlobStore::put("x");
    EXPECT_TRUE(QDir(outside).entryList(QDir::Files).isEmpty());
    QDir(outside).removeRecursively();
}
