/*
 * Tests how store files are created, opened, refused and brought up to date. Most tests prepare a
 * file on disk, through ModelContext, as raw bytes or with sqlite3 directly, then open it and look
 * at the result. A refused file gives a null context and an error text from ModelContext::open,
 * whereas PersistenceController::makeContainer ends the process. After a refusal the file's
 * checksum must equal the one taken before, so any connection used to prepare the file is closed
 * before that first checksum.
 */
#include "core/store/model_context.h"
#include "core/store/persistence_controller.h"
#include "core/store/store_schema.h"
#include "fixtures/raw_sql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// Hashes the whole contents, so equal results mean unchanged bytes. It uses EXPECT because ASSERT
// cannot return from a function that has a result.
QByteArray checksum(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// WriteOnly empties a file that already exists. A failed ASSERT leaves only this helper; the
// calling test goes on with the failure recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A saved store with one task, closed.
void makeStore(const QString &path)
{
    QString error;
    auto context = ModelContext::open(path, &error);
    ASSERT_TRUE(context) << error.toStdString();
    context->insert(std::make_unique<TaskItem>(u"a"_s, QDateTime(), TaskPriority::none, false, madeAt));
    ASSERT_TRUE(context->save());
    // Closed first, so that this context no longer has the store open when the other program
    // empties the log.
    context.reset();
    // The program leaves its log; folded into the file here, so that the file alone is the store.
    executeAsAnotherProgram(path, "PRAGMA wal_checkpoint(TRUNCATE)");
}

} // namespace

TEST(PersistenceController, AppSupportDirectoryIsCreatedPrivate)
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Start without the folder, so that the call below has to create it.
    QDir(root).removeRecursively();
    const QString folder = PersistenceController::appSupportDirectory();
    EXPECT_EQ(folder, root + u"/Brindlewick"_s);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask keeps the nine permission bits and drops the file type. 0700 gives the owner full
    // access and everyone else none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A second call must return the same folder with its contents kept.
    writeFile(folder + u"/keep.txt"_s, "x");
    EXPECT_EQ(PersistenceController::appSupportDirectory(), folder);
    EXPECT_TRUE(QFile::exists(folder + u"/keep.txt"_s));
}

TEST(PersistenceController, NewStoreIsCreatedInTheFolder)
{
    const QString path = PersistenceController::appSupportDirectory() + u'/'
        + QString::fromUtf16(PersistenceController::storeFileName);
    // A store left in the folder by an earlier run would be opened instead of a new one being
    // made.
    QFile::remove(path);
    {
        // The context lives only in this block, so the file is looked for after the store has been
        // closed.
        auto context = PersistenceController::makeContainer(path);
        ASSERT_TRUE(context);
        EXPECT_TRUE(context->fetch<Note>().isEmpty());
    }
    EXPECT_TRUE(QFile::exists(path));
}

