/*
 * Checks how FileShare::saveCopy puts an exported file in a place the user chose. The fixture
 * makes a fresh folder with one export for each test. The tests then compare bytes and folder
 * listings, to show that a copy arrives whole and that a failed one leaves the earlier file and no
 * leftovers.
 */
#include "core/transfer/file_share.h"
#include "qstring_printing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A short write counts as failure too, so a test never starts from half a file.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FileShareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(m_dir.isValid());
        m_exported = m_dir.filePath(u"Brindlewick-백업-20261016-1005.zip"_s);
        // The 17 makes the size odd, so pieces of any even size end in a shorter one.
        m_contents = QByteArray(3 * 1024 * 1024 + 17, 'z'); // more than one piece of the copy
        ASSERT_TRUE(write(m_exported, m_contents));
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Nothing but the given names is left in the folder: no temporary file stays behind.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    QString m_exported;
    QByteArray m_contents;
};

} // namespace

TEST_F(FileShareTest, SavesACopyInANewFolder)
{
    ASSERT_TRUE(QDir().mkpath(path(u"새 폴더"_s)));
    const QString destination = path(u"새 폴더/백업.zip"_s);
    QString error;
    ASSERT_TRUE(FileShare::saveCopy(m_exported, destination, &error)) << error.toStdString();
    EXPECT_EQ(read(destination), m_contents);
    EXPECT_EQ(read(m_exported), m_contents); // the export stays
}

TEST_F(FileShareTest, ReplacesAnExistingFile)
{
    const QString destination = path(u"old.zip"_s);
    ASSERT_TRUE(write(destination, "old"_ba));
    ASSERT_TRUE(FileShare::saveCopy(m_exported, destination));
    EXPECT_EQ(read(destination), m_contents);
    // The listing comes sorted by name, so the expected names stand in that order.
    EXPECT_EQ(entries(), (QStringList{u"Brindlewick-백업-20261016-1005.zip"_s, u"old.zip"_s}));
}

TEST_F(FileShareTest, AFailedSaveKeepsTheOldFile)
{
    const QString destination = path(u"old.zip"_s);
    ASSERT_TRUE(write(destination, "old"_ba));
    const struct
    {
        const char *name;
        QString source;
    } cases[] = {
        {"the export is gone", path(u"missing.zip"_s)},
        {"the export is a folder", m_dir.path()},
        {"reading fails part-way", u"/proc/self/mem"_s},
    };
    // The cases share one old file, which must survive each of them. /proc/self/mem can be opened,
    // but reading from its start fails, so the error comes after a successful open.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(FileShare::saveCopy(c.source, destination, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(read(destination), "old"_ba);
        EXPECT_EQ(entries(), (QStringList{u"Brindlewick-백업-20261016-1005.zip"_s, u"old.zip"_s}));
    }
}

TEST_F(FileShareTest, NeverReplacesAFolder)
{
    const QString folder = path(u"백업.zip"_s);
    // The folder inside shows that the destination was neither emptied nor replaced.
    ASSERT_TRUE(QDir().mkpath(folder + u"/안"_s));
    QString error;
    EXPECT_FALSE(FileShare::saveCopy(m_exported, folder, &error));
    EXPECT_TRUE(error.contains(u"폴더"_s)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(folder + u"/안"_s).isDir());
}

TEST_F(FileShareTest, SavingOverTheExportItselfKeepsIt)
{
    // Source and destination are one file here; emptying the destination before reading would lose
    // the export.
    ASSERT_TRUE(FileShare::saveCopy(m_exported, m_exported));
    EXPECT_EQ(read(m_exported), m_contents);
}
