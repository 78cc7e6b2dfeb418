#include "platform/ics_time.h"

#include "core/store/dates.h"

#include <QHash>
#include <QMutex>

namespace { } // namespace

// Names are resolved once per process; only names, never a file's own VTIMEZONE, are kept.
// Files are read on several threads at once.
QTimeZone IcsTime::zoneNamed(const QByteArray &name)
{
    static QMutex guard;
    static QHash<QByteArray, QTimeZone> known;
    const QMutexLocker lock(&guard);
    const auto found = known.constFind(name);
    if (found != known.constEnd())
        return *found;
    QTimeZone zone;
    if (QTimeZone::isTimeZoneIdAvailable(name))
        zone = QTimeZone(name);
    // "/freeassociation.sourceforge.net/Europe/Berlin" and its kin name the zone after a prefix.
    for (qsizetype slash = name.indexOf('/'); !zone.isValid() && slash >= 0;
         slash = name.indexOf('/', slash + 1)) {
        const QByteArray tail = name.mid(slash + 1);
        if (!tail.isEmpty() && QTimeZone::isTimeZoneIdAvailable(tail))
            zone = QTimeZone(tail);
    }
    if (!zone.isValid()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name);
        if (!iana.isEmpty())
            zone = QTimeZone(iana);
    }
    known.insert(name, zone);
    return zone;
}

namespace {

QDateTime wallClock(const icaltimetype &t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC);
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

} // namespace

IcsTime IcsTime::of(icalproperty *property, const icaltimetype &value, icalcomponent *root)
{
    if (value.is_date)
        return date();
    if (icaltime_is_utc(value))
        return {Kind::utc, {}, {}};
    icalparameter *tzidParameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char *tzidText = tzidParameter ? icalparameter_get_tzid(tzidParameter) : nullptr;
    if (!tzidText || !*tzidText)
        return {Kind::floating, {}, {}};
    const QByteArray tzid(tzidText);
    QTimeZone zone = zoneNamed(tzid);
    // Only a name no zone database knows sends us to the file's own description.
    icaltimezone *described = !zone.isValid() && root ? icalcomponent_get_timezone(root, tzidText) : nullptr;
    if (described) {
        if (const char *location = icaltimezone_get_location(described))
            zone = zoneNamed(QByteArray(location));
    }
    if (!zone.isValid() && described) {
        // A zone of the file's own making: its offset at this time stands for it.
        icaltimetype at = value;
        int daylight = 0;
        const int offset = icaltimezone_get_utc_offset(described, &at, &daylight);
        zone = QTimeZone(offset);
    }
    if (!zone.isValid())
        return {Kind::floating, {}, {}};
    return {Kind::zoned, zone, tzid};
}

IcsTime IcsTime::userZone()
{
    const QByteArray name = QTimeZone::systemTimeZoneId();
    if (name.isEmpty() || name == "UTC" || name == "Etc/UTC"
        || !icaltimezone_get_builtin_timezone(name.constData()))
        return {Kind::utc, {}, {}};
    return {Kind::zoned, QTimeZone(name), name};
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
        return Dates::make(
            written.year, written.month, written.day, written.hour, written.minute, written.second);
    case Kind::utc:
        return wall;
    case Kind::zoned:
        return QDateTime(wall.date(), wall.time(), zone);
    }
    return {};
}

icaltimetype IcsTime::written(const QDateTime &instant) const
{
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
    case Kind::zoned: {
        const QDateTime local = instant.toTimeZone(zone);
        return fromFields(local.date(), local.time(), false);
    }
    }
    return icaltime_null_time();
}

void IcsTime::write(icalproperty *property, const QDateTime &instant) const
{
    icalproperty_set_value(property, icalvalue_new_datetimedate(written(instant)));
    icalproperty_remove_parameter_by_kind(property, ICAL_TZID_PARAMETER);
    if (kind == Kind::zoned)
        icalproperty_add_parameter(property, icalparameter_new_tzid(tzid.constData()));
}
