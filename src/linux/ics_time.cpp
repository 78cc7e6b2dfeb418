#include "linux/ics_time.h"

#include "core/store/dates.h"
#include "core/store/zone_database.h"
#include "linux/ics_zone_description.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <unicode/locid.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tznames.h>

using namespace Qt::StringLiterals;

namespace {

QTimeZone databaseZone(const QHash<QByteArray, QByteArray> &names, const QByteArray &name)
{
    // Only names the database lists: Qt would also take "FOO" for a rule of zero offset.
    const QByteArray zone = names.value(name);
    if (!zone.isEmpty())
        return QTimeZone(zone);
    return QTimeZone::isTimeZoneIdAvailable(name) ? QTimeZone(name) : QTimeZone();
}

QByteArray utf8(const icu::UnicodeString &text)
{
    std::string bytes;
    text.toUTF8String(bytes);
    return QByteArray::fromStdString(bytes);
}

// The zone ICU's Windows zone mapping gives a Windows zone name ("Eastern Standard Time" is
// "America/New_York"); empty for any other name.
QByteArray windowsZone(const QByteArray &windowsName)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString id;
    icu::TimeZone::getIDForWindowsID(
        icu::UnicodeString::fromUTF8(windowsName.toStdString()), nullptr, id, status);
    return U_SUCCESS(status) ? utf8(id) : QByteArray();
}

// The zones the English names of ICU stand for: the generic name of each group of zones that keep
// one time ("Eastern Time": New York) and the city of each zone ("Berlin").
QHash<QString, QByteArray> englishZoneNames()
{
    QHash<QString, QByteArray> zones;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::TimeZoneNames> names(
        icu::TimeZoneNames::createInstance(icu::Locale::getEnglish(), status));
    if (U_FAILURE(status))
        return zones;
    const std::unique_ptr<icu::StringEnumeration> metazones(names->getAvailableMetaZoneIDs(status));
    for (const icu::UnicodeString *id = metazones ? metazones->snext(status) : nullptr;
         id && U_SUCCESS(status); id = metazones->snext(status)) {
        icu::UnicodeString name;
        icu::UnicodeString reference;
        names->getMetaZoneDisplayName(*id, UTZNM_LONG_GENERIC, name);
        names->getReferenceZoneID(*id, "001", reference);
        if (!name.isBogus() && !reference.isBogus())
            zones.insert(QString::fromUtf8(utf8(name)).toCaseFolded(), utf8(reference));
    }
    status = U_ZERO_ERROR;
    const std::unique_ptr<icu::StringEnumeration> locations(icu::TimeZone::createTimeZoneIDEnumeration(
        UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
    for (const icu::UnicodeString *id = locations ? locations->snext(status) : nullptr;
         id && U_SUCCESS(status); id = locations->snext(status)) {
        icu::UnicodeString city;
        names->getExemplarLocationName(*id, city);
        if (!city.isBogus())
            zones.insert(QString::fromUtf8(utf8(city)).toCaseFolded(), utf8(*id));
    }
    return zones;
}

// Zones mapped by `windowsZoneOf` since the process began.
std::atomic<qint64> mappedPlaces{0};

// The Windows zone of a zone of ICU's English names, through ICU's mapping, and its standard
// offset in milliseconds; an empty zone for one that Windows does not name. Each zone is mapped
// once per process, and no reader waits on another's mapping.
std::pair<QByteArray, int> windowsZoneOf(const QByteArray &zone)
{
    static QMutex guard;
    static QHash<QByteArray, std::pair<QByteArray, int>> known;
    {
        const QMutexLocker lock(&guard);
        const auto found = known.constFind(zone);
        if (found != known.constEnd())
            return *found;
    }
    mappedPlaces.fetch_add(1, std::memory_order_relaxed);
    std::pair<QByteArray, int> mapped;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString windowsName;
    icu::TimeZone::getWindowsID(icu::UnicodeString::fromUTF8(zone.toStdString()), windowsName, status);
    if (U_SUCCESS(status) && !windowsName.isEmpty())
        mapped.first = windowsZone(utf8(windowsName));
    if (!mapped.first.isEmpty()) {
        const std::unique_ptr<icu::TimeZone> found(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(mapped.first.toStdString())));
        mapped.second = found->getRawOffset();
    }
    const QMutexLocker lock(&guard);
    known.insert(zone, mapped);
    return mapped;
}

// The zone a Windows display name such as "(UTC-05:00) Eastern Time (US & Canada)" or
// "(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna" stands for: the Windows zone of the
// first name in it that ICU knows with that standard offset, through ICU's mapping. Empty for
// text of another form and names ICU does not know. A name the text repeats is looked at once.
QByteArray zoneOfDisplayName(const QByteArray &text)
{
    static const QRegularExpression form(uR"(^\((?:UTC|GMT)(?:([+-])(\d{1,2}):(\d{2}))?\)\s*(.+)$)"_s);
    const QRegularExpressionMatch match = form.match(QString::fromUtf8(text).trimmed());
    if (!match.hasMatch())
        return {};
    const int sign = match.captured(1) == u"-"_s ? -1 : 1;
    const int offset = sign * (match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60) * 1000;
    static const QRegularExpression aside(uR"(\([^)]*\))"_s);
    const QString names = match.captured(4).remove(aside);
    static const QHash<QString, QByteArray> zones = englishZoneNames();
    QSet<QByteArray> tried;
    for (const QString &name : names.split(u',')) {
        const QByteArray zone = zones.value(name.trimmed().toCaseFolded());
        if (zone.isEmpty() || tried.contains(zone))
            continue;
        tried.insert(zone);
        const auto [mapped, standardOffset] = windowsZoneOf(zone);
        if (!mapped.isEmpty() && standardOffset == offset)
            return mapped;
    }
    return {};
}

icaltimetype fromFields(const QDate &date, const QTime &time, bool isDate)
{
    icaltimetype t = isDate ? icaltime_null_date() : icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    if (!isDate) {
        t.hour = time.hour();
        t.minute = time.minute();
        t.second = time.second();
    }
    return t;
}

// Seconds to add to UTC for local time at `utc` in a zone of the database or a described one.
int offsetIn(const QTimeZone &zone, const IcsZoneDescription *described, qint64 utc)
{
    if (described)
        return described->offsetAt(utc);
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, Qt::UTC));
}

