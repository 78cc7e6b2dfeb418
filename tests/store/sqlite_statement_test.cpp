#include "core/store/sqlite_statement.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Texts come out of the store as QString::fromUtf8 reads their bytes, broken ones included, each
// holding no more room than its characters take; a NULL reads as a null string.
TEST(SqliteValue, ReadsTextAsUtf8InTheRoomItsCharactersTake)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"ascii", "plain title"},
        {"hangul", u"할 일 — 출시 준비"_s.toUtf8()},
        {"outside the basic plane", u"\U0001F5D3 일정"_s.toUtf8()},
        {"byte order mark", "\xEF\xBB\xBFtitle"},
        {"invalid byte",
            "a\xFF"
            "b"},
        {"cut sequence at the end", "a\xED\x95"},
        {"encoded surrogate", "\xED\xA0\x80"},
        {"empty", ""},
    };
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A blob cast to text reaches the reader byte for byte, as another program may have stored it.
        SqliteStatement select(db, "SELECT CAST(?1 AS TEXT)");
        select.bindBlob(1, c.bytes);
        ASSERT_EQ(select.step(), SQLITE_ROW);
        const QString text = select.columnText(0);
        EXPECT_EQ(text, QString::fromUtf8(c.bytes));
        EXPECT_FALSE(text.isNull());
        EXPECT_EQ(text.capacity(), text.size());
    }
    {
        SqliteStatement null(db, "SELECT NULL");
        ASSERT_EQ(null.step(), SQLITE_ROW);
        EXPECT_TRUE(null.columnText(0).isNull());
    }
    sqlite3_close(db);
}
