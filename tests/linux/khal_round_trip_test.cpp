/*
 * Checks that khal and VdirCalendarStore list the same events from one vdir folder. Each side's
 * events are turned into sorted text lines of start, end and title, khal's by running the program
 * and the store's by querying it, so that a comparison is one of two string lists. One test starts
 * from fixture files that neither wrote; the other lets the store and then khal add events to the
 * same folder. The fixture's set-up must have created the folder and khal's settings before either
 * side is asked.
 */
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "linux/vdir_calendar_store.h"
#include "platform/api/manual_clock.h"
#include "transfer/qstring_printing.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// khal, the terminal calendar, reads and writes the same vdir folders: what one writes the other
// must list alike. khal runs on its own settings and cache in a scratch folder, offline.

namespace {

const QString calendarFiles = QStringLiteral(BW_SOURCE_DIR "/tests/fixtures/calendar-files/");

class KhalRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_khal = QStandardPaths::findExecutable(u"khal"_s);
        if (m_khal.isEmpty())
            GTEST_SKIP() << "khal is not installed (packages.txt lists it)";
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_folder));
        QFile config(m_dir.filePath(u"khal.conf"_s));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The date and time formats are the ones storeList prints, since the lines are compared as
        // plain text.
        config.write("[calendars]\n[[home]]\npath = " + m_folder.toUtf8()
            + "\ntype = calendar\n\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
              "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
              "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = Asia/Seoul\n"
              "default_timezone = Asia/Seoul\n");
    }

    // khal's own output for `arguments`, its warnings aside.
    QString khal(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Pointing these at the scratch folder keeps khal away from the user's own data, cache and
        // settings.
        for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            environment.insert(QString::fromLatin1(name), m_dir.filePath(u"khal-home"_s));
        environment.insert(u"TZ"_s, u"Asia/Seoul"_s);
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
        process.setProcessEnvironment(environment);
        process.start(m_khal, QStringList{u"-c"_s, m_dir.filePath(u"khal.conf"_s)} + arguments);
        // With its input at an end, khal cannot sit waiting for a typed answer.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60'000)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // "start end title" for each event khal lists in [from, to], sorted; khal lists an event of
    // several days under each of them.
    QStringList khalList(const QString &from, const QString &to)
    {
        // The empty day format leaves no day headings among the lines, and blank lines are
        // dropped.
        QStringList lines = khal(
            {u"list"_s, u"--format"_s, u"{start} {end} {title}"_s, u"--day-format"_s, QString(), from, to})
                                .split(u'\n', Qt::SkipEmptyParts);
        // An event of 6 to 8 May comes up under three days with the same text, and one line of it
        // stays. Two separate events with equal times and title would also become one.
        lines.removeDuplicates();
        lines.sort();
        return lines;
    }

    // The same lines for what the store reads of the days from `from` up to `to`.
    QStringList storeList(const QDateTime &from, const QDateTime &to)
    {
        // A new store for each call, apart from the one a test writes with.
        VdirCalendarStore store(m_root, m_defaults, m_clock, VdirCalendarStore::Consent::given);
        QStringList lines;
        for (const CalendarEvent &e : store.events(from, to, store.calendars())) {
            // The end of an all-day event is the midnight after its last day, so an end of 9 May
            // prints as 8 May, the way khal shows it. Local time here is the test process's zone,
            // which has to agree with the Seoul time khal is given.
            if (e.isAllDay)
                lines << e.startDate.toLocalTime().toString(u"yyyy-MM-dd"_s) + u' '
                        + Dates::addingDays(e.endDate, -1).toLocalTime().toString(u"yyyy-MM-dd"_s) + u' '
                        + e.title;
            else
                lines << e.startDate.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s) + u' '
                        + e.endDate.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s) + u' ' + e.title;
        }
        lines.sort();
        return lines;
    }

    QString m_khal;
    QTemporaryDir m_dir;
    // The initializers build on each other: m_dir, then m_root, then m_folder and m_defaults. Keep
    // this order of declaration.
    QString m_root = m_dir.filePath(u"calendars"_s);
    QString m_folder = m_root + u"/khal/home"_s;
    Defaults m_defaults{m_dir.filePath(u"defaults.json"_s)};
    ManualClock m_clock{Dates::make(2026, 3, 10, 10, 0)};
};

} // namespace

