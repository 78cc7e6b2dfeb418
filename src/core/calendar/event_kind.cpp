/*
 * Sorts a calendar event into one of three kinds, taking the first test that decides: the
 * calendar's type, the calendar's title together with the event's own, then the recurrence rules.
 * The holiday tests look for words inside titles, so the result depends on how calendars and
 * events are named.
 */
#include "core/calendar/event_kind.h"

using namespace Qt::StringLiterals;

namespace EventKinds {

const QStringList &publicHolidayWords()
{
    static const QStringList words{u"신정"_s, u"설날"_s, u"설 연휴"_s, u"삼일절"_s, u"3·1절"_s, u"3.1절"_s,
        u"어린이날"_s, u"부처님"_s, u"석가탄신일"_s, u"현충일"_s, u"광복절"_s, u"추석"_s, u"개천절"_s,
        u"한글날"_s, u"성탄절"_s, u"기독탄신일"_s, u"크리스마스"_s, u"대체"_s, u"선거"_s, u"임시공휴일"_s,
        u"New Year"_s, u"Christmas"_s};
    return words;
}

EventKind kind(const CalendarEvent &event)
{
    if (!event.calendar)
        return EventKind::ordinary;
    if (event.calendar->type == CalendarInfo::Type::birthday)
        return EventKind::observance;
    // Only the calendar's title is lowered, so "Holidays" matches; an event's title is compared as
    // it stands, and case counts there.
    const QString calendarTitle = event.calendar->title.toLower();
    const bool holidayCalendar = calendarTitle.contains(u"공휴일"_s) || calendarTitle.contains(u"휴일"_s)
        || calendarTitle.contains(u"holiday"_s) || calendarTitle.contains(u"기념일"_s);
    if (holidayCalendar) {
        for (const QString &word : publicHolidayWords()) {
            if (event.title.contains(word))
                return EventKind::publicHoliday;
        }
        return EventKind::observance;
    }
    // One yearly rule among several is enough; a timed yearly event stays ordinary.
    if (event.isAllDay) {
        for (const RecurrenceRule &rule : event.recurrenceRules) {
            if (rule.frequency == RecurrenceRule::Frequency::yearly)
                return EventKind::observance;
        }
    }
    return EventKind::ordinary;
}

} // namespace EventKinds
