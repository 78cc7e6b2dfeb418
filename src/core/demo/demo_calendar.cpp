/*
 * Writes the calendar folder of a demo run and fills it with events. makeFolder() comes first and
 * puts plain files on disk; insertEvents() then works through a store over that folder and finds
 * the two calendars by account and folder name. The event dates are counted from the moment passed
 * in. A folder that cannot be made ends with an error text, while a failed event is just left out.
 */
#include "core/demo/demo_calendar.h"

#include "core/demo/demo_mode.h"
#include "core/store/dates.h"
#include "core/store/private_files.h"
#include "platform/api/calendar_store.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Korea's public holidays that fall on the same day every year, and two days that are marked but
// not days off, as a subscribed calendar lists them.
QByteArray holidayFile()
{
    // The year 2000 is only where the yearly rule starts: 20000505 puts its day on 5 May of that
    // year and of each later one.
    const struct
    {
        const char *uid;
        const char *date;
        const char *title;
    } days[] = {
        {"kr-0101", "20000101", "신정"},
        {"kr-0301", "20000301", "삼일절"},
        {"kr-0405", "20000405", "식목일"},
        {"kr-0505", "20000505", "어린이날"},
        {"kr-0606", "20000606", "현충일"},
        {"kr-0815", "20000815", "광복절"},
        {"kr-1001", "20001001", "국군의 날"},
        {"kr-1003", "20001003", "개천절"},
        {"kr-1009", "20001009", "한글날"},
        {"kr-1225", "20001225", "성탄절"},
    };
    // iCalendar lines end in CR LF, so every piece of text added here carries its own.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Brindlewick//Demo//KO\r\n"
                      "X-WR-CALNAME:대한민국 공휴일\r\n";
    for (const auto &day : days) {
        text += "BEGIN:VEVENT\r\nUID:";
        text += day.uid;
        // A date without a time or an end makes an all-day event of one day. The fixed stamp keeps
        // the file the same at every start.
        text += "@brindlewick-demo\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;VALUE=DATE:";
        text += day.date;
        text += "\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:";
        text += day.title;
        // Transparent events do not count as busy time.
        text += "\r\nTRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    }
    text += "END:VCALENDAR\r\n";
    return text;
}

bool makeCalendar(const QString &account, const QString &name, const QByteArray &color)
{
    const QString folder = account + u'/' + name;
    // The folder has to exist before its two files are written; the first step that fails stops
    // the rest.
    return PrivateFiles::makePrivateDirectory(folder)
        && PrivateFiles::writeAtomically(folder + u"/displayname"_s, name.toUtf8())
        && PrivateFiles::writeAtomically(folder + u"/color"_s, color);
}

} // namespace

namespace DemoCalendar {

QString makeFolder(QString *error)
{
    const QString demo = DemoMode::directory();
    const QString root = demo + u"/calendars"_s;
    const QString account = root + u'/' + accountName;
    // The order matters. An empty demo path is refused first, because the root would then be
    // "/calendars" at the top of the file system and would be deleted. The old tree goes next, so
    // that events of an earlier run do not pile up, and each folder is made before what lies in
    // it.
    const bool made = !demo.isEmpty() && (!QFileInfo::exists(root) || QDir(root).removeRecursively())
        && PrivateFiles::makePrivateDirectory(root) && PrivateFiles::makePrivateDirectory(account)
        && makeCalendar(account, personalCalendar, "#2F6FDE")
        && makeCalendar(account, workCalendar, "#E0803A")
        && PrivateFiles::writeAtomically(root + u'/' + holidayFileName, holidayFile());
    // A half-made folder stays behind; the next start deletes it.
    if (!made) {
        if (error)
            *error = u"데모 캘린더 폴더를 만들 수 없습니다"_s;
        return {};
    }
    return root;
}

void insertEvents(CalendarStore &store, const QDateTime &now)
{
    std::optional<CalendarInfo> personal;
    std::optional<CalendarInfo> work;
    for (const CalendarInfo &calendar : store.calendars()) {
        // The identifiers are the account and the folder name joined by a slash, the same names
        // makeFolder() uses for the folders.
        if (calendar.calendarIdentifier == accountName + u'/' + personalCalendar)
            personal = calendar;
        else if (calendar.calendarIdentifier == accountName + u'/' + workCalendar)
            work = calendar;
    }
    const QDateTime today = Dates::startOfDay(now);
    // Days count from today and may be negative: at(1, 23, 0) is tomorrow at 23:00.
    const auto at = [&today](int days, int hour, int minute) {
        return Dates::at(Dates::addingDays(today, days), hour, minute);
    };
    const auto add = [&store](const std::optional<CalendarInfo> &calendar, const QString &title,
                         const QString &location, const QDateTime &start, const QDateTime &end, bool allDay,
                         std::optional<RecurrenceRule::Frequency> repeat = std::nullopt) {
        if (!calendar)
            return;
        CalendarEvent event = store.newEvent();
        event.title = title;
        if (!location.isEmpty())
            event.location = location;
        event.startDate = start;
        event.endDate = end;
        event.isAllDay = allDay;
        event.calendar = calendar;
        if (repeat)
            event.recurrenceRules = {RecurrenceRule{*repeat}};
        // A demo event that cannot be written is simply not shown.
        (void)store.save(event, CalendarSpan::thisEvent);
    };

    // Starting 21 days back, three whole weeks, puts one of the weekly meetings on today.
    add(work, u"주간 팀 회의"_s, u"3층 회의실"_s, at(-21, 10, 0), at(-21, 11, 0), false,
        RecurrenceRule::Frequency::weekly);
    add(personal, u"점심 약속"_s, u"광화문"_s, at(0, 12, 30), at(0, 13, 30), false);
    add(work, u"디자인 리뷰"_s, QString(), at(0, 15, 0), at(0, 16, 0), false);
    add(work, u"야간 서버 점검"_s, QString(), at(1, 23, 0), at(2, 1, 0), false);
    add(personal, u"치과 예약"_s, u"강남역 3번 출구"_s, at(2, 16, 0), at(2, 16, 30), false);
    // The end of an all-day event is the day after its last: 10 to 13 covers days 10, 11 and 12.
    add(personal, u"가족 여행"_s, u"제주"_s, Dates::addingDays(today, 10), Dates::addingDays(today, 13),
        true);
    // The first occurrence lies three years back, so the yearly rule brings the anniversary round
    // five days from today.
    add(personal, u"결혼기념일"_s, QString(),
        Dates::adding(Dates::addingDays(today, 5), Dates::Unit::Year, -3),
        Dates::adding(Dates::addingDays(today, 6), Dates::Unit::Year, -3), true,
        RecurrenceRule::Frequency::yearly);
}

} // namespace DemoCalendar
