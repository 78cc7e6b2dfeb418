#include "core/store/repeat_rules.h"

#include "core/store/dates.h"
#include "core/store/task_item.h"

#include <QDate>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

int stepOf(int every)
{
    return every < 1 ? 1 : every;
}

int weekOrdinalOf(int every)
{
    if (every <= 1)
        return 1;
    return every >= 4 ? 4 : every;
}

QDateTime startOfMonthForRepeat(const QDateTime &date)
{
    const Dates::Components c = Dates::components(date);
    const QDateTime start = Dates::make(c.year, c.month, 1);
    return start.isValid() ? start : date;
}

// The candidate of month i (0 = the start's own month) of a weekday-of-month rule, at the start's
// local time of day.
QDateTime monthCandidate(RepeatType type, const QDateTime &start, int every, int monthIndex)
{
    const Dates::Components s = Dates::components(start);
    const QDateTime monthStart
        = startOfMonthForRepeat(Dates::addingMonths(startOfMonthForRepeat(start), monthIndex));
    QDateTime day;
    if (type == RepeatType::monthlyLastWeekday) {
        day = Repeat::lastWeekday(s.weekday, monthStart);
    } else {
        const int offset = (weekOrdinalOf(every) - 1) * 7 + (s.weekday - Dates::weekday(monthStart) + 7) % 7;
        day = Dates::addingDays(monthStart, offset);
    }
    const Dates::Components d = Dates::components(day);
    const QDateTime at = Dates::make(d.year, d.month, d.day, s.hour, s.minute, s.second);
    return at.isValid() ? at : day;
}

Dates::Unit unitOf(RepeatType type)
{
    switch (type) {
    case RepeatType::weekly:
        return Dates::Unit::Week;
    case RepeatType::monthly:
        return Dates::Unit::Month;
    case RepeatType::yearly:
        return Dates::Unit::Year;
    default:
        return Dates::Unit::Day;
    }
}

// The day number of a date's local day, for any year.
qint64 dayNumber(const QDateTime &date)
{
    const Dates::Components c = Dates::components(date);
    return QDate(c.year, c.month, c.day).toJulianDay();
}

// Whether `x` lies `units` days, weeks, months or years after `from`, as the addition asked. Past
// the end of the calendar's range its arithmetic wraps round to some other date, which is no
// occurrence.
bool landsAsAsked(RepeatType type, const QDateTime &from, const QDateTime &x, qint64 units)
{
    if (!(x > from))
        return false;
    const Dates::Components a = Dates::components(from);
    const Dates::Components b = Dates::components(x);
    switch (type) {
    case RepeatType::daily:
        return dayNumber(x) - dayNumber(from) == units;
    case RepeatType::weekly:
        return dayNumber(x) - dayNumber(from) == 7 * units;
    case RepeatType::monthly:
        return (qint64(b.year) - a.year) * 12 + (b.month - a.month) == units;
    case RepeatType::yearly:
        return qint64(b.year) - a.year == units;
    default:
        return true;
    }
}

// A first guess of the index whose occurrence lies near `date`; corrected by the caller.
int estimateIndex(RepeatType type, const QDateTime &from, int every, const QDateTime &date)
{
    const Dates::Components a = Dates::components(from);
    const Dates::Components b = Dates::components(date);
    const qint64 months = qint64(b.year - a.year) * 12 + (b.month - a.month);
    qint64 n = 1;
    switch (type) {
    case RepeatType::daily:
        n = Dates::daysBetween(from, date) / stepOf(every);
        break;
    case RepeatType::weekly:
        n = Dates::daysBetween(from, date) / (7 * qint64(stepOf(every)));
        break;
    case RepeatType::monthly:
        n = months / stepOf(every);
        break;
    case RepeatType::yearly:
        n = (b.year - a.year) / stepOf(every);
        break;
    case RepeatType::monthlyWeekday:
    case RepeatType::monthlyLastWeekday:
        n = months;
        break;
    case RepeatType::none:
        break;
    }
    return int(std::clamp<qint64>(n, 1, std::numeric_limits<int>::max() / 2));
}

} // namespace

