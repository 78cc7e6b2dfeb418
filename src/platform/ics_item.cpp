/*
 * Turns iCalendar text into series of events, and a series into the occurrences within a span.
 * read() parses the text, makes a series of a VEVENT with its rules and dates, and attaches
 * changed occurrences by UID once the events are read. appendOccurrences() and startsBefore() then
 * hand the stored rule text to RuleSteps, which drives a libical iterator. Steps are taken on the
 * event's written wall clock and turned into instants through the series' basis, so both the first
 * start as written and the basis must be kept with the series.
 */
#include "platform/ics_item.h"

#include "core/store/dates.h"
#include "platform/ics_document.h"

using namespace Qt::StringLiterals;

namespace {

QString textOf(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// An event's times in two forms: instants for comparing and showing, and the start as written for
// stepping rules. `basis` converts between the two.
struct Times
{
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    IcsTime basis;
    icaltimetype startWritten = icaltime_null_time();
};

// DTSTART with DTEND or DURATION. An all-day event lasts at least one day; a timed event that ends
// before it starts, or says nothing of its end, has no length.
std::optional<Times> timesOf(icalcomponent *event, icalcomponent *root)
{
    icalproperty *startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty)
        return std::nullopt;
    Times times;
    times.startWritten = icalproperty_get_dtstart(startProperty);
    times.basis = IcsTime::of(startProperty, times.startWritten, root);
    // Rules step on the written wall clock; only UTC keeps its marker.
    times.startWritten.zone
        = times.basis.kind == IcsTime::Kind::utc ? icaltimezone_get_utc_timezone() : nullptr;
    times.start = times.basis.instant(times.startWritten);
    if (!times.start.isValid())
        return std::nullopt;
    times.allDay = times.basis.kind == IcsTime::Kind::date;
    // DTEND wins when both are present; an unusable DTEND does not fall back to DURATION but to
    // the default length below.
    if (icalproperty *endProperty = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype written = icalproperty_get_dtend(endProperty);
        // The end is read on its own basis, as DTEND may name another zone than DTSTART.
        times.end = IcsTime::of(endProperty, written, root).instant(written);
    } else if (icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype length = icalproperty_get_duration(duration);
        if (!icaldurationtype_is_bad_duration(length) && !length.is_neg) {
            // An all-day length counts whole days only: P1W2D gives 2 + 7 * 1 = 9 days, and a time
            // part is dropped.
            times.end = times.allDay ? Dates::addingDays(times.start, int(length.days + 7 * length.weeks))
                                     : times.start.addSecs(icaldurationtype_as_int(length));
        }
    }
    if (times.allDay) {
        // DTEND is exclusive, so an all-day event whose end equals its start would cover nothing;
        // it gets one day.
        if (!times.end.isValid() || times.end <= times.start)
            times.end = Dates::addingDays(times.start, 1);
    } else if (!times.end.isValid() || times.end < times.start) {
        times.end = times.start;
    }
    return times;
}

// Keeps a rule's frequency, interval, count and end. Parts such as BYDAY are not carried over
// here; they stay in the rule text that RuleSteps parses, so occurrences must not be worked out
// from this summary.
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
    // Yearly rules land here too, along with any frequency not listed above.
    default:
        rule.frequency = RecurrenceRule::Frequency::yearly;
        break;
    }
    // An interval below 1 would not advance, so it counts as 1; a count of 0 stands for no COUNT.
    rule.interval = r.interval > 0 ? r.interval : 1;
    rule.count = r.count > 0 ? r.count : 0;
    if (!icaltime_is_null_time(r.until)) {
        // The end may be written differently from the start: a bare date, a UTC time, or a local
        // time, which is read on the event's own basis.
        const IcsTime untilBasis = r.until.is_date ? IcsTime::date()
            : icaltime_is_utc(r.until)             ? IcsTime{IcsTime::Kind::utc, {}, {}}
                                                   : basis;
        rule.until = untilBasis.instant(r.until);
    }
    return rule;
}

