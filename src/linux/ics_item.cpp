#include "linux/ics_item.h"

#include "core/store/dates.h"
#include "linux/ics_document.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const IcsTime utcBasis = IcsTime::utc();

QString textOf(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
qsizetype utf8Sequence(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&bytes](qsizetype i) { return i < bytes.size() ? uchar(bytes.at(i)) : 0u; };
    const uint lead = byte(at);
    if (lead < 0x80)
        return 1;
    const auto follows = [&](qsizetype i, uint low = 0x80, uint high = 0xBF) {
        const uint b = byte(i);
        return b >= low && b <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms and no surrogates.
        const uint low = lead == 0xE0 ? 0xA0 : 0x80;
        const uint high = lead == 0xED ? 0x9F : 0xBF;
        return follows(at + 1, low, high) && follows(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uint low = lead == 0xF0 ? 0x90 : 0x80;
        const uint high = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(at + 1, low, high) && follows(at + 2) && follows(at + 3) ? 4 : 0;
    }
    return 0;
}

// The text as UTF-8, every byte that begins no valid UTF-8 sequence read as Latin-1; unchanged
// (and `guessed` false) for valid UTF-8.
QByteArray asUtf8(const QByteArray &bytes, bool *guessed)
{
    *guessed = false;
    if (bytes.isValidUtf8())
        return bytes;
    QByteArray text;
    qsizetype copied = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = utf8Sequence(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        if (!*guessed) {
            *guessed = true;
            text.reserve(bytes.size() + 64);
        }
        text += QByteArrayView(bytes).sliced(copied, at - copied);
        const uchar stray = uchar(bytes.at(at));
        text += char(0xC0 | (stray >> 6));
        text += char(0x80 | (stray & 0x3F));
        copied = ++at;
    }
    if (!*guessed)
        return bytes;
    text += QByteArrayView(bytes).sliced(copied);
    return text;
}

// Why bytes that `IcsDocument::isWhole` refuses hold no calendar.
QString whyNotWhole(const QByteArray &bytes)
{
    if (bytes.contains("BEGIN:VCALENDAR"))
        return u"끝이 잘려 있습니다(END:VCALENDAR가 없음)"_s;
    if (bytes.contains("BEGIN:VEVENT"))
        return u"일정이 VCALENDAR로 감싸여 있지 않습니다"_s;
    return u"캘린더 파일이 아닙니다"_s;
}

// The day a date or date-time names as written, as the start of that day in the user's zone: how
// an all-day series reads its exceptions and its end, whatever zone their writer gave them (an end
// in UTC is first brought to the file's zone, see `endOnWrittenDay`).
QDateTime writtenDay(const icaltimetype &written)
{
    if (icaltime_is_null_time(written) || !QDate::isValid(written.year, written.month, written.day))
        return {};
    return Dates::make(written.year, written.month, written.day);
}

struct Times
{
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    IcsTime basis;
    icaltimetype startWritten = icaltime_null_time();
};

// DTSTART with DTEND or DURATION. An all-day event lasts whole days, at least one (an end written
// as a date-time ends at the start of the day after, unless it is a midnight); a timed event that
// ends before it starts, or says nothing of its end, has no length.
std::optional<Times> timesOf(icalcomponent *event, const IcsZones &zones)
{
    icalproperty *startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty)
        return std::nullopt;
    Times times;
    times.startWritten = icalproperty_get_dtstart(startProperty);
    times.basis = zones.of(startProperty, times.startWritten);
    // Rules step on the written wall clock; only UTC keeps its marker.
    times.startWritten.zone
        = times.basis.kind == IcsTime::Kind::utc ? icaltimezone_get_utc_timezone() : nullptr;
    times.start = times.basis.instant(times.startWritten);
    if (!times.start.isValid())
        return std::nullopt;
    times.allDay = times.basis.kind == IcsTime::Kind::date;
    if (icalproperty *endProperty = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype written = icalproperty_get_dtend(endProperty);
        if (times.allDay && !written.is_date) {
            const bool midnight = written.hour == 0 && written.minute == 0 && written.second == 0;
            times.end = writtenDay(written);
            if (times.end.isValid() && !midnight)
                times.end = Dates::addingDays(times.end, 1);
        } else {
            times.end = zones.of(endProperty, written).instant(written);
        }
    } else if (icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype length = icalproperty_get_duration(duration);
        if (!icaldurationtype_is_bad_duration(length) && !length.is_neg) {
            times.end = times.allDay ? Dates::addingDays(times.start, int(length.days + 7 * length.weeks))
                                     : times.start.addSecs(icaldurationtype_as_int(length));
        }
    }
    if (times.allDay) {
        if (!times.end.isValid() || times.end <= times.start)
            times.end = Dates::addingDays(times.start, 1);
    } else if (!times.end.isValid() || times.end < times.start) {
        times.end = times.start;
    }
    return times;
}