TEST_F(KhalRoundTripTest, ListsOutsideFilesAsKhalDoes)
{
    for (const QString &name : {u"exchange-zone.ics"_s, u"this-and-future.ics"_s})
        ASSERT_TRUE(QFile::copy(calendarFiles + name, m_folder + u'/' + name));
    const QStringList spring = khalList(u"2026-03-20"_s, u"2026-04-10"_s);
    // The count keeps two empty lists from passing as equal.
    EXPECT_EQ(spring.size(), 3);
    // khal's last day is included and the store's end is not, so 10 April there goes with 11 April
    // here.
    EXPECT_EQ(storeList(Dates::make(2026, 3, 20), Dates::make(2026, 4, 11)), spring);
    const QStringList review = khalList(u"2025-03-01"_s, u"2025-04-30"_s);
    EXPECT_EQ(review.size(), 6);
    EXPECT_EQ(storeList(Dates::make(2025, 3, 1), Dates::make(2025, 5, 1)), review);
}

TEST_F(KhalRoundTripTest, KhalListsWhatTheStoreWritesAndTheStoreReadsWhatKhalWrites)
{
    VdirCalendarStore store(m_root, m_defaults, m_clock, VdirCalendarStore::Consent::given);
    CalendarEvent weekly = store.newEvent();
    weekly.title = u"주간 회의"_s;
    weekly.startDate = Dates::make(2026, 5, 4, 10, 0);
    weekly.endDate = Dates::make(2026, 5, 4, 11, 0);
    weekly.calendar = store.calendars().value(0);
    // Every week, four times: 4, 11, 18 and 25 May.
    weekly.recurrenceRules = {RecurrenceRule{RecurrenceRule::Frequency::weekly, 1, {}, 4}};
    ASSERT_FALSE(store.save(weekly, CalendarSpan::thisEvent));
    CalendarEvent trip = store.newEvent();
    trip.title = u"제주 여행"_s;
    trip.startDate = Dates::make(2026, 5, 6);
    trip.endDate = Dates::make(2026, 5, 9);
    trip.isAllDay = true;
    trip.calendar = weekly.calendar;
    ASSERT_FALSE(store.save(trip, CalendarSpan::thisEvent));
    // One occurrence moved, which writes a changed occurrence beside its series.
    QList<CalendarEvent> second
        = store.events(Dates::make(2026, 5, 11), Dates::make(2026, 5, 12), {*weekly.calendar});
    ASSERT_EQ(second.size(), 1);
    // Only the occurrence of 11 May moves, to the next day at 15:00; the other three stay at
    // 10:00.
    second.first().startDate = Dates::make(2026, 5, 12, 15, 0);
    second.first().endDate = Dates::make(2026, 5, 12, 16, 0);
    ASSERT_FALSE(store.save(second.first(), CalendarSpan::thisEvent));

    khal({u"new"_s, u"-a"_s, u"home"_s, u"2026-05-20"_s, u"09:30"_s, u"10:15"_s, u"khal에서 만든 일정"_s});

    const QStringList listed = khalList(u"2026-05-01"_s, u"2026-05-30"_s);
    // Written out in full, so both sides must be right and not merely alike. No line for 11 May
    // may remain beside the moved one.
    EXPECT_EQ(listed,
        (QStringList{
            u"2026-05-04 10:00 2026-05-04 11:00 주간 회의"_s,
            u"2026-05-06 2026-05-08 제주 여행"_s,
            u"2026-05-12 15:00 2026-05-12 16:00 주간 회의"_s,
            u"2026-05-18 10:00 2026-05-18 11:00 주간 회의"_s,
            u"2026-05-20 09:30 2026-05-20 10:15 khal에서 만든 일정"_s,
            u"2026-05-25 10:00 2026-05-25 11:00 주간 회의"_s,
        }));
    EXPECT_EQ(storeList(Dates::make(2026, 5, 1), Dates::make(2026, 5, 31)), listed);
}
