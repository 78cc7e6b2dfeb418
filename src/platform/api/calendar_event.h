#pragma once

#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QString>
#include <optional>

// Every member has an initialiser, so a value can be built from its leading members alone.

// The account a calendar belongs to.
struct CalendarSource
{
    enum class Type { local = 0, synced = 2 };

    QString title{};
    Type sourceType = Type::synced;

    bool operator==(const CalendarSource &) const = default;
};

// One calendar of the desktop as its store last read it. A plain value; two values stand for the
// same calendar when their identifiers are equal.
struct CalendarInfo
{
    enum class Type { local = 0, synced = 1, subscription = 3, birthday = 4 };

    QString calendarIdentifier{};
    QString title{};
    Type type = Type::synced;
    bool allowsContentModifications = true;
    std::optional<CalendarSource> source{};
    // "#RRGGBB", or empty when the calendar names no colour.
    QString colorHex{};
    // Files of the calendar its store could not read (too large, not calendar text, cut short).
    int unreadableFiles = 0;

    bool operator==(const CalendarInfo &) const = default;
};

// How an event repeats. Rules read from a file may carry more (days of the week, set positions);
// the store keeps those as written for as long as the rule compares equal to what it read.
struct RecurrenceRule
{
    enum class Frequency {
        daily = 0,
        weekly = 1,
        monthly = 2,
        yearly = 3,
        hourly = 4,
        minutely = 5,
        secondly = 6
    };

    Frequency frequency = Frequency::weekly;
    int interval = 1;
    // At most one end: the last moment an occurrence may start, or a number of occurrences (0: none).
    QDateTime until{};
    int count = 0;

    bool operator==(const RecurrenceRule &) const = default;
};

// Which occurrences of a repeating event a change applies to.
enum class CalendarSpan { thisEvent = 0, futureEvents = 1 };

// The parts of an event a change may write apart from the others. `times` is the start, the end
// and the all-day flag together, which only make sense as one.
enum class EventField { title = 0x1, location = 0x2, notes = 0x4, times = 0x8, rules = 0x10 };
Q_DECLARE_FLAGS(EventFields, EventField)
Q_DECLARE_OPERATORS_FOR_FLAGS(EventFields)
inline constexpr EventFields allEventFields
    = EventField::title | EventField::location | EventField::notes | EventField::times | EventField::rules;

// One event, or one occurrence of a repeating event, of the desktop's calendars. A plain value:
// changing it changes nothing stored until it is saved.
struct CalendarEvent
{
    // Empty until the event is saved; all occurrences of a repeating event share it.
    QString eventIdentifier{};
    // A null text stands for an event without a title or place.
    QString title{};
    QString location{};
    QDateTime startDate{};
    // An all-day event ends at the start of the day after its last day.
    QDateTime endDate{};
    bool isAllDay = false;
    QString notes{};
    // An event its store can show but not write back (a file whose text it had to guess) carries
    // its calendar as read-only.
    std::optional<CalendarInfo> calendar{};
    QList<RecurrenceRule> recurrenceRules{};

    // Where the store keeps this occurrence. Set by the store; callers carry it along untouched.
    struct Origin
    {
        QString calendarIdentifier{};
        // The store's own name of the record within its calendar.
        QString item{};
        // The start this occurrence has in its series' rule; invalid for an event that does not repeat.
        QDateTime occurrenceDate{};

        bool operator==(const Origin &) const = default;
    };
    Origin origin{};

    bool hasRecurrenceRules() const { return !recurrenceRules.isEmpty(); }
    // Whether [start, end) reaches into [from, to): it starts before `to` and ends after `from`; a
    // span without length (or without an end) counts when it starts inside.
    static bool overlaps(
        const QDateTime &start, const QDateTime &end, const QDateTime &from, const QDateTime &to)
    {
        const QDateTime last = end.isValid() ? end : start;
        return start < to && (last > from || start >= from);
    }
    bool overlaps(const QDateTime &from, const QDateTime &to) const
    {
        return overlaps(startDate, endDate, from, to);
    }
    // The title of the calendar's account; the calendar's own title when it has no account; empty
    // without a calendar.
    QString sourceTitle() const;
    // (end - start) in whole minutes, halves rounded away from zero; negative when the end comes
    // first.
    int durationMinutes() const;
    // Takes `fields` from `other`; everything else stays.
    void take(const CalendarEvent &other, EventFields fields);

    bool operator==(const CalendarEvent &) const = default;
};

// A refused or failed change, with the store's own Korean description.
struct CalendarError
{
    enum Code {
        noCalendar = 1,
        datesInverted = 4,
        // Reading or writing the stored record failed, or it is gone.
        storeFailure = 5,
        calendarReadOnly = 6,
        notAuthorized = 19,
        calendarDoesNotAllowEvents = 22,
    };

    int code = storeFailure;
    QString description{};

    // The error of `code` with its standard description, followed by `detail` when given.
    static CalendarError of(Code code, const QString &detail = {});

    bool operator==(const CalendarError &) const = default;
};
