/*
 * Checks a settings store kept as a JSON file, working only through the public calls of Defaults.
 * Each test gets its own temporary folder, puts values on disk as raw JSON or through one Defaults
 * object, and reads them back through that object or another opened on the same path. Launch
 * arguments act as a second source that is read ahead of the file. The typed readers give an empty
 * optional for an absent or mistyped key, and the readers that take a fallback give the fallback
 * instead.
 */
#include "core/store/defaults.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

class DefaultsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(u"Brindlewick.json"_s); }
    void writeFile(const QByteArray &json)
    {
        // The file closes when this helper returns, so the bytes are on disk before a test opens
        // the path with Defaults.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
};

} // namespace

TEST_F(DefaultsTest, TypesSurviveAReopen)
{
    {
        Defaults d(path());
        d.setValue(u"flag"_s, true);
        d.setValue(u"count"_s, 25);
        d.setValue(u"ratio"_s, 1.5);
        d.setValue(u"name"_s, u"모노"_s);
        d.setValue(u"list"_s, QVariantList{1, u"a"_s});
        d.setValue(u"map"_s, QVariantMap{{u"k"_s, 2}});
    }
    // The writing object is gone by now and sync() was not called, so the values must have reached
    // the file by the end of its life.
    Defaults d(path());
    EXPECT_EQ(d.boolValue(u"flag"_s), true);
    EXPECT_EQ(d.integerValue(u"count"_s), 25);
    EXPECT_EQ(d.doubleValue(u"ratio"_s), 1.5);
    EXPECT_EQ(d.stringValue(u"name"_s), u"모노"_s);
    EXPECT_EQ(d.listValue(u"list"_s)->size(), 2);
    EXPECT_EQ(d.mapValue(u"map"_s)->value(u"k"_s).toInt(), 2);
}

TEST_F(DefaultsTest, AbsentAndWrongTypeReadAsDefaultAndStayStored)
{
    // Two keys hold a type their readers do not ask for. The number 2 reads as the double 2.0 but
    // not as a bool.
    writeFile(R"({"focusMinutes": "soon", "appearance": 3, "ratio": 2})");
    Defaults d(path());
    EXPECT_FALSE(d.contains(u"missing"_s));
    EXPECT_EQ(d.integer(u"missing"_s, 7), 7);
    EXPECT_TRUE(d.contains(u"focusMinutes"_s));
    EXPECT_EQ(d.integerValue(u"focusMinutes"_s), std::nullopt);
    EXPECT_EQ(d.integer(u"focusMinutes"_s, 25), 25);
    EXPECT_EQ(d.string(u"appearance"_s, u"system"_s), u"system"_s);
    EXPECT_EQ(d.real(u"ratio"_s, 0), 2.0);
    EXPECT_EQ(d.boolValue(u"ratio"_s), std::nullopt);
    // The first object is still alive, so sync() is what puts its state on disk before the second
    // one reads. A mistyped value has to survive that write.
    d.sync();
    Defaults again(path());
    EXPECT_EQ(again.value(u"focusMinutes"_s).toString(), u"soon"_s);
}

TEST_F(DefaultsTest, ArgumentDomainIsReadFirstAndNeverWritten)
{
    writeFile(R"({"BWTab": "notes", "BWDemo": false})");
    // A dash starts a key and the next item is its value. The item with two dashes makes no key,
    // and the last one has no value after it, so it stays absent.
    const QStringList args = {u"--logic-selftest"_s, u"-BWDemo"_s, u"YES"_s, u"-BWTab"_s, u"tasks"_s,
        u"-BWCount"_s, u"12"_s, u"-BWOff"_s, u"0"_s, u"-BWLone"_s};
    {
        Defaults d(path(), args);
        EXPECT_EQ(d.boolValue(u"BWDemo"_s), true);
        EXPECT_EQ(d.string(u"BWTab"_s), u"tasks"_s);
        EXPECT_EQ(d.integerValue(u"BWCount"_s), 12);
        EXPECT_EQ(d.boolValue(u"BWOff"_s), false);
        EXPECT_FALSE(d.contains(u"BWLone"_s));
        EXPECT_FALSE(d.contains(u"-logic-selftest"_s));
        // Writing an unrelated key causes a save, so argument values that leaked into the file
        // would show up in the plain reopen below.
        d.setValue(u"other"_s, 1);
    }
    Defaults plain(path());
    EXPECT_EQ(plain.string(u"BWTab"_s), u"notes"_s);
    EXPECT_EQ(plain.boolValue(u"BWDemo"_s), false);
    EXPECT_FALSE(plain.contains(u"BWCount"_s));
}