// The fields of one VEVENT; nothing when it has no usable start.
std::optional<CalendarEvent> eventOf(icalcomponent *component, icalcomponent *root, Times *timesOut)
{
    // `*timesOut` is written only when an event is returned.
    const std::optional<Times> times = timesOf(component, root);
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

// Needs `series.basis` to be set already, because a rule's local end time is read on it.
void readRules(icalcomponent *component, icalcomponent *root, IcsItem::Series &series)
{
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype r = icalproperty_get_rrule(p);
        if (r.freq == ICAL_NO_RECURRENCE)
            continue;
        // Copied at once, as libical's string lives in a buffer it reuses. The text and the parsed
        // rule are appended together, so both lists share an index.
        series.rules.append(QByteArray(icalproperty_get_value_as_string(p)));
        series.master.recurrenceRules.append(ruleOf(r, series.basis));
    }
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        // An RDATE may hold a period instead of a time; only its start is used, and the occurrence
        // takes the master's length.
        const icaltimetype at = icaltime_is_null_time(value.time) ? value.period.start : value.time;
        const QDateTime moment = IcsTime::of(p, at, root).instant(at);
        if (moment.isValid())
            series.extraDates.append(moment);
    }
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype at = icalproperty_get_exdate(p);
        // An EXDATE without a time excludes a whole day and is kept as a day number; one with a
        // time excludes that exact instant only.
        if (at.is_date) {
            const QDate day(at.year, at.month, at.day);
            if (day.isValid())
                series.excludedDays.insert(day.toJulianDay());
            continue;
        }
        const QDateTime moment = IcsTime::of(p, at, root).instant(at);
        if (moment.isValid())
            series.excludedMoments.insert(moment.toMSecsSinceEpoch());
    }
}

// Brings a rule's end onto the wall clock the rule steps on.
void alignUntil(icalrecurrencetype &r, const IcsTime &basis)
{
    // A rule without an end needs no alignment.
    if (icaltime_is_null_time(r.until))
        return;
    if (basis.kind == IcsTime::Kind::date) {
        if (!r.until.is_date) {
            const IcsTime from = icaltime_is_utc(r.until) ? IcsTime{IcsTime::Kind::utc, {}, {}} : IcsTime{};
            r.until = basis.written(from.instant(r.until));
        }
        return;
    }
    if (r.until.is_date) {
        // The whole of that day still counts.
        r.until.is_date = 0;
        // With UNTIL on the 10th, a 09:00 start that day is still given; an end at 00:00 would
        // lose it.
        r.until.hour = 23;
        r.until.minute = 59;
        r.until.second = 59;
        return;
    }
    // An end of 15:00 UTC in a series on Seoul time becomes 00:00 of the next day, the clock its
    // starts are written in. In a UTC series, an end without a zone keeps its clock reading and
    // only gains the marker.
    if (icaltime_is_utc(r.until) && basis.kind != IcsTime::Kind::utc)
        r.until = basis.written(IcsTime{IcsTime::Kind::utc, {}, {}}.instant(r.until));
    else if (!icaltime_is_utc(r.until) && basis.kind == IcsTime::Kind::utc)
        r.until.zone = icaltimezone_get_utc_timezone();
}

// The text without the VTIMEZONE blocks of zones the zone database knows by their TZID: those
// descriptions are never used, and they cost libical as much again as the events.
QByteArray withoutKnownZones(const QByteArray &bytes)
{
    static const QByteArray begin = "BEGIN:VTIMEZONE";
    static const QByteArray end = "END:VTIMEZONE";
    static const QByteArray tzidLine = "\nTZID:";
    qsizetype at = bytes.indexOf(begin);
    if (at < 0)
        return bytes;
    QByteArray text;
    // Everything before this offset has been copied or cut; kept blocks are copied along with the
    // text around them.
    qsizetype copied = 0;
    for (; at >= 0; at = bytes.indexOf(begin, at + 1)) {
        const qsizetype close = bytes.indexOf(end, at);
        const qsizetype name = bytes.indexOf(tzidLine, at);
        // A block without an end or a name of its own stops the scan, and the rest of the text is
        // kept unchanged.
        if (close < 0 || name < 0 || name > close)
            break;
        const qsizetype nameEnd = bytes.indexOf('\n', name + 1);
        if (nameEnd < 0)
            break;
        // A folded name goes on on the next line; such a block stays for libical to read.
        const bool folded
            = nameEnd + 1 < bytes.size() && (bytes.at(nameEnd + 1) == ' ' || bytes.at(nameEnd + 1) == '\t');
        const QByteArray tzid = bytes.mid(name + tzidLine.size(), nameEnd - name - tzidLine.size()).trimmed();
        // `copied` stays put here, so the block goes out with the next slice.
        if (folded || !IcsTime::zoneNamed(tzid).isValid())
            continue;
        qsizetype after = close + end.size();
        // The line break after the END line goes too, so no blank line is left between the
        // neighbours.
        while (after < bytes.size() && (bytes.at(after) == '\r' || bytes.at(after) == '\n'))
            ++after;
        text += QByteArrayView(bytes).sliced(copied, at - copied);
        copied = after;
    }
    if (copied == 0)
        return bytes;
    text += QByteArrayView(bytes).sliced(copied);
    return text;
}

