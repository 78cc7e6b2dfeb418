/*
 * Reads iCalendar files with IcsItem and compares the events they give with expected lines of
 * text. Most tests take a fixture or build a small file in place, read it into series, expand
 * these over a span with appendOccurrences and print the events in time order through
 * occurrences(). Timed events are printed in UTC and all-day events as the user's days, so a wrong
 * zone or a shifted day shows up as a different line. Names that resolve to no zone are expected
 * at Seoul's offset, so the process must run with Seoul as its local zone; two tests change TZ
 * themselves for a while.
 */
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "linux/ics_item.h"
#include "transfer/qstring_printing.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// BW_SOURCE_DIR has to be a string literal defined by the build, because it is joined to the rest
// of the path at compile time.
const QString fixtures = QStringLiteral(BW_SOURCE_DIR "/tests/fixtures/calendar-files/");

// A file that cannot be opened gives empty bytes and no failure here; it is left to the caller's
// checks to notice.
QByteArray fixture(const QString &name)
{
    QFile file(fixtures + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// "start – end title" in UTC, or the user's days for all-day events, in time order.
QStringList occurrences(const IcsItem &item, const QDateTime &from, const QDateTime &to)
{
    // The events of all series go into one list, so a file with several events is compared as one
    // timeline.
    QList<CalendarEvent> events;
    for (const IcsItem::Series &series : item.series)
        IcsItem::appendOccurrences(series, from, to, events);
    // Stable, so events with the same start keep the order in which they were appended. Expected
    // lists with ties rely on this, such as the two entries at 09:07Z in the sub-daily test.
    std::stable_sort(events.begin(), events.end(),
        [](const CalendarEvent &a, const CalendarEvent &b) { return a.startDate < b.startDate; });
    QStringList lines;
    for (const CalendarEvent &e : events) {
        // An all-day event is a day on the user's calendar, and in UTC a midnight in Seoul would
        // print as 15:00 of the day before. The timed form has fixed widths: 17 characters of
        // start, three of separator and six of end. The RDATE test cuts its lines at these places,
        // so a change here has to be made there too.
        if (e.isAllDay)
            lines << Fmt::isoDateTime(e.startDate) + u" – "_s + Fmt::isoDateTime(e.endDate) + u" [종일] "_s
                    + e.title;
        else
            lines << e.startDate.toUTC().toString(u"yyyy-MM-dd HH:mm'Z'"_s) + u" – "_s
                    + e.endDate.toUTC().toString(u"HH:mm'Z' "_s) + e.title;
    }
    return lines;
}

QStringList occurrencesOf(const QString &name, const QDateTime &from, const QDateTime &to)
{
    QString reason;
    const std::optional<IcsItem> item = IcsItem::read(fixture(name), &reason);
    // ASSERT macros cannot be used in a function that returns a value, so the failure is added by
    // hand with the reader's reason, and the empty list then fails the comparison as well.
    if (!item) {
        ADD_FAILURE() << name.toStdString() << ": " << reason.toStdString();
        return {};
    }
    return occurrences(*item, from, to);
}

// One VEVENT at 09:00 of 1 July 2025 on the wall clock of `tzid`, with no VTIMEZONE.
QByteArray nineOClockIn(const QByteArray &tzid)
{
    // The zone name is quoted because several of the names tried contain colons and commas, and an
    // unquoted colon would end the parameter.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Calendar//EN\r\nBEGIN:VEVENT\r\n"
           "UID:alias@example.org\r\nDTSTAMP:20250101T000000Z\r\nSUMMARY:아홉 시\r\nDTSTART;TZID=\""
        + tzid + "\":20250701T090000\r\nDTEND;TZID=\"" + tzid
        + "\":20250701T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

// The same wall-clock time moves in UTC with the file's own rules: 08:00Z on 23 March 2026 becomes
// 07:00Z on the 30th, after the change on the last Sunday of March. In 2031 the step back falls on
// 26 October, between the two expected lines.
TEST(IcsItem, ConvertsThroughTheZoneTheFileDescribes)
{
    // Exchange names its zone itself; the rules it gives move the offset at the end of March.
    EXPECT_EQ(occurrencesOf(u"exchange-zone.ics"_s, utc(2026, 3, 20), utc(2026, 4, 10)),
        (QStringList{
            u"2026-03-23 08:00Z – 08:30Z 스탠드업"_s,
            u"2026-03-30 07:00Z – 07:30Z 스탠드업"_s,
            u"2026-04-06 07:00Z – 07:30Z 스탠드업"_s,
        }));
    // Years after the first are described by the same rules.
    EXPECT_EQ(occurrencesOf(u"exchange-zone.ics"_s, utc(2031, 10, 20), utc(2031, 11, 1)),
        (QStringList{u"2031-10-20 07:00Z – 07:30Z 스탠드업"_s, u"2031-10-27 08:00Z – 08:30Z 스탠드업"_s}));
    // A description holds over the zone database, even for a name the database knows.
    EXPECT_EQ(occurrencesOf(u"own-description.ics"_s, utc(2026, 7, 1), utc(2026, 8, 1)),
        QStringList{u"2026-07-15 06:00Z – 07:00Z 파일의 시간대"_s});
}

// On 28 March 2027, 02:30 does not exist in Berlin; read with the earlier offset of +01:00 it is
// 01:30Z, which clocks there show as 03:30. On 25 October 2026, 02:30 comes twice, and the first,
// at +02:00, is 00:30Z. New York's 02:30 on 14 March is likewise read at -05:00 as 07:30Z, and a
// day later at -04:00 as 06:30Z. The weekly event keeps its half hour across the gap, and the
// single skipped one ends at the moment it starts.
TEST(IcsItem, ReadsSkippedTimesWithTheOffsetBeforeAndRepeatedOnesAsTheFirst)
{
    // Berlin jumps from 02:00 to 03:00 on 28 March 2027 and back from 03:00 to 02:00 on
    // 25 October 2026; New York jumps on 14 March 2027.
    EXPECT_EQ(occurrencesOf(u"dst-gap.ics"_s, utc(2026, 10, 1), utc(2027, 4, 10)),
        (QStringList{
            u"2026-10-25 00:30Z – 02:30Z 두 번 오는 시각"_s,
            u"2027-03-12 07:30Z – 08:30Z 뉴욕 새벽"_s,
            u"2027-03-13 07:30Z – 08:30Z 뉴욕 새벽"_s,
            u"2027-03-14 07:30Z – 08:30Z 뉴욕 새벽"_s,
            u"2027-03-15 06:30Z – 07:30Z 뉴욕 새벽"_s,
            u"2027-03-21 01:30Z – 02:00Z 매주 02:30"_s,
            u"2027-03-28 01:30Z – 01:30Z 건너뛴 시각"_s,
            u"2027-03-28 01:30Z – 02:00Z 매주 02:30"_s,
            u"2027-04-04 00:30Z – 01:00Z 매주 02:30"_s,
        }));
}

TEST(IcsItem, ResolvesZoneAliasesAndWindowsNamesAsTheZoneDatabaseDoes)
{
    // The expected start is 09:00 less the zone's offset on 1 July. Calcutta at +05:30 gives
    // 03:30Z, and Adelaide, in its winter at +09:30, gives 23:30Z of 30 June. The offset in a
    // Windows label is the one for standard time: London is labelled +00:00 and still gives 08:00Z
    // in summer. An unresolved name is read in Seoul, where 09:00 is 00:00Z.
    const struct
    {
        QByteArray tzid;
        QDateTime start;
    } cases[] = {
        {"US/Eastern", utc(2025, 7, 1, 13)},
        {"US/Pacific", utc(2025, 7, 1, 16)},
        {"Asia/Calcutta", utc(2025, 7, 1, 3, 30)},
        {"Europe/Kiev", utc(2025, 7, 1, 6)},
        {"Asia/Saigon", utc(2025, 7, 1, 2)},
        {"GB", utc(2025, 7, 1, 8)},
        // Windows names its zones itself, and shows them by their offset and cities.
        {"Eastern Standard Time", utc(2025, 7, 1, 13)},
        {"W. Europe Standard Time", utc(2025, 7, 1, 7)},
        {"(UTC-05:00) Eastern Time (US and Canada)", utc(2025, 7, 1, 13)},
        {"(UTC-05:00) Eastern Time (US & Canada)", utc(2025, 7, 1, 13)},
        {"(UTC-08:00) Pacific Time (US & Canada)", utc(2025, 7, 1, 16)},
        {"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna", utc(2025, 7, 1, 7)},
        {"(UTC+09:30) Adelaide", utc(2025, 6, 30, 23, 30)},
        {"(UTC+10:00) Canberra, Melbourne, Sydney", utc(2025, 6, 30, 23)},
        {"(UTC+00:00) Dublin, Edinburgh, Lisbon, London", utc(2025, 7, 1, 8)},
        // Names that are not the database's stay floating: the user's own wall clock (Seoul), as
        // does a city with another offset than the name gives.
        {"Customized Time Zone", utc(2025, 7, 1, 0)},
        {"FOO", utc(2025, 7, 1, 0)},
        {"../../../etc/localtime", utc(2025, 7, 1, 0)},
        {"(UTC+03:00) Berlin", utc(2025, 7, 1, 0)},
        {"(UTC+05:00) Nowhere", utc(2025, 7, 1, 0)},
        {"Nowhere Standard Time", utc(2025, 7, 1, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tzid.constData());
        const std::optional<IcsItem> item = IcsItem::read(nineOClockIn(c.tzid));
        ASSERT_TRUE(item);
        ASSERT_EQ(item->series.size(), 1);
        // QDateTime compares moments, so the start need not be held in UTC to equal the expected
        // one.
        EXPECT_EQ(item->series.first().master.startDate, c.start);
    }
}

// Daily from the 13th to the 20th makes eight days; without the 15th and the 17th six are left,
// and the moved one on the 22nd makes seven lines. The moved one is shown although it lies past
// the end of the rule.
TEST(IcsItem, ComparesTheExceptionsOfAnAllDaySeriesByTheDayWritten)
{
    // The deleted 15th stays away, the 17th shows only where it was moved to, and the last day is
    // the 20th that the end names, whatever zone the writer gave these times.
    EXPECT_EQ(occurrencesOf(u"outlook-all-day.ics"_s, utc(2024, 7, 1), utc(2024, 8, 1)),
        (QStringList{
            u"2024-07-13 00:00 – 2024-07-14 00:00 [종일] 여름 휴가"_s,
            u"2024-07-14 00:00 – 2024-07-15 00:00 [종일] 여름 휴가"_s,
            u"2024-07-16 00:00 – 2024-07-17 00:00 [종일] 여름 휴가"_s,
            u"2024-07-18 00:00 – 2024-07-19 00:00 [종일] 여름 휴가"_s,
            u"2024-07-19 00:00 – 2024-07-20 00:00 [종일] 여름 휴가"_s,
            u"2024-07-20 00:00 – 2024-07-21 00:00 [종일] 여름 휴가"_s,
            u"2024-07-22 00:00 – 2024-07-23 00:00 [종일] 여름 휴가 (옮김)"_s,
        }));
    const std::optional<IcsItem> item = IcsItem::read(fixture(u"outlook-all-day.ics"_s));
    ASSERT_TRUE(item);
    // The end of the rule is kept as the user's midnight of the last day, which itself still
    // belongs to the series.
    EXPECT_EQ(item->series.first().master.recurrenceRules.first().until, Dates::make(2024, 7, 20));
}

// Going by the titles, an end at noon is carried on to the next midnight so that the day it falls
// in counts as a whole, while an end already at midnight is not pushed a day further.
TEST(IcsItem, EndsAnAllDayEventAtTheStartOfADay)
{
    EXPECT_EQ(occurrencesOf(u"all-day-timed-end.ics"_s, utc(2025, 3, 1), utc(2025, 4, 1)),
        (QStringList{
            u"2025-03-20 00:00 – 2025-03-22 00:00 [종일] 정오에 끝나는 종일"_s,
            u"2025-03-24 00:00 – 2025-03-26 00:00 [종일] 자정에 끝나는 종일"_s,
        }));
}

// The span closes at 12:00Z, so of the five-hourly event only 04:07 and 09:07 show, not 14:07, and
// the 17:00 one is missing. The quarter-hourly event stops by its own count: six starts from 09:07
// to 10:22.
TEST(IcsItem, ExpandsRulesWithinADayInTheAskedSpan)
{
    EXPECT_EQ(occurrencesOf(u"sub-daily.ics"_s, utc(2026, 3, 10), utc(2026, 3, 10, 12)),
        (QStringList{
            u"2026-03-10 04:07Z – 04:17Z 5시간마다"_s,
            u"2026-03-10 09:00Z – 09:30Z 9시와 17시"_s,
            u"2026-03-10 09:07Z – 09:12Z 15분마다"_s,
            u"2026-03-10 09:07Z – 09:17Z 5시간마다"_s,
            u"2026-03-10 09:22Z – 09:27Z 15분마다"_s,
            u"2026-03-10 09:37Z – 09:42Z 15분마다"_s,
            u"2026-03-10 09:52Z – 09:57Z 15분마다"_s,
            u"2026-03-10 10:07Z – 10:12Z 15분마다"_s,
            u"2026-03-10 10:22Z – 10:27Z 15분마다"_s,
        }));
    // A rule by the minute without end gives no more than the cap in one ask.
    QByteArray everyMinute = fixture(u"sub-daily.ics"_s);
    // Dropping the interval and the count leaves a rule that fires each minute and never ends.
    everyMinute.replace("FREQ=MINUTELY;INTERVAL=15;COUNT=6", "FREQ=MINUTELY");
    const std::optional<IcsItem> flood = IcsItem::read(everyMinute);
    ASSERT_TRUE(flood);
    QList<CalendarEvent> minutes;
    // The 31 days asked for hold 44640 minutes, so the cap decides how many events come back, not
    // the span.
    IcsItem::appendOccurrences(flood->series.first(), utc(2026, 3, 11), utc(2026, 4, 11), minutes);
    EXPECT_EQ(minutes.size(), IcsItem::maxOccurrences);
    // The event lasts five minutes. The one from 23:56 runs until 00:01 and so reaches into the
    // span, while the one from 23:55 ends exactly at midnight and is left out.
    EXPECT_EQ(minutes.first().startDate, utc(2026, 3, 10, 23, 56)) << "still running when the span opens";
}

// From 17 March on, the change moves the start from 01:00Z to 05:00Z and makes the event an hour
// and a half long. The two earlier Mondays keep their old time, length and title.
TEST(IcsItem, AppliesAChangeOfThisAndEveryLaterOccurrence)
{
    EXPECT_EQ(occurrencesOf(u"this-and-future.ics"_s, utc(2025, 3, 1), utc(2025, 5, 1)),
        (QStringList{
            u"2025-03-03 01:00Z – 02:00Z 주간 점검"_s,
            u"2025-03-10 01:00Z – 02:00Z 주간 점검"_s,
            u"2025-03-17 05:00Z – 06:30Z 주간 점검 (오후)"_s,
            u"2025-03-24 05:00Z – 06:30Z 주간 점검 (오후)"_s,
            u"2025-03-31 05:00Z – 06:30Z 주간 점검 (오후)"_s,
            u"2025-04-07 05:00Z – 06:30Z 주간 점검 (오후)"_s,
        }));
    // Each later occurrence still knows the start its rule gives it, to be changed by.
    const std::optional<IcsItem> item = IcsItem::read(fixture(u"this-and-future.ics"_s));
    ASSERT_TRUE(item);
    QList<CalendarEvent> april;
    IcsItem::appendOccurrences(item->series.first(), utc(2025, 4, 1), utc(2025, 5, 1), april);
    ASSERT_EQ(april.size(), 1);
    // The occurrence is shown at 05:00Z, but its origin holds 01:00Z, the time the unchanged rule
    // gives for that day.
    EXPECT_EQ(april.first().origin.occurrenceDate, utc(2025, 4, 7, 1));
}

TEST(IcsItem, ReadsTextThatIsNotUtf8AsLatin1AndSaysSo)
{
    // One byte outside UTF-8 decides for the whole file, so title, place and notes are all read as
    // Latin-1, and textGuessed lets a caller tell that the letters are an assumption.
    const std::optional<IcsItem> item = IcsItem::read(fixture(u"latin1.ics"_s));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->textGuessed);
    ASSERT_EQ(item->series.size(), 1);
    const CalendarEvent &event = item->series.first().master;
    EXPECT_EQ(event.title, u"Café réunion"_s);
    EXPECT_EQ(event.location, u"Café de Flore"_s);
    EXPECT_EQ(event.notes, u"à bientôt"_s);
    // UTF-8 text, Korean included, is read as it is.
    const std::optional<IcsItem> korean = IcsItem::read(fixture(u"this-and-future.ics"_s));
    ASSERT_TRUE(korean);
    EXPECT_FALSE(korean->textGuessed);
}

// Each broken file is made from a readable one or chosen so that one particular reason applies.
// The plain-text case ends in END:VCALENDAR on purpose; without that line it could be taken for a
// file that was cut short.
TEST(IcsItem, SaysWhyItCannotReadAFile)
{
    const QByteArray good = fixture(u"this-and-future.ics"_s);
    // The byte order mark comes first and its length is given explicitly. The text's size counts
    // 16-bit units, so the number of bytes appended is twice that.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QString::fromUtf8(good);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray withNul = good;
    // The length of 12 is needed because the text holds a NUL, at which a plain string literal
    // would end.
    withNul.insert(good.indexOf("SUMMARY"), QByteArray("X-NOTE:a\0b\r\n", 12));
    QByteArray huge = good;
    // The description alone has as many bytes as the limit allows, so with the rest of the file
    // around it the whole is over.
    huge.insert(good.indexOf("END:VEVENT"), "DESCRIPTION:" + QByteArray(IcsItem::maxBytes, 'x') + "\r\n");
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"too large", huge, u"파일이 4 MiB보다 큽니다"_s},
        {"UTF-16", utf16, u"UTF-16으로 쓰여 있습니다"_s},
        {"NUL bytes", withNul, u"NUL 문자가 들어 있습니다"_s},
        {"an event without its calendar", fixture(u"bare-event.ics"_s),
            u"일정이 VCALENDAR로 감싸여 있지 않습니다"_s},
        {"cut short", good.left(good.size() / 2), u"끝이 잘려 있습니다(END:VCALENDAR가 없음)"_s},
        {"not a calendar", "hello\r\nEND:VCALENDAR\r\n", u"iCalendar 형식으로 읽을 수 없습니다"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so a reason left from the case before cannot pass for this
        // one's.
        QString reason;
        EXPECT_FALSE(IcsItem::read(c.bytes, &reason));
        EXPECT_EQ(reason, c.reason);
    }
}

// The bytes after END:VCALENDAR may be blanks in either encoding, even mixed. C2 A0 counts as one
// UTF-8 blank although C2 alone is a Latin-1 letter, and that letter makes the file unreadable, as
// does the same letter written in UTF-8 as C3 82. A stray 82 before a proper blank is no blank
// either.
TEST(IcsItem, TakesBlanksAfterTheEndAsTheTextIsDecoded)
{
    const QByteArray whole = fixture(u"this-and-future.ics"_s);
    const struct
    {
        const char *name;
        QByteArray after;
        bool read;
    } cases[] = {
        {"line breaks and tabs", "\r\n\t \r\n", true},
        {"U+00A0 in UTF-8", "\xC2\xA0", true},
        {"U+00A0 as the Latin-1 byte", "\xA0", true},
        {"U+2003 in UTF-8", "\xE2\x80\x83\r\n", true},
        {"U+00A0 in UTF-8 and a Latin-1 one", "\xC2\xA0\xA0", true},
        {"a Latin-1 letter", "\xC2", false},
        {"U+00C2 in UTF-8", "\xC3\x82", false},
        {"a stray continuation byte before U+00A0", "\x82\xC2\xA0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<IcsItem> item = IcsItem::read(whole + c.after);
        EXPECT_EQ(item.has_value(), c.read);
        if (item) {
            EXPECT_EQ(item->series.size(), 1);
        }
    }
}

TEST(IcsItem, EndsAnAllDaySeriesOnTheDayItsTimedEndFallsOnInTheFilesZone)
{
    // The event's start is a plain date and names no zone, so this description is the only sign of
    // where the file's writer keeps time.
    const QByteArray london = "BEGIN:VTIMEZONE\r\nTZID:GMT Standard Time\r\nBEGIN:STANDARD\r\n"
                              "DTSTART:16011028T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
                              "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0000\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
                              "DTSTART:16010325T010000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\n"
                              "TZOFFSETFROM:+0000\r\nTZOFFSETTO:+0100\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    // Builds a daily all-day series. The zone text goes between the calendar's header and the
    // event, and may be empty, a property line or a whole VTIMEZONE.
    const auto daily = [](const QByteArray &zone, const QByteArray &first, const QByteArray &until) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Mail//EN\r\n" + zone
            + "BEGIN:VEVENT\r\nUID:days@example.org\r\nDTSTAMP:20240601T000000Z\r\nSUMMARY:출장\r\n"
              "DTSTART;VALUE=DATE:"
            + first + "\r\nRRULE:FREQ=DAILY;UNTIL=" + until + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    const struct
    {
        const char *name;
        QByteArray file;
        QDate last;
    } files[] = {
        // Midnight of the 29th in London's summer time is 23:00 UTC of the 28th.
        {"a London writer", daily(london, "20240701", "20240728T230000Z"), QDate(2024, 7, 29)},
        // Midnight of the 18th in Berlin's summer time is 22:00 UTC of the 17th.
        {"a Berlin writer named by X-WR-TIMEZONE",
            daily("X-WR-TIMEZONE:Europe/Berlin\r\n", "20260810", "20260817T220000Z"), QDate(2026, 8, 18)},
        {"a file that names no zone", daily({}, "20240701", "20240728T230000Z"), QDate(2024, 7, 28)},
    };
    // Kept to be put back after the loops, since other tests read floating times in the zone the
    // process was started with.
    const QByteArray saved = qgetenv("TZ");
    for (const char *userZone :
        {"Asia/Seoul", "Europe/London", "America/Los_Angeles", "Pacific/Auckland", "UTC"}) {
        // The user's zone must not decide the last day. A timed end converted through the local
        // zone would give other days in Los Angeles and Auckland, so each file is read afresh
        // under each zone.
        qputenv("TZ", userZone);
        for (const auto &f : files) {
            SCOPED_TRACE(std::string(userZone) + ", " + f.name);
            const std::optional<IcsItem> item = IcsItem::read(f.file);
            ASSERT_TRUE(item);
            ASSERT_EQ(item->series.size(), 1);
            QList<CalendarEvent> days;
            // Made after TZ is set, because the expected day is midnight in the zone the user has
            // at that moment.
            const QDateTime last = Dates::make(f.last.year(), f.last.month(), f.last.day());
            // The span runs from three days before the expected last day to four days after its
            // start, so a series that stops early and one that runs on too long both give a
            // different latest day.
            IcsItem::appendOccurrences(
                item->series.first(), Dates::addingDays(last, -3), Dates::addingDays(last, 4), days);
            ASSERT_FALSE(days.isEmpty());
            // The maximum is searched for, so the order in which occurrences are appended does not
            // matter.
            QDateTime latest = days.first().startDate;
            for (const CalendarEvent &day : days)
                latest = std::max(latest, day.startDate);
            EXPECT_EQ(latest, last);
            EXPECT_EQ(item->series.first().master.recurrenceRules.first().until, last);
        }
    }
    qputenv("TZ", saved);
}

// Five days from 1 to 5 March, of which the 3rd is moved onto the 5th, so that day is listed
// twice, with the series' own entry first. In Seoul 15:00Z on the 5th is already midnight of the
// 6th, and the series must still stop on the 5th.
TEST(IcsItem, ShowsAMovedOccurrenceOfAnAllDaySeriesOnItsNewDayWhateverFormItsEndTakes)
{
    const QByteArray file = fixture(u"all-day-moved.ics"_s);
    const struct
    {
        const char *name;
        QByteArray until;
    } ends[] = {
        {"a UTC time", "UNTIL=20260305T150000Z"},
        {"a date", "UNTIL=20260305"},
        {"a wall-clock time", "UNTIL=20260305T090000"},
        {"a count", "COUNT=5"},
    };
    const QByteArray saved = qgetenv("TZ");
    for (const char *userZone : {"Asia/Seoul", "America/New_York", "Europe/Berlin"}) {
        qputenv("TZ", userZone);
        for (const auto &end : ends) {
            SCOPED_TRACE(std::string(userZone) + ", " + end.name);
            QByteArray text = file;
            // The fixture is written with the first of the ends, so that case replaces the text
            // with itself and the others differ from it in nothing but the end.
            text.replace("UNTIL=20260305T150000Z", end.until);
            const std::optional<IcsItem> item = IcsItem::read(text);
            ASSERT_TRUE(item);
            // The span is given in the user's zone, so it begins and ends at midnight under each
            // TZ and does not cut a day in two.
            EXPECT_EQ(occurrences(*item, Dates::make(2026, 2, 25), Dates::make(2026, 3, 10)),
                (QStringList{
                    u"2026-03-01 00:00 – 2026-03-02 00:00 [종일] 현장 방문"_s,
                    u"2026-03-02 00:00 – 2026-03-03 00:00 [종일] 현장 방문"_s,
                    u"2026-03-04 00:00 – 2026-03-05 00:00 [종일] 현장 방문"_s,
                    u"2026-03-05 00:00 – 2026-03-06 00:00 [종일] 현장 방문"_s,
                    u"2026-03-05 00:00 – 2026-03-06 00:00 [종일] 현장 방문 (옮김)"_s,
                }));
        }
    }
    qputenv("TZ", saved);
}

// The file holds changed occurrences without the rule they belong to. They are gathered into one
// series, each shown at its new time: the one replacing 17 March at 09:00Z appears on the 18th.
TEST(IcsItem, ShowsEachChangedOccurrenceOfASeriesTheFileDoesNotHold)
{
    // Berlin is an hour ahead of UTC in March.
    EXPECT_EQ(occurrencesOf(u"changed-without-series.ics"_s, utc(2026, 3, 1), utc(2026, 4, 1)),
        (QStringList{
            u"2026-03-10 14:00Z – 15:00Z 팀 회의 (오후로)"_s,
            u"2026-03-18 09:00Z – 10:00Z 팀 회의 (수요일)"_s,
            u"2026-03-24 09:00Z – 10:00Z 팀 회의 (회의실 B)"_s,
        }));
    const std::optional<IcsItem> item = IcsItem::read(fixture(u"changed-without-series.ics"_s));
    ASSERT_TRUE(item);
    ASSERT_EQ(item->series.size(), 1);
    const IcsItem::Series &series = item->series.first();
    // Each is found by the moment it replaces, and nothing else is.
    for (const auto &[replaced, title] : {std::pair{utc(2026, 3, 10, 9), u"팀 회의 (오후로)"_s},
             std::pair{utc(2026, 3, 17, 9), u"팀 회의 (수요일)"_s},
             std::pair{utc(2026, 3, 24, 9), u"팀 회의 (회의실 B)"_s}}) {
        const std::optional<CalendarEvent> found = IcsItem::occurrenceAt(series, replaced);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->title, title);
        EXPECT_EQ(found->origin.occurrenceDate, replaced);
    }
    // 31 March would be the next Tuesday, but with no rule in the file there is nothing to
    // continue.
    EXPECT_FALSE(IcsItem::occurrenceAt(series, utc(2026, 3, 31, 9)));
}

// Without a period, an added date lasts as long as the event itself, here one hour. A period
// brings its own end or length, so PT30M from 09:00Z ends at 09:30Z, and a time in Berlin in June
// is two hours ahead: 10:00 to 13:00 is 08:00Z to 11:00Z. A period that ends before it starts
// falls back to the one hour.
TEST(IcsItem, GivesAnOccurrenceOfAnRdatePeriodItsOwnLength)
{
    // The RDATE lines are passed in whole, each with its own line break, because END:VEVENT
    // follows directly.
    const auto series = [](const QByteArray &rdates) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Calendar//EN\r\nBEGIN:VEVENT\r\n"
               "UID:period@example.org\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:기간\r\n"
               "DTSTART:20260601T100000Z\r\nDTEND:20260601T110000Z\r\n"
            + rdates + "END:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    const struct
    {
        const char *name;
        QByteArray file;
        QStringList shown;
    } cases[] = {
        // As Lotus Notes and Thunderbird write added dates: one with its end, one with its length.
        {"an end and a length", fixture(u"rdate-period.ics"_s),
            {u"2026-06-01 10:00Z – 11:00Z Period end"_s, u"2026-06-03 10:00Z – 13:00Z Period end"_s,
                u"2026-06-05 10:00Z – 14:00Z Period end"_s}},
        {"in a zone", series("RDATE;VALUE=PERIOD;TZID=Europe/Berlin:20260603T100000/20260603T130000\r\n"),
            {u"2026-06-01 10:00Z – 11:00Z 기간"_s, u"2026-06-03 08:00Z – 11:00Z 기간"_s}},
        {"several in one line", series("RDATE;VALUE=PERIOD:20260602T090000Z/PT30M,20260604T090000Z/PT2H\r\n"),
            {u"2026-06-01 10:00Z – 11:00Z 기간"_s, u"2026-06-02 09:00Z – 09:30Z 기간"_s,
                u"2026-06-04 09:00Z – 11:00Z 기간"_s}},
        {"an end before its start", series("RDATE;VALUE=PERIOD:20260603T100000Z/20260603T090000Z\r\n"),
            {u"2026-06-01 10:00Z – 11:00Z 기간"_s, u"2026-06-03 10:00Z – 11:00Z 기간"_s}},
        {"a date, not a period", series("RDATE:20260603T100000Z\r\n"),
            {u"2026-06-01 10:00Z – 11:00Z 기간"_s, u"2026-06-03 10:00Z – 11:00Z 기간"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        const std::optional<IcsItem> item = IcsItem::read(c.file, &reason);
        ASSERT_TRUE(item) << reason.toStdString();
        EXPECT_EQ(occurrences(*item, utc(2026, 6, 1), utc(2026, 6, 30)), c.shown);
        // Each is found again with its own times, as the event's sheet opens it.
        for (const QString &line : c.shown) {
            // The quoted Z is matched as a mere letter, so the parsed value is in local time; its
            // date and time are therefore put into a new value marked as UTC.
            const QDateTime start = QDateTime::fromString(line.left(17), u"yyyy-MM-dd HH:mm'Z'"_s);
            const std::optional<CalendarEvent> found
                = IcsItem::occurrenceAt(item->series.first(), QDateTime(start.date(), start.time(), Qt::UTC));
            ASSERT_TRUE(found) << line.toStdString();
            // Characters 20 to 25 of the expected line are the end, such as 13:00Z. This shows
            // that a lookup by start also finds the period's own length and not the event's usual
            // hour.
            EXPECT_EQ(found->endDate.toUTC().toString(u"HH:mm'Z'"_s), line.mid(20, 6)) << line.toStdString();
        }
    }
    // A span that begins in the third hour of a period still shows it.
    EXPECT_EQ(occurrencesOf(u"rdate-period.ics"_s, utc(2026, 6, 3, 12), utc(2026, 6, 4)),
        QStringList{u"2026-06-03 10:00Z – 13:00Z Period end"_s});
}