// The moment an RDATE, EXDATE or RECURRENCE-ID value names for a series of `basis`.
QDateTime momentFor(const IcsTime &basis, icalproperty *p, const icaltimetype &written, const IcsZones &zones)
{
    if (basis.kind == IcsTime::Kind::date)
        return writtenDay(written);
    return zones.of(p, written).instant(written);
}

RecurrenceRule ruleOf(const icalrecurrencetype &r, const IcsTime &basis)
{
    RecurrenceRule rule;
    switch (r.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        rule.frequency = RecurrenceRule::Frequency::secondly;
        break;
    case ICAL_MINUTELY_RECURRENCE:
        rule.frequency = RecurrenceRule::Frequency::minutely;
        break;
    case ICAL_HOURLY_RECURRENCE:
        rule.frequency = RecurrenceRule::Frequency::hourly;
        break;
    case ICAL_DAILY_RECURRENCE:
        rule.frequency = RecurrenceRule::Frequency::daily;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        rule.frequency = RecurrenceRule::Frequency::weekly;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        rule.frequency = RecurrenceRule::Frequency::monthly;
        break;
    default:
        rule.frequency = RecurrenceRule::Frequency::yearly;
        break;
    }
    rule.interval = r.interval > 0 ? r.interval : 1;
    rule.count = r.count > 0 ? r.count : 0;
    if (!icaltime_is_null_time(r.until)) {
        if (r.until.is_date || basis.kind == IcsTime::Kind::date)
            rule.until = writtenDay(r.until);
        else
            rule.until = (icaltime_is_utc(r.until) ? utcBasis : basis).instant(r.until);
    }
    return rule;
}

// The fields of one VEVENT; nothing when it has no usable start.
std::optional<CalendarEvent> eventOf(icalcomponent *component, const IcsZones &zones, Times *timesOut)
{
    const std::optional<Times> times = timesOf(component, zones);
    if (!times)
        return std::nullopt;
    CalendarEvent event;
    if (icalcomponent_get_first_property(component, ICAL_SUMMARY_PROPERTY))
        event.title = textOf(icalcomponent_get_summary(component));
    if (icalcomponent_get_first_property(component, ICAL_LOCATION_PROPERTY))
        event.location = textOf(icalcomponent_get_location(component));
    if (icalcomponent_get_first_property(component, ICAL_DESCRIPTION_PROPERTY))
        event.notes = textOf(icalcomponent_get_description(component));
    event.startDate = times->start;
    event.endDate = times->end;
    event.isAllDay = times->allDay;
    *timesOut = *times;
    return event;
}

// The zone a file names for its all-day events, whose values carry none: the first zone its events'
// TZID parameters name, else one of `candidates` (the TZIDs of its VTIMEZONEs), else its
// X-WR-TIMEZONE, else UTC.
IcsTime dayZoneOf(icalcomponent *root, const IcsZones &zones, QByteArrayList candidates)
{
    for (icalcomponent *event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
            icalparameter *tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
            const char *name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
            if (name && *name) {
                if (const IcsTime zone = zones.named(name); zone.kind == IcsTime::Kind::zoned)
                    return zone;
            }
        }
    }
    // Of several descriptions, the same one whatever order they came in.
    std::sort(candidates.begin(), candidates.end());
    for (icalproperty *p = icalcomponent_get_first_property(root, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(root, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), "X-WR-TIMEZONE") == 0)
            candidates.append(QByteArray(icalproperty_get_value_as_string(p)).trimmed());
    }
    for (const QByteArray &name : std::as_const(candidates)) {
        if (const IcsTime zone = zones.named(name); zone.kind == IcsTime::Kind::zoned)
            return zone;
    }
    return IcsTime::utc();
}