TEST_F(DefaultsTest, ChangedFiresOnlyOnARealChange)
{
    Defaults d(path());
    QSignalSpy spy(&d, &Defaults::changed);
    // The generation moves with each announcement and only then.
    QList<quint64> generations{d.generation()};
    d.setValue(u"accentChoice"_s, u"blue"_s);
    generations.append(d.generation());
    d.setValue(u"accentChoice"_s, u"blue"_s);
    generations.append(d.generation());
    d.remove(u"accentChoice"_s);
    generations.append(d.generation());
    d.remove(u"accentChoice"_s);
    generations.append(d.generation());
    // Of the four calls, only the first set and the first remove change anything. This must be an
    // ASSERT because spy.at(0) is read afterwards.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_NE(generations[1], generations[0]);
    EXPECT_EQ(generations[2], generations[1]);
    EXPECT_NE(generations[3], generations[2]);
    EXPECT_EQ(generations[4], generations[3]);
    EXPECT_EQ(spy.at(0).at(0).toString(), u"accentChoice"_s);
}

TEST_F(DefaultsTest, UnreadableFileReadsAsEmptyAndIsKeptAside)
{
    // The doubled comma makes the whole text invalid JSON, so even the well-formed appearance
    // entry must not be read.
    const QByteArray damaged = R"({ "appearance": "dark", "focusMinutes": 50,, })";
    writeFile(damaged);
    {
        Defaults d(path());
        EXPECT_FALSE(d.contains(u"appearance"_s));
        EXPECT_TRUE(d.boolean(u"anything"_s, true));
        d.setValue(u"didInsertSampleData"_s, true);
    }
    // The write above put a new file at the original path, so the damaged bytes can only be found
    // in this copy.
    QFile aside(path() + u".damaged"_s);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    EXPECT_EQ(Defaults(path()).boolValue(u"didInsertSampleData"_s), true);
}

TEST_F(DefaultsTest, FileIsCompactJsonWithSortedKeys)
{
    {
        Defaults d(path());
        d.setValue(u"showMenuBarExtra"_s, false);
        d.setValue(u"appearance"_s, u"a/b"_s);
        d.setValue(u"focusMinutes"_s, 25);
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The keys were set in another order and come back sorted. The slash in a/b stays unescaped,
    // and there are no spaces or line breaks.
    EXPECT_EQ(f.readAll(), R"({"appearance":"a/b","focusMinutes":25,"showMenuBarExtra":false})");
}

TEST_F(DefaultsTest, WritingReplacesAValueOfAnotherKind)
{
    writeFile(R"({"didInsertSampleData": 1, "accentChoice": 1, "focusMinutes": 25, "flag": true,)"
              R"( "days": [2, 4]})");
    Defaults d(path());
    QSignalSpy spy(&d, &Defaults::changed);
    const struct
    {
        const char *key;
        QVariant value;
        bool changes;
    } cases[] = {
        {"didInsertSampleData", true, true},
        {"accentChoice", u"1"_s, true},
        {"focusMinutes", 25, false},
        {"focusMinutes", 25.0, false},
        {"flag", true, false},
        {"flag", 1, true},
        {"days", QVariantList{2, 4}, false},
    };
    // The cases run in order on one store, so a row sees what earlier rows wrote: flag is first
    // set to its stored true, then replaced by 1. Kind matters between bool, string and number,
    // but 25 and 25.0 count as equal.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        spy.clear();
        d.setValue(key, c.value);
        EXPECT_EQ(spy.count(), c.changes ? 1 : 0);
    }
    EXPECT_EQ(d.boolValue(u"didInsertSampleData"_s), true);
    EXPECT_EQ(d.stringValue(u"accentChoice"_s), u"1"_s);
    EXPECT_EQ(d.integerValue(u"flag"_s), 1);
}

TEST_F(DefaultsTest, NumbersOutsideTheirRangeReadAsTheDefault)
{
    writeFile(
        R"({"huge": 1e30, "tiny": -1e30, "top": 9223372036854775807, "twoTo63": 9.223372036854775808e18,)"
        R"( "bottom": -9.223372036854775808e18, "whole": 3.0, "half": 2.5})");
    // JSON has no literal for infinity or NaN, so those two can only come in as argument text.
    const QStringList args = {u"-argHuge"_s, u"1e30"_s, u"-argInf"_s, u"inf"_s, u"-argNan"_s, u"nan"_s};
    Defaults d(path(), args);
    const struct
    {
        const char *key;
        std::optional<qint64> integer;
        std::optional<double> real;
    } cases[] = {
        {"huge", std::nullopt, 1e30},
        {"tiny", std::nullopt, -1e30},
        // The largest integer is kept exactly; 2^63, one past it, is a double and no integer.
        {"top", std::numeric_limits<qint64>::max(), 9223372036854775808.0},
        {"twoTo63", std::nullopt, 9223372036854775808.0},
        {"bottom", std::numeric_limits<qint64>::min(), -9223372036854775808.0},
        {"whole", 3, 3.0},
        {"half", std::nullopt, 2.5},
        {"argHuge", std::nullopt, 1e30},
        {"argInf", std::nullopt, std::nullopt},
        {"argNan", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(d.integerValue(key), c.integer);
        // The fallback shows up exactly where the strict read is empty: 2.5 gives 25, while 3.0 is
        // a whole number and gives 3.
        EXPECT_EQ(d.integer(key, 25), c.integer.value_or(25));
        EXPECT_EQ(d.doubleValue(key), c.real);
    }
}