// Steps through one rule of a series on its written wall clock, no further than `end`. COUNT is
// counted here and the rule's end brought forward to `end`: libical searches for the next start
// until that end, so a rule that no day satisfies costs the span asked for and no more. Rules
// that repeat within a day are not stepped at all: libical searches them second by second, so one
// such rule could hold the program for hours, and no desktop calendar writes them.
class RuleSteps
{
public:
    // Leaves `m_steps` null for a rule that is not to be stepped, and next() then reports the end
    // at once.
    RuleSteps(const IcsItem::Series &series, const QByteArray &text, const QDateTime &end)
    {
        icalrecurrencetype rule = icalrecurrencetype_from_string(text.constData());
        if (rule.freq == ICAL_NO_RECURRENCE || rule.freq == ICAL_SECONDLY_RECURRENCE
            || rule.freq == ICAL_MINUTELY_RECURRENCE || rule.freq == ICAL_HOURLY_RECURRENCE)
            return;
        // COUNT is taken out of the rule before UNTIL is set, since a rule may not carry both.
        m_count = rule.count > 0 ? rule.count : 0;
        rule.count = 0;
        alignUntil(rule, series.basis);
        const icaltimetype last = series.basis.written(end);
        // UNTIL is inclusive, so a start exactly at `end` can still come out; both users of this
        // class compare the instant and stop there.
        if (icaltime_is_null_time(rule.until) || icaltime_compare(last, rule.until) < 0)
            rule.until = last;
        // Ended before it begins: libical would search on to its last year for a first start.
        if (icaltime_compare(rule.until, series.firstWritten) < 0)
            return;
        m_basis = series.basis;
        m_steps = icalrecur_iterator_new(rule, series.firstWritten);
    }
    ~RuleSteps()
    {
        if (m_steps)
            icalrecur_iterator_free(m_steps);
    }
    // Not copyable, because the destructor frees the iterator and a copy would free it again.
    RuleSteps(const RuleSteps &) = delete;
    RuleSteps &operator=(const RuleSteps &) = delete;

    // Goes on from `start` rather than from the first start, where the rule allows (not with COUNT,
    // which counts from the first).
    void skipTo(const QDateTime &start)
    {
        // Skipping with COUNT would lose track of how many starts had gone by. It has to come
        // before the first next().
        if (m_steps && m_count == 0)
            icalrecur_iterator_set_start(m_steps, m_basis.written(start));
    }
    // The next start as written, or a null time after the last.
    icaltimetype next()
    {
        // With COUNT=3 the fourth call ends here without asking libical. The step limit also
        // bounds a long rule without COUNT.
        if (!m_steps || (m_count > 0 && m_given >= m_count) || m_taken >= IcsItem::maxRuleSteps)
            return icaltime_null_time();
        ++m_taken;
        const icaltimetype written = icalrecur_iterator_next(m_steps);
        if (!icaltime_is_null_time(written))
            ++m_given;
        return written;
    }

private:
    icalrecur_iterator *m_steps = nullptr;
    IcsTime m_basis;
    int m_count = 0;
    int m_given = 0;
    int m_taken = 0;
};

} // namespace

