#include "linux/ics_item.h"
#include "linux/ics_time.h"
#include "linux/ics_zone_description.h"
#include "transfer/qstring_printing.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

struct Zone
{
    QByteArray tzid;
    QByteArray parts; // STANDARD and DAYLIGHT parts
};

// A zone of one STANDARD part, an hour ahead of UTC from its start (the lines given), two before.
Zone standardOnly(const QByteArray &tzid, const QByteArray &start)
{
    return {tzid,
        "BEGIN:STANDARD\r\n" + start + "\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"};
}

// A zone as Outlook and Exchange write it: summer time from the last Sunday of March to the last
// Sunday of October, every year from 1601, `standard` hours ahead of UTC.
Zone outlookZone(const QByteArray &tzid, int standard)
{
    const auto offset = [](int hours) {
        return (hours < 0 ? "-" : "+") + QByteArray::number(qAbs(hours)).rightJustified(2, '0') + "00";
    };
    return {tzid,
        "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:" + offset(standard + 1)
            + "\r\nTZOFFSETTO:" + offset(standard)
            + "\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
              "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:"
            + offset(standard) + "\r\nTZOFFSETTO:" + offset(standard + 1)
            + "\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"};
}

QByteArray block(const Zone &zone)
{
    return "BEGIN:VTIMEZONE\r\nTZID:" + zone.tzid + "\r\n" + zone.parts + "END:VTIMEZONE\r\n";
}