// The moment (seconds since 1970) of the wall-clock time `wall` (seconds, read as UTC): of two
// moments with that wall clock the first; inside a gap, the one the offset before the gap gives.
qint64 momentOfWall(const QTimeZone &zone, const IcsZoneDescription *described, qint64 wall)
{
    constexpr qint64 day = 86'400;
    const int before = offsetIn(zone, described, wall - day);
    const int after = offsetIn(zone, described, wall + day);
    const qint64 early = wall - before;
    if (before == after)
        return early;
    const qint64 late = wall - after;
    const bool earlyFits = offsetIn(zone, described, early) == before;
    const bool lateFits = offsetIn(zone, described, late) == after;
    if (earlyFits && lateFits)
        return std::min(early, late);
    return lateFits && !earlyFits ? late : early;
}

} // namespace

// Names are resolved once per process; only names, never a file's own VTIMEZONE, are kept.
// Files are read on several threads at once, each resolving a name new to it without holding
// the others.
QTimeZone IcsTime::zoneNamed(const QByteArray &name)
{
    static QMutex guard;
    static QHash<QByteArray, QTimeZone> known;
    const QHash<QByteArray, QByteArray> &names = ZoneDatabase::names();
    {
        const QMutexLocker lock(&guard);
        const auto found = known.constFind(name);
        if (found != known.constEnd())
            return *found;
    }
    QTimeZone zone = databaseZone(names, name);
    // "/freeassociation.sourceforge.net/Europe/Berlin" and its kin name the zone after a prefix.
    for (qsizetype slash = name.indexOf('/'); !zone.isValid() && slash >= 0;
         slash = name.indexOf('/', slash + 1)) {
        const QByteArray tail = name.mid(slash + 1);
        if (!tail.isEmpty())
            zone = databaseZone(names, tail);
    }
    // Windows writes its own names: "Eastern Standard Time", or the one it shows,
    // "(UTC-05:00) Eastern Time (US & Canada)".
    if (!zone.isValid())
        zone = databaseZone(names, windowsZone(name));
    if (!zone.isValid())
        zone = databaseZone(names, zoneOfDisplayName(name));
    const QMutexLocker lock(&guard);
    known.insert(name, zone);
    return zone;
}

