/*
 * Starts the demo calendar twice over the same place and reads back, through the calendar store,
 * what each start wrote. Each pass makes the folder, opens a store on it, inserts the events for
 * that pass's moment and then queries today and the coming two weeks. The passes depend on each
 * other: the first leaves a stray file behind that the second must not find.
 */
#include "core/demo/demo_calendar.h"
#include "core/demo/demo_mode.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "linux/vdir_calendar_store.h"
#include "platform/api/manual_clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DemoCalendar, FillsAFreshFolderWithTodaysEvents)
{
    // Kept outside the loop, so both starts share one settings file although each has its own
    // clock and store.
    QTemporaryDir settings;
    Defaults defaults(settings.filePath(u"defaults.json"_s));
    // Two starts, the second over the first one's folder: an ordinary morning, then the small hours
    // of a public holiday, whose entry comes on top of the demo's own events.
    const struct
    {
        QDateTime now;
        int holidays;
    } starts[] = {
        {QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 0}, {QDateTime(QDate(2026, 12, 25), QTime(1, 30)), 1}};
    for (const auto &[now, holidays] : starts) {
        SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
        const ManualClock clock(now);
        QString error;
        const QString folder = DemoCalendar::makeFolder(&error);
        ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
        EXPECT_TRUE(folder.startsWith(DemoMode::directory()));
        EXPECT_FALSE(QFile::exists(folder + u"/내 캘린더/개인/stray.ics"_s))
            << "nothing of the last run survives";
        // The masked bits must be the empty set: neither the group nor others may read the folder.
        EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        // The clock and the moment given to insertEvents are the same, so that the store and the
        // demo agree on which day is today.
        VdirCalendarStore store(folder, defaults, clock, VdirCalendarStore::Consent::given);
        DemoCalendar::insertEvents(store, now);

        QStringList calendars;
        for (const CalendarInfo &c : store.calendars())
            calendars << c.title;
        EXPECT_EQ(calendars, (QStringList{u"개인"_s, u"업무"_s, u"대한민국 공휴일"_s}));
        // Counting from midnight makes the 01:30 start cover the whole of 25 December, not just
        // what is left after that time.
        const QDateTime today = Dates::startOfDay(now);
        QStringList titles;
        int holidaysToday = 0;
        for (const CalendarEvent &e : store.events(today, Dates::addingDays(today, 1), store.calendars())) {
            if (e.calendar->calendarIdentifier == DemoCalendar::holidayFileName)
                ++holidaysToday;
            else
                titles << e.title;
        }
        EXPECT_EQ(holidaysToday, holidays);
        // Sorted by text, so the check does not depend on the order in which the store returns the
        // events.
        titles.sort();
        EXPECT_EQ(titles, (QStringList{u"디자인 리뷰"_s, u"점심 약속"_s, u"주간 팀 회의"_s}));
        // Holidays are left out because their number changes with the date: fourteen days from 25
        // December also take in New Year's Day.
        int inTwoWeeks = 0;
        for (const CalendarEvent &e : store.events(today, Dates::addingDays(today, 14), store.calendars()))
            inTwoWeeks += e.calendar->calendarIdentifier != DemoCalendar::holidayFileName;
        EXPECT_EQ(inTwoWeeks, 8)
            << "today's three, next week's meeting, the night job, the dentist, the trip and the anniversary";
        QFile stray(folder + u"/내 캘린더/개인/stray.ics"_s);
        // Opening creates the file but no directories, so this also needs the calendar's folder to
        // be in place.
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    }
}
