#pragma once

#include "linux/ics_time.h"
#include "platform/api/calendar_event.h"

#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QSet>
#include <optional>

// The events of one calendar file (one VCALENDAR, as a vdir item or a subscribed file holds it),
// read once into plain values, and the occurrences of each in any span. Files come from outside:
// reading is bounded in size, in events and in the steps spent on one rule, and skips what it
// cannot make sense of. Attachments and addresses in the file are never looked at. Text that is
// not valid UTF-8 is read with its stray bytes as Latin-1, and the file is marked so that nothing
// writes it back.
class IcsItem
{
public:
    static constexpr qsizetype maxBytes = 4 * 1024 * 1024;
    static constexpr int maxEvents = 20'000;
    // Of one series within one asked span.
    static constexpr int maxOccurrences = 5'000;
    // Steps one rule may take within one asked span (a rule with COUNT walks from its first start).
    static constexpr int maxRuleSteps = 100'000;

    // One UID: the event as written (its first occurrence's times) with its rules, exceptions and
    // changed occurrences.
    struct Series
    {
        QString uid;
        // Without the store's identity (identifier, origin, calendar), which the reader adds.
        CalendarEvent master;
        IcsTime basis;
        icaltimetype firstWritten = icaltime_null_time();
        QByteArrayList rules;
        QList<QDateTime> extraDates;
        // The lengths of those of `extraDates` that an RDATE period gives one of its own:
        // milliseconds by start, in milliseconds since 1970.
        QHash<qint64, qint64> extraLengths;
        QSet<qint64> excludedMoments; // milliseconds since 1970
        QSet<qint64> excludedDays; // Julian days, from dates
        // Each with origin.occurrenceDate the moment it replaces.
        QList<CalendarEvent> changed;
        // Those of `changed` that also change every later occurrence (RANGE=THISANDFUTURE), in the
        // order of the moments they replace.
        QList<CalendarEvent> changedOnward;
        // False for changed occurrences whose series the file does not hold (an invitation to one
        // changed meeting): each of `changed` shows as it stands, and `master` is the first of them.
        bool hasMaster = true;

        bool repeats() const { return !rules.isEmpty() || !extraDates.isEmpty(); }
    };

    // Nothing for bytes that hold no whole calendar: too many, malformed or cut short; `reason`
    // then says why, in a sentence for the user.
    static std::optional<IcsItem> read(const QByteArray &bytes, QString *reason = nullptr);

    // The calendar's own name (X-WR-CALNAME), empty when it has none.
    QString calendarName;
    // True when the text was not valid UTF-8: shown as well as it reads, never rewritten.
    bool textGuessed = false;
    QList<Series> series;

    // How many starts rule `rule` of `series` gives before `moment`, counting from its first start.
    static int startsBefore(const Series &series, qsizetype rule, const QDateTime &moment);
    // How far ahead `occurrenceAfter` looks.
    static constexpr int occurrenceAfterYears = 10;
    // The first occurrence of `series` whose start in its rules comes after `moment`, neither
    // excluded nor changed on its own; nothing when none does within the years looked at.
    static std::optional<CalendarEvent> occurrenceAfter(const Series &series, const QDateTime &moment);
    // The occurrence whose start in the rules of `series` is `occurrence`, as the series now has
    // it: its changed copy, else what the series gives it; the series' own event for an invalid
    // moment or a series that does not repeat. Nothing for an excluded occurrence, or for one that
    // a series without its master does not hold.
    static std::optional<CalendarEvent> occurrenceAt(const Series &series, const QDateTime &occurrence);
    // Appends the occurrences of `series` that overlap [from, to), changed ones in their new place.
    static void appendOccurrences(
        const Series &series, const QDateTime &from, const QDateTime &to, QList<CalendarEvent> &out);
};