// Some writers end an all-day series at their own midnight of its last day, written in UTC. An
// occurrence counts as beginning at midnight of its day in the file's zone and is kept while that
// is not after the end: the last day is the one the end falls on there.
void endOnWrittenDay(icalrecurrencetype &r, const IcsTime &dayZone)
{
    const icaltimetype wall = dayZone.written(utcBasis.instant(r.until));
    r.until = icaltime_null_date();
    r.until.year = wall.year;
    r.until.month = wall.month;
    r.until.day = wall.day;
}

void readRules(icalcomponent *component, const IcsZones &zones, const std::function<IcsTime()> &dayZone,
    IcsItem::Series &series)
{
    const bool allDay = series.basis.kind == IcsTime::Kind::date;
    // Looking for the day zone walks every event's properties, this one's too: the rules are
    // taken first.
    QList<std::pair<icalrecurrencetype, QByteArray>> rules;
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype r = icalproperty_get_rrule(p);
        if (r.freq != ICAL_NO_RECURRENCE)
            rules.append({r, QByteArray(icalproperty_get_value_as_string(p))});
    }
    for (auto &[r, text] : rules) {
        if (allDay && !r.until.is_date && icaltime_is_utc(r.until)) {
            endOnWrittenDay(r, dayZone());
            char *ended = icalrecurrencetype_as_string_r(&r);
            text = ended;
            icalmemory_free_buffer(ended);
        }
        series.rules.append(text);
        series.master.recurrenceRules.append(ruleOf(r, series.basis));
    }
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        const bool period = icaltime_is_null_time(value.time);
        const icaltimetype at = period ? value.period.start : value.time;
        const QDateTime moment = momentFor(series.basis, p, at, zones);
        if (!moment.isValid())
            continue;
        series.extraDates.append(moment);
        // A period gives its occurrence its own end, or its own length, in place of the series'; the
        // first start keeps the series' own.
        if (period && !allDay && moment != series.master.startDate) {
            const icaldurationtype length = value.period.duration;
            const QDateTime end = !icaltime_is_null_time(value.period.end)
                ? zones.of(p, value.period.end).instant(value.period.end)
                : icaldurationtype_is_bad_duration(length) ? QDateTime()
                                                           : moment.addSecs(icaldurationtype_as_int(length));
            if (end.isValid() && end >= moment)
                series.extraLengths.insert(moment.toMSecsSinceEpoch(), moment.msecsTo(end));
        }
    }
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype at = icalproperty_get_exdate(p);
        if (at.is_date || allDay) {
            const QDate day(at.year, at.month, at.day);
            if (day.isValid())
                series.excludedDays.insert(day.toJulianDay());
            continue;
        }
        const QDateTime moment = zones.of(p, at).instant(at);
        if (moment.isValid())
            series.excludedMoments.insert(moment.toMSecsSinceEpoch());
    }
}

// Brings a rule's end onto the wall clock the rule steps on.
void alignUntil(icalrecurrencetype &r, const IcsTime &basis)
{
    if (icaltime_is_null_time(r.until))
        return;
    if (basis.kind == IcsTime::Kind::date) {
        // The day as its writer wrote it, in whatever zone.
        r.until.is_date = 1;
        r.until.hour = r.until.minute = r.until.second = 0;
        r.until.zone = nullptr;
        return;
    }
    if (r.until.is_date) {
        // The whole of that day still counts.
        r.until.is_date = 0;
        r.until.hour = 23;
        r.until.minute = 59;
        r.until.second = 59;
        return;
    }
    if (icaltime_is_utc(r.until) && basis.kind != IcsTime::Kind::utc)
        r.until = basis.written(utcBasis.instant(r.until));
    else if (!icaltime_is_utc(r.until) && basis.kind == IcsTime::Kind::utc)
        r.until.zone = icaltimezone_get_utc_timezone();
}

// Wall-clock seconds of a written time, read as UTC, for arithmetic on the wall clock.
qint64 wallSeconds(const icaltimetype &t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC)
        .toSecsSinceEpoch();
}

icaltimetype wallTime(qint64 seconds)
{
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    icaltimetype t = icaltime_null_time();
    t.year = wall.date().year();
    t.month = wall.date().month();
    t.day = wall.date().day();
    t.hour = wall.time().hour();
    t.minute = wall.time().minute();
    t.second = wall.time().second();
    return t;
}

