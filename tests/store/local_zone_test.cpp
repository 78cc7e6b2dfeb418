#include "core/store/local_zone.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

std::string idOf(const icu::TimeZone &zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    std::string text;
    return id.toUTF8String(text);
}

} // namespace

TEST(LocalZone, ReadsTheZoneTheSystemNames)
{
    const struct
    {
        const char *key;
        const char *id;
    } cases[] = {
        {"TZ=Asia/Seoul", "Asia/Seoul"},
        {"TZ=:Europe/Berlin", "Europe/Berlin"},
        {"TZ=:/usr/share/zoneinfo/America/New_York", "America/New_York"},
        {"link=/usr/share/zoneinfo/Asia/Seoul", "Asia/Seoul"},
        {"link=../usr/share/zoneinfo/posix/Europe/Berlin", "Europe/Berlin"},
        {"link=/usr/share/zoneinfo/right/America/New_York", "America/New_York"},
        {"file=Pacific/Auckland", "Pacific/Auckland"},
    };
    // A leading colon, the path of the zone database and its posix or right folder are all dropped
    // from the name: the link ../usr/share/zoneinfo/posix/Europe/Berlin gives Europe/Berlin.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(idOf(*LocalZone::make(c.key)), c.id);
    }
}

TEST(LocalZone, TheKeyChangesWithTZ)
{
    // The variable belongs to the whole process, so its old value is put back at the end for the
    // tests that follow.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Asia/Seoul");
    const std::string seoul = LocalZone::key();
    EXPECT_EQ(seoul, "TZ=Asia/Seoul");
    qputenv("TZ", "America/New_York");
    EXPECT_NE(LocalZone::key(), seoul);
    // A rule instead of a name is read by ICU from the environment itself.
    qputenv("TZ", "KST-9");
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t dst = 0;
    LocalZone::make(LocalZone::key())->getOffset(0, false, raw, dst, status);
    // ICU gives offsets in milliseconds. The sign in the rule counts westwards, so KST-9 lies nine
    // hours ahead of UTC.
    EXPECT_EQ(raw + dst, 9 * 3600 * 1000);
    qputenv("TZ", saved);
}

TEST(LocalZone, FollowsTheZoneFileWhetherALinkOrACopy)
{
    // A folder stands in for /etc, whose localtime each step makes anew.
    QTemporaryDir etc;
    ASSERT_TRUE(etc.isValid());
    const QString localtime = etc.filePath(QStringLiteral("localtime"));
    const QByteArray path = QFile::encodeName(localtime);
    const QString database = QStringLiteral("/usr/share/zoneinfo/");
    const auto linkTo = [&](const QString &target) {
        // Neither a link nor a copy replaces an existing file, so the old one has to go first.
        QFile::remove(localtime);
        return QFile::link(target, localtime);
    };
    const auto copyOf = [&](const QString &zone) {
        QFile::remove(localtime);
        return QFile::copy(database + zone, localtime);
    };
    const struct
    {
        const char *name;
        std::function<bool()> make;
        const char *zone; // what ICU makes of the key
        bool keyChanges; // from the step before
    } steps[] = {
        {"a link", [&] { return linkTo(database + QStringLiteral("Asia/Seoul")); }, "Asia/Seoul", true},
        {"a copy of another zone", [&] { return copyOf(QStringLiteral("Pacific/Auckland")); },
            "Pacific/Auckland", true},
        {"the same bytes again", [&] { return copyOf(QStringLiteral("Pacific/Auckland")); },
            "Pacific/Auckland", false},
        {"a copy of a third zone", [&] { return copyOf(QStringLiteral("America/New_York")); },
            "America/New_York", true},
        {"a link to a copy outside the database",
            [&] {
                const QString copy = etc.filePath(QStringLiteral("writable-localtime"));
                QFile::remove(copy);
                return QFile::copy(database + QStringLiteral("Europe/Berlin"), copy) && linkTo(copy);
            },
            "Europe/Berlin", true},
        {"bytes of no zone",
            [&] {
                QFile::remove(localtime);
                QFile file(localtime);
                return file.open(QIODevice::WriteOnly) && file.write("TZif2 of no zone") > 0;
            },
            nullptr, true},
    };
    std::string before;
    // The steps build on each other, as each key is compared with the one before. Copying the same
    // zone twice must give the same key, so the key cannot hang on the file merely being new.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.make());
        const std::string key = LocalZone::keyOfFile(path.constData());
        EXPECT_EQ(key != before, step.keyChanges) << key;
        if (step.zone)
            EXPECT_EQ(idOf(*LocalZone::make(key)), step.zone) << key;
        else
            EXPECT_TRUE(LocalZone::make(key)) << key;
        before = key;
    }
    QFile::remove(localtime);
    // Without a file the key is still usable text, an empty link target, rather than an error.
    EXPECT_EQ(LocalZone::keyOfFile(path.constData()), "link=") << "no file";
}