// Gives nothing for text that is too large, cut short or unparsable; a single event without a
// usable start is only left out.
std::optional<IcsItem> IcsItem::read(const QByteArray &bytes)
{
    // Checked on the raw bytes, before any zone block is cut or libical sees the text.
    if (bytes.size() > maxBytes || !IcsDocument::isWhole(bytes))
        return std::nullopt;
    IcsDocument document = IcsDocument::parse(withoutKnownZones(bytes));
    icalcomponent *root = document.root();
    if (!root)
        return std::nullopt;
    IcsItem item;
    for (icalproperty *p = icalcomponent_get_first_property(root, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(root, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), "X-WR-CALNAME") == 0)
            item.calendarName = textOf(icalproperty_get_value_as_string(p)).trimmed();
    }

    QHash<QString, qsizetype> seriesOfUid;
    // Changed occurrences wait here, because one may stand in the file before the series it
    // belongs to.
    QList<std::pair<QString, CalendarEvent>> changed;
    int index = 0;
    for (icalcomponent *component = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); component;
         component = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT), ++index) {
        // The index counts skipped events as well, so the limit bounds the work done and the
        // "#index" names stay distinct.
        if (index >= maxEvents)
            break;
        Times times;
        std::optional<CalendarEvent> event = eventOf(component, root, &times);
        if (!event)
            continue;
        const char *uidText = icalcomponent_get_uid(component);
        // An event without the UID every event must have still shows; it cannot be found to change.
        const QString uid = uidText && *uidText ? QString::fromUtf8(uidText) : u"#%1"_s.arg(index);
        if (icalproperty *replaces
            = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY)) {
            const icaltimetype at = icalproperty_get_recurrenceid(replaces);
            // RECURRENCE-ID names the start the rule would have given, not the new one; it is the
            // key that later suppresses the original.
            event->origin.occurrenceDate = IcsTime::of(replaces, at, root).instant(at);
            if (event->origin.occurrenceDate.isValid())
                changed.append({uid, std::move(*event)});
            continue;
        }
        // With a repeated UID, the first event holds and later ones are dropped.
        if (seriesOfUid.contains(uid))
            continue;
        Series series;
        series.uid = uid;
        series.master = std::move(*event);
        series.basis = times.basis;
        // timesOf() has left only UTC or no zone on this value, so it does not point into the
        // parsed document and can outlive it.
        series.firstWritten = times.startWritten;
        readRules(component, root, series);
        // The master is also the first occurrence, so it names its own start as its occurrence
        // date.
        if (series.repeats())
            series.master.origin.occurrenceDate = series.master.startDate;
        // The size before the append is the index the new series gets.
        seriesOfUid.insert(uid, item.series.size());
        item.series.append(std::move(series));
    }
    for (auto &[uid, event] : changed) {
        const auto found = seriesOfUid.constFind(uid);
        if (found == seriesOfUid.constEnd()) {
            // A changed occurrence of a series the file does not hold: shown as it stands.
            Series alone;
            alone.uid = uid;
            alone.master = std::move(event);
            seriesOfUid.insert(uid, item.series.size());
            item.series.append(std::move(alone));
            continue;
        }
        Series &series = item.series[*found];
        // Changed events did not pass through readRules(), so they take the master's rules and
        // still show as repeating.
        event.recurrenceRules = series.master.recurrenceRules;
        series.changed.append(std::move(event));
    }
    return item;
}

// Counts the starts one rule gives before `moment`: a weekly rule from the 1st gives 2 for the
// 15th, namely the 1st and the 8th. Excluded and changed occurrences count too, as they do towards
// COUNT. A rule that RuleSteps does not step gives 0.
int IcsItem::startsBefore(const Series &series, qsizetype rule, const QDateTime &moment)
{
    RuleSteps steps(series, series.rules.value(rule), moment);
    int count = 0;
    for (icaltimetype written = steps.next(); !icaltime_is_null_time(written); written = steps.next()) {
        const QDateTime start = series.basis.instant(written);
        // A written time with no valid instant does not end the loop and is still counted, since
        // it uses up one of COUNT.
        if (start.isValid() && start >= moment)
            break;
        ++count;
    }
    return count;
}