// True when a rule gives every step of its frequency, with no BY part choosing among them.
bool everyStep(const icalrecurrencetype &r)
{
    for (const short *by : {r.by_second, r.by_minute, r.by_hour, r.by_day, r.by_month_day, r.by_year_day,
             r.by_week_no, r.by_month, r.by_set_pos}) {
        if (by[0] != ICAL_RECURRENCE_ARRAY_MAX)
            return false;
    }
    return true;
}

// Steps through one rule of a series on its written wall clock, from its first start (or near
// `from`) to no further than `end`. COUNT is counted here and the rule's end brought forward to
// `end`: libical searches for the next start until that end, so a rule that no day satisfies
// costs the span asked for and no more. Rules by the second are not stepped at all: libical
// searches them second by second, so one such rule could hold the program for hours.
class RuleSteps
{
public:
    RuleSteps(const IcsItem::Series &series, const QByteArray &text, const QDateTime &end,
        const QDateTime &from = QDateTime())
    {
        icalrecurrencetype rule = icalrecurrencetype_from_string(text.constData());
        if (rule.freq == ICAL_NO_RECURRENCE || rule.freq == ICAL_SECONDLY_RECURRENCE)
            return;
        m_count = rule.count > 0 ? rule.count : 0;
        rule.count = 0;
        alignUntil(rule, series.basis);
        const icaltimetype last = series.basis.written(end);
        if (icaltime_is_null_time(rule.until) || icaltime_compare(last, rule.until) < 0)
            rule.until = last;
        // Ended before it begins: libical would search on to its last year for a first start.
        if (icaltime_compare(rule.until, series.firstWritten) < 0)
            return;
        const bool withinDay = rule.freq == ICAL_HOURLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE;
        const bool skips = from.isValid() && from > series.master.startDate;
        icaltimetype first = series.firstWritten;
        if (skips && withinDay && series.basis.kind != IcsTime::Kind::date) {
            // libical's own skipping misses starts of rules within a day: the rule begins anew a
            // whole number of its steps later instead, a day before `from`, which gives the same
            // starts. With COUNT that is only known of a rule that takes every step.
            const qint64 step = qint64(rule.interval > 0 ? rule.interval : 1)
                * (rule.freq == ICAL_HOURLY_RECURRENCE ? 3'600 : 60);
            const qint64 firstWall = wallSeconds(first);
            const qint64 steps = (wallSeconds(series.basis.written(from)) - 86'400 - firstWall) / step;
            if (steps > 0 && (m_count == 0 || everyStep(rule))) {
                first = wallTime(firstWall + steps * step);
                first.zone = series.firstWritten.zone;
                m_given = int(qMin<qint64>(steps, std::numeric_limits<int>::max()));
                m_skipped = m_given;
            }
        }
        m_steps = icalrecur_iterator_new(rule, first);
        if (m_steps && skips && !withinDay && m_count == 0)
            icalrecur_iterator_set_start(m_steps, series.basis.written(from));
    }
    ~RuleSteps()
    {
        if (m_steps)
            icalrecur_iterator_free(m_steps);
    }
    RuleSteps(const RuleSteps &) = delete;
    RuleSteps &operator=(const RuleSteps &) = delete;

    // The next start as written, or a null time after the last.
    icaltimetype next()
    {
        if (!m_steps || (m_count > 0 && m_given >= m_count) || m_taken >= IcsItem::maxRuleSteps)
            return icaltime_null_time();
        ++m_taken;
        const icaltimetype written = icalrecur_iterator_next(m_steps);
        if (!icaltime_is_null_time(written))
            ++m_given;
        return written;
    }
    // Starts passed over without being given, known to be starts.
    int skipped() const { return m_skipped; }

private:
    icalrecur_iterator *m_steps = nullptr;
    int m_count = 0;
    int m_given = 0;
    int m_skipped = 0;
    int m_taken = 0;
};

// A changed occurrence waiting for its series, with what it replaces as written.
struct Replacement
{
    QString uid;
    CalendarEvent event;
    icalproperty *replaces = nullptr;
    icaltimetype written = icaltime_null_time();
    bool onward = false;
    // Of its own start, by which it reads what it replaces when its series is not in the file.
    IcsTime basis;
};

// How far a change of this and every later occurrence moves a start: seconds of wall clock, or
// days for an all-day series.
qint64 shiftOf(const IcsItem::Series &series, const CalendarEvent &changed)
{
    if (series.basis.kind == IcsTime::Kind::date)
        return Dates::daysBetween(changed.origin.occurrenceDate, changed.startDate);
    return wallSeconds(series.basis.written(changed.startDate))
        - wallSeconds(series.basis.written(changed.origin.occurrenceDate));
}

QDateTime shifted(const IcsItem::Series &series, const QDateTime &start, qint64 shift)
{
    if (series.basis.kind == IcsTime::Kind::date)
        return Dates::addingDays(start, int(shift));
    return series.basis.instant(wallTime(wallSeconds(series.basis.written(start)) + shift));
}

bool isExcluded(const IcsItem::Series &series, const QDateTime &moment, const icaltimetype &written)
{
    if (series.excludedMoments.contains(moment.toMSecsSinceEpoch()))
        return true;
    if (series.excludedDays.isEmpty())
        return false;
    if (icaltime_is_null_time(written)) {
        const Dates::Components c = Dates::components(moment);
        return series.excludedDays.contains(QDate(c.year, c.month, c.day).toJulianDay());
    }
    return series.excludedDays.contains(QDate(written.year, written.month, written.day).toJulianDay());
}

// The occurrence a start of the series gives: the series' own fields, or those of the latest
// change of later occurrences made before it, moved as that change moved its own occurrence.
CalendarEvent occurrenceFrom(const IcsItem::Series &series, const QDateTime &start)
{
    const CalendarEvent *fields = &series.master;
    QDateTime begins = start;
    for (qsizetype i = series.changedOnward.size() - 1; i >= 0; --i) {
        const CalendarEvent &onward = series.changedOnward.at(i);
        if (onward.origin.occurrenceDate < start) {
            fields = &onward;
            begins = shifted(series, start, shiftOf(series, onward));
            break;
        }
    }
    CalendarEvent occurrence = *fields;
    occurrence.startDate = begins;
    const auto ownLength = series.extraLengths.constFind(start.toMSecsSinceEpoch());
    if (ownLength != series.extraLengths.constEnd())
        occurrence.endDate = begins.addMSecs(*ownLength);
    else if (fields->isAllDay)
        occurrence.endDate
            = Dates::addingDays(begins, Dates::daysBetween(fields->startDate, fields->endDate));
    else
        occurrence.endDate = begins.addMSecs(fields->startDate.msecsTo(fields->endDate));
    occurrence.origin.occurrenceDate = start;
    return occurrence;
}

} // namespace

std::optional<IcsItem> IcsItem::read(const QByteArray &bytes, QString *reason)
{
    const auto refuse = [reason](const QString &why) -> std::optional<IcsItem> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (bytes.size() > maxBytes)
        return refuse(u"파일이 %1 MiB보다 큽니다"_s.arg(maxBytes / (1024 * 1024)));
    if (bytes.contains('\0')) {
        const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
            || (bytes.size() > 1 && (bytes.at(0) == '\0' || bytes.at(1) == '\0'));
        return refuse(utf16 ? u"UTF-16으로 쓰여 있습니다"_s : u"NUL 문자가 들어 있습니다"_s);
    }
    if (!IcsDocument::isWhole(bytes))
        return refuse(whyNotWhole(bytes));
    IcsItem item;
    QHash<QByteArray, QByteArray> blocks;
    const QByteArray text = IcsZones::takeBlocks(asUtf8(bytes, &item.textGuessed), &blocks);
    IcsDocument document = IcsDocument::parse(text);
    icalcomponent *root = document.root();
    if (!root)
        return refuse(u"iCalendar 형식으로 읽을 수 없습니다"_s);
    const QByteArrayList described = blocks.keys();
    const IcsZones zones(root, std::move(blocks));
    // Looked for only by a file that needs it.
    std::optional<IcsTime> dayZone;
    const auto dayZoneOnce = [&]() {
        if (!dayZone)
            dayZone = dayZoneOf(root, zones, described);
        return *dayZone;
    };
    for (icalproperty *p = icalcomponent_get_first_property(root, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(root, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), "X-WR-CALNAME") == 0)
            item.calendarName = textOf(icalproperty_get_value_as_string(p)).trimmed();
    }

