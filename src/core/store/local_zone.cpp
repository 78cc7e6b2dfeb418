#include "core/store/local_zone.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view environmentPrefix = "TZ=";
constexpr std::string_view linkPrefix = "link=";
constexpr char localtimePath[] = "/etc/localtime";
constexpr auto linkRecheck = std::chrono::seconds(1);

// Where /etc/localtime points; empty when it is no link.
std::string localtimeTarget()
{
    char target[PATH_MAX];
    const ssize_t length = readlink(localtimePath, target, sizeof target - 1);
    return length > 0 ? std::string(target, std::size_t(length)) : std::string();
}

// "Asia/Seoul" out of "/usr/share/zoneinfo/Asia/Seoul", ":Asia/Seoul" or "posix/Asia/Seoul".
std::string zoneName(std::string_view text)
{
    if (text.starts_with(':'))
        text.remove_prefix(1);
    if (const std::size_t at = text.find("zoneinfo/"); at != std::string_view::npos)
        text.remove_prefix(at + std::string_view("zoneinfo/").size());
    for (const std::string_view prefix : {std::string_view("posix/"), std::string_view("right/")}) {
        if (text.starts_with(prefix))
            text.remove_prefix(prefix.size());
    }
    return std::string(text);
}

} // namespace

namespace LocalZone {

const std::string &key()
{
    struct Seen
    {
        std::string key;
        std::string link;
        std::chrono::steady_clock::time_point linkRead;
        bool linkKnown = false;
    };
    thread_local Seen seen;
    if (const char *tz = std::getenv("TZ")) {
        // Compared in place: the key is rebuilt only when the zone changed.
        const std::string_view value(tz);
        if (!seen.key.starts_with(environmentPrefix)
            || std::string_view(seen.key).substr(environmentPrefix.size()) != value)
            seen.key = std::string(environmentPrefix) + tz;
        return seen.key;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!seen.linkKnown || now - seen.linkRead >= linkRecheck) {
        seen.link = localtimeTarget();
        seen.linkRead = now;
        seen.linkKnown = true;
    }
    if (!seen.key.starts_with(linkPrefix)
        || std::string_view(seen.key).substr(linkPrefix.size()) != seen.link)
        seen.key = std::string(linkPrefix) + seen.link;
    return seen.key;
}

std::unique_ptr<icu::TimeZone> make(const std::string &key)
{
    std::string_view named(key);
    if (named.starts_with(environmentPrefix))
        named.remove_prefix(environmentPrefix.size());
    else if (named.starts_with(linkPrefix))
        named.remove_prefix(linkPrefix.size());
    const std::string name = zoneName(named);
    if (!name.empty()) {
        std::unique_ptr<icu::TimeZone> zone(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
        if (zone && *zone != icu::TimeZone::getUnknown())
            return zone;
    }
    // A POSIX rule such as "KST-9", or no link: ICU reads "TZ" and the system's zone itself.
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
}

} // namespace LocalZone
