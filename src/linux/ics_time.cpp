#include "linux/ics_time.h"

#include "core/store/dates.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <optional>
#include <unicode/locid.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tznames.h>

using namespace Qt::StringLiterals;

// A VTIMEZONE worked out into the changes of offset it brings from `firstListedYear` to
// `lastListedYear` (and the starts it names outright). Its own code lists them, not libical's, whose
// work grows with the years a rule spans and, for a rule that never yields a start, with every year
// up to 2582 at each look: here each rule passes only through the days the listed years hold in
// the months it names, and each of those days counts as a step. Immutable once made, so files on
// several threads share it.
class IcsZoneDescription
{
public:
    struct Change
    {
        qint64 at = 0; // seconds since 1970
        int offset = 0; // seconds to add to UTC from then on
    };

    IcsZoneDescription(QList<Change> changes, int initial)
        : m_changes(std::move(changes))
        , m_initial(initial)
    { }

    // The description a VTIMEZONE's text gives; null for text that gives no offset and for one
    // whose changes take more than `bound` steps to list. `steps` gets the steps taken.
    static std::shared_ptr<const IcsZoneDescription> of(const QByteArray &text, int bound, int *steps);

    int offsetAt(qint64 utc) const
    {
        const auto after = std::upper_bound(m_changes.cbegin(), m_changes.cend(), utc,
            [](qint64 moment, const Change &change) { return moment < change.at; });
        return after == m_changes.cbegin() ? m_initial : std::prev(after)->offset;
    }

    qsizetype size() const { return m_changes.size(); }

private:
    QList<Change> m_changes; // in time order
    int m_initial = 0; // before the first change
};