    QHash<QString, qsizetype> seriesOfUid;
    QList<Replacement> changed;
    int index = 0;
    // Looking for the day zone walks the events too, with libical's own place in them.
    for (icalcompiter events = icalcomponent_begin_component(root, ICAL_VEVENT_COMPONENT);
         icalcomponent *component = icalcompiter_deref(&events); icalcompiter_next(&events), ++index) {
        if (index >= maxEvents)
            break;
        Times times;
        std::optional<CalendarEvent> event = eventOf(component, zones, &times);
        if (!event)
            continue;
        const char *uidText = icalcomponent_get_uid(component);
        // An event without the UID every event must have still shows; it cannot be found to change.
        const QString uid = uidText && *uidText ? QString::fromUtf8(uidText) : u"#%1"_s.arg(index);
        if (icalproperty *replaces
            = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY)) {
            changed.append({uid, std::move(*event), replaces, icalproperty_get_recurrenceid(replaces),
                IcsDocument::changesLater(component), times.basis});
            continue;
        }
        if (seriesOfUid.contains(uid))
            continue;
        Series series;
        series.uid = uid;
        series.master = std::move(*event);
        series.basis = times.basis;
        series.firstWritten = times.startWritten;
        readRules(component, zones, dayZoneOnce, series);
        if (series.repeats())
            series.master.origin.occurrenceDate = series.master.startDate;
        seriesOfUid.insert(uid, item.series.size());
        item.series.append(std::move(series));
    }
    for (Replacement &replacement : changed) {
        const auto found = seriesOfUid.constFind(replacement.uid);
        CalendarEvent &event = replacement.event;
        if (found == seriesOfUid.constEnd() || !item.series.at(*found).hasMaster) {
            // A changed occurrence of a series the file does not hold: shown as it stands, each of
            // them.
            event.origin.occurrenceDate
                = momentFor(replacement.basis, replacement.replaces, replacement.written, zones);
            if (!event.origin.occurrenceDate.isValid())
                continue;
            if (found != seriesOfUid.constEnd()) {
                item.series[*found].changed.append(std::move(event));
                continue;
            }
            Series alone;
            alone.uid = replacement.uid;
            alone.hasMaster = false;
            alone.basis = replacement.basis;
            alone.master = event;
            alone.changed.append(std::move(event));
            seriesOfUid.insert(replacement.uid, item.series.size());
            item.series.append(std::move(alone));
            continue;
        }
        Series &series = item.series[*found];
        // The moment replaced is read as the series reads its own times: an all-day series by
        // the day written.
        event.origin.occurrenceDate
            = momentFor(series.basis, replacement.replaces, replacement.written, zones);
        if (!event.origin.occurrenceDate.isValid())
            continue;
        event.recurrenceRules = series.master.recurrenceRules;
        if (replacement.onward)
            series.changedOnward.append(event);
        series.changed.append(std::move(event));
    }
    for (Series &series : item.series) {
        std::stable_sort(series.changedOnward.begin(), series.changedOnward.end(),
            [](const CalendarEvent &a, const CalendarEvent &b) {
                return a.origin.occurrenceDate < b.origin.occurrenceDate;
            });
    }
    return item;
}

