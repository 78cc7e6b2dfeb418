#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <libical/ical.h>

// How the written times of a calendar file stand for moments: whole days of the user's zone,
// floating local times (the user's zone too), UTC, or the wall clock of a named zone. Repeating
// events step on the written wall clock, so a weekly 10:00 stays at 10:00 across a change of
// daylight saving time.
struct IcsTime
{
    enum class Kind { date, floating, utc, zoned };

    Kind kind = Kind::floating;
    QTimeZone zone; // zoned only
    QByteArray tzid; // zoned only: the TZID as the file writes it

    // The basis of a date or date-time `value` read from `property` (DTSTART, EXDATE, ...), whose
    // TZID is looked up in the VTIMEZONE components of `root`, as an IANA name (also behind a
    // "/vendor/" prefix) or as a Windows zone name. A TZID nothing can resolve reads as floating.
    static IcsTime of(icalproperty *property, const icaltimetype &value, icalcomponent *root);
    // The zone a TZID names in the zone database: as an IANA name (also behind a "/vendor/"
    // prefix) or as a Windows zone name; invalid for any other.
    static QTimeZone zoneNamed(const QByteArray &tzid);
    // What new timed events are written in: the user's zone by its IANA name, or UTC when libical
    // has no description of it.
    static IcsTime userZone();
    static IcsTime date() { return {Kind::date, {}, {}}; }

    // The moment of a written time; invalid for a null or impossible one. A date is the start of
    // that day in the user's zone.
    QDateTime instant(const icaltimetype &written) const;
    // The time to write for `instant`: a date (the user's day) for the date basis, else the wall
    // clock of the basis, with no zone attached (UTC's marker aside).
    icaltimetype written(const QDateTime &instant) const;
    // Gives `property` the value for `instant` and this basis' TZID parameter, or none.
    void write(icalproperty *property, const QDateTime &instant) const;
};
