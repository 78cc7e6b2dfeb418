/*
 * Builds the text by which two sheets are told apart, from the alternative the variant currently
 * holds.
 */
#include "ui/state/sheet_kind.h"

#include "core/store/dates.h"

using namespace Qt::StringLiterals;

QString SheetKind::id() const
{
    if (const auto *event = std::get_if<NewEvent>(&value)) {
        return u"new-event-"_s + Dates::secondsText(event->start) + u'-' + Dates::secondsText(event->end)
            + u'-' + (event->allDay ? u"true"_s : u"false"_s);
    }
    if (const auto *event = std::get_if<EditEvent>(&value))
        return u"edit-event-"_s + event->event.eventIdentifier + u'-'
            + Dates::secondsText(event->event.startDate);
    // Only Settings is left here, as both event alternatives have returned above.
    return u"settings"_s;
}