qint64 IcsTime::placesMapped()
{
    return mappedPlaces.load(std::memory_order_relaxed);
}

QDateTime IcsTime::wallClock(const icaltimetype &written)
{
    return QDateTime(QDate(written.year, written.month, written.day),
        QTime(written.hour, written.minute, written.second), Qt::UTC);
}

IcsTime IcsTime::userZone()
{
    const QByteArray name = QTimeZone::systemTimeZoneId();
    if (name.isEmpty() || name == "UTC" || name == "Etc/UTC"
        || !icaltimezone_get_builtin_timezone(name.constData()))
        return utc();
    return {Kind::zoned, QTimeZone(name), name, {}};
}

int IcsTime::offsetAt(qint64 utc) const
{
    return offsetIn(zone, described.get(), utc);
}

QDateTime IcsTime::instant(const icaltimetype &written) const
{
    if (icaltime_is_null_time(written) || !icaltime_is_valid_time(written))
        return {};
    const QDateTime wall = wallClock(written);
    if (!wall.isValid())
        return {};
    switch (kind) {
    case Kind::date:
        return Dates::make(written.year, written.month, written.day);
    case Kind::floating:
        if (written.is_date)
            return Dates::make(written.year, written.month, written.day);
        return QDateTime::fromSecsSinceEpoch(momentOfWall(hasZone() ? zone : QTimeZone::systemTimeZone(),
                                                 described.get(), wall.toSecsSinceEpoch()),
            Qt::UTC);
    case Kind::utc:
        return wall;
    case Kind::zoned:
        return QDateTime::fromSecsSinceEpoch(
            momentOfWall(zone, described.get(), wall.toSecsSinceEpoch()), Qt::UTC);
    }
    return {};
}

icaltimetype IcsTime::written(const QDateTime &instant) const
{
    if (kind == Kind::floating && hasZone())
        return wallIn(instant);
    switch (kind) {
    case Kind::date:
    case Kind::floating: {
        const Dates::Components c = Dates::components(instant);
        return fromFields(
            QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second), kind == Kind::date);
    }
    case Kind::utc: {
        const QDateTime utc = instant.toUTC();
        icaltimetype t = fromFields(utc.date(), utc.time(), false);
        t.zone = icaltimezone_get_utc_timezone();
        return t;
    }
    case Kind::zoned:
        return wallIn(instant);
    }
    return icaltime_null_time();
}

icaltimetype IcsTime::wallIn(const QDateTime &instant) const
{
    const qint64 utc = instant.toSecsSinceEpoch();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utc + offsetAt(utc), Qt::UTC);
    return fromFields(local.date(), local.time(), false);
}

void IcsTime::write(icalproperty *property, const QDateTime &instant) const
{
    icalproperty_set_value(property, icalvalue_new_datetimedate(written(instant)));
    nameZone(property);
}

void IcsTime::writePeriod(icalproperty *property, const QDateTime &start, const QDateTime &end) const
{
    icaldatetimeperiodtype value = icalproperty_get_rdate(property);
    value.time = icaltime_null_time();
    value.period.start = written(start);
    if (end.isValid())
        value.period.end = written(end);
    icalproperty_set_rdate(property, value);
    nameZone(property);
}

void IcsTime::nameZone(icalproperty *property) const
{
    icalproperty_remove_parameter_by_kind(property, ICAL_TZID_PARAMETER);
    if (kind == Kind::zoned)
        icalproperty_add_parameter(property, icalparameter_new_tzid(tzid.constData()));
}

IcsZones::IcsZones(icalcomponent *root, QHash<QByteArray, QByteArray> blocks)
    : m_root(root)
    , m_blocks(std::move(blocks))
{
    for (icalproperty *p = root ? icalcomponent_get_first_property(root, ICAL_X_PROPERTY) : nullptr; p;
         p = icalcomponent_get_next_property(root, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), "X-WR-TIMEZONE") == 0) {
            m_floatingZone = QByteArray(icalproperty_get_value_as_string(p)).trimmed();
            break;
        }
    }
}

