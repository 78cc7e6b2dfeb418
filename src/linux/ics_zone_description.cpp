#include "linux/ics_zone_description.h"

#include "linux/ics_time.h"

#include <QDateTime>
#include <QMutex>
#include <QQueue>
#include <QVarLengthArray>
#include <atomic>
#include <libical/ical.h>
#include <optional>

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
// listed years. Every day looked at costs a step, and so does every entry of a BY list tried on it
// (a list may hold hundreds): `steps` stops the listing past its bound.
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
        return *m_steps <= m_bound;
    }

    // True when `value` (1 to `last`) is among `by`, where -1 stands for `last`, -2 for the one
    // before...; each entry tried costs a step.
    bool among(const short *by, int value, int last) const
    {
        for (int i = 0; by[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            ++*m_steps;
            if (by[i] == value || (by[i] < 0 && by[i] + last + 1 == value))
                return true;
        }
        return false;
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
                ++*m_steps;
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

// The changes of offset a VTIMEZONE brings, in time order, and the offset before the first; nothing
// when no part gives an offset, when they are more than a zone brings, or when listing them passes
// `bound` steps.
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
        const QDateTime first = IcsTime::wallClock(icalproperty_get_dtstart(startProperty));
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
            const QDateTime wall = IcsTime::wallClock(at);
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
    if (!earliest || changes.size() > IcsZoneDescription::maxChanges)
        return std::nullopt;
    std::stable_sort(changes.begin(), changes.end(),
        [](const IcsZoneDescription::Change &a, const IcsZoneDescription::Change &b) { return a.at < b.at; });
    return std::pair{std::move(changes), earliest->second};
}

// Steps spent working descriptions out since the process began.
std::atomic<qint64> worked{0};

} // namespace

qint64 IcsZoneDescription::stepsWorked()
{
    return worked.load(std::memory_order_relaxed);
}

std::shared_ptr<const IcsZoneDescription> IcsZoneDescription::of(
    const QByteArray &text, int bound, int *steps)
{
    // What a text came to: its description (null for none) and the steps it took, or, when it was
    // cut short at its bound, that it takes more than `steps`.
    struct Outcome
    {
        std::shared_ptr<const IcsZoneDescription> description;
        qint64 steps = 0;
        bool cut = false;
    };
    // Kept for the files still to come and the same files read again, the oldest given up first
    // past this many bytes of texts and changes; those in use live on with their events.
    static constexpr qsizetype keptBytes = 4 * 1024 * 1024;
    static QMutex guard;
    static QHash<QByteArray, Outcome> known;
    static QQueue<QByteArray> order;
    static qsizetype bytes = 0;
    const auto weight = [](const QByteArray &key, const Outcome &kept) {
        return key.size() + (kept.description ? kept.description->size() * qsizetype(sizeof(Change)) : 0);
    };
    {
        const QMutexLocker lock(&guard);
        const auto found = known.constFind(text);
        // A text cut short is worked out again for a file that can afford more.
        if (found != known.constEnd() && (!found->cut || bound <= found->steps)) {
            // Charged the steps it took, so that a file reads the same whatever was read before.
            if (found->cut || found->steps > bound) {
                *steps = bound + 1;
                return nullptr;
            }
            *steps = int(found->steps);
            return found->description;
        }
    }
    Outcome outcome;
    qint64 taken = 0;
    icalcomponent *component = text.contains('\0') ? nullptr : icalparser_parse_string(text.constData());
    if (component && icalcomponent_isa(component) == ICAL_VTIMEZONE_COMPONENT) {
        auto changes = changesOf(component, bound, &taken);
        if (changes)
            outcome.description
                = std::make_shared<const IcsZoneDescription>(std::move(changes->first), changes->second);
    }
    if (component)
        icalcomponent_free(component);
    worked.fetch_add(taken, std::memory_order_relaxed);
    outcome.cut = taken > bound;
    outcome.steps = outcome.cut ? bound : taken;
    *steps = int(qMin<qint64>(taken, bound + 1));
    const QMutexLocker lock(&guard);
    if (const auto old = known.constFind(text); old != known.constEnd())
        bytes -= weight(text, *old);
    else
        order.enqueue(text);
    known.insert(text, outcome);
    bytes += weight(text, outcome);
    while (bytes > keptBytes && order.size() > 1) {
        const QByteArray oldest = order.dequeue();
        bytes -= weight(oldest, known.take(oldest));
    }
    return outcome.description;
}