// Adds the occurrences that overlap the span from `from` to `to`; `out` is not cleared. The first
// start, the rules and the extra dates go through `add`, which drops duplicates, and changed
// occurrences follow at the end, so the result is not in date order.
void IcsItem::appendOccurrences(
    const Series &series, const QDateTime &from, const QDateTime &to, QList<CalendarEvent> &out)
{
    const CalendarEvent &master = series.master;
    // Day exclusions are compared with the written day where there is one: 23:30 on the 5th in New
    // York is already the 6th in Seoul, yet an EXDATE for the 5th must match it. Without a written
    // time, the day comes from the instant.
    const auto excluded = [&series](const QDateTime &moment, const icaltimetype &written) {
        if (series.excludedMoments.contains(moment.toMSecsSinceEpoch()))
            return true;
        if (series.excludedDays.isEmpty())
            return false;
        if (icaltime_is_null_time(written)) {
            const Dates::Components c = Dates::components(moment);
            return series.excludedDays.contains(QDate(c.year, c.month, c.day).toJulianDay());
        }
        return series.excludedDays.contains(QDate(written.year, written.month, written.day).toJulianDay());
    };
    if (!series.repeats()) {
        if (master.overlaps(from, to))
            out.append(master);
        return;
    }
    // Original starts of changed occurrences, so that the rule does not give the old one beside
    // its replacement.
    QSet<qint64> replaced;
    for (const CalendarEvent &event : series.changed)
        replaced.insert(event.origin.occurrenceDate.toMSecsSinceEpoch());

    const qint64 length = master.startDate.msecsTo(master.endDate);
    // All-day lengths are counted in days, because a day on which the clocks change does not last
    // 24 hours.
    const int lengthDays = master.isAllDay ? Dates::daysBetween(master.startDate, master.endDate) : 0;
    QSet<qint64> produced;
    const auto add = [&](const QDateTime &start, const icaltimetype &written) {
        const qint64 key = start.toMSecsSinceEpoch();
        // The set is shared by the first start, the rules and the extra dates, so a start given
        // twice appears once. The cap covers occurrences that were added, not candidates outside
        // the span.
        if (produced.size() >= maxOccurrences || produced.contains(key) || replaced.contains(key)
            || excluded(start, written))
            return;
        const QDateTime end = master.isAllDay ? Dates::addingDays(start, lengthDays) : start.addMSecs(length);
        if (!CalendarEvent::overlaps(start, end, from, to))
            return;
        // Recorded only after the overlap test, so early starts of a long series do not use up the
        // cap.
        produced.insert(key);
        CalendarEvent occurrence = master;
        occurrence.startDate = start;
        occurrence.endDate = end;
        occurrence.origin.occurrenceDate = start;
        out.append(occurrence);
    };

    // The first start is an occurrence whether or not the rule would give it.
    add(master.startDate, series.firstWritten);
    // Starts this long before `from` still reach into the span.
    const QDateTime earliest
        = master.isAllDay ? Dates::addingDays(from, -lengthDays - 1) : from.addMSecs(-length);
    for (const QByteArray &text : series.rules) {
        RuleSteps steps(series, text, to);
        // For a two-hour event and a span from 09:00, `earliest` is 07:00. With COUNT nothing is
        // skipped, and add() drops the early starts by the overlap test.
        if (earliest > master.startDate)
            steps.skipTo(earliest);
        for (icaltimetype written = steps.next();
             !icaltime_is_null_time(written) && produced.size() < maxOccurrences; written = steps.next()) {
            // Converted step by step, so a 09:00 event stays at 09:00 on its own clock when the
            // offset from UTC changes.
            const QDateTime start = series.basis.instant(written);
            if (!start.isValid())
                continue;
            // Starts come in rising order, so the rest of this rule lies beyond the span; the next
            // rule is still tried.
            if (start >= to)
                break;
            add(start, written);
        }
    }
    // Extra dates are stored as instants without their written clock, hence the null time.
    for (const QDateTime &start : series.extraDates)
        add(start, icaltime_null_time());
    for (const CalendarEvent &event : series.changed) {
        // Exclusion looks at the original start, but the span test at the new times: an occurrence
        // moved from the 5th to the 20th shows in a span around the 20th.
        if (!excluded(event.origin.occurrenceDate, icaltime_null_time()) && event.overlaps(from, to))
            out.append(event);
    }
}
