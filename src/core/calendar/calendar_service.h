#pragma once

#include "platform/api/calendar_store.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <optional>

class Defaults;

// The one access to the desktop's calendars, shared by every screen: the access state, the
// calendars with the user's choice of hidden ones, and the events of the visible calendars with
// their search and changes. Nothing is kept of events: every query asks the store again, and the
// revision tells views when to ask. The app object makes the single instance at start-up.
// Main thread only.
class CalendarService : public QObject
{
    Q_OBJECT

public:
    using Status = CalendarStore::Status;

    // The hidden calendars' identifiers, a list of texts in the settings.
    // The group of calendars that belong to no account.
    static inline const QString otherSourceTitle = QStringLiteral("기타");
    // The calendar the program makes once access is allowed and no calendar takes events: "내
    // 캘린더", the folder "personal" of the account "Brindlewick".
    static inline const QString ownAccount = QStringLiteral("Brindlewick");
    static inline const QString ownCalendarName = QStringLiteral("personal");
    static inline const QString ownCalendarTitle = QStringLiteral("내 캘린더");
    // How far around a date `search` looks.
    static constexpr int searchMonthsBefore = 6;
    static constexpr int searchMonthsAfter = 12;

    struct SourceGroup
    {
        QString source;
        QList<CalendarInfo> calendars;
        bool operator==(const SourceGroup &) const = default;
    };

    // How the calendars are read first: at once, or away from the main thread while the program
    // goes on (its window paints before a slow calendar is read). Read so, as whenever access is
    // newly given, no calendar is listed until their files are read; the revision rises then.
    enum class FirstRead { atOnce, inBackground };

    // Reads the hidden calendars from `defaults`, follows the store's changes and loads the
    // calendars. Asks the user nothing. Both must outlive the service.
    CalendarService(CalendarStore &store, Defaults &defaults, FirstRead firstRead = FirstRead::atOnce,
        QObject *parent = nullptr);

    CalendarStore &store() const { return m_store; }
    Status status() const { return m_status; }
    // In display order: by account title, then by title, both by code point; empty without full
    // access.
    const QList<CalendarInfo> &calendars() const { return m_calendars; }
    // Rises by one at every reload and every change of visibility; views that show events ask again.
    qint64 revision() const { return m_revision; }
    const QSet<QString> &hiddenIDs() const { return m_hiddenIDs; }

    // Asks for full access when the question was never answered, then refreshes; otherwise only
    // refreshes. Returns at once; the answer shows in status().
    void requestAccess();
    // Reads the access again and reloads; calendars it newly opens are read in the background.
    void refreshStatus();
    // Reads the calendars again and raises the revision. With full access and no calendar that
    // takes events, it first makes the program's own (a failure leaves the list as it is).
    void reload();

    QList<CalendarInfo> visibleCalendars() const;
    // The calendars that take changes, hidden ones included.
    QList<CalendarInfo> writableCalendars() const;
    // The calendar for a new event: the store's default when it is writable and shown; else the
    // first shown writable calendar that is not local to this machine; else the first shown
    // writable one; else the store's default as it is; else the first writable one.
    std::optional<CalendarInfo> defaultCalendar() const;
    // Shows or hides a calendar and keeps the choice; always raises the revision.
    void setVisible(const CalendarInfo &calendar, bool visible);
    std::optional<CalendarInfo> calendar(const QString &identifier) const;
    // The calendars grouped by account title ("기타" for none), groups in code-point order.
    QList<SourceGroup> calendarsBySource() const;
    // "title · account", with " (이 기기에만)" after a calendar local to this machine.
    static QString label(const CalendarInfo &calendar);

    // The events of the visible calendars overlapping [from, to): all-day events first, then by
    // start. Empty without full access, without a visible calendar or when `from` is not before `to`.
    QList<CalendarEvent> events(const QDateTime &from, const QDateTime &to) const;
    // The events of the day that contains `day`, not merged.
    QList<CalendarEvent> events(const QDateTime &day) const;
    // The merged events of the range under every day (its start) each one touches in the range.
    // An event ending at midnight is not listed on the day that midnight begins.
    QMap<QDateTime, QList<CalendarEvent>> eventsByDay(const QDateTime &from, const QDateTime &to) const;
    // One copy of each event several calendars hold (same title, start and all-day flag), the
    // public holiday's copy preferred; copies within one calendar all stay.
    static QList<CalendarEvent> deduplicated(const QList<CalendarEvent> &events);

    // The events from 6 months before to 12 months after `around` whose title or location contains
    // `query` (trimmed of blanks; case-insensitive), nearest start first, each occurrence once, at
    // most `limit`. Empty for a blank query.
    QList<CalendarEvent> search(const QString &query, const QDateTime &around, int limit) const;
    // The event or occurrence as its calendar holds it now; nothing when it is gone.
    std::optional<CalendarEvent> current(const CalendarEvent &event) const;
    // Writes the event, of a stored one only the fields `changed` names (the others keep what
    // the calendar holds at the time); on success a hidden calendar it went to is shown again and
    // the service reloads. The store's error is passed on unchanged.
    [[nodiscard]] std::optional<CalendarError> save(
        CalendarEvent &event, CalendarSpan span, EventFields changed = allEventFields);
    [[nodiscard]] std::optional<CalendarError> remove(const CalendarEvent &event, CalendarSpan span);
    // Gives a writable event a new start and end (at least 15 minutes long) for this occurrence
    // only, and changes nothing else of it. An event without a calendar, or of a read-only one, is
    // left alone without an error. A failed move leaves `event` as it was.
    [[nodiscard]] std::optional<CalendarError> move(
        CalendarEvent &event, const QDateTime &start, const QDateTime &end);

Q_SIGNALS:
    void statusChanged(CalendarStore::Status status);
    void calendarsChanged();
    void hiddenIDsChanged();
    void revisionChanged(qint64 revision);

private:
    void readInBackground();
    void setStatus(Status status);
    void setCalendars(const QList<CalendarInfo> &calendars);
    void raiseRevision();
    bool isVisible(const CalendarInfo &calendar) const;

    CalendarStore &m_store;
    Defaults &m_defaults;
    Status m_status;
    QList<CalendarInfo> m_calendars;
    qint64 m_revision = 0;
    bool m_reading = false;
    QSet<QString> m_hiddenIDs;
};
