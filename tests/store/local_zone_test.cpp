#include "core/store/local_zone.h"

#include <QByteArray>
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(idOf(*LocalZone::make(c.key)), c.id);
    }
}

TEST(LocalZone, TheKeyChangesWithTZ)
{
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
    EXPECT_EQ(raw + dst, 9 * 3600 * 1000);
    qputenv("TZ", saved);
}
