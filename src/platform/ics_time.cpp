#include "platform/ics_time.h"

#include "core/store/dates.h"

#include <QFile>
#include <QMutex>

// A VTIMEZONE as libical reads it. One description stands for every file that repeats its text;
// the lock keeps libical's lazy working out of the zone's changes to one thread at a time.
class IcsZoneDescription
{
public:
    IcsZoneDescription(const IcsZoneDescription &) = delete;
    IcsZoneDescription &operator=(const IcsZoneDescription &) = delete;
    ~IcsZoneDescription() { icaltimezone_free(m_zone, 1); }

    // The description a VTIMEZONE's text gives; null for text that gives no offset and for one
    // whose changes cost more than `IcsZones::maxZoneSteps` to work out. `steps` gets that cost.
    static std::shared_ptr<const IcsZoneDescription> of(const QByteArray &text, int *steps);

    int offsetAt(qint64 utc) const
    {
        icaltimetype at = icaltime_from_timet_with_zone(
            time_t(qBound(minSeconds, utc, maxSeconds)), 0, icaltimezone_get_utc_timezone());
        int daylight = 0;
        const QMutexLocker lock(&m_guard);
        return icaltimezone_get_utc_offset_of_utc_time(m_zone, &at, &daylight);
    }

private:
    // Years 1 to 9999, the range of written times.
    static constexpr qint64 minSeconds = -62'135'596'800;
    static constexpr qint64 maxSeconds = 253'402'300'799;

    explicit IcsZoneDescription(icaltimezone *zone)
        : m_zone(zone)
    { }

    mutable QMutex m_guard;
    icaltimezone *m_zone;
};

namespace {

// True when some STANDARD or DAYLIGHT part says when it starts and what offset it brings.
bool givesOffsets(icalcomponent *description)
{
    for (icalcomponent *part = icalcomponent_get_first_component(description, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(description, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(part);
        if ((kind == ICAL_XSTANDARD_COMPONENT || kind == ICAL_XDAYLIGHT_COMPONENT)
            && icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY)
            && icalcomponent_get_first_property(part, ICAL_TZOFFSETTO_PROPERTY))
            return true;
    }
    return false;
}

// The last year libical lists a zone's changes to, however late the time asked of it.
constexpr int lastListedYear = 2582;

// True when a rule can change the offset more than once a day: by its frequency, or by several
// hours, minutes or seconds of its days.
bool changesWithinADay(const icalrecurrencetype &r)
{
    if (r.freq == ICAL_SECONDLY_RECURRENCE || r.freq == ICAL_MINUTELY_RECURRENCE
        || r.freq == ICAL_HOURLY_RECURRENCE)
        return true;
    for (const short *by : {r.by_hour, r.by_minute, r.by_second}) {
        if (by[0] != ICAL_RECURRENCE_ARRAY_MAX && by[1] != ICAL_RECURRENCE_ARRAY_MAX)
            return true;
    }
    return false;
}

// The periods of its frequency (days, weeks, months or years) a rule passes through from `start`
// to its end, or to the last year libical lists: libical looks at each of them for a start, even
// at those in which none falls. Nothing for a start that is no date.
std::optional<qint64> periodsPassed(const icalrecurrencetype &r, const icaltimetype &start)
{
    const QDate first(start.year, start.month, start.day);
    if (!first.isValid())
        return std::nullopt;
    QDate last(lastListedYear, 12, 31);
    if (!icaltime_is_null_time(r.until)) {
        const QDate until(r.until.year, r.until.month, r.until.day);
        if (until.isValid() && until < last)
            last = until;
    }
    if (last < first)
        return 0;
    qint64 periods = 0;
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        periods = first.daysTo(last);
        break;
    case ICAL_WEEKLY_RECURRENCE:
        periods = first.daysTo(last) / 7;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        periods = (last.year() - first.year()) * 12 + last.month() - first.month();
        break;
    default:
        periods = last.year() - first.year();
        break;
    }
    return periods / qMax(1, int(r.interval)) + 1;
}

// What working out a VTIMEZONE costs libical, which lists every change of offset from the first
// start of each rule to the last year it looks at: the changes listed and the periods its rules
// pass through to find them. Past `bound` (the count stops there), and for a rule that changes the
// offset within a day, the description is not to be worked out.
int stepsToList(icalcomponent *description, int bound)
{
    qint64 steps = 0;
    for (icalcomponent *part = icalcomponent_get_first_component(description, ICAL_ANY_COMPONENT);
         part && steps <= bound; part = icalcomponent_get_next_component(description, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(part);
        icalproperty *startProperty = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
        if ((kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) || !startProperty)
            continue;
        const icaltimetype start = icalproperty_get_dtstart(startProperty);
        // The start itself, and each date the part lists.
        steps += 1 + icalcomponent_count_properties(part, ICAL_RDATE_PROPERTY);
        for (icalproperty *p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY);
             p && steps <= bound; p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            const std::optional<qint64> periods = periodsPassed(rule, start);
            if (changesWithinADay(rule) || !periods)
                return bound + 1;
            steps += 1 + *periods;
            if (steps > bound)
                break;
            // Within those periods the rule may still give several changes each.
            icalrecur_iterator *starts = icalrecur_iterator_new(rule, start);
            for (icaltimetype at = starts ? icalrecur_iterator_next(starts) : icaltime_null_time();
                 !icaltime_is_null_time(at) && at.year <= lastListedYear && steps <= bound;
                 at = icalrecur_iterator_next(starts))
                ++steps;
            if (starts)
                icalrecur_iterator_free(starts);
        }
    }
    return int(qMin<qint64>(steps, bound + 1));
}

} // namespace

