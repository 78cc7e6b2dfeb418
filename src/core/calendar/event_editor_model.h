#pragma once

#include "core/store/task_codes.h"
#include "platform/api/calendar_event.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class CalendarService;
class Clock;

// The form of the event editor: a new event, or a working copy of an existing one. Nothing reaches
// the calendar before a save succeeds, and a failed or cancelled save leaves the event as it was
// while the form keeps what was typed. An existing event is followed while the form is open: what
// another program changes in it shows in the fields the user has not touched (a field once typed
// in stays as typed, even when typed back to what it held), and a save writes only the fields
// that differ from the event. Main thread only.
class EventEditorModel : public QObject
{
    Q_OBJECT

public:
    struct RepeatChoice
    {
        RepeatType type;
        QString label;
    };
    // "반복 안 함", "매일", "매주", "매월", "매년".
    static const QList<RepeatChoice> &repeatChoices();
    // The first rule's frequency as a repeat choice; none for no rule or a finer one.
    static RepeatType repeatType(const QList<RecurrenceRule> &rules);

    // `existing` absent: a new event from the request's start, end (invalid: none) and all-day
    // flag. `defaultMinutes` is the length of a new event asked for without an end. The service
    // and the clock must outlive the model.
    EventEditorModel(CalendarService &calendar, const Clock &clock, int defaultMinutes,
        const std::optional<CalendarEvent> &existing, const QDateTime &initialStart,
        const QDateTime &initialEnd, bool initialAllDay, QObject *parent = nullptr);

    const std::optional<CalendarEvent> &existing() const { return m_existing; }
    // An existing event of a calendar that takes no changes: shown, never saved or deleted.
    bool isReadOnly() const;
    // "일정 편집" or "새 일정"; "저장" or "추가".
    QString heading() const;
    QString saveTitle() const;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString location() const { return m_location; }
    void setLocation(const QString &location);
    QString notes() const { return m_notes; }
    void setNotes(const QString &notes);
    bool isAllDay() const { return m_allDay; }
    void setAllDay(bool allDay);
    QDateTime start() const { return m_start; }
    // Once loaded, moving the start moves the end with it, keeping the length (at least 15 min).
    void setStart(const QDateTime &start);
    QDateTime end() const { return m_end; }
    void setEnd(const QDateTime &end);
    // The chosen calendar's identifier; empty for none.
    QString calendarID() const { return m_calendarID; }
    void setCalendarID(const QString &id);
    RepeatType repeat() const { return m_repeat; }
    void setRepeat(RepeatType type);
    // Which occurrences a change of a repeating event applies to.
    CalendarSpan span() const { return m_span; }
    void setSpan(CalendarSpan span);
    // Whether the "Apply" row is offered: an existing event with repeat rules.
    bool offersSpan() const;

    // The error row's text, absent while there is none; whether it offers the access button.
    const std::optional<QString> &errorText() const { return m_errorText; }
    bool permissionProblem() const { return m_permissionProblem; }
    // "허용" while access was never asked for, else "설정 열기".
    QString accessButtonTitle() const;
    // After a save that found the event deleted elsewhere: whether the error row offers to save
    // the form as a new event.
    bool offersSaveAsNew() const { return m_deletedElsewhere; }

    // Fills the form from the event or the request.
    void load();
    // From now on the start carries the end along; the view calls it once the form is shown.
    void finishLoading();
    bool isLoaded() const { return m_loaded; }
    // Checks and saves; true when the event was saved and the sheet may close.
    bool save();
    // Saves the form as a new event, in the calendar chosen while it still takes events, else the
    // default one; only after a save found the event deleted elsewhere.
    bool saveAsNew();
    // Deletes the existing event; true on success. A failure shows the store's description alone.
    bool remove(CalendarSpan span);
    // Asks for calendar access while it was never asked for (a grant clears the error row and picks
    // the calendar for new events); otherwise asks for the settings.
    void pressAccessButton();

Q_SIGNALS:
    // Any field or the error row changed.
    void changed();
    // The access button asks for the calendar settings.
    void settingsRequested();

private:
    void setError(const QString &text, bool permission);
    void onStatusSettled();
    // Takes what the calendar holds now of the existing event into the untouched fields.
    void followStored();
    // A new event whose calendar is none the service lists takes the default one.
    void followCalendars();
    // The fields in which the form differs from the existing event.
    EventFields edits() const;
    QString defaultCalendarID() const;

    CalendarService &m_calendar;
    const Clock &m_clock;
    int m_defaultMinutes;
    std::optional<CalendarEvent> m_existing;
    QDateTime m_initialStart;
    QDateTime m_initialEnd;
    bool m_initialAllDay;

    QString m_title;
    QString m_location;
    QString m_notes;
    bool m_allDay = false;
    QDateTime m_start;
    QDateTime m_end;
    QString m_calendarID;
    RepeatType m_repeat = RepeatType::none;
    CalendarSpan m_span = CalendarSpan::thisEvent;
    std::optional<QString> m_errorText;
    bool m_loaded = false;
    bool m_permissionProblem = false;
    bool m_awaitingAccess = false;
    bool m_deletedElsewhere = false;
    EventFields m_touched; // the fields the user changed since the form loaded
};