namespace {

// The years whose changes of offset a description lists: those the calendar shows. Before them a
// zone keeps the offset the starts it names outright give; after them, the last offset listed.
constexpr int firstListedYear = 1900;
constexpr int lastListedYear = 2200;

constexpr qint64 secondsPerDay = 86'400;
// The Julian day of 1 January 1970.
constexpr qint64 epochDay = 2'440'588;

bool listed(const short *by)
{
    return by[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

// True when `value` (1 to `last`) is among `by`, where -1 stands for `last`, -2 for the one before...
bool among(const short *by, int value, int last)
{
    for (int i = 0; by[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (by[i] == value || (by[i] < 0 && by[i] + last + 1 == value))
            return true;
    }
    return false;
}

// True when a rule can change the offset more than once a day: by its frequency, or by several
// hours, minutes or seconds of its days. No zone does.
bool changesWithinADay(const icalrecurrencetype &r)
{
    if (r.freq == ICAL_SECONDLY_RECURRENCE || r.freq == ICAL_MINUTELY_RECURRENCE
        || r.freq == ICAL_HOURLY_RECURRENCE)
        return true;
    for (const short *by : {r.by_hour, r.by_minute, r.by_second}) {
        if (listed(by) && by[1] != ICAL_RECURRENCE_ARRAY_MAX)
            return true;
    }
    return false;
}

// The starts of one STANDARD or DAYLIGHT part, as wall-clock seconds (read as UTC), found within the
// listed years. Every day looked at costs a step; `steps` stops the listing past its bound.
class RuleStarts
{
public:
    RuleStarts(const icalrecurrencetype &rule, const QDateTime &first, qint64 *steps, qint64 bound)
        : m_rule(rule)
        , m_first(first)
        , m_steps(steps)
        , m_bound(bound)
    {
        const QTime time = first.time();
        m_timeOfDay = qint64(listed(rule.by_hour) ? rule.by_hour[0] : time.hour()) * 3600
            + (listed(rule.by_minute) ? rule.by_minute[0] : time.minute()) * 60
            + (listed(rule.by_second) ? rule.by_second[0] : time.second());
        m_interval = qMax(1, int(rule.interval));
        m_byDay = listed(rule.by_day) || listed(rule.by_month_day) || listed(rule.by_year_day);
        if (!icaltime_is_null_time(rule.until)) {
            const icaltimetype u = rule.until;
            const QDate day(u.year, u.month, u.day);
            if (day.isValid()) {
                m_until = (day.toJulianDay() - epochDay) * secondsPerDay
                    + (u.is_date ? secondsPerDay - 1 : u.hour * 3600 + u.minute * 60 + u.second);
                m_untilIsUtc = !u.is_date && icaltime_is_utc(u);
            }
        }
    }

    // Calls `found` with each start in time order; false when the bound was passed.
    template <typename Found> bool list(int offsetBefore, Found found)
    {
        m_offsetBefore = offsetBefore;
        const QDate first = m_first.date();
        const bool counted = m_rule.count > 0;
        switch (m_rule.freq) {
        case ICAL_YEARLY_RECURRENCE: {
            int year = first.year();
            if (!counted && year < firstListedYear)
                year += (firstListedYear - year + m_interval - 1) / m_interval * m_interval;
            for (; year <= lastListedYear && !m_done; year += m_interval) {
                if (!period(found, [&](auto keep) {
                        for (int month = 1; month <= 12; ++month) {
                            if (listed(m_rule.by_month) ? among(m_rule.by_month, month, 12)
                                                        : (m_byDay || month == first.month()))
                                keep(QDate(year, month, 1), QDate(year, month, 1).daysInMonth(),
                                    listed(m_rule.by_month));
                        }
                    }))
                    return false;
            }
            break;
        }
        case ICAL_MONTHLY_RECURRENCE: {
            qint64 month = qint64(first.year()) * 12 + first.month() - 1;
            if (!counted && first.year() < firstListedYear) {
                const qint64 wanted = qint64(firstListedYear) * 12;
                month += (wanted - month + m_interval - 1) / m_interval * m_interval;
            }
            for (; month / 12 <= lastListedYear && !m_done; month += m_interval) {
                const QDate start(int(month / 12), int(month % 12) + 1, 1);
                if (!period(found, [&](auto keep) {
                        if (!listed(m_rule.by_month) || among(m_rule.by_month, start.month(), 12))
                            keep(start, start.daysInMonth(), true);
                    }))
                    return false;
            }
            break;
        }
        case ICAL_WEEKLY_RECURRENCE:
        case ICAL_DAILY_RECURRENCE: {
            const bool weekly = m_rule.freq == ICAL_WEEKLY_RECURRENCE;
            // A week begins on the rule's first day of the week (Monday unless it says).
            const int weekStart = m_rule.week_start == ICAL_NO_WEEKDAY
                ? 1
                : (m_rule.week_start == ICAL_SUNDAY_WEEKDAY ? 7 : int(m_rule.week_start) - 1);
            qint64 day = first.toJulianDay();
            if (weekly)
                day -= (first.dayOfWeek() - weekStart + 7) % 7;
            const qint64 length = weekly ? 7 : 1;
            const qint64 stride = length * m_interval;
            const qint64 wanted = QDate(firstListedYear, 1, 1).toJulianDay();
            if (!counted && day < wanted)
                day += (wanted - day + stride - 1) / stride * stride;
            const qint64 last = QDate(lastListedYear, 12, 31).toJulianDay();
            for (; day <= last && !m_done; day += stride) {
                if (!period(found, [&](auto keep) { keep(QDate::fromJulianDay(day), int(length), false); }))
                    return false;
            }
            break;
        }
        default:
            break;
        }
        return true;
    }

private:
    // The days of one period that the rule keeps: `days` calls its argument with each run of
    // consecutive days it spans (a month, a week, a day) and whether ordinal weekdays ("2SU") count
    // within that month rather than the year. Positions (BYSETPOS) pick among all of them.
    template <typename Found, typename Days> bool period(Found &found, Days days)
    {
        QVarLengthArray<qint64, 8> kept;
        bool withinBound = true;
        days([&](const QDate &from, int count, bool ordinalsByMonth) {
            for (int i = 0; i < count && withinBound; ++i) {
                if (++*m_steps > m_bound) {
                    withinBound = false;
                    break;
                }
                const QDate day = from.addDays(i);
                if (keeps(day, ordinalsByMonth))
                    kept.append(day.toJulianDay());
            }
        });
        if (!withinBound)
            return false;
        if (!listed(m_rule.by_set_pos)) {
            for (const qint64 day : kept)
                take(found, day);
            return true;
        }
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (among(m_rule.by_set_pos, int(i + 1), int(kept.size())))
                take(found, kept.at(i));
        }
        return true;
    }

    bool keeps(const QDate &day, bool ordinalsByMonth) const
    {
        const icalrecurrencetype &r = m_rule;
        if (listed(r.by_month) && !among(r.by_month, day.month(), 12))
            return false;
        if (listed(r.by_year_day) && !among(r.by_year_day, day.dayOfYear(), day.daysInYear()))
            return false;
        if (listed(r.by_month_day) && !among(r.by_month_day, day.day(), day.daysInMonth()))
            return false;
        if (listed(r.by_day)) {
            const bool yearly = r.freq == ICAL_YEARLY_RECURRENCE || r.freq == ICAL_MONTHLY_RECURRENCE;
            const QDate scopeFirst
                = ordinalsByMonth ? QDate(day.year(), day.month(), 1) : QDate(day.year(), 1, 1);
            const QDate scopeLast = ordinalsByMonth ? QDate(day.year(), day.month(), day.daysInMonth())
                                                    : QDate(day.year(), 12, 31);
            bool any = false;
            for (int i = 0; r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX && !any; ++i) {
                const int weekday = icalrecurrencetype_day_day_of_week(r.by_day[i]);
                const int position = yearly ? icalrecurrencetype_day_position(r.by_day[i]) : 0;
                if ((weekday == ICAL_SUNDAY_WEEKDAY ? 7 : weekday - 1) != day.dayOfWeek())
                    continue;
                if (position > 0)
                    any = scopeFirst.daysTo(day) / 7 + 1 == position;
                else if (position < 0)
                    any = day.daysTo(scopeLast) / 7 + 1 == -position;
                else
                    any = true;
            }
            if (!any)
                return false;
        }
        if (m_byDay)
            return true;
        // A rule that names no day repeats the first start's.
        switch (r.freq) {
        case ICAL_YEARLY_RECURRENCE:
        case ICAL_MONTHLY_RECURRENCE:
            return day.day() == m_first.date().day();
        case ICAL_WEEKLY_RECURRENCE:
            return day.dayOfWeek() == m_first.date().dayOfWeek();
        default:
            return true;
        }
    }

    template <typename Found> void take(Found &found, qint64 day)
    {
        if (m_done)
            return;
        const qint64 wall = (day - epochDay) * secondsPerDay + m_timeOfDay;
        const qint64 first = m_first.toSecsSinceEpoch();
        if (wall < first)
            return;
        if (m_until && (m_untilIsUtc ? wall - m_offsetBefore : wall) > *m_until) {
            m_done = true;
            return;
        }
        if (QDate::fromJulianDay(day).year() > lastListedYear
            || (m_rule.count > 0 && ++m_counted > m_rule.count)) {
            m_done = true;
            return;
        }
        // The first start is listed on its own.
        if (wall != first)
            found(wall);
    }

    const icalrecurrencetype m_rule;
    const QDateTime m_first; // the part's DTSTART, a wall clock read as UTC
    qint64 *m_steps;
    const qint64 m_bound;
    qint64 m_timeOfDay = 0;
    int m_interval = 1;
    bool m_byDay = false;
    std::optional<qint64> m_until;
    bool m_untilIsUtc = false;
    int m_offsetBefore = 0;
    int m_counted = 0;
    bool m_done = false;
};

QDateTime wallClock(const icaltimetype &t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC);
}

// The changes of offset a VTIMEZONE brings, in time order, and the offset before the first; nothing
// when no part gives an offset, or when listing them passes `bound` steps.
std::optional<std::pair<QList<IcsZoneDescription::Change>, int>> changesOf(
    icalcomponent *description, int bound, qint64 *steps)
{
    QList<IcsZoneDescription::Change> changes;
    std::optional<std::pair<qint64, int>> earliest; // the first change and the offset before it
    for (icalcomponent *part = icalcomponent_get_first_component(description, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(description, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(part);
        icalproperty *startProperty = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
        icalproperty *toProperty = icalcomponent_get_first_property(part, ICAL_TZOFFSETTO_PROPERTY);
        if ((kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) || !startProperty
            || !toProperty)
            continue;
        const QDateTime first = wallClock(icalproperty_get_dtstart(startProperty));
        if (!first.isValid())
            continue;
        const int to = icalproperty_get_tzoffsetto(toProperty);
        icalproperty *fromProperty = icalcomponent_get_first_property(part, ICAL_TZOFFSETFROM_PROPERTY);
        const int from = fromProperty ? icalproperty_get_tzoffsetfrom(fromProperty) : to;
        const auto add = [&](qint64 utc) {
            changes.append({utc, to});
            if (!earliest || utc < earliest->first)
                earliest = {utc, from};
        };
        add(first.toSecsSinceEpoch() - from);
        for (icalproperty *p = icalcomponent_get_first_property(part, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(part, ICAL_RDATE_PROPERTY)) {
            if (++*steps > bound)
                return std::nullopt;
            const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
            const icaltimetype at = icaltime_is_null_time(value.time) ? value.period.start : value.time;
            const QDateTime wall = wallClock(at);
            if (wall.isValid())
                add(wall.toSecsSinceEpoch() - (icaltime_is_utc(at) ? 0 : from));
        }
        for (icalproperty *p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            if (rule.freq == ICAL_NO_RECURRENCE)
                continue;
            // Week numbers are no way to say when a zone changes; such a rule is not worked out.
            if (changesWithinADay(rule) || listed(rule.by_week_no))
                return std::nullopt;
            RuleStarts starts(rule, first, steps, bound);
            if (!starts.list(from, [&](qint64 wall) {
                    add(wall - from);
                    ++*steps;
                }))
                return std::nullopt;
        }
    }
    if (!earliest)
        return std::nullopt;
    std::stable_sort(changes.begin(), changes.end(),
        [](const IcsZoneDescription::Change &a, const IcsZoneDescription::Change &b) { return a.at < b.at; });
    return std::pair{std::move(changes), earliest->second};
}

} // namespace

std::shared_ptr<const IcsZoneDescription> IcsZoneDescription::of(
    const QByteArray &text, int bound, int *steps)
{
    // Descriptions kept for the files still to come; those in use live on with their events.
    static constexpr qsizetype kept = 64;
    static constexpr qsizetype keptChanges = 10'000;
    static QMutex guard;
    static QHash<QByteArray, std::shared_ptr<const IcsZoneDescription>> known;
    *steps = 0;
    {
        const QMutexLocker lock(&guard);
        const auto found = known.constFind(text);
        if (found != known.constEnd())
            return *found;
    }
    std::shared_ptr<const IcsZoneDescription> description;
    qint64 taken = 0;
    icalcomponent *component = text.contains('\0') ? nullptr : icalparser_parse_string(text.constData());
    bool passedBound = false;
    if (component && icalcomponent_isa(component) == ICAL_VTIMEZONE_COMPONENT) {
        auto changes = changesOf(component, bound, &taken);
        passedBound = taken > bound;
        if (changes)
            description
                = std::make_shared<const IcsZoneDescription>(std::move(changes->first), changes->second);
    }
    if (component)
        icalcomponent_free(component);
    *steps = int(qMin<qint64>(taken, bound + 1));
    // A description refused only for the steps a file had left may be worked out for another; one
    // of more changes than any zone brings is not kept past the files that use it.
    if ((passedBound && bound < IcsZones::maxZoneSteps) || (description && description->size() > keptChanges))
        return description;
    const QMutexLocker lock(&guard);
    if (known.size() >= kept)
        known.clear();
    known.insert(text, description);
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

// The zone a Windows display name such as "(UTC-05:00) Eastern Time (US & Canada)" or
// "(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna" stands for: the Windows zone of the
// first name in it that ICU knows with that standard offset, through ICU's mapping. Empty for
// text of another form and names ICU does not know.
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
    for (const QString &name : names.split(u',')) {
        const QByteArray zone = zones.value(name.trimmed().toCaseFolded());
        if (zone.isEmpty())
            continue;
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString windowsName;
        icu::TimeZone::getWindowsID(icu::UnicodeString::fromUTF8(zone.toStdString()), windowsName, status);
        if (U_FAILURE(status) || windowsName.isEmpty())
            continue;
        const QByteArray mapped = windowsZone(utf8(windowsName));
        if (mapped.isEmpty())
            continue;
        const std::unique_ptr<icu::TimeZone> found(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(mapped.toStdString())));
        if (found->getRawOffset() == offset)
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
    // Windows writes its own names: "Eastern Standard Time", or the one it shows,
    // "(UTC-05:00) Eastern Time (US & Canada)".
    if (!zone.isValid())
        zone = databaseZone(names, windowsZone(name));
    if (!zone.isValid())
        zone = databaseZone(names, zoneOfDisplayName(name));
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