namespace Repeat {

QDateTime lastWeekday(int weekday, const QDateTime &monthStart)
{
    const QDateTime nextMonth = Dates::addingMonths(monthStart, 1);
    if (nextMonth == monthStart)
        return monthStart;
    const QDateTime last = Dates::addingDays(nextMonth, -1);
    return Dates::addingDays(last, -((Dates::weekday(last) - weekday + 7) % 7));
}

QDateTime occurrence(RepeatType type, int n, const QDateTime &from, int every)
{
    if (n <= 0 || !from.isValid())
        return from;
    switch (type) {
    case RepeatType::none:
        return from;
    case RepeatType::daily:
    case RepeatType::weekly:
    case RepeatType::monthly:
    case RepeatType::yearly: {
        const qint64 units = qint64(n) * stepOf(every);
        if (units > std::numeric_limits<int>::max())
            return from;
        const QDateTime x = Dates::adding(from, unitOf(type), int(units));
        return landsAsAsked(type, from, x, units) ? x : from;
    }
    case RepeatType::monthlyWeekday:
    case RepeatType::monthlyLastWeekday: {
        // Every month has exactly one candidate; the start's own month counts only when its
        // candidate is later than the start, every later month always does.
        const bool ownMonthCounts = monthCandidate(type, from, every, 0) > from;
        return monthCandidate(type, from, every, ownMonthCounts ? n - 1 : n);
    }
    }
    return from;
}

int firstOccurrenceIndexOnOrAfter(RepeatType type, const QDateTime &from, int every, const QDateTime &date)
{
    if (type == RepeatType::none || !from.isValid() || date <= from)
        return 1;
    int n = qMin(estimateIndex(type, from, every, date), Repeat::maxOccurrences + 1);
    while (n > 1 && occurrence(type, n - 1, from, every) >= date)
        --n;
    while (n <= Repeat::maxOccurrences && occurrence(type, n, from, every) < date)
        ++n;
    return n;
}

QString weekdayName(const QDateTime &date)
{
    static const QString names[]
        = {u"일요일"_s, u"월요일"_s, u"화요일"_s, u"수요일"_s, u"목요일"_s, u"금요일"_s, u"토요일"_s};
    const int w = Dates::weekday(date);
    return w >= 1 && w <= 7 ? names[w - 1] : QString();
}

QString ordinalName(int k)
{
    static const QString names[] = {u"첫째"_s, u"둘째"_s, u"셋째"_s, u"넷째"_s, u"다섯째"_s};
    return names[qBound(1, k, 5) - 1];
}

QString describe(RepeatType type, int interval, const QDateTime &due)
{
    const auto every = [interval](const QString &one, const QString &unit) {
        return interval <= 1 ? one : QString::number(interval) + unit + u"마다"_s;
    };
    switch (type) {
    case RepeatType::none:
        return u"반복 안 함"_s;
    case RepeatType::daily:
        return every(u"매일"_s, u"일"_s);
    case RepeatType::weekly:
        return every(u"매주"_s, u"주"_s);
    case RepeatType::monthly:
        return every(u"매월"_s, u"개월"_s);
    case RepeatType::yearly:
        return every(u"매년"_s, u"년"_s);
    case RepeatType::monthlyWeekday:
        if (!due.isValid())
            return u"매월 N째 주"_s;
        return u"매월 "_s + ordinalName(interval) + u" 주 "_s + weekdayName(due);
    case RepeatType::monthlyLastWeekday:
        if (!due.isValid())
            return u"매월 마지막 주"_s;
        return u"매월 마지막 주 "_s + weekdayName(due);
    }
    return {};
}

} // namespace Repeat

QList<QDateTime> TaskItem::repeatDates(const QDateTime &from, const QDateTime &to, int maxCount) const
{
    QList<QDateTime> dates;
    if (!isRepeating() || status() == TaskStatus::done || maxCount <= 0)
        return dates;
    const QDateTime due = dueDate();
    if (to <= due)
        return dates;
    const RepeatType type = repeatType();
    // Occurrences before `from` are skipped without being computed; the series still ends after
    // its 1500th occurrence, wherever the window lies.
    int n = Repeat::firstOccurrenceIndexOnOrAfter(type, due, repeatInterval(), from);
    // Days and weeks are whole days of the clock: while the zone keeps its offset from the due date
    // to the window's end, every one of them is as many seconds long, and the occurrences need no
    // calendar arithmetic. Windows reaching towards the calendar's own limits take the calendar's.
    const int daysPerUnit = type == RepeatType::daily ? 1 : type == RepeatType::weekly ? 7 : 0;
    constexpr qint64 plainSpanDays = 1000 * 366;
    if (daysPerUnit > 0 && due.daysTo(to) < plainSpanDays && Dates::keepsOffset(due, to)) {
        for (; n <= Repeat::maxOccurrences && dates.size() < maxCount; ++n) {
            const qint64 units = qint64(n) * stepOf(repeatInterval());
            if (units > std::numeric_limits<int>::max())
                break;
            // In UTC, as the calendar gives its results.
            const QDateTime x = QDateTime::fromMSecsSinceEpoch(
                due.toMSecsSinceEpoch() + units * daysPerUnit * 86'400'000, Qt::UTC);
            if (x >= to)
                break;
            if (x >= from)
                dates.append(x);
        }
        return dates;
    }
    for (; n <= Repeat::maxOccurrences; ++n) {
        const QDateTime x = Repeat::occurrence(type, n, due, repeatInterval());
        // An occurrence that falls back on the due date lies beyond the calendar's range, and so
        // does every later one: the due date itself is never listed.
        if (x <= due || x >= to || dates.size() >= maxCount)
            break;
        if (x >= from)
            dates.append(x);
    }
    return dates;
}

QDateTime TaskItem::repeats(const QDateTime &day) const
{
    const QDateTime start = Dates::startOfDay(day);
    const QList<QDateTime> dates
        = repeatDates(start, Dates::addingDays(start, 1), std::numeric_limits<int>::max());
    return dates.isEmpty() ? QDateTime() : dates.first();
}

std::optional<DateInterval> TaskItem::timeBlock(const QDateTime &day) const
{
    const std::optional<DateInterval> block = timeBlock();
    if (!block)
        return std::nullopt;
    if (Dates::isSameDay(block->start, day))
        return block;
    const QDateTime repeated = repeats(day);
    if (!repeated.isValid())
        return std::nullopt;
    return DateInterval{repeated, block->seconds};
}
