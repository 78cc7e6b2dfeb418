/*
 * Checks how an event is sorted into public holiday, observance or ordinary from its calendar,
 * title, all-day flag and repeat rule, and how an event names its source and rounds its length.
 * The events are built in memory with just the fields a case needs, so no store or service takes
 * part.
 */
#include "core/calendar/event_kind.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The title doubles as the identifier. The type matters because a birthday calendar is told by its
// type and not by its name.
CalendarInfo calendarTitled(const QString &title, CalendarInfo::Type type = CalendarInfo::Type::synced)
{
    CalendarInfo calendar;
    calendar.calendarIdentifier = title;
    calendar.title = title;
    calendar.type = type;
    return calendar;
}

// Sets no dates, since the kind does not depend on them. Without further arguments the event is
// timed and does not repeat.
CalendarEvent event(const QString &title, const std::optional<CalendarInfo> &calendar, bool allDay = false,
    std::optional<RecurrenceRule::Frequency> repeat = std::nullopt)
{
    CalendarEvent e;
    e.title = title;
    e.calendar = calendar;
    e.isAllDay = allDay;
    if (repeat)
        e.recurrenceRules = {RecurrenceRule{*repeat}};
    return e;
}

} // namespace

// The calendar is looked at first. In a holiday or anniversary calendar a holiday word in the
// title makes a public holiday and anything else an observance, timed or not. A birthday calendar
// gives an observance whatever the title says. In other calendars the title does not count: a
// yearly all-day event is an observance and the rest is ordinary. An event without a calendar is
// ordinary even when it is yearly and all-day.
TEST(EventKind, FollowsTheCalendarAndTheTitle)
{
    const CalendarInfo holidays = calendarTitled(u"대한민국 공휴일"_s);
    // Capitals in the calendar's title must not matter, whereas the words looked for in an event's
    // title do keep their case.
    const CalendarInfo english = calendarTitled(u"Public HOLIDAYS"_s);
    const CalendarInfo anniversaries = calendarTitled(u"가족 기념일"_s);
    const CalendarInfo birthdays = calendarTitled(u"생일"_s, CalendarInfo::Type::birthday);
    const CalendarInfo personal = calendarTitled(u"개인"_s);
    const struct
    {
        const char *name;
        CalendarEvent event;
        EventKind kind;
    } cases[] = {
        {"no calendar", event(u"설날"_s, std::nullopt, true, RecurrenceRule::Frequency::yearly),
            EventKind::ordinary},
        {"holiday word", event(u"설날 연휴"_s, holidays, true), EventKind::publicHoliday},
        {"substitute holiday", event(u"대체공휴일(삼일절)"_s, holidays, true), EventKind::publicHoliday},
        {"no holiday word", event(u"납세자의 날"_s, holidays, true), EventKind::observance},
        {"timed in a holiday calendar", event(u"추석 당일"_s, holidays), EventKind::publicHoliday},
        {"calendar title in any case", event(u"Christmas Day"_s, english, true), EventKind::publicHoliday},
        {"title words keep their case", event(u"christmas day"_s, english, true), EventKind::observance},
        {"middle dot", event(u"3·1절"_s, anniversaries, true), EventKind::publicHoliday},
        {"anniversary calendar", event(u"결혼기념일"_s, anniversaries, true), EventKind::observance},
        {"birthday calendar", event(u"성탄절"_s, birthdays, true), EventKind::observance},
        {"yearly all-day elsewhere",
            event(u"결혼기념일"_s, personal, true, RecurrenceRule::Frequency::yearly), EventKind::observance},
        {"monthly all-day elsewhere", event(u"월급날"_s, personal, true, RecurrenceRule::Frequency::monthly),
            EventKind::ordinary},
        {"yearly timed elsewhere", event(u"정기 점검"_s, personal, false, RecurrenceRule::Frequency::yearly),
            EventKind::ordinary},
        {"holiday word elsewhere", event(u"설날"_s, personal, true), EventKind::ordinary},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventKinds::kind(c.event), c.kind);
    }
    // Pins the size of the word list, so adding or dropping a word has to be a deliberate change
    // here too.
    EXPECT_EQ(EventKinds::publicHolidayWords().size(), 22);
}

// The source title is the account's when the calendar has one, else the calendar's own, else
// empty.
TEST(CalendarEventHelpers, SourceTitleAndMinutes)
{
    CalendarInfo inAccount = calendarTitled(u"개인"_s);
    inAccount.source = CalendarSource{u"Work"_s};
    const CalendarInfo alone = calendarTitled(u"로컬"_s);
    EXPECT_EQ(event(u"a"_s, inAccount).sourceTitle(), u"Work"_s);
    EXPECT_EQ(event(u"a"_s, alone).sourceTitle(), u"로컬"_s);
    EXPECT_EQ(event(u"a"_s, std::nullopt).sourceTitle(), QString());

    const QDateTime start = QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC);
    const struct
    {
        qint64 seconds;
        // Rounded to the nearest minute with halves going away from zero: 90 seconds are 1.5 and
        // give 2, and -90 give -2. Whole-number division would give 1 and -1. An end before the
        // start stays negative.
        int minutes;
    } lengths[] = {{30, 1}, {29, 0}, {90, 2}, {3600, 60}, {-30, -1}, {-90, -2}};
    for (const auto &l : lengths) {
        SCOPED_TRACE(l.seconds);
        CalendarEvent e;
        e.startDate = start;
        e.endDate = start.addSecs(l.seconds);
        EXPECT_EQ(e.durationMinutes(), l.minutes);
    }
}