int IcsItem::startsBefore(const Series &series, qsizetype rule, const QDateTime &moment)
{
    RuleSteps steps(series, series.rules.value(rule), moment, moment);
    int count = steps.skipped();
    for (icaltimetype written = steps.next(); !icaltime_is_null_time(written); written = steps.next()) {
        const QDateTime start = series.basis.instant(written);
        if (start.isValid() && start >= moment)
            break;
        ++count;
    }
    return count;
}

void IcsItem::appendOccurrences(
    const Series &series, const QDateTime &from, const QDateTime &to, QList<CalendarEvent> &out)
{
    const CalendarEvent &master = series.master;
    if (!series.hasMaster) {
        for (const CalendarEvent &event : series.changed) {
            if (event.overlaps(from, to))
                out.append(event);
        }
        return;
    }
    if (!series.repeats()) {
        if (master.overlaps(from, to))
            out.append(master);
        return;
    }
    QSet<qint64> replaced;
    for (const CalendarEvent &event : series.changed)
        replaced.insert(event.origin.occurrenceDate.toMSecsSinceEpoch());

    const qint64 length = master.startDate.msecsTo(master.endDate);
    const int lengthDays = master.isAllDay ? Dates::daysBetween(master.startDate, master.endDate) : 0;
    // A change of this and every later occurrence moves their starts and gives them its fields;
    // starts this far outside the span may be moved into it.
    qint64 reach = 0;
    for (const CalendarEvent &onward : series.changedOnward) {
        const qint64 lengthChange = qAbs(onward.startDate.msecsTo(onward.endDate) - length);
        reach = qMax(reach, qAbs(onward.origin.occurrenceDate.msecsTo(onward.startDate)) + lengthChange);
    }
    QSet<qint64> produced;
    const auto add = [&](const QDateTime &start, const icaltimetype &written) {
        const qint64 key = start.toMSecsSinceEpoch();
        if (produced.size() >= maxOccurrences || produced.contains(key) || replaced.contains(key)
            || isExcluded(series, start, written))
            return;
        CalendarEvent occurrence = occurrenceFrom(series, start);
        if (!occurrence.overlaps(from, to))
            return;
        produced.insert(key);
        out.append(std::move(occurrence));
    };

    // The first start is an occurrence whether or not the rule would give it.
    add(master.startDate, series.firstWritten);
    // Starts this long before `from` still reach into the span.
    const QDateTime earliest
        = (master.isAllDay ? Dates::addingDays(from, -lengthDays - 1) : from.addMSecs(-length))
              .addMSecs(-reach);
    const QDateTime latest = to.addMSecs(reach);
    for (const QByteArray &text : series.rules) {
        RuleSteps steps(series, text, latest, earliest);
        for (icaltimetype written = steps.next();
             !icaltime_is_null_time(written) && produced.size() < maxOccurrences; written = steps.next()) {
            const QDateTime start = series.basis.instant(written);
            if (!start.isValid())
                continue;
            if (start >= latest)
                break;
            add(start, written);
        }
    }
    for (const QDateTime &start : series.extraDates)
        add(start, icaltime_null_time());
    for (const CalendarEvent &event : series.changed) {
        if (!isExcluded(series, event.origin.occurrenceDate, icaltime_null_time())
            && event.overlaps(from, to))
            out.append(event);
    }
}