std::shared_ptr<const IcsZoneDescription> IcsZoneDescription::of(const QByteArray &text, int *steps)
{
    // Descriptions kept for the files still to come; those in use live on with their events.
    static constexpr qsizetype kept = 64;
    struct Known
    {
        std::shared_ptr<const IcsZoneDescription> description;
        int steps = 0;
    };
    static QMutex guard;
    static QHash<QByteArray, Known> known;
    {
        const QMutexLocker lock(&guard);
        const auto found = known.constFind(text);
        if (found != known.constEnd()) {
            *steps = found->steps;
            return found->description;
        }
    }
    std::shared_ptr<const IcsZoneDescription> description;
    *steps = 0;
    icalcomponent *component = text.contains('\0') ? nullptr : icalparser_parse_string(text.constData());
    if (component && icalcomponent_isa(component) == ICAL_VTIMEZONE_COMPONENT && givesOffsets(component)) {
        *steps = stepsToList(component, IcsZones::maxZoneSteps);
        icaltimezone *zone = *steps <= IcsZones::maxZoneSteps ? icaltimezone_new() : nullptr;
        if (zone && icaltimezone_set_component(zone, component)) {
            component = nullptr; // the zone owns it now
            description.reset(new IcsZoneDescription(zone));
        } else if (zone) {
            icaltimezone_free(zone, 1);
        }
    }
    if (component)
        icalcomponent_free(component);
    const QMutexLocker lock(&guard);
    if (known.size() >= kept)
        known.clear();
    known.insert(text, {description, *steps});
    return description;
}

namespace {

// The names of the zone database ("Z" lines of its tzdata.zi), with its links ("L" lines, such as
// "US/Eastern") mapped to the zone they name.
QHash<QByteArray, QByteArray> databaseNames()
{
    const QString folder = qEnvironmentVariableIsEmpty("TZDIR") ? QStringLiteral("/usr/share/zoneinfo")
                                                                : qEnvironmentVariable("TZDIR");
    QFile file(folder + QStringLiteral("/tzdata.zi"));
    QHash<QByteArray, QByteArray> names;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    while (!file.atEnd()) {
        const QByteArrayList fields = file.readLine().simplified().split(' ');
        if (fields.size() >= 2 && fields.first() == "Z")
            names.insert(fields.at(1), fields.at(1));
        else if (fields.size() >= 3 && fields.first() == "L")
            names.insert(fields.at(2), fields.at(1));
    }
    // A link may name another link.
    for (auto it = names.begin(); it != names.end(); ++it) {
        for (int hop = 0; hop < 8 && names.value(it.value(), it.value()) != it.value(); ++hop)
            it.value() = names.value(it.value());
    }
    return names;
}

QTimeZone databaseZone(const QHash<QByteArray, QByteArray> &names, const QByteArray &name)
{
    // Only names the database lists: Qt would also take "FOO" for a rule of zero offset.
    const QByteArray zone = names.value(name);
    if (!zone.isEmpty())
        return QTimeZone(zone);
    return QTimeZone::isTimeZoneIdAvailable(name) ? QTimeZone(name) : QTimeZone();
}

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
// Files are read on several threads at once.
QTimeZone IcsTime::zoneNamed(const QByteArray &name)
{
    static QMutex guard;
    static QHash<QByteArray, QTimeZone> known;
    static const QHash<QByteArray, QByteArray> names = databaseNames();
    const QMutexLocker lock(&guard);
    const auto found = known.constFind(name);
    if (found != known.constEnd())
        return *found;
    QTimeZone zone = databaseZone(names, name);
    // "/freeassociation.sourceforge.net/Europe/Berlin" and its kin name the zone after a prefix.
    for (qsizetype slash = name.indexOf('/'); !zone.isValid() && slash >= 0;
         slash = name.indexOf('/', slash + 1)) {
        const QByteArray tail = name.mid(slash + 1);
        if (!tail.isEmpty())
            zone = databaseZone(names, tail);
    }
    if (!zone.isValid()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name);
        if (!iana.isEmpty())
            zone = QTimeZone(iana);
    }
    known.insert(name, zone);
    return zone;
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
        return QDateTime::fromSecsSinceEpoch(
            momentOfWall(QTimeZone::systemTimeZone(), nullptr, wall.toSecsSinceEpoch()), Qt::UTC);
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
        const qint64 utc = instant.toSecsSinceEpoch();
        const QDateTime local = QDateTime::fromSecsSinceEpoch(utc + offsetAt(utc), Qt::UTC);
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

IcsZones::IcsZones(icalcomponent *root, QHash<QByteArray, QByteArray> blocks)
    : m_root(root)
    , m_blocks(std::move(blocks))
{ }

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
    if (!tzidText || !*tzidText)
        return IcsTime::floating();
    return named(QByteArray(tzidText));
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
        int steps = 0;
        std::shared_ptr<const IcsZoneDescription> described = IcsZoneDescription::of(description, &steps);
        m_steps += steps;
        if (steps > maxZoneSteps || m_steps > maxFileSteps) {
            m_unreadable = true;
            return IcsTime::floating();
        }
        if (described)
            return {IcsTime::Kind::zoned, {}, tzid, std::move(described)};
    }
    const QTimeZone zone = IcsTime::zoneNamed(tzid);
    if (!zone.isValid())
        return IcsTime::floating();
    return {IcsTime::Kind::zoned, zone, tzid, {}};
}
