/*
 * Wraps one libical component tree and edits it in place, so that properties the code does not
 * touch stay in the tree when it is written out again. A document starts from parse() or create(),
 * is changed through component pointers that master() and changedOccurrences() hand out, and
 * leaves as bytes through text(). Those pointers belong to the tree and die with the document or
 * with discard(). Moments pass through an IcsTime basis in both directions: basisOf() finds the
 * one a series uses, and momentOf() reads exceptions by it. Properties are replaced by removing
 * the old ones and adding a fresh one.
 */
#include "linux/ics_document.h"

#include "core/store/dates.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Files come from outside: a libical error must never end the process. Also makes libical's
// UTC zone before files are read on several threads.
void makeErrorsRecoverable()
{
    // The initializer of a static runs once even when several threads get here together; the
    // others wait for it, so none goes on to libical before both settings are made.
    static const bool once = [] {
        icalerror_set_errors_are_fatal(0);
        icaltimezone_get_utc_timezone();
        return true;
    }();
    Q_UNUSED(once);
}

// Writes the UNTIL of zoned series, see untilOf().
const IcsTime utcBasis = IcsTime::utc();

icaltimetype utcStamp(const QDateTime &now)
{
    // Whole seconds only; the 0 asks for a date-time, not a date.
    return icaltime_from_timet_with_zone(now.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

// A snapshot of the properties, still owned by the component. libical keeps its place in a walk
// inside the component itself, so removing a property or starting another walk midway would upset
// a direct loop; callers may do both while going through this list.
QList<icalproperty *> propertiesOf(icalcomponent *component, icalproperty_kind kind)
{
    QList<icalproperty *> found;
    for (icalproperty *p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
        found.append(p);
    return found;
}

// The same kind of snapshot for child components. A null parent gives an empty list, which lets a
// document without a tree answer as one without events.
QList<icalcomponent *> componentsOf(icalcomponent *parent, icalcomponent_kind kind)
{
    QList<icalcomponent *> found;
    if (!parent)
        return found;
    for (icalcomponent *c = icalcomponent_get_first_component(parent, kind); c;
         c = icalcomponent_get_next_component(parent, kind))
        found.append(c);
    return found;
}

void discardProperty(icalcomponent *component, icalproperty *p)
{
    // Removing only detaches the property; it must then be freed here, and no pointer to it may be
    // used afterwards.
    icalcomponent_remove_property(component, p);
    icalproperty_free(p);
}

void removeAll(icalcomponent *component, icalproperty_kind kind)
{
    for (icalproperty *p : propertiesOf(component, kind))
        discardProperty(component, p);
}

// A null text leaves the event without the property, while an empty but non-null one still writes
// it with an empty value. Repeated properties of the kind are reduced to one.
void setText(icalcomponent *event, icalproperty_kind kind, const QString &text)
{
    removeAll(event, kind);
    if (text.isNull())
        return;
    icalproperty *p = icalproperty_new(kind);
    icalproperty_set_value(p, icalvalue_new_text(text.toUtf8().constData()));
    icalcomponent_add_property(event, p);
}

// The old property goes together with its parameters, so a former TZID or VALUE cannot linger
// beside the new value.
void setTime(icalcomponent *event, icalproperty_kind kind, const IcsTime &basis, const QDateTime &moment)
{
    removeAll(event, kind);
    icalproperty *p = icalproperty_new(kind);
    basis.write(p, moment);
    icalcomponent_add_property(event, p);
}

// Reads the value as it stands in the file, not yet placed in a zone. Callers pass RDATE, EXDATE
// or RECURRENCE-ID, the last of which is the default case.
icaltimetype writtenValueOf(icalproperty *p)
{
    switch (icalproperty_isa(p)) {
    case ICAL_RDATE_PROPERTY: {
        // An RDATE holds either a time or a period; a null time marks the period, whose start is
        // the occurrence's start.
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        return icaltime_is_null_time(value.time) ? value.period.start : value.time;
    }
    case ICAL_EXDATE_PROPERTY:
        return icalproperty_get_exdate(p);
    default:
        return icalproperty_get_recurrenceid(p);
    }
}

// UNTIL is UTC for zoned and UTC series, a date for all-day ones and the wall clock for floating
// ones, as the standard asks.
icaltimetype untilOf(const QDateTime &moment, const IcsTime &basis)
{
    // For a series in Asia/Seoul, a last moment of 09:00 on 1 March is written as 00:00 UTC of
    // that day.
    return basis.kind == IcsTime::Kind::zoned ? utcBasis.written(moment) : basis.written(moment);
}

// Carries over frequency, interval and end only; the BY parts stay unset.
icalrecurrencetype recurrenceOf(const RecurrenceRule &rule, const IcsTime &basis)
{
    icalrecurrencetype r;
    // The struct starts uninitialised: clearing it marks the BY parts as unused and the end as
    // null.
    icalrecurrencetype_clear(&r);
    switch (rule.frequency) {
    case RecurrenceRule::Frequency::daily:
        r.freq = ICAL_DAILY_RECURRENCE;
        break;
    case RecurrenceRule::Frequency::weekly:
        r.freq = ICAL_WEEKLY_RECURRENCE;
        break;
    case RecurrenceRule::Frequency::monthly:
        r.freq = ICAL_MONTHLY_RECURRENCE;
        break;
    case RecurrenceRule::Frequency::yearly:
        r.freq = ICAL_YEARLY_RECURRENCE;
        break;
    case RecurrenceRule::Frequency::hourly:
        r.freq = ICAL_HOURLY_RECURRENCE;
        break;
    case RecurrenceRule::Frequency::minutely:
        r.freq = ICAL_MINUTELY_RECURRENCE;
        break;
    case RecurrenceRule::Frequency::secondly:
        r.freq = ICAL_SECONDLY_RECURRENCE;
        break;
    }
    // libical holds the interval in a short: 0 becomes 1 and 40000 becomes 32767 instead of
    // wrapping.
    r.interval = static_cast<short>(qBound(1, rule.interval, 32767));
    // A rule may carry COUNT or UNTIL but not both; COUNT wins when the rule has the two.
    if (rule.count > 0)
        r.count = rule.count;
    else if (rule.until.isValid())
        r.until = untilOf(rule.until, basis);
    return r;
}

// The wall clock of `moment` in `basis`, as a time to do arithmetic on.
QDateTime wallOf(const QDateTime &moment, const IcsTime &basis)
{
    // The result is labelled UTC so that no daylight-saving change gets into the sums: from 09:00
    // one day to 10:00 the next is 90000 seconds on any date.
    const icaltimetype t = basis.written(moment);
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC);
}

} // namespace

// The source is left with a null root, so its destructor frees nothing and the tree keeps one
// owner.
IcsDocument::IcsDocument(IcsDocument &&other) noexcept
    : m_root(std::exchange(other.m_root, nullptr))
    , m_zones(std::exchange(other.m_zones, IcsZones()))
{ }

IcsDocument &IcsDocument::operator=(IcsDocument &&other) noexcept
{
    // Without this check, moving a document onto itself would free the tree and then keep the
    // pointer to it.
    if (this != &other) {
        if (m_root)
            icalcomponent_free(m_root);
        m_root = std::exchange(other.m_root, nullptr);
        m_zones = std::exchange(other.m_zones, IcsZones());
    }
    return *this;
}

IcsDocument::~IcsDocument()
{
    if (m_root)
        icalcomponent_free(m_root);
}

// Steps back over trailing blanks, then compares the 13 bytes before them with the end line,
// ignoring case. Only the end is looked at; whether the rest parses is for parse() to find out.
bool IcsDocument::isWhole(const QByteArray &bytes)
{
    const QByteArrayView end("END:VCALENDAR");
    // Blanks after the end are read as the reader decodes the text: a valid UTF-8 sequence as its
    // character (U+00A0 as C2 A0), any other byte as Latin-1.
    qsizetype last = bytes.size();
    while (last > 0) {
        qsizetype lead = last - 1;
        // Goes back over UTF-8 continuation bytes to the byte that may lead them, taking four
        // bytes at most, the longest sequence there is.
        while (lead > 0 && last - lead < 4 && (uchar(bytes.at(lead)) & 0xC0) == 0x80)
            --lead;
        const QByteArrayView sequence = QByteArrayView(bytes).sliced(lead, last - lead);
        // With C2 A0 at the end both bytes form U+00A0 and are dropped together. With a lone A0
        // after the final R, the sequence "R, A0" is not valid, so A0 alone is read as Latin-1,
        // also a blank, and one byte is dropped.
        const bool decoded = sequence.size() > 1 && sequence.isValidUtf8();
        const char32_t character
            = decoded ? QString::fromUtf8(sequence).toUcs4().value(0) : uchar(bytes.at(last - 1));
        if (!QChar::isSpace(character))
            break;
        last = decoded ? lead : last - 1;
    }
    // The length is checked first, since slicing needs 13 bytes to be there; empty or all-blank
    // input is false.
    return last >= end.size()
        && QByteArrayView(bytes).sliced(last - end.size(), end.size()).compare(end, Qt::CaseInsensitive) == 0;
}

IcsDocument IcsDocument::parse(const QByteArray &bytes)
{
    makeErrorsRecoverable();
    // libical reads up to the first NUL; text after one is not calendar text.
    if (bytes.contains('\0'))
        return {};
    icalcomponent *root = icalparser_parse_string(bytes.constData());
    // A single event outside a calendar, or several calendars in one text, gives a root of another
    // kind. It is freed here because no document takes it over.
    if (root && icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        icalcomponent_free(root);
        root = nullptr;
    }
    return IcsDocument(root);
}

// VERSION and PRODID are the two properties the iCalendar standard demands of every calendar.
IcsDocument IcsDocument::create()
{
    makeErrorsRecoverable();
    icalcomponent *root = icalcomponent_new_vcalendar();
    icalcomponent_add_property(root, icalproperty_new_version("2.0"));
    icalcomponent_add_property(root, icalproperty_new_prodid("-//Brindlewick//Brindlewick//KO"));
    return IcsDocument(root);
}

QByteArray IcsDocument::text() const
{
    if (!m_root)
        return {};
    // This variant returns a buffer the caller owns. It is copied into the byte array before being
    // freed.
    char *text = icalcomponent_as_ical_string_r(m_root);
    const QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

QList<icalcomponent *> IcsDocument::events() const
{
    return componentsOf(m_root, ICAL_VEVENT_COMPONENT);
}

// Compares the UID byte for byte as UTF-8. An event without a UID matches nothing, and of several
// masters with one UID the first in the file is returned.
icalcomponent *IcsDocument::master(const QString &uid) const
{
    const QByteArray key = uid.toUtf8();
    for (icalcomponent *event : events()) {
        const char *own = icalcomponent_get_uid(event);
        if (own && key == own && !icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            return event;
    }
    return nullptr;
}

QList<icalcomponent *> IcsDocument::changedOccurrences(const QString &uid) const
{
    const QByteArray key = uid.toUtf8();
    QList<icalcomponent *> found;
    for (icalcomponent *event : events()) {
        const char *own = icalcomponent_get_uid(event);
        if (own && key == own && icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            found.append(event);
    }
    return found;
}

// Compares moments, not their spelling: an occurrence at 09:00 in Seoul is found by a
// RECURRENCE-ID of 00:00 UTC.
icalcomponent *IcsDocument::changedOccurrence(const QString &uid, const QDateTime &occurrence) const
{
    for (icalcomponent *event : changedOccurrences(uid)) {
        if (replacedMoment(event) == occurrence)
            return event;
    }
    return nullptr;
}

QDateTime IcsDocument::replacedMoment(icalcomponent *changed) const
{
    icalproperty *replaces = icalcomponent_get_first_property(changed, ICAL_RECURRENCEID_PROPERTY);
    if (!replaces)
        return {};
    const char *uid = icalcomponent_get_uid(changed);
    // The value is read by the basis of the series it belongs to, since an all-day series takes
    // just the day. When the series has no master here, the changed occurrence's own DTSTART
    // stands in.
    icalcomponent *series = uid ? master(QString::fromUtf8(uid)) : nullptr;
    return momentOf(replaces, basisOf(series ? series : changed));
}

// For a date basis the result is the start of the written day, and an impossible or null date
// gives an invalid moment. Otherwise the property's own zone decides, which may differ from that
// of the series.
QDateTime IcsDocument::momentOf(icalproperty *p, const IcsTime &series) const
{
    const icaltimetype at = writtenValueOf(p);
    if (series.kind == IcsTime::Kind::date) {
        if (!QDate::isValid(at.year, at.month, at.day))
            return {};
        return Dates::make(at.year, at.month, at.day);
    }
    return m_zones.of(p, at).instant(at);
}

bool IcsDocument::changesLater(icalcomponent *changed)
{
    icalproperty *replaces = icalcomponent_get_first_property(changed, ICAL_RECURRENCEID_PROPERTY);
    icalparameter *range
        = replaces ? icalproperty_get_first_parameter(replaces, ICAL_RANGE_PARAMETER) : nullptr;
    return range && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE;
}

// Cloning keeps the UID, which ties the copy to its series, and the alarms and attendees. The copy
// still has the master's DTSTART and DTEND on return; the pointer is for further changes and
// belongs to the document.
icalcomponent *IcsDocument::addChangedOccurrence(
    icalcomponent *master, const QDateTime &occurrence, const IcsTime &basis)
{
    icalcomponent *changed = icalcomponent_new_clone(master);
    // A rule or extra date left in the copy would make the single occurrence repeat.
    for (const icalproperty_kind kind :
        {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY, ICAL_RECURRENCEID_PROPERTY})
        removeAll(changed, kind);
    icalproperty *replaces = icalproperty_new(ICAL_RECURRENCEID_PROPERTY);
    basis.write(replaces, occurrence);
    icalcomponent_add_property(changed, replaces);
    add(changed);
    return changed;
}

// Time zone descriptions do not count, so a calendar left with nothing but a VTIMEZONE has no
// items.
bool IcsDocument::hasItems() const
{
    return m_root
        && (icalcomponent_get_first_component(m_root, ICAL_VEVENT_COMPONENT)
            || icalcomponent_get_first_component(m_root, ICAL_VTODO_COMPONENT)
            || icalcomponent_get_first_component(m_root, ICAL_VJOURNAL_COMPONENT));
}

// Needs a document with a tree, and a component that has no parent yet.
void IcsDocument::add(icalcomponent *component)
{
    icalcomponent_add_component(m_root, component);
}

// Pointers to the component or its properties, also those in lists taken earlier, are dead
// afterwards.
void IcsDocument::discard(icalcomponent *component)
{
    icalcomponent_remove_component(m_root, component);
    icalcomponent_free(component);
}

void IcsDocument::addZone(const IcsTime &basis)
{
    // A description already in the file is kept, even if libical's own differs.
    if (basis.kind != IcsTime::Kind::zoned || icalcomponent_get_timezone(m_root, basis.tzid.constData()))
        return;
    icaltimezone *known = icaltimezone_get_builtin_timezone(basis.tzid.constData());
    icalcomponent *description = known ? icaltimezone_get_component(known) : nullptr;
    // A zone libical does not know is left without a description.
    if (!description)
        return;
    // libical names its own zones with a prefix; the file names the zone as its TZID says, first.
    icalcomponent *zone = icalcomponent_new(ICAL_VTIMEZONE_COMPONENT);
    icalcomponent_add_property(zone, icalproperty_new_tzid(basis.tzid.constData()));
    for (icalproperty *p = icalcomponent_get_first_property(description, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(description, ICAL_ANY_PROPERTY)) {
        if (icalproperty_isa(p) != ICAL_TZID_PROPERTY)
            icalcomponent_add_property(zone, icalproperty_new_clone(p));
    }
    // The parts are cloned, because the originals belong to libical's built-in zone.
    for (icalcomponent *part : componentsOf(description, ICAL_ANY_COMPONENT))
        icalcomponent_add_component(zone, icalcomponent_new_clone(part));
    add(zone);
    m_zones.forget();
}

void IcsDocument::addZonesOf(const IcsDocument &other)
{
    for (icalcomponent *zone : componentsOf(other.m_root, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty *tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        const char *name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
        // On equal TZIDs this document's description wins; the other document keeps its own, hence
        // the clone.
        if (name && !icalcomponent_get_timezone(m_root, name))
            add(icalcomponent_new_clone(zone));
    }
    m_zones.forget();
}

IcsTime IcsDocument::basisOf(icalcomponent *event) const
{
    icalproperty *start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    // Without a DTSTART there is nothing to read a zone from, so the user's is taken.
    if (!start)
        return IcsTime::userZone();
    return m_zones.of(start, icalproperty_get_dtstart(start));
}

void IcsDocument::setFields(icalcomponent *event, const CalendarEvent &fields, const IcsTime &timed)
{
    setText(event, ICAL_SUMMARY_PROPERTY, fields.title);
    setText(event, ICAL_LOCATION_PROPERTY, fields.location);
    setText(event, ICAL_DESCRIPTION_PROPERTY, fields.notes);
    // An event may have DTEND or DURATION but not both, and DTEND is written below.
    removeAll(event, ICAL_DURATION_PROPERTY);
    // A missing end falls back to the start. The end of an all-day event is the day after its
    // last: one on 5 May ends on 6 May.
    const QDateTime end = fields.endDate.isValid() ? fields.endDate : fields.startDate;
    if (fields.isAllDay) {
        const IcsTime days = IcsTime::date();
        setTime(event, ICAL_DTSTART_PROPERTY, days, fields.startDate);
        setTime(event, ICAL_DTEND_PROPERTY, days, end);
        return;
    }
    setTime(event, ICAL_DTSTART_PROPERTY, timed, fields.startDate);
    setTime(event, ICAL_DTEND_PROPERTY, timed, end);
}

// An empty list leaves the event without rules; its extra and excluded dates are not touched.
void IcsDocument::setRules(icalcomponent *event, const QList<RecurrenceRule> &rules, const IcsTime &basis)
{
    removeAll(event, ICAL_RRULE_PROPERTY);
    for (const RecurrenceRule &rule : rules)
        icalcomponent_add_property(event, icalproperty_new_rrule(recurrenceOf(rule, basis)));
}

// Adds one more EXDATE and leaves those already there.
void IcsDocument::exclude(icalcomponent *master, const QDateTime &occurrence, const IcsTime &basis)
{
    icalproperty *p = icalproperty_new(ICAL_EXDATE_PROPERTY);
    basis.write(p, occurrence);
    icalcomponent_add_property(master, p);
}

void IcsDocument::endBefore(icalcomponent *master, const QDateTime &occurrence, const IcsTime &basis,
    const QList<int> &countsBefore) const
{
    const QList<icalproperty *> rules = propertiesOf(master, ICAL_RRULE_PROPERTY);
    for (qsizetype i = 0; i < rules.size(); ++i) {
        icalrecurrencetype r = icalproperty_get_rrule(rules.at(i));
        if (r.count > 0) {
            // COUNT can only shrink: 10 with 4 starts before the cut becomes 4. A rule without an
            // entry in the list keeps its own count.
            r.count = qMin(r.count, countsBefore.value(i, r.count));
        } else {
            // UNTIL includes its own moment, so it must lie before the cut: one second for timed
            // series (09:00 gives 08:59:59), one day for all-day ones.
            const QDateTime last = basis.kind == IcsTime::Kind::date ? Dates::addingDays(occurrence, -1)
                                                                     : occurrence.addSecs(-1);
            const icaltimetype until = untilOf(last, basis);
            // A rule that already ends earlier keeps its end; otherwise the cut would lengthen it.
            if (icaltime_is_null_time(r.until) || icaltime_compare(until, r.until) < 0)
                r.until = until;
        }
        // The rule was read whole and only its end changed, so its BY parts survive.
        icalproperty_set_rrule(rules.at(i), r);
    }
    dropExceptions(master, occurrence, true);
}

void IcsDocument::dropExceptions(icalcomponent *master, const QDateTime &moment, bool later) const
{
    const IcsTime basis = basisOf(master);
    for (const icalproperty_kind kind : {ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        for (icalproperty *p : propertiesOf(master, kind)) {
            const QDateTime at = momentOf(p, basis);
            // The moment itself counts as later, so cutting two copies of a series at one moment,
            // one each way, leaves no date in both. Values that cannot be read are dropped either
            // way.
            if (!at.isValid() || (later ? at >= moment : at < moment))
                discardProperty(master, p);
        }
    }
}

void IcsDocument::shiftExceptions(
    icalcomponent *event, const IcsTime &basis, const QDateTime &from, const QDateTime &to) const
{
    const bool days = basis.kind == IcsTime::Kind::date;
    // Measured on the wall clock, so a series moved from 09:00 to 10:30 shifts its exceptions by
    // 5400 seconds, also those on the other side of a daylight-saving change.
    const qint64 shift = days ? wallOf(from, basis).daysTo(wallOf(to, basis))
                              : wallOf(from, basis).secsTo(wallOf(to, basis));
    if (shift == 0)
        return;
    for (const icalproperty_kind kind :
        {ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY, ICAL_RECURRENCEID_PROPERTY}) {
        for (icalproperty *p : propertiesOf(event, kind)) {
            // A whole day excluded from a timed series stays that day.
            if (!days && writtenValueOf(p).is_date)
                continue;
            const QDateTime at = momentOf(p, basis);
            if (!at.isValid()) {
                discardProperty(event, p);
                continue;
            }
            const QDateTime wall = wallOf(at, basis);
            const QDateTime moved = days ? wall.addDays(shift) : wall.addSecs(shift);
            // Built from the moved wall clock without a zone; basis.instant() below turns it into
            // a moment.
            icaltimetype written = days ? icaltime_null_date() : icaltime_null_time();
            written.year = moved.date().year();
            written.month = moved.date().month();
            written.day = moved.date().day();
            if (!days) {
                written.hour = moved.time().hour();
                written.minute = moved.time().minute();
                written.second = moved.time().second();
            }
            const QDateTime start = basis.instant(written);
            // Taken before the property is rewritten, and only from an RDATE, the one kind that
            // can hold a period.
            const icaldatetimeperiodtype value
                = kind == ICAL_RDATE_PROPERTY ? icalproperty_get_rdate(p) : icaldatetimeperiodtype{};
            if (kind != ICAL_RDATE_PROPERTY || !icaltime_is_null_time(value.time)) {
                basis.write(p, start);
                continue;
            }
            // A period keeps its length: its end moves along, or its duration stays.
            const icaltimetype end = value.period.end;
            // The length is the time elapsed between the old start and old end: 14:00 to 15:00
            // moved by 5400 seconds becomes 15:30 to 16:30. The old end is worked out before
            // writePeriod() changes the property, whose zone it is read in.
            basis.writePeriod(p, start,
                icaltime_is_null_time(end) ? QDateTime()
                                           : start.addMSecs(at.msecsTo(m_zones.of(p, end).instant(end))));
        }
    }
}

void IcsDocument::stamp(icalcomponent *event, const QDateTime &now, bool isNew)
{
    // An event without SEQUENCE counts as 0, so its first change gives 1.
    icalcomponent_set_sequence(event, isNew ? 0 : icalcomponent_get_sequence(event) + 1);
    // Makes sure the property is written out, even for 0.
    if (!icalcomponent_get_first_property(event, ICAL_SEQUENCE_PROPERTY))
        icalcomponent_add_property(event, icalproperty_new_sequence(isNew ? 0 : 1));
    icalcomponent_set_dtstamp(event, utcStamp(now));
    removeAll(event, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_lastmodified(utcStamp(now)));
    // CREATED is replaced for new events only: a copy made from another event gets its own, and a
    // changed event keeps what it had.
    if (isNew) {
        removeAll(event, ICAL_CREATED_PROPERTY);
        icalcomponent_add_property(event, icalproperty_new_created(utcStamp(now)));
    }
}

QString IcsDocument::newUid()
{
    // 36 characters in upper case, hyphens included.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
