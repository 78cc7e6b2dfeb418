#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <libical/ical.h>
#include <memory>

class IcsZoneDescription;

// How the written times of a calendar file stand for moments: whole days of the user's zone,
// floating local times (the user's zone too, or the zone the file names for them), UTC, or the
// wall clock of a zone, which the file itself describes or the zone database knows. Repeating
// events step on the written wall clock, so a weekly 10:00 stays at 10:00 across a change of
// daylight saving time. A wall-clock time that a change skips takes the offset before the change
// (02:30 on a night that jumps from 02:00 to 03:00 is 03:30), and one that a change repeats is the
// first of the two.
struct IcsTime
{
    enum class Kind { date, floating, utc, zoned };

    Kind kind = Kind::floating;
    QTimeZone zone; // zoned (or floating in it) by the zone database
    QByteArray tzid; // zoned only: the TZID as the file writes it
    // Zoned (or floating in it) by the file's own VTIMEZONE, which then holds over `zone`.
    std::shared_ptr<const IcsZoneDescription> described;

    // The zone a TZID names in the zone database, links (aliases such as "US/Eastern") included: as
    // an IANA name (also behind a "/vendor/" prefix), or through ICU's Windows zone mapping as a
    // Windows zone name or as the name Windows shows ("(UTC-05:00) Eastern Time (US & Canada)");
    // invalid for any other.
    static QTimeZone zoneNamed(const QByteArray &tzid);
    // Zones of ICU's English names mapped to Windows zones since the process began, for the names
    // Windows shows; each is mapped once, however many names and files list it.
    static qint64 placesMapped();
    // What new timed events are written in: the user's zone by its IANA name, or UTC when libical
    // has no description of it.
    static IcsTime userZone();
    static IcsTime date() { return {Kind::date, {}, {}, {}}; }
    static IcsTime utc() { return {Kind::utc, {}, {}, {}}; }
    static IcsTime floating() { return {Kind::floating, {}, {}, {}}; }
    // The wall clock a written time shows, its zone left aside, read as UTC.
    static QDateTime wallClock(const icaltimetype &written);

    // The moment of a written time; invalid for a null or impossible one. A date is the start of
    // that day in the user's zone.
    QDateTime instant(const icaltimetype &written) const;
    // The time to write for `instant`: a date (the user's day) for the date basis, else the wall
    // clock of the basis, with no zone attached (UTC's marker aside).
    icaltimetype written(const QDateTime &instant) const;
    // Gives `property` the value for `instant` and this basis' TZID parameter, or none.
    void write(icalproperty *property, const QDateTime &instant) const;
    // Gives the RDATE period `property` holds the start `start` and the end `end`, or, for an
    // invalid `end`, the duration it has, with this basis' TZID parameter, or none.
    void writePeriod(icalproperty *property, const QDateTime &start, const QDateTime &end) const;

private:
    bool hasZone() const { return described || zone.isValid(); }
    // Gives `property` this basis' TZID parameter, or none.
    void nameZone(icalproperty *property) const;
    // Seconds to add to UTC for local time at the moment `utc` (seconds since 1970).
    int offsetAt(qint64 utc) const;
    // The wall clock of this basis' zone at `instant`.
    icaltimetype wallIn(const QDateTime &instant) const;
};

// The zones one calendar file names, each resolved once. A TZID the file describes in a VTIMEZONE
// converts through that description, as its rules give it for the years the calendar shows; any
// other TZID through the zone database. Not for several threads at once.
//
// Working a description out costs a step for each day its rules look at, each entry of a BY list
// tried on it and each change it lists. A description that costs more than `maxZoneSteps`, or more
// than the file has left of `maxFileSteps`, is not worked out: its TZID is read through the zone
// database, as one the file does not describe. A description worked out before, for this file or
// another, costs the file the same steps again but no work, so a file reads the same whatever
// was read before it, and reading it again costs nothing new.
class IcsZones
{
public:
    // Steps one description may cost: an Outlook zone, with two yearly rules from 1601, takes about
    // 64,000, a monthly rule about 224,000.
    static constexpr int maxZoneSteps = 400'000;
    // Steps the descriptions one file works out may cost together, at most some tenths of a second.
    static constexpr int maxFileSteps = 4'000'000;

    IcsZones() = default;
    // `root`: the parsed calendar, whose VTIMEZONEs count; `blocks`: VTIMEZONE texts by TZID that
    // were taken out of the text before it was parsed (see `takeBlocks`).
    explicit IcsZones(icalcomponent *root, QHash<QByteArray, QByteArray> blocks = {});

    // The text without its VTIMEZONE blocks, which go to `blocks` by their TZID: libical reads a
    // description that many files repeat once, not once per file. A block whose TZID cannot be
    // read stays in the text.
    static QByteArray takeBlocks(const QByteArray &bytes, QHash<QByteArray, QByteArray> *blocks);

    // The basis of a date or date-time `value` read from `property` (DTSTART, EXDATE, ...). A TZID
    // nothing can resolve reads as floating; a floating time is read in the zone the calendar's
    // X-WR-TIMEZONE names, when it names one.
    IcsTime of(icalproperty *property, const icaltimetype &value) const;
    // The zone a TZID names, as `of` reads it.
    IcsTime named(const QByteArray &tzid) const;
    // Forgets what was resolved, after the calendar gained VTIMEZONEs.
    void forget()
    {
        m_resolved.clear();
        m_steps = 0;
    }

private:
    IcsTime resolve(const QByteArray &tzid) const;

    icalcomponent *m_root = nullptr;
    QHash<QByteArray, QByteArray> m_blocks;
    QByteArray m_floatingZone; // X-WR-TIMEZONE
    mutable QHash<QByteArray, IcsTime> m_resolved;
    mutable qint64 m_steps = 0;
};
