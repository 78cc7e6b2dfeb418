#pragma once

#include "linux/ics_time.h"
#include "platform/api/calendar_event.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <libical/ical.h>

// A calendar file's parsed tree (one VCALENDAR), to read it and to change it in place without
// losing what the program does not know (alarms, attendees, properties of other programs). Owns
// the tree. Written files keep khal's and vdirsyncer's form: a VEVENT with UID, DTSTAMP and
// SEQUENCE, times with a TZID and the VTIMEZONE that describes it.
class IcsDocument
{
public:
    IcsDocument() = default;
    IcsDocument(IcsDocument &&other) noexcept;
    IcsDocument &operator=(IcsDocument &&other) noexcept;
    IcsDocument(const IcsDocument &) = delete;
    IcsDocument &operator=(const IcsDocument &) = delete;
    ~IcsDocument();

    // True when the text ends with the end of its calendar, so a file cut short is never taken for
    // a whole one.
    static bool isWhole(const QByteArray &bytes);
    // An empty document (null root) unless the bytes hold one VCALENDAR.
    static IcsDocument parse(const QByteArray &bytes);
    // A new VCALENDAR of this program, with no events.
    static IcsDocument create();

    icalcomponent *root() const { return m_root; }
    QByteArray text() const;

    // The VEVENT of `uid` without RECURRENCE-ID, or null; and those with one.
    icalcomponent *master(const QString &uid) const;
    QList<icalcomponent *> changedOccurrences(const QString &uid) const;
    // The changed occurrence that replaces `occurrence`, or null.
    icalcomponent *changedOccurrence(const QString &uid, const QDateTime &occurrence) const;
    // The moment a changed occurrence replaces; invalid for a component that replaces none.
    QDateTime replacedMoment(icalcomponent *changed) const;
    // True for a changed occurrence that changes every later one too (RANGE=THISANDFUTURE).
    static bool changesLater(icalcomponent *changed);
    // Adds a changed occurrence for `occurrence` of `master`: a copy of it without rules,
    // replacing that moment (written in `basis`).
    icalcomponent *addChangedOccurrence(
        icalcomponent *master, const QDateTime &occurrence, const IcsTime &basis);
    // True while any VEVENT, VTODO or VJOURNAL is left.
    bool hasItems() const;
    // Adds a component; the document owns it from then on.
    void add(icalcomponent *component);
    // Removes and frees a component of this document.
    void discard(icalcomponent *component);
    // Adds the VTIMEZONE a zoned basis names when the document lacks it.
    void addZone(const IcsTime &basis);
    // Copies the VTIMEZONEs of `other` that this document lacks.
    void addZonesOf(const IcsDocument &other);

    // The basis of the component's DTSTART.
    IcsTime basisOf(icalcomponent *event) const;
    // Title, place, notes and times from `fields` (a null title, place or notes removes it). All-day
    // events are written as whole days; timed ones in `timed`.
    static void setFields(icalcomponent *event, const CalendarEvent &fields, const IcsTime &timed);
    // Replaces the rules; `basis` writes their ends.
    static void setRules(icalcomponent *event, const QList<RecurrenceRule> &rules, const IcsTime &basis);
    // A new occurrence to exclude, in the series' basis.
    static void exclude(icalcomponent *master, const QDateTime &occurrence, const IcsTime &basis);
    // Ends every rule before `occurrence`: COUNT becomes the number of starts it gave before that
    // (`countsBefore`, one per rule in order), otherwise UNTIL the moment before. Extra and excluded
    // dates from `occurrence` on are dropped.
    void endBefore(icalcomponent *master, const QDateTime &occurrence, const IcsTime &basis,
        const QList<int> &countsBefore) const;
    // Drops the extra and excluded dates before (`later` false) or from (`later` true) `moment`.
    void dropExceptions(icalcomponent *master, const QDateTime &moment, bool later) const;
    // Moves every extra and excluded date and the replaced moment of changed occurrences by the
    // change of wall clock from `from` to `to` (whole days for all-day series).
    void shiftExceptions(
        icalcomponent *event, const IcsTime &basis, const QDateTime &from, const QDateTime &to) const;
    // Raises SEQUENCE (or starts it at 0 for a new event) and stamps DTSTAMP and LAST-MODIFIED
    // (and CREATED for a new one) with `now`.
    static void stamp(icalcomponent *event, const QDateTime &now, bool isNew);
    // The UID of a new event: a random UUID.
    static QString newUid();

private:
    explicit IcsDocument(icalcomponent *root)
        : m_root(root)
        , m_zones(root)
    { }
    QList<icalcomponent *> events() const;
    // The moment an RDATE, EXDATE or RECURRENCE-ID names in a series of `series` basis: an all-day
    // series reads the day written, whatever zone the value names.
    QDateTime momentOf(icalproperty *p, const IcsTime &series) const;

    icalcomponent *m_root = nullptr;
    IcsZones m_zones;
};