TEST(PersistenceController, DamagedStoreIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Damaged.store"_s);
    makeStore(path);
    QFile file(path);
    // ReadWrite keeps the contents, and the write below replaces only the first 100 bytes, the
    // length of SQLite's header. WriteOnly would empty the file, and an empty file is accepted as
    // a new store.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(100, 'x')); // the header
    file.close();
    const QByteArray before = checksum(path);
    // The names would show a log or journal left behind by the attempt to open, which the checksum
    // of the store file cannot.
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

    QString error;
    EXPECT_EQ(ModelContext::open(path, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(checksum(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
}

TEST(PersistenceController, NewerStoreIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Newer.store"_s);
    makeStore(path);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Leave a write in the WAL, as a newer program that was killed would: closing must not fold
    // it into the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Both statements are committed to the log alone, so the layout number 99 can be found only by
    // reading the -wal file along with the store.
    ASSERT_EQ(sqlite3_exec(
                  db, "PRAGMA user_version = 99; UPDATE TaskItem SET title = 'b'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    const QByteArray before = checksum(path);
    // The log needs its own checksum: it could be changed or emptied while the store file stays
    // the same.
    const QByteArray walBefore = checksum(path + u"-wal"_s);

    QString error;
    EXPECT_EQ(ModelContext::open(path, &error), nullptr);
    EXPECT_TRUE(error.contains(u"99"_s)) << error.toStdString();
    EXPECT_EQ(checksum(path), before);
    EXPECT_EQ(checksum(path + u"-wal"_s), walBefore);
}

TEST(PersistenceController, ForeignDatabaseIsRefusedAndLeftAsItWas)
{
    // The first database has SQLite's default user_version of 0, just like an empty file, so only
    // its table tells it from a new store. The second is refused although its number is lower than
    // the current one, not higher.
    const struct
    {
        const char *name;
        const char *sql;
    } cases[] = {
        {"tables of another program", "CREATE TABLE Other (x INTEGER); INSERT INTO Other VALUES (1)"},
        {"a negative layout", "CREATE TABLE Other (x INTEGER); PRAGMA user_version = -3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Foreign.store"_s);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const QByteArray before = checksum(path);

        QString error;
        EXPECT_EQ(ModelContext::open(path, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(checksum(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Foreign.store"_s});
    }
}

TEST(PersistenceController, EmptyFileGetsTheCurrentLayout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Empty.store"_s);
    // SQLite takes a file of no bytes as an empty database, so this opens without an error and has
    // no tables yet.
    writeFile(path, QByteArray());
    QString error;
    auto context = ModelContext::open(path, &error);
    ASSERT_TRUE(context) << error.toStdString();
    sqlite3 *db = nullptr;
    // A second connection reads the number while context is still open, so it sees the layout only
    // if that has been committed.
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), StoreSchema::version);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run, and
// matches the text against what the child writes to stderr. The child works on the same file,
// which is why the checksum afterwards means something.
TEST(PersistenceControllerDeathTest, UnopenableStoreEndsStartUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Broken.store"_s);
    writeFile(path, QByteArray(4096, 'z'));
    const QByteArray before = checksum(path);
    EXPECT_EXIT(PersistenceController::makeContainer(path), ::testing::ExitedWithCode(EXIT_FAILURE),
        "데이터 저장소를 열 수 없습니다: file is not a database");
    EXPECT_EQ(checksum(path), before);
}

TEST(PersistenceController, EveryStoreFileHasItsOwnID)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Brindlewick.store"_s);
    QString error;
    QString first;
    {
        // Closed at the end of the block, so that the second open has to get the id from the file.
        auto context = ModelContext::open(path, &error);
        ASSERT_TRUE(context) << error.toStdString();
        first = context->storeID();
    }
    EXPECT_EQ(first.size(), 32);
    auto again = ModelContext::open(path, &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(again->storeID(), first) << "the same file keeps its id";
    auto other = ModelContext::open(dir.filePath(u"Other.store"_s), &error);
    ASSERT_TRUE(other) << error.toStdString();
    EXPECT_NE(other->storeID(), first);

    // A store of the first layout gets an id when it is brought up to date, and keeps its rows.
    const QString older = dir.filePath(u"Older.store"_s);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(older.toUtf8().constData(), &db), SQLITE_OK);
    // The first migration run alone makes the first layout, and user_version 1 below marks it as
    // such. Left at 0, a file with tables would be refused as another program's, as tested above.
    ASSERT_EQ(sqlite3_exec(db, StoreSchema::migrations()[0], nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                  "INSERT INTO Note (uid, title) VALUES "
                  "('0E5B0F9C-7A6D-4C77-9D3B-2C1F4E8A9B10', 'kept');"
                  "PRAGMA user_version = 1",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    auto migrated = ModelContext::open(older, &error);
    ASSERT_TRUE(migrated) << error.toStdString();
    EXPECT_EQ(migrated->storeID().size(), 32);
    // ASSERT, because the next line takes the first element and an empty list has none.
    ASSERT_EQ(migrated->fetch<Note>().size(), 1);
    EXPECT_EQ(migrated->fetch<Note>()[0]->title(), u"kept"_s);
}
