/*
 * Derives a display title and a length from an event, merges chosen fields of one event into
 * another, and builds the Korean text of a refused change; nothing here reads or writes a store.
 */
#include "platform/api/calendar_event.h"

#include <cmath>

QString CalendarEvent::sourceTitle() const
{
    if (!calendar)
        return {};
    // An account whose title is empty still wins: the calendar's own title is used only when there
    // is no account.
    return calendar->source ? calendar->source->title : calendar->title;
}

int CalendarEvent::durationMinutes() const
{
    const double seconds
        = static_cast<double>(endDate.toMSecsSinceEpoch() - startDate.toMSecsSinceEpoch()) / 1000.0;
    // The division stays fractional so that round() sees the half: 90 s gives 1.5 and so 2, -90 s
    // gives -2.
    return static_cast<int>(std::round(seconds / 60.0));
}

void CalendarEvent::take(const CalendarEvent &other, EventFields fields)
{
    if (fields.testFlag(EventField::title))
        title = other.title;
    if (fields.testFlag(EventField::location))
        location = other.location;
    if (fields.testFlag(EventField::notes))
        notes = other.notes;
    if (fields.testFlag(EventField::times)) {
        startDate = other.startDate;
        endDate = other.endDate;
        isAllDay = other.isAllDay;
    }
    // Identifier, calendar and origin have no flag, so they stay even with allEventFields.
    if (fields.testFlag(EventField::rules))
        recurrenceRules = other.recurrenceRules;
}

CalendarError CalendarError::of(Code code, const QString &detail)
{
    QString text;
    switch (code) {
    case noCalendar:
        text = QStringLiteral("일정을 넣을 캘린더가 없어요.");
        break;
    case datesInverted:
        text = QStringLiteral("일정이 끝나는 때가 시작보다 빨라요.");
        break;
    case storeFailure:
        text = QStringLiteral("일정을 캘린더에 쓰지 못했어요.");
        break;
    case calendarReadOnly:
        text = QStringLiteral("읽기 전용 캘린더라 바꿀 수 없어요.");
        break;
    case notAuthorized:
        text = QStringLiteral("캘린더 접근 권한이 없어요.");
        break;
    case calendarDoesNotAllowEvents:
        text = QStringLiteral("이 캘린더에는 일정을 넣을 수 없어요.");
        break;
    }
    if (!detail.isEmpty())
        text += u' ' + detail;
    return {code, text};
}