QByteArray IcsZones::takeBlocks(const QByteArray &bytes, QHash<QByteArray, QByteArray> *blocks)
{
    static const QByteArray begin = "BEGIN:VTIMEZONE";
    static const QByteArray end = "END:VTIMEZONE";
    qsizetype at = bytes.indexOf(begin);
    if (at < 0)
        return bytes;
    QByteArray text;
    qsizetype copied = 0;
    for (; at >= 0; at = bytes.indexOf(begin, at + 1)) {
        const qsizetype close = bytes.indexOf(end, at);
        if (close < 0)
            break;
        qsizetype after = close + end.size();
        while (after < bytes.size() && (bytes.at(after) == '\r' || bytes.at(after) == '\n'))
            ++after;
        const QByteArrayView block = QByteArrayView(bytes).sliced(at, after - at);
        // The TZID line, unfolded: "TZID:" or "TZID;parameters:" at the start of a line.
        QByteArray tzid;
        for (qsizetype name = block.indexOf("\nTZID"); name >= 0 && tzid.isEmpty();
             name = block.indexOf("\nTZID", name + 1)) {
            const qsizetype value = name + 5;
            if (value >= block.size() || (block.at(value) != ':' && block.at(value) != ';'))
                continue;
            QByteArray line;
            qsizetype from = value;
            while (true) {
                qsizetype lineEnd = block.indexOf('\n', from);
                if (lineEnd < 0)
                    lineEnd = block.size();
                line += block.sliced(from, lineEnd - from);
                if (line.endsWith('\r'))
                    line.chop(1);
                if (lineEnd + 1 >= block.size()
                    || (block.at(lineEnd + 1) != ' ' && block.at(lineEnd + 1) != '\t'))
                    break;
                from = lineEnd + 2;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon >= 0)
                tzid = line.mid(colon + 1).trimmed();
        }
        if (tzid.isEmpty())
            continue;
        if (!blocks->contains(tzid))
            blocks->insert(tzid, block.toByteArray());
        text += QByteArrayView(bytes).sliced(copied, at - copied);
        copied = after;
    }
    if (copied == 0)
        return bytes;
    text += QByteArrayView(bytes).sliced(copied);
    return text;
}

IcsTime IcsZones::of(icalproperty *property, const icaltimetype &value) const
{
    if (value.is_date)
        return IcsTime::date();
    if (icaltime_is_utc(value))
        return IcsTime::utc();
    icalparameter *tzidParameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char *tzidText = tzidParameter ? icalparameter_get_tzid(tzidParameter) : nullptr;
    if (tzidText && *tzidText)
        return named(QByteArray(tzidText));
    if (!m_floatingZone.isEmpty()) {
        const IcsTime zone = named(m_floatingZone);
        if (zone.kind == IcsTime::Kind::zoned)
            return {IcsTime::Kind::floating, zone.zone, {}, zone.described};
    }
    return IcsTime::floating();
}

IcsTime IcsZones::named(const QByteArray &tzid) const
{
    const auto found = m_resolved.constFind(tzid);
    if (found != m_resolved.constEnd())
        return *found;
    const IcsTime basis = resolve(tzid);
    m_resolved.insert(tzid, basis);
    return basis;
}

IcsTime IcsZones::resolve(const QByteArray &tzid) const
{
    QByteArray description = m_blocks.value(tzid);
    if (description.isEmpty() && m_root) {
        icaltimezone *own = icalcomponent_get_timezone(m_root, tzid.constData());
        if (icalcomponent *component = own ? icaltimezone_get_component(own) : nullptr) {
            char *text = icalcomponent_as_ical_string_r(component);
            description = text;
            icalmemory_free_buffer(text);
        }
    }
    if (!description.isEmpty()) {
        // A description past the steps left is read by its name, as one the file does not give.
        const qint64 left = maxFileSteps - m_steps;
        int steps = 0;
        std::shared_ptr<const IcsZoneDescription> described = left > 0
            ? IcsZoneDescription::of(description, int(qMin<qint64>(maxZoneSteps, left)), &steps)
            : nullptr;
        m_steps += steps;
        if (described)
            return {IcsTime::Kind::zoned, {}, tzid, std::move(described)};
    }
    const QTimeZone zone = IcsTime::zoneNamed(tzid);
    if (!zone.isValid())
        return IcsTime::floating();
    return {IcsTime::Kind::zoned, zone, tzid, {}};
}