std::optional<CalendarEvent> IcsItem::occurrenceAt(const Series &series, const QDateTime &occurrence)
{
    if (!series.hasMaster) {
        for (const CalendarEvent &event : series.changed) {
            if (event.origin.occurrenceDate == occurrence)
                return event;
        }
        return std::nullopt;
    }
    if (!series.repeats() || !occurrence.isValid())
        return series.master;
    if (isExcluded(series, occurrence, icaltime_null_time()))
        return std::nullopt;
    for (const CalendarEvent &event : series.changed) {
        if (event.origin.occurrenceDate == occurrence)
            return event;
    }
    return occurrenceFrom(series, occurrence);
}

std::optional<CalendarEvent> IcsItem::occurrenceAfter(const Series &series, const QDateTime &moment)
{
    QSet<qint64> replaced;
    for (const CalendarEvent &event : series.changed)
        replaced.insert(event.origin.occurrenceDate.toMSecsSinceEpoch());
    QDateTime next;
    const auto consider = [&](const QDateTime &start, const icaltimetype &written) {
        if (!start.isValid() || start <= moment || (next.isValid() && start >= next)
            || replaced.contains(start.toMSecsSinceEpoch()) || isExcluded(series, start, written))
            return false;
        next = start;
        return true;
    };
    for (const QByteArray &text : series.rules) {
        RuleSteps steps(series, text, moment.addYears(occurrenceAfterYears), moment);
        for (icaltimetype written = steps.next(); !icaltime_is_null_time(written); written = steps.next()) {
            const QDateTime start = series.basis.instant(written);
            if (consider(start, written) || (start.isValid() && next.isValid() && start >= next))
                break;
        }
    }
    for (const QDateTime &start : series.extraDates)
        consider(start, icaltime_null_time());
    if (!next.isValid())
        return std::nullopt;
    return occurrenceFrom(series, next);
}