// A file describing `zones`, with an event at 09:00 of `day` on the wall clock of each.
QByteArray nineOClockIn(const QList<Zone> &zones, const QDate &day = QDate(2026, 7, 1))
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Calendar//EN\r\n";
    for (const Zone &zone : zones)
        text += block(zone);
    const QByteArray date = day.toString(u"yyyyMMdd"_s).toLatin1();
    for (qsizetype i = 0; i < zones.size(); ++i) {
        text += "BEGIN:VEVENT\r\nUID:zone-" + QByteArray::number(i)
            + "@example.org\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:아홉 시\r\nDTSTART;TZID="
            + zones.at(i).tzid + ":" + date + "T090000\r\nDTEND;TZID=" + zones.at(i).tzid + ":" + date
            + "T100000\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// The start of each event of a file, in the order of its zones.
QList<QDateTime> startsOf(const QByteArray &file)
{
    QString reason;
    const std::optional<IcsItem> item = IcsItem::read(file, &reason);
    EXPECT_TRUE(item) << reason.toStdString();
    QList<QDateTime> starts;
    if (item) {
        for (const IcsItem::Series &series : item->series)
            starts << series.master.startDate;
    }
    return starts;
}

QByteArray zoneCostFixture(const char *name)
{
    QFile file(
        QStringLiteral(BW_SOURCE_DIR "/tests/fixtures/calendar-files/zone-cost/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(IcsZones, ReadsAZoneThatCostsTooMuchToWorkOutByItsName)
{
    QByteArray days = "1";
    for (int day = 2; day <= 28; ++day)
        days += ',' + QByteArray::number(day);
    // The file's own description puts 09:00 at 08:00 UTC (07:00 before its first start). A name the zone
    // database does not know reads as the user's wall clock (Seoul's 09:00 is 00:00 UTC), Berlin's summer
    // time as 07:00.
    const QDateTime described = utc(2026, 7, 1, 8);
    const QDateTime unknownName = utc(2026, 7, 1, 0);
    const struct
    {
        const char *name;
        QByteArray tzid;
        QByteArray start;
        QDateTime expected;
    } cases[] = {
        {"yearly, as zones change", "Zone",
            "DTSTART:16010101T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", described},
        {"30 February", "Zone", "DTSTART:16010101T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30",
            described},
        {"the 37th Sunday of a month", "Zone",
            "DTSTART:16010101T030000\r\nRRULE:FREQ=MONTHLY;BYSETPOS=37;BYDAY=SU", described},
        {"the 30th Saturday of a month", "Zone", "DTSTART:16010101T030000\r\nRRULE:FREQ=MONTHLY;BYDAY=30SA",
            described},
        {"31 April", "Zone", "DTSTART:16010101T030000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=4",
            described},
        {"a start only in far years", "Zone",
            "DTSTART:25000101T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", utc(2026, 7, 1, 7)},
        {"by the second", "Zone", "DTSTART:19700101T000000\r\nRRULE:FREQ=SECONDLY", unknownName},
        {"by the minute", "Zone", "DTSTART:19700101T000000\r\nRRULE:FREQ=MINUTELY;INTERVAL=5", unknownName},
        {"by the hour", "Zone", "DTSTART:19700101T000000\r\nRRULE:FREQ=HOURLY;COUNT=3", unknownName},
        {"several seconds of each day", "Zone", "DTSTART:19700101T000000\r\nRRULE:FREQ=DAILY;BYSECOND=0,30",
            unknownName},
        {"every day for centuries", "Zone", "DTSTART:16010101T030000\r\nRRULE:FREQ=DAILY", unknownName},
        {"most days of every month", "Zone",
            "DTSTART:16010101T030000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=" + days, unknownName},
        {"a name the database knows", "Europe/Berlin", "DTSTART:16010101T030000\r\nRRULE:FREQ=DAILY",
            utc(2026, 7, 1, 7)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(startsOf(nineOClockIn({standardOnly(c.tzid, c.start)})), QList<QDateTime>{c.expected});
    }
}

TEST(IcsZones, ReadsTheZonesAFileCanAffordAndTheRestByTheirNames)
{
    // Each looks at some eighty thousand days in which no start falls, within the bound of one
    // zone; together they cost more than a file may.
    QList<Zone> zones;
    for (int i = 0; i * 80'000 <= IcsZones::maxFileSteps + 400'000; ++i)
        zones << standardOnly("Zone " + QByteArray::number(i),
            "DTSTART:19700101T030000\r\nRRULE:FREQ=WEEKLY;BYMONTH=2;BYMONTHDAY=30;UNTIL=23340101T000000Z");
    const QList<QDateTime> starts = startsOf(nineOClockIn(zones));
    ASSERT_EQ(starts.size(), zones.size());
    const qsizetype described = starts.count(utc(2026, 7, 1, 8));
    EXPECT_GT(described, 0);
    EXPECT_LT(described, starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts.at(i), i < described ? utc(2026, 7, 1, 8) : utc(2026, 7, 1, 0)) << "zone " << i;

    // The last zone, worked out for a file that can afford it, is still beyond what the first file
    // has left: that file reads as it did.
    EXPECT_EQ(startsOf(nineOClockIn({zones.last()})), QList<QDateTime>{utc(2026, 7, 1, 8)});
    EXPECT_EQ(startsOf(nineOClockIn(zones)), starts);
}

TEST(IcsZones, CountsEveryEntryOfARuleAndWorksAFileOutOnce)
{
    // Each zone of the first two files repeats one entry of its rule hundreds of times (Monday, the
    // 366th day of the year), each zone name of the last lists Berlin 400 times with an offset
    // Berlin never has. Worked out in full they cost seconds; read by their names, every event is
    // at 10:00 on the user's wall clock.
    const struct
    {
        const char *file;
        qsizetype events;
    } cases[] = {
        {"daily-byday-364-mondays-40-zones.ics", 40},
        {"daily-byyearday-385-40-zones.ics", 40},
        {"display-names-400-berlin-wrong-offset-60-events.ics", 60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray file = zoneCostFixture(c.file);
        const qint64 worked = IcsZoneDescription::stepsWorked();
        const qint64 mapped = IcsTime::placesMapped();
        const QList<QDateTime> starts = startsOf(file);
        EXPECT_EQ(starts, QList<QDateTime>(c.events, utc(2026, 1, 5, 1)));
        // A zone may pass its bound by what the last day it looked at tried.
        EXPECT_LE(IcsZoneDescription::stepsWorked() - worked, IcsZones::maxFileSteps + 40 * 1'000);
        EXPECT_LE(IcsTime::placesMapped() - mapped, 1) << "Berlin, once";

        // Read again, as a refresh of the calendar does: the same, and no work.
        const qint64 read = IcsZoneDescription::stepsWorked();
        EXPECT_EQ(startsOf(file), starts);
        EXPECT_EQ(IcsZoneDescription::stepsWorked(), read);
    }
}

TEST(IcsZones, ReadsAFileOfFiftyOutlookZonesWhole)
{
    QList<Zone> zones;
    for (int i = 0; i < 50; ++i)
        zones << outlookZone("Outlook " + QByteArray::number(i), i % 12 - 5);
    for (const QDate &day : {QDate(2026, 1, 15), QDate(2026, 7, 1)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const bool summer = day.month() == 7;
        QList<QDateTime> expected;
        for (int i = 0; i < 50; ++i)
            expected << utc(day.year(), day.month(), day.day(), 9).addSecs(-3600 * (i % 12 - 5 + summer));
        EXPECT_EQ(startsOf(nineOClockIn(zones, day)), expected);
    }
}

TEST(IcsZones, GivesTheOffsetsTheZoneDatabaseGivesForTheSameRules)
{
    // New York's rules as zone services write them: the rules of 1987 to 2006 end, those of 2007
    // begin.
    const Zone newYork{"America/New_York",
        "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nDTSTART:19870405T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU;UNTIL=20060402T070000Z\r\nEND:DAYLIGHT\r\n"
        "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nDTSTART:19671029T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL=20061029T060000Z\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nDTSTART:20070311T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
        "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nDTSTART:20071104T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"};
    // Berlin's, once with the 13th-to-19th form of "the second Sunday" some writers use.
    const Zone berlin = outlookZone("Europe/Berlin", 1);
    const Zone seoul{"Asia/Seoul",
        "BEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nDTSTART:19700101T000000\r\nEND:"
        "STANDARD\r\n"};
    const Zone byMonthDays{"America/New_York",
        "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nDTSTART:20070311T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=SU;BYMONTHDAY=8,9,10,11,12,13,14\r\nEND:DAYLIGHT\r\n"
        "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nDTSTART:20071104T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=SU;BYMONTHDAY=1,2,3,4,5,6,7\r\nEND:STANDARD\r\n"};
    const struct
    {
        const char *name;
        Zone zone;
        QList<int> years;
    } cases[] = {
        {"New York", newYork, {1990, 2006, 2007, 2026, 2199}},
        {"New York by days of the month", byMonthDays, {2007, 2026, 2150}},
        {"Berlin", berlin, {1996, 2026, 2100, 2200}},
        {"Seoul", seoul, {1990, 2026}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IcsZones zones(nullptr, {{c.zone.tzid, block(c.zone)}});
        const IcsTime basis = zones.named(c.zone.tzid);
        ASSERT_TRUE(basis.described);
        const QTimeZone database(c.zone.tzid);
        for (const int year : c.years) {
            int wrong = 0;
            // Every hour of the year, half past.
            for (QDateTime at = utc(year, 1, 1, 0, 30); at.date().year() == year && wrong < 3;
                 at = at.addSecs(3600)) {
                const icaltimetype wall = basis.written(at);
                const QDateTime expected = at.toTimeZone(database);
                const QDateTime got(QDate(wall.year, wall.month, wall.day), QTime(wall.hour, wall.minute));
                if (got.date() != expected.date() || got.time() != expected.time()) {
                    ++wrong;
                    ADD_FAILURE() << at.toString(Qt::ISODate).toStdString() << " reads as "
                                  << got.toString(Qt::ISODate).toStdString() << ", not "
                                  << expected.toString(Qt::ISODate).toStdString();
                }
            }
        }
    }
}

TEST(IcsZones, ReadsFloatingTimesInTheZoneTheCalendarNames)
{
    const auto file = [](const QByteArray &calendarZone) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Calendar//EN\r\n" + calendarZone
            + "BEGIN:VEVENT\r\nUID:floating@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
              "DTSTART:20261101T013000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    const struct
    {
        const char *name;
        QByteArray file;
        QDateTime expected;
    } cases[] = {
        // 01:30 comes twice in New York that night; the first is summer time's.
        {"New York", file("X-WR-TIMEZONE:America/New_York\r\n"), utc(2026, 11, 1, 5, 30)},
        {"a Windows name", file("X-WR-TIMEZONE:Eastern Standard Time\r\n"), utc(2026, 11, 1, 5, 30)},
        {"a name no one knows", file("X-WR-TIMEZONE:Nowhere\r\n"), utc(2026, 10, 31, 16, 30)},
        {"none", file({}), utc(2026, 10, 31, 16, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(startsOf(c.file), QList<QDateTime>{c.expected});
    }
}
