#pragma once

#include "platform/api/calendar_event.h"

#include <QDateTime>
#include <QString>
#include <variant>

// The modal sheets of the main window. Sheets have no equality: two sheets are the same sheet
// when their ids are equal.
struct SheetKind
{
    // A new calendar event starting at `start`; an invalid `end` means none was chosen.
    struct NewEvent
    {
        QDateTime start;
        QDateTime end;
        bool allDay = false;
    };
    // An existing calendar event.
    struct EditEvent
    {
        CalendarEvent event;
    };
    struct Settings
    {
    };

    std::variant<NewEvent, EditEvent, Settings> value;

    static SheetKind newEvent(const QDateTime &start, const QDateTime &end = {}, bool allDay = false)
    {
        return {NewEvent{start, end, allDay}};
    }
    static SheetKind editEvent(const CalendarEvent &event) { return {EditEvent{event}}; }
    static SheetKind settings() { return {Settings{}}; }

    // "new-event-<start>-<end>-<true|false>", "edit-event-<identifier>-<start>" or "settings";
    // dates as seconds since 1970 with at least one fractional digit, a missing end as "0.0".
    QString id() const;
};
