#include "core/store/local_zone.h"

#include "core/store/zone_database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view environmentPrefix = "TZ=";
constexpr std::string_view linkPrefix = "link=";
constexpr std::string_view filePrefix = "file=";
// Marks a file of contents no zone of the database has, by their digest.
constexpr char unknownContents = '#';
constexpr char localtimePath[] = "/etc/localtime";
constexpr auto linkRecheck = std::chrono::seconds(1);
// A zone file's bytes looked at: those of the database hold a few kilobytes.
constexpr qint64 maxZoneFileBytes = 256 * 1024;

// Where `path` points; empty when it is no link.
std::string linkTarget(const char *path)
{
    char target[PATH_MAX];
    const ssize_t length = readlink(path, target, sizeof target - 1);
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

// The zone of the database whose file holds `contents`, or empty for none. The database is
// searched once per process for each contents.
std::string zoneWithContents(const QByteArray &contents)
{
    static QMutex guard;
    static QHash<QByteArray, std::string> known;
    {
        const QMutexLocker lock(&guard);
        const auto found = known.constFind(contents);
        if (found != known.constEnd())
            return *found;
    }
    QList<QByteArray> zones;
    const QHash<QByteArray, QByteArray> &names = ZoneDatabase::names();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.key() == it.value())
            zones.append(it.key());
    }
    // Of zones that keep one time, the same one in every run.
    std::sort(zones.begin(), zones.end());
    std::string found;
    const QString folder = ZoneDatabase::folder() + u'/';
    for (const QByteArray &zone : std::as_const(zones)) {
        QFile file(folder + QString::fromUtf8(zone));
        if (file.size() == contents.size() && file.open(QIODevice::ReadOnly) && file.readAll() == contents) {
            found = zone.toStdString();
            break;
        }
    }
    const QMutexLocker lock(&guard);
    known.insert(contents, found);
    return found;
}

} // namespace

namespace LocalZone {

const std::string &key()
{
    struct Seen
    {
        std::string key;
        std::string fileKey;
        std::chrono::steady_clock::time_point fileRead;
        bool fileKnown = false;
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
    if (!seen.fileKnown || now - seen.fileRead >= linkRecheck) {
        seen.fileKey = keyOfFile(localtimePath);
        seen.fileRead = now;
        seen.fileKnown = true;
    }
    if (seen.key != seen.fileKey)
        seen.key = seen.fileKey;
    return seen.key;
}

std::string keyOfFile(const char *zoneFile)
{
    const std::string target = linkTarget(zoneFile);
    if (target.find("zoneinfo/") != std::string::npos)
        return std::string(linkPrefix) + target;
    QFile file(QFile::decodeName(zoneFile));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::string(linkPrefix);
    const QByteArray contents = file.read(maxZoneFileBytes);
    if (const std::string zone = zoneWithContents(contents); !zone.empty())
        return std::string(filePrefix) + zone;
    return std::string(filePrefix) + unknownContents
        + QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex().toStdString();
}

std::unique_ptr<icu::TimeZone> make(const std::string &key)
{
    std::string_view named(key);
    for (const std::string_view prefix : {environmentPrefix, linkPrefix, filePrefix}) {
        if (named.starts_with(prefix)) {
            named.remove_prefix(prefix.size());
            break;
        }
    }
    const std::string name = named.starts_with(unknownContents) ? std::string() : zoneName(named);
    if (!name.empty()) {
        std::unique_ptr<icu::TimeZone> zone(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
        if (zone && *zone != icu::TimeZone::getUnknown())
            return zone;
    }
    // A POSIX rule such as "KST-9", no file, or one of contents the database does not hold: ICU
    // reads "TZ" and the system's zone itself.
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
}

} // namespace LocalZone
