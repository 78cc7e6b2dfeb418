/*
 * Drives a calendar store that keeps events as .ics files in folders, checking both what it
 * reports and the bytes it leaves on disk. Two fixtures do this over temporary folders: the first
 * copies a ready tree of accounts and calendars, the second starts from one empty calendar that
 * each test fills with chosen files. A typical test reads an occurrence through the store, edits
 * or removes it, then compares the listing and a snapshot of the files with what is expected.
 * Files changed behind the store's back reach it through a refresh, a reset or the event loop, so
 * the order of writing, waiting and asking matters. The service and the event editor are set on
 * top of the same store in the tests that follow a change up to the user.
 */
#include "core/calendar/calendar_service.h"
#include "core/calendar/event_editor_model.h"
#include "core/calendar/event_kind.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "linux/ics_item.h"
#include "linux/vdir_calendar_store.h"
#include "platform/api/manual_clock.h"
#include "transfer/qstring_printing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Status = CalendarStore::Status;

namespace {

// BW_SOURCE_DIR has to be defined by the build as a string literal, since it is joined to the path
// at compile time. The tests work on a copy, so the source tree stays as it is.
const QString fixtures = QStringLiteral(BW_SOURCE_DIR "/tests/fixtures/calendars");

// Copies depth first and stops at the first failure, leaving what was copied so far. QFile::copy
// does not overwrite, so the target has to be a fresh folder.
bool copyTree(const QString &from, const QString &to)
{
    // mkpath makes missing parents too and succeeds on a folder that already exists, so the caller
    // need not prepare `to`.
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        // A folder recurses and a file is copied; both arms are negated, so true here means that
        // this entry failed.
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// A file that cannot be opened reads as empty bytes, the same as a file of no length. Where the
// difference matters, the tests ask for the file's existence separately.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under `root` with its bytes.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included so that a temporary file left behind by a write would show up as a
    // change. Folders are walked but not recorded, so a new empty folder does not appear in a
    // snapshot.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to `root`, which lets the tests name expected changes as short paths
        // such as personal/home/weekly.ics.
        files.insert(QDir(root).relativeFilePath(path), bytesOf(path));
    }
    return files;
}

// The files whose bytes differ between two snapshots, or that only one holds.
QStringList changedFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A file that is new in `after` is compared with the empty default of value(), so it is
        // listed as soon as it holds bytes.
        if (before.value(it.key()) != it.value())
            changed << it.key();
    }
    // The first loop walks `after` and cannot meet deleted files; this one finds them and marks
    // them, so a deletion is not mistaken for an edit of the same path.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed << it.key() + u" (gone)"_s;
    }
    // The deleted files were appended after the others, so the list is sorted again to have one
    // fixed order for comparison.
    changed.sort();
    return changed;
}

// "start – end title", in the user's zone, in time order.
QStringList described(QList<CalendarEvent> events)
{
    // The list is a copy, so the caller's order is untouched. The sort is stable: two events with
    // the same start, like the two all-day ones of 3 March in the holiday calendar, stay in the
    // order the store gave them.
    std::stable_sort(events.begin(), events.end(),
        [](const CalendarEvent &a, const CalendarEvent &b) { return a.startDate < b.startDate; });
    QStringList lines;
    // The end is printed as stored, which for all-day events is the midnight after the last day: a
    // trip on 20, 21 and 22 March reads "2025-03-20 00:00 – 2025-03-23 00:00".
    for (const CalendarEvent &e : events)
        lines << Fmt::isoDateTime(e.startDate) + u" – "_s + Fmt::isoDateTime(e.endDate) + u' '
                + (e.isAllDay ? u"[종일] "_s : QString()) + e.title;
    return lines;
}

// GoogleTest builds a new object of this class per test, so each one gets its own folder, settings
// and store and may change them freely.
class VdirCalendarStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use m_store
        // without checking it for null.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(copyTree(fixtures, m_root));
        // Consent::given lets this store read without the stored permission setting; the access
        // test builds stores without it to go through the asking.
        m_store = std::make_unique<VdirCalendarStore>(
            m_root, m_defaults, m_clock, VdirCalendarStore::Consent::given);
    }

    // Asks the store again on each call, so the result shows its present state. An unknown
    // identifier fails the test but lets it run on with an empty CalendarInfo.
    CalendarInfo calendarOf(const QString &identifier) const
    {
        for (const CalendarInfo &c : m_store->calendars()) {
            if (c.calendarIdentifier == identifier)
                return c;
        }
        ADD_FAILURE() << "no calendar " << identifier.toStdString();
        return {};
    }

    QList<CalendarEvent> eventsIn(const QString &calendar, const QDateTime &from, const QDateTime &to)
    {
        return m_store->events(from, to, {calendarOf(calendar)});
    }

    // The month around the fixed clock. Its nine events in personal/home are the base line that
    // several tests count against.
    QList<CalendarEvent> march(const QString &calendar = u"personal/home"_s)
    {
        return eventsIn(calendar, Dates::make(2025, 3, 1), Dates::make(2025, 4, 1));
    }

    // The occurrence of `title` that starts at `start`.
    CalendarEvent occurrence(
        const QString &title, const QDateTime &start, const QString &calendar = u"personal/home"_s)
    {
        // Looks one day to either side and then demands an exact start: for 10 March 10:00 it asks
        // from 9 March 10:00 to 11 March 10:00. Title and start are both needed, because a series
        // repeats its title and other events may share a start.
        for (const CalendarEvent &e :
            eventsIn(calendar, Dates::addingDays(start, -1), Dates::addingDays(start, 1))) {
            if (e.title == title && e.startDate == start)
                return e;
        }
        ADD_FAILURE() << "no " << title.toStdString() << " at " << Fmt::isoDateTime(start).toStdString();
        return {};
    }

    QString path(const QString &relative) const { return m_root + u'/' + relative; }

    // The order of these members matters: the initialisers below build their paths from m_dir, so
    // it has to come first. On destruction the store goes first and the folder last, after
    // everything that refers to it.
    QTemporaryDir m_dir;
    // A folder inside the temporary one, so that the settings file and files placed elsewhere on
    // purpose lie outside what the store looks at.
    QString m_root = m_dir.filePath(u"calendars"_s);
    Defaults m_defaults{m_dir.filePath(u"defaults.json"_s)};
    // A fixed "now". The tests expect 10:00 here to be stamped as 010000Z, so they rely on a local
    // zone nine hours ahead of UTC.
    ManualClock m_clock{Dates::make(2025, 3, 10, 10, 0)};
    std::unique_ptr<VdirCalendarStore> m_store;
};

} // namespace

TEST_F(VdirCalendarStoreTest, ListsTheFoldersOfEachAccountAndTheLoneFiles)
{
    const QList<CalendarInfo> calendars = m_store->calendars();
    // The order is part of the check: the folders of the account come first and the single file
    // last, although "holidays.ics" sorts before "personal/home". The service puts them in another
    // order of its own.
    ASSERT_EQ(calendars.size(), 3);
    const CalendarInfo &home = calendars.at(0);
    EXPECT_EQ(home.calendarIdentifier, u"personal/home"_s);
    EXPECT_EQ(home.title, u"집"_s);
    EXPECT_EQ(home.colorHex, u"#2F6FDE"_s);
    // The identifier is the path below the root, and its first part names the account:
    // "personal/home" belongs to the source "personal".
    EXPECT_EQ(home.source, (CalendarSource{u"personal"_s, CalendarSource::Type::synced}));
    EXPECT_TRUE(home.allowsContentModifications);
    const CalendarInfo &work = calendars.at(1);
    EXPECT_EQ(work.calendarIdentifier, u"personal/work"_s);
    EXPECT_EQ(work.title, u"회사"_s);
    // A calendar without a colour reports an empty string and not a stand-by colour, so the choice
    // is left to the caller.
    EXPECT_TRUE(work.colorHex.isEmpty());
    const CalendarInfo &holidays = calendars.at(2);
    EXPECT_EQ(holidays.calendarIdentifier, u"holidays.ics"_s);
    EXPECT_EQ(holidays.title, u"대한민국 공휴일"_s);
    // A single .ics file in the root counts as a subscription: it cannot be changed and belongs to
    // no account, hence the empty source.
    EXPECT_EQ(holidays.type, CalendarInfo::Type::subscription);
    EXPECT_FALSE(holidays.allowsContentModifications);
    EXPECT_FALSE(holidays.source);
}

TEST_F(VdirCalendarStoreTest, GivesEveryOccurrenceOfTheMonth)
{
    const QList<CalendarEvent> events = march();
    // The Mondays of March 2025 are the 3rd, 10th, 17th, 24th and 31st. The series shows three of
    // them as they are; the 17th is deleted, and the 24th was moved to Tuesday the 25th under a
    // changed title. The night event crosses midnight and still counts once.
    EXPECT_EQ(described(events),
        (QStringList{
            u"2025-03-03 10:00 – 2025-03-03 11:00 주간 회의"_s,
            u"2025-03-10 10:00 – 2025-03-10 11:00 주간 회의"_s,
            u"2025-03-12 22:00 – 2025-03-13 02:00 야간 작업"_s,
            u"2025-03-14 10:00 – 2025-03-14 11:00 화상 회의"_s,
            u"2025-03-14 17:00 – 2025-03-14 18:00 베를린 통화"_s,
            u"2025-03-15 07:00 – 2025-03-15 07:45 아침 조깅"_s,
            u"2025-03-20 00:00 – 2025-03-23 00:00 [종일] 제주 여행"_s,
            u"2025-03-25 14:00 – 2025-03-25 15:00 주간 회의 (변경)"_s,
            u"2025-03-31 10:00 – 2025-03-31 11:00 주간 회의"_s,
        }));
    QSet<QString> weekly;
    for (const CalendarEvent &e : events) {
        EXPECT_EQ(e.calendar->calendarIdentifier, u"personal/home"_s);
        // Matching the beginning of the title takes in the moved occurrence too, whose title ends
        // in "(변경)".
        if (e.title.startsWith(u"주간 회의"_s)) {
            weekly.insert(e.eventIdentifier);
            EXPECT_EQ(e.recurrenceRules.size(), 1);
            EXPECT_EQ(e.recurrenceRules.first().frequency, RecurrenceRule::Frequency::weekly);
            // Weekdays count from Sunday as 1, so 2 is Monday. The occurrence shown on Tuesday the
            // 25th has to answer with the 24th, its place in the series; later edits and removals
            // find it by that date.
            EXPECT_EQ(Dates::weekday(e.origin.occurrenceDate), 2) << "every occurrence knows its Monday";
        } else {
            // An invalid occurrenceDate is how a single event is told from an occurrence of a
            // series.
            EXPECT_FALSE(e.origin.occurrenceDate.isValid());
        }
    }
    EXPECT_EQ(weekly.size(), 1) << "the occurrences share one identifier";
    EXPECT_EQ(described(march(u"holidays.ics"_s)),
        (QStringList{u"2025-03-01 00:00 – 2025-03-02 00:00 [종일] 삼일절"_s,
            u"2025-03-03 00:00 – 2025-03-04 00:00 [종일] 대체공휴일(삼일절)"_s,
            u"2025-03-03 00:00 – 2025-03-04 00:00 [종일] 납세자의 날"_s}));
}

TEST_F(VdirCalendarStoreTest, BoundsWhatOutsideFilesCanAsk)
{
    // A rule that would give two billion occurrences gives at most the bound within one ask.
    int flood = 0;
    // Twenty years are asked for at once so that the rule offers more occurrences than the store
    // will give. The comparison yields 0 or 1, which is added up.
    for (const CalendarEvent &e :
        eventsIn(u"personal/home"_s, Dates::make(2030, 1, 1), Dates::make(2050, 1, 1)))
        flood += e.title == u"매일 알림"_s;
    // Equality holds only while the range contains at least maxOccurrences of them; a shorter
    // range would fail here without anything being wrong in the store.
    EXPECT_EQ(flood, IcsItem::maxOccurrences);
    // Rules no day satisfies, and a rule by the second, give their first start and stop searching.
    QStringList starved;
    for (const QString &line :
        described(eventsIn(u"personal/home"_s, Dates::make(2031, 1, 1), Dates::make(2033, 1, 1)))) {
        // The flooding series and the endless weekly one also fall into these two years and are
        // left out, so that only the events with unusual rules remain.
        if (!line.contains(u"매일 알림"_s) && !line.contains(u"주간 회의"_s))
            starved << line;
    }
    // The first start is shown even when the rule itself does not match it: the event repeating on
    // 30 February appears once, on 5 March 2031, where its file says it starts.
    EXPECT_EQ(starved,
        (QStringList{u"2031-03-05 09:00 – 2031-03-05 09:30 2월 30일마다"_s,
            u"2031-03-06 09:00 – 2031-03-06 09:30 4월 31일마다"_s,
            u"2032-01-01 09:00 – 2032-01-01 09:00 매초 알림"_s}));
    // A file past the size bound is skipped; the calendar's other events stay.
    QByteArray huge = bytesOf(path(u"personal/home/midnight.ics"_s));
    // The added text alone is maxBytes long, so the whole file is certainly past the bound. It
    // goes in before the end of the event to keep the calendar text well formed, leaving size as
    // the reason to skip it.
    huge.insert(huge.indexOf("END:VEVENT"), "DESCRIPTION:" + QByteArray(IcsItem::maxBytes, 'x') + "\r\n");
    // With an identifier and title of its own, the big event could not be confused with the night
    // event it is made from if it were read.
    huge.replace("night-shift@example", "huge@example");
    huge.replace("야간 작업", "너무 큰 일정");
    QFile file(path(u"personal/home/huge.ics"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(huge);
    file.close();
    // Has the store look at its folders now, so the test need not wait for a change to be
    // announced.
    m_store->refreshSourcesIfNecessary();
    const QStringList titles = described(march());
    // Nine is the same count as without the big file: it neither adds an event nor takes one away.
    EXPECT_EQ(titles.size(), 9);
    EXPECT_FALSE(titles.join(u'\n').contains(u"너무 큰 일정"_s));
}

TEST_F(VdirCalendarStoreTest, ReadsACalendarOfManyFilesWhole)
{
    // Enough files that they are read on the thread pool.
    const int count = 3 * VdirCalendarStore::readInParallelFrom;
    const QByteArray pattern = bytesOf(path(u"personal/work/report.ics"_s));
    for (int i = 0; i < count; ++i) {
        QByteArray text = pattern;
        // The file's own identifier has the form of a path; here it gives way to one per file, so
        // that no two events count as the same one.
        text.replace("../../../outside", "many-" + QByteArray::number(i) + "@example");
        // Each file starts one minute after the one before: number 0 at 10:00, number 75 at 11:15,
        // since 75 / 60 is 1 and 75 % 60 is 15. The padding keeps minutes at two digits. The hours
        // stay below 24 for at most 840 files. The new date also keeps the original report of the
        // 18th out of the day asked for.
        text.replace("20250318T090000",
            "20250319T" + QByteArray::number(10 + i / 60) + QByteArray::number(i % 60).rightJustified(2, '0')
                + "00");
        // The file is closed by its destructor at the end of each turn, which puts the bytes on
        // disk before the refresh below.
        QFile file(path(u"personal/work/many-%1.ics"_s.arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    m_store->refreshSourcesIfNecessary();
    const QList<CalendarEvent> day
        = eventsIn(u"personal/work"_s, Dates::make(2025, 3, 19), Dates::make(2025, 3, 20));
    QSet<QString> identifiers;
    for (const CalendarEvent &e : day) {
        identifiers.insert(e.eventIdentifier);
        EXPECT_EQ(e.title, u"분기 보고"_s);
        EXPECT_TRUE(e.eventIdentifier.endsWith(u"@example"_s));
    }
    // The two counts belong together: the first shows that no file was lost or read twice, the
    // second that results from different threads were not mixed up.
    EXPECT_EQ(day.size(), count);
    EXPECT_EQ(identifiers.size(), count);
}

TEST_F(VdirCalendarStoreTest, AccessWaitsForTheUsersAllowance)
{
    // Without the consent argument the store goes by the permission kept in m_defaults, which is
    // not set yet in a fresh folder.
    VdirCalendarStore asking(m_root, m_defaults, m_clock);
    EXPECT_EQ(asking.authorizationStatus(), Status::notDetermined);
    EXPECT_TRUE(asking.calendars().isEmpty());
    bool answered = false;
    asking.requestFullAccess([&answered] { answered = true; });
    // A caller may rely on its own code after the request running before the callback does.
    EXPECT_FALSE(answered) << "the answer comes after the call";
    // qWaitFor runs the event loop, through which the answer is delivered; a plain sleep would not
    // let it arrive.
    EXPECT_TRUE(QTest::qWaitFor([&answered] { return answered; }, 1000));
    EXPECT_EQ(asking.authorizationStatus(), Status::fullAccess);
    // The answer is stored in the settings, so it outlives this store object.
    EXPECT_EQ(m_defaults.boolValue(Settings::calendarAccessAllowed.key), true);
    EXPECT_EQ(asking.calendars().size(), 3);

    // Changing the setting is enough: the store looks it up when asked for its status, without a
    // reset.
    m_defaults.setValue(Settings::calendarAccessAllowed.key, false);
    EXPECT_EQ(asking.authorizationStatus(), Status::denied);
    // An empty callback is accepted. The events are processed afterwards so that a late answer
    // would have had its chance to overturn the refusal.
    asking.requestFullAccess({});
    QCoreApplication::processEvents();
    EXPECT_EQ(asking.authorizationStatus(), Status::denied) << "a refusal stands";
    CalendarEvent added;
    added.title = u"새 일정"_s;
    added.startDate = Dates::make(2025, 3, 5, 9, 0);
    added.endDate = added.startDate.addSecs(3600);
    // The calendar comes from m_store, whose given consent does not depend on the setting just
    // switched off; `asking` itself would list nothing now.
    added.calendar = calendarOf(u"personal/home"_s);
    const std::optional<CalendarError> refused = asking.save(added, CalendarSpan::thisEvent);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, CalendarError::notAuthorized);

    // No calendar folder yet: nothing to refuse and nothing to read.
    VdirCalendarStore empty(
        m_dir.filePath(u"nowhere"_s), m_defaults, m_clock, VdirCalendarStore::Consent::given);
    EXPECT_EQ(empty.authorizationStatus(), Status::fullAccess);
    EXPECT_TRUE(empty.calendars().isEmpty());
}

TEST_F(VdirCalendarStoreTest, MakesACalendarOfItsOwnAsAFolderOfAnAccount)
{
    // Read, write and enter for the owner and nothing for others, which is mode 0700.
    const QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Qt also reports the rights of the current user as flags of their own. The mask drops them,
    // so the result can be compared exactly with a set of owner, group and other flags.
    const auto permissions = [](const QString &folder) {
        return QFileInfo(folder).permissions()
            & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    };

    // Beside the accounts there are: the root keeps its own mode, the new folders are private.
    const QFile::Permissions rootBefore = permissions(m_root);
    // The changing calls return an optional error, so an empty result means success, and
    // ASSERT_FALSE around them throughout these tests reads as "it worked". The arguments are the
    // account folder, the calendar folder and the shown name.
    ASSERT_FALSE(m_store->makeCalendar(u"Brindlewick"_s, u"personal"_s, u"내 캘린더"_s));
    // The root existed before, so its mode belongs to the user; only the two folders made by this
    // call get the private one.
    EXPECT_EQ(permissions(m_root), rootBefore);
    EXPECT_EQ(permissions(path(u"Brindlewick"_s)), privateFolder);
    EXPECT_EQ(permissions(path(u"Brindlewick/personal"_s)), privateFolder);
    // The shown name is kept in a file called displayname inside the folder, in UTF-8 and without
    // a line end.
    EXPECT_EQ(bytesOf(path(u"Brindlewick/personal/displayname"_s)), u"내 캘린더"_s.toUtf8());
    const CalendarInfo own = calendarOf(u"Brindlewick/personal"_s);
    EXPECT_EQ(own.title, u"내 캘린더"_s);
    EXPECT_TRUE(own.allowsContentModifications);
    EXPECT_EQ(own.source, (CalendarSource{u"Brindlewick"_s, CalendarSource::Type::synced}));
    CalendarEvent first = m_store->newEvent();
    first.title = u"첫 일정"_s;
    first.startDate = Dates::make(2025, 3, 12, 9, 0);
    first.endDate = Dates::make(2025, 3, 12, 10, 0);
    first.calendar = own;
    // Saving into the new calendar proves that it can be used at once, without a refresh or a new
    // store.
    ASSERT_FALSE(m_store->save(first, CalendarSpan::thisEvent));
    EXPECT_EQ(described(march(u"Brindlewick/personal"_s)),
        QStringList{u"2025-03-12 09:00 – 2025-03-12 10:00 첫 일정"_s});

    // A second time the folder stands there: refused, and nothing of it changes.
    const QMap<QString, QByteArray> before = snapshot(m_root);
    // A value here is an error, so this expects the refusal. The comparison below then shows that
    // the displayname file still holds the first name.
    EXPECT_TRUE(m_store->makeCalendar(u"Brindlewick"_s, u"personal"_s, u"다른 이름"_s));
    EXPECT_EQ(changedFiles(before, snapshot(m_root)), QStringList());

    // No calendar folder at all: it is made too, private.
    const QString fresh = m_dir.filePath(u"fresh/calendars"_s);
    VdirCalendarStore empty(fresh, m_defaults, m_clock, VdirCalendarStore::Consent::given);
    ASSERT_FALSE(empty.makeCalendar(u"Brindlewick"_s, u"personal"_s, u"내 캘린더"_s));
    EXPECT_EQ(permissions(fresh), privateFolder);
    ASSERT_EQ(empty.calendars().size(), 1);
    EXPECT_EQ(empty.calendars().first().calendarIdentifier, u"Brindlewick/personal"_s);

    // Before the user allows access, nothing is made.
    const QString unasked = m_dir.filePath(u"unasked/calendars"_s);
    VdirCalendarStore asking(unasked, m_defaults, m_clock);
    // Removing the setting returns to the state before the user was asked, which is different from
    // a stored refusal but also gives notAuthorized.
    m_defaults.remove(Settings::calendarAccessAllowed.key);
    const std::optional<CalendarError> refused
        = asking.makeCalendar(u"Brindlewick"_s, u"personal"_s, u"내 캘린더"_s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, CalendarError::notAuthorized);
    // Asked of the folder itself, because a snapshot would not show a folder that was made and
    // left empty.
    EXPECT_FALSE(QFileInfo::exists(unasked));
}

TEST_F(VdirCalendarStoreTest, FolderPermissionsLimitAccess)
{
    // Permission bits do not hold back the superuser, so the cases below would not give the
    // expected status.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may read and write every folder";
    // On a folder, the right to execute means entering it. Without it the store reports denied
    // even though reading and writing are set; without write it is denied as well, and without
    // read alone it is writeOnly.
    const struct
    {
        QFile::Permissions permissions;
        Status status;
    } cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, Status::fullAccess},
        {QFile::WriteOwner | QFile::ExeOwner, Status::writeOnly},
        {QFile::ReadOwner | QFile::ExeOwner, Status::denied},
        {QFile::ReadOwner | QFile::WriteOwner, Status::denied},
    };
    for (const auto &c : cases) {
        // The same store object is asked after each change, so its status has to follow the folder
        // and may not be remembered from an earlier call.
        ASSERT_TRUE(QFile::setPermissions(m_root, c.permissions));
        EXPECT_EQ(m_store->authorizationStatus(), c.status);
    }
    // The full rights come back first: the steps below have to read the root again, and the
    // temporary folder has to be removable at the end.
    ASSERT_TRUE(QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(path(u"personal/work"_s), QFile::ReadOwner | QFile::ExeOwner));
    // Drops what the store remembers, so that the calendar is listed again with its new rights.
    m_store->reset();
    EXPECT_FALSE(calendarOf(u"personal/work"_s).allowsContentModifications);
    // A folder without write permission would keep its files from being deleted when m_dir cleans
    // up.
    ASSERT_TRUE(QFile::setPermissions(
        path(u"personal/work"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST_F(VdirCalendarStoreTest, NewEventsAreWrittenAsKhalWritesThemAndReadBackTheSame)
{
    const QMap<QString, QByteArray> before = snapshot(m_root);
    CalendarEvent timed = m_store->newEvent();
    // The comma and the semicolon have a meaning of their own in iCalendar text and have to be
    // escaped; the line break in the notes tests the same on the way back.
    timed.title = u"새 회의, 1; 2"_s;
    timed.location = u"회의실 B"_s;
    timed.notes = u"안건:\n- 예산"_s;
    timed.startDate = Dates::make(2025, 3, 19, 9, 30);
    timed.endDate = Dates::make(2025, 3, 19, 10, 45);
    timed.calendar = calendarOf(u"personal/work"_s);
    timed.recurrenceRules = {RecurrenceRule{RecurrenceRule::Frequency::weekly}};
    // The event is passed by reference and comes back as stored, with its file name in
    // origin.item; the checks below depend on that.
    ASSERT_FALSE(m_store->save(timed, CalendarSpan::thisEvent));

    CalendarEvent allDay = m_store->newEvent();
    allDay.title = u"워크숍"_s;
    // Times inside the day are given on purpose. Saving widens them to whole days: from 27 March
    // 10:00 to 28 March 09:00 touches two days, so it becomes the 27th at midnight up to the 29th
    // at midnight, the end not included.
    allDay.startDate = Dates::make(2025, 3, 27, 10, 0);
    allDay.endDate = Dates::make(2025, 3, 28, 9, 0);
    allDay.isAllDay = true;
    allDay.calendar = calendarOf(u"personal/work"_s);
    ASSERT_FALSE(m_store->save(allDay, CalendarSpan::thisEvent));
    EXPECT_EQ(allDay.startDate, Dates::make(2025, 3, 27)) << "whole days";
    EXPECT_EQ(allDay.endDate, Dates::make(2025, 3, 29));

    const QStringList changed = changedFiles(before, snapshot(m_root));
    ASSERT_EQ(changed.size(), 2);
    for (const CalendarEvent *saved : {&timed, &allDay}) {
        // origin.item is a file name within its calendar folder, so the folder has to be put in
        // front.
        const QString item = u"personal/work/"_s + saved->origin.item;
        EXPECT_TRUE(changed.contains(item));
        // Cuts off ".ics" and leaves the identifier.
        const QString uid = saved->origin.item.chopped(4);
        // fromString gives a null UUID for text that is not one.
        EXPECT_EQ(QUuid::fromString(uid).isNull(), false) << "file names are the program's own UUIDs";
        const QByteArray text = bytesOf(path(item));
        // The UID entry ties the file name to the content: both have to carry the same identifier.
        for (const QByteArray &line : QByteArrayList{"BEGIN:VCALENDAR", "VERSION:2.0",
                 "PRODID:", "UID:" + uid.toUtf8(), "DTSTAMP:", "SEQUENCE:0", "CREATED:"}) {
            EXPECT_TRUE(text.contains(line)) << line.constData();
        }
    }
    const QByteArray timedText = bytesOf(path(u"personal/work/"_s + timed.origin.item));
    EXPECT_TRUE(timedText.contains("DTSTART;TZID=Asia/Seoul:20250319T093000")) << timedText.constData();
    // A time with a TZID needs the definition of that zone in the same file, so that other
    // programs can read it.
    EXPECT_TRUE(timedText.contains("BEGIN:VTIMEZONE\r\nTZID:Asia/Seoul"));
    EXPECT_TRUE(timedText.contains("RRULE:FREQ=WEEKLY"));
    EXPECT_TRUE(timedText.contains("SUMMARY:새 회의\\, 1\\; 2"));
    const QByteArray dayText = bytesOf(path(u"personal/work/"_s + allDay.origin.item));
    EXPECT_TRUE(dayText.contains("DTSTART;VALUE=DATE:20250327"));
    // DTEND of an all-day event is exclusive too, so an event on the 27th and 28th is written as
    // ending on the 29th.
    EXPECT_TRUE(dayText.contains("DTEND;VALUE=DATE:20250329"));

    // Another store over the same folder reads exactly what was saved.
    VdirCalendarStore again(m_root, m_defaults, m_clock, VdirCalendarStore::Consent::given);
    const QList<CalendarEvent> read
        = again.events(Dates::make(2025, 3, 19), Dates::make(2025, 3, 30), {calendarOf(u"personal/work"_s)});
    QList<CalendarEvent> expected{timed, allDay};
    // The weekly event of 19 March comes again on the 26th; the next one, 2 April, lies after the
    // range. With the all-day event that makes the three expected below.
    CalendarEvent nextWeek = timed;
    nextWeek.startDate = timed.startDate.addDays(7);
    nextWeek.endDate = timed.endDate.addDays(7);
    // The later occurrence is equal to the first but for its times and its own place in the
    // series.
    nextWeek.origin.occurrenceDate = nextWeek.startDate;
    expected.append(nextWeek);
    ASSERT_EQ(read.size(), 3);
    // The order is left open; whole events are compared, so a field lost in writing or reading
    // would show.
    for (const CalendarEvent &e : expected)
        EXPECT_TRUE(read.contains(e))
            << e.title.toStdString() << " " << Fmt::isoDateTime(e.startDate).toStdString();
}

TEST_F(VdirCalendarStoreTest, AChangeKeepsTheUidAndWhatItDoesNotKnowAndRaisesTheSequence)
{
    const QMap<QString, QByteArray> before = snapshot(m_root);
    CalendarEvent night = occurrence(u"야간 작업"_s, Dates::make(2025, 3, 12, 22, 0));
    night.title = u"야간 점검"_s;
    // Only the start moves. The end, 02:00 on the 13th, is left alone and has to survive the save.
    night.startDate = Dates::make(2025, 3, 12, 21, 0);
    ASSERT_FALSE(m_store->save(night, CalendarSpan::thisEvent));
    EXPECT_EQ(changedFiles(before, snapshot(m_root)), QStringList{u"personal/home/midnight.ics"_s});
    const QByteArray text = bytesOf(path(u"personal/home/midnight.ics"_s));
    EXPECT_TRUE(text.contains("UID:night-shift@example"));
    EXPECT_TRUE(text.contains("SEQUENCE:1"));
    // The fixed clock stands at 10:00 local time, which is 01:00 in UTC.
    EXPECT_TRUE(text.contains("DTSTAMP:20250310T010000Z")) << "stamped anew";
    EXPECT_TRUE(text.contains("LAST-MODIFIED:20250310T010000Z"));
    EXPECT_TRUE(text.contains("DTSTART;TZID=Asia/Seoul:20250312T210000"));
    // Compares the event as changed by save() with the one read again, so the caller's copy may be
    // used on without a reload.
    EXPECT_EQ(occurrence(u"야간 점검"_s, Dates::make(2025, 3, 12, 21, 0)), night);

    // An edit of one occurrence keeps the series' alarm and the other program's property.
    CalendarEvent second = occurrence(u"주간 회의"_s, Dates::make(2025, 3, 10, 10, 0));
    second.location = u"온라인"_s;
    // Changing one occurrence adds a second event to the same file, with a RECURRENCE-ID that
    // names the start it replaces, here 10 March 10:00. The alarm and the foreign property of the
    // series have to stay in place beside it.
    ASSERT_FALSE(m_store->save(second, CalendarSpan::thisEvent));
    const QByteArray weekly = bytesOf(path(u"personal/home/weekly.ics"_s));
    EXPECT_TRUE(weekly.contains("BEGIN:VALARM"));
    EXPECT_TRUE(weekly.contains("X-EXAMPLE-COLOR:teal"));
    EXPECT_TRUE(weekly.contains("RECURRENCE-ID;TZID=Asia/Seoul:20250310T100000"));
    EXPECT_TRUE(weekly.contains("SEQUENCE:3")) << "the changed occurrence counts on from its series";
}

TEST_F(VdirCalendarStoreTest, ThisAndFutureEditsTouchOnlyTheirFiles)
{
    const QMap<QString, QByteArray> before = snapshot(m_root);
    CalendarEvent tenth = occurrence(u"주간 회의"_s, Dates::make(2025, 3, 10, 10, 0));
    tenth.startDate = Dates::make(2025, 3, 10, 11, 0);
    tenth.endDate = Dates::make(2025, 3, 10, 12, 0);
    ASSERT_FALSE(m_store->save(tenth, CalendarSpan::thisEvent));
    EXPECT_EQ(changedFiles(before, snapshot(m_root)), QStringList{u"personal/home/weekly.ics"_s});

    // A second snapshot separates the files touched by the split from the one touched by the edit
    // before.
    const QMap<QString, QByteArray> beforeSplit = snapshot(m_root);
    CalendarEvent last = occurrence(u"주간 회의"_s, Dates::make(2025, 3, 31, 10, 0));
    last.title = u"새 주간 회의"_s;
    last.startDate = Dates::make(2025, 3, 31, 9, 0);
    last.endDate = Dates::make(2025, 3, 31, 10, 0);
    // A change from the 31st on, with earlier occurrences left, splits the series: the old one is
    // ended before that day and a new one starts there.
    ASSERT_FALSE(m_store->save(last, CalendarSpan::futureEvents));
    const QStringList changed = changedFiles(beforeSplit, snapshot(m_root));
    ASSERT_EQ(changed.size(), 2);
    // save() has pointed `last` at the new file. Its name begins with a hexadecimal digit and so
    // sorts before "weekly.ics", which is why the new file is the first of the two.
    EXPECT_EQ(changed.at(0), u"personal/home/"_s + last.origin.item)
        << "the later series in a file of its own";
    EXPECT_EQ(changed.at(1), u"personal/home/weekly.ics"_s);
    // The old series ends one second before the occurrence that was split off: its original start,
    // 31 March 10:00 in Seoul, is 01:00:00 UTC, less a second 00:59:59. The original start counts
    // here, not the new one at 09:00.
    EXPECT_TRUE(bytesOf(path(u"personal/home/weekly.ics"_s)).contains("UNTIL=20250331T005959Z"));

    // The range runs into April to show that the new series goes on weekly at its new hour, while
    // the earlier edit of the 10th and the moved occurrence of the 25th stay with the old one.
    EXPECT_EQ(described(eventsIn(u"personal/home"_s, Dates::make(2025, 3, 3), Dates::make(2025, 4, 15))),
        (QStringList{
            u"2025-03-03 10:00 – 2025-03-03 11:00 주간 회의"_s,
            u"2025-03-10 11:00 – 2025-03-10 12:00 주간 회의"_s,
            u"2025-03-12 22:00 – 2025-03-13 02:00 야간 작업"_s,
            u"2025-03-14 10:00 – 2025-03-14 11:00 화상 회의"_s,
            u"2025-03-14 17:00 – 2025-03-14 18:00 베를린 통화"_s,
            u"2025-03-15 07:00 – 2025-03-15 07:45 아침 조깅"_s,
            u"2025-03-20 00:00 – 2025-03-23 00:00 [종일] 제주 여행"_s,
            u"2025-03-25 14:00 – 2025-03-25 15:00 주간 회의 (변경)"_s,
            u"2025-03-31 09:00 – 2025-03-31 10:00 새 주간 회의"_s,
            u"2025-04-07 09:00 – 2025-04-07 10:00 새 주간 회의"_s,
            u"2025-04-14 09:00 – 2025-04-14 10:00 새 주간 회의"_s,
        }));
}

TEST_F(VdirCalendarStoreTest, MovingAWholeSeriesMovesItsExceptionsAlong)
{
    // The change starts at the first occurrence, so there is nothing before it to split off and
    // the whole series moves from 10:00 to 11:00.
    CalendarEvent first = occurrence(u"주간 회의"_s, Dates::make(2025, 3, 3, 10, 0));
    first.startDate = Dates::make(2025, 3, 3, 11, 0);
    first.endDate = Dates::make(2025, 3, 3, 12, 0);
    ASSERT_FALSE(m_store->save(first, CalendarSpan::futureEvents));
    QStringList weekly;
    for (const QString &line : described(march())) {
        if (line.contains(u"주간 회의"_s))
            weekly << line;
    }
    // The exceptions are matched by the start they stand for. If the deletion of the 17th still
    // named 10:00, the occurrence now at 11:00 would come back, and the 24th would appear beside
    // its moved copy. The copy itself keeps its own time on the 25th.
    EXPECT_EQ(weekly,
        (QStringList{
            u"2025-03-03 11:00 – 2025-03-03 12:00 주간 회의"_s,
            u"2025-03-10 11:00 – 2025-03-10 12:00 주간 회의"_s,
            u"2025-03-25 14:00 – 2025-03-25 15:00 주간 회의 (변경)"_s,
            u"2025-03-31 11:00 – 2025-03-31 12:00 주간 회의"_s,
        }))
        << "the deleted 17th stays deleted, the moved 24th stays moved";
}

TEST_F(VdirCalendarStoreTest, RemovesOneOccurrenceTheRestOrAll)
{
    // Asks the store anew on each call, so one lambda shows the state after each removal. The
    // month comes first in the text, so sorting the strings sorts by time.
    const auto weeklyStarts = [this] {
        QStringList starts;
        for (const CalendarEvent &e : march()) {
            if (e.title.startsWith(u"주간 회의"_s))
                starts << Fmt::mmddTime(e.startDate);
        }
        starts.sort();
        return starts;
    };
    ASSERT_FALSE(m_store->remove(
        occurrence(u"주간 회의"_s, Dates::make(2025, 3, 10, 10, 0)), CalendarSpan::thisEvent));
    EXPECT_EQ(weeklyStarts(), (QStringList{u"03-03 10:00"_s, u"03-25 14:00"_s, u"03-31 10:00"_s}));
    // The moved occurrence is taken by its place in the series, the 24th, and with the later ones
    // goes the 31st too. Its changed copy has to leave the file as well.
    ASSERT_FALSE(m_store->remove(
        occurrence(u"주간 회의 (변경)"_s, Dates::make(2025, 3, 25, 14, 0)), CalendarSpan::futureEvents));
    EXPECT_EQ(weeklyStarts(), QStringList{u"03-03 10:00"_s});
    EXPECT_FALSE(bytesOf(path(u"personal/home/weekly.ics"_s)).contains("RECURRENCE-ID"));
    // Removing from the first occurrence on leaves nothing of the series, so the file is deleted
    // and not kept as an empty calendar.
    ASSERT_FALSE(m_store->remove(
        occurrence(u"주간 회의"_s, Dates::make(2025, 3, 3, 10, 0)), CalendarSpan::futureEvents));
    EXPECT_TRUE(weeklyStarts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(u"personal/home/weekly.ics"_s)));
}

TEST_F(VdirCalendarStoreTest, ReadOnlyCalendarsRefuseChanges)
{
    const QMap<QString, QByteArray> before = snapshot(m_root);
    CalendarEvent holiday = occurrence(u"삼일절"_s, Dates::make(2025, 3, 1), u"holidays.ics"_s);
    // Two copies are kept: asRead for the removal below, and `edited` to show that a refused save
    // hands back the event as the caller had it.
    const CalendarEvent asRead = holiday;
    holiday.title = u"바뀐 공휴일"_s;
    const CalendarEvent edited = holiday;
    const std::optional<CalendarError> saved = m_store->save(holiday, CalendarSpan::thisEvent);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->code, CalendarError::calendarReadOnly);
    EXPECT_EQ(holiday, edited);
    const std::optional<CalendarError> removed = m_store->remove(asRead, CalendarSpan::thisEvent);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->code, CalendarError::calendarReadOnly);
    // Nor may an event leave for, or be added to, a read-only calendar.
    CalendarEvent moved = occurrence(u"야간 작업"_s, Dates::make(2025, 3, 12, 22, 0));
    // The event itself lies in a writable calendar; it is the target that refuses it. The
    // comparison below makes sure that it was not removed from its old place on the way.
    moved.calendar = calendarOf(u"holidays.ics"_s);
    ASSERT_TRUE(m_store->save(moved, CalendarSpan::thisEvent));
    EXPECT_TRUE(changedFiles(before, snapshot(m_root)).isEmpty());
}

TEST_F(VdirCalendarStoreTest, AFailedChangeLeavesFilesAndEventAsTheyWere)
{
    // The series' file is a link the store will not write through.
    const QString real = m_dir.filePath(u"weekly-elsewhere.ics"_s);
    ASSERT_TRUE(QFile::rename(path(u"personal/home/weekly.ics"_s), real));
    ASSERT_TRUE(QFile::link(real, path(u"personal/home/weekly.ics"_s)));
    // The file was exchanged for a link behind the store's back, so what it remembers is dropped
    // before the event is read.
    m_store->reset();
    const QByteArray realBefore = bytesOf(real);
    const QMap<QString, QByteArray> before = snapshot(m_root);
    CalendarEvent last = occurrence(u"주간 회의"_s, Dates::make(2025, 3, 31, 10, 0));
    last.title = u"새 주간 회의"_s;
    const CalendarEvent edited = last;
    // A split needs two writes, a new file for the later series and the shortened old one. The old
    // one is the link and fails, so the new file must not stay, or the later occurrences would be
    // there twice.
    const std::optional<CalendarError> error = m_store->save(last, CalendarSpan::futureEvents);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, CalendarError::storeFailure);
    // The event keeps its old origin too; otherwise trying again would refer to a series that was
    // never stored.
    EXPECT_EQ(last, edited);
    EXPECT_TRUE(changedFiles(before, snapshot(m_root)).isEmpty()) << "the new series' file is taken back";
    EXPECT_EQ(bytesOf(real), realBefore);
    // A stored event that is gone is not found.
    CalendarEvent night = occurrence(u"야간 작업"_s, Dates::make(2025, 3, 12, 22, 0));
    // No refresh follows, so the store still remembers the event and has to notice at the save
    // that its file is gone.
    ASSERT_TRUE(QFile::remove(path(u"personal/home/midnight.ics"_s)));
    const std::optional<CalendarError> missing = m_store->save(night, CalendarSpan::thisEvent);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, CalendarError::storeFailure);
}

// The identifier in report.ics is "../../../outside". Taken as a path from calendars/personal/work
// it would lead to "outside" in the temporary folder itself, so the snapshots cover that whole
// folder and not just the calendar root.
TEST_F(VdirCalendarStoreTest, NothingReadBecomesAPath)
{
    const QMap<QString, QByteArray> before = snapshot(m_dir.path());
    CalendarEvent report = occurrence(u"분기 보고"_s, Dates::make(2025, 3, 18, 9, 0), u"personal/work"_s);
    report.title = u"분기 보고 (수정)"_s;
    // The event goes back to the file it was read from, whatever its identifier says; the removal
    // below has to hit that same file.
    ASSERT_FALSE(m_store->save(report, CalendarSpan::thisEvent));
    EXPECT_EQ(
        changedFiles(before, snapshot(m_dir.path())), QStringList{u"calendars/personal/work/report.ics"_s});
    ASSERT_FALSE(m_store->remove(report, CalendarSpan::thisEvent));
    EXPECT_EQ(changedFiles(before, snapshot(m_dir.path())),
        QStringList{u"calendars/personal/work/report.ics (gone)"_s});
}

TEST_F(VdirCalendarStoreTest, AnOutsideChangeIsAnnouncedAndOnlyItsFileIsReadAgain)
{
    ASSERT_EQ(march().size(), 9);
    // Counters of the work done, used to tell an answer from memory from one that reads or expands
    // again.
    const qint64 read = m_store->filesRead();
    const qint64 expanded = m_store->spansExpanded();
    EXPECT_EQ(march().size(), 9);
    EXPECT_EQ(m_store->filesRead(), read) << "asked again, nothing is read again";
    EXPECT_EQ(m_store->spansExpanded(), expanded);

    // The spy is set before the file is written, so that the signal cannot be lost in between.
    QSignalSpy changes(m_store.get(), &CalendarStore::changed);
    QByteArray text = bytesOf(path(u"personal/home/midnight.ics"_s));
    // Makes a second event out of the night one. It needs its own identifier, and the times change
    // from 22:00–02:00 to 12:00–13:00 on the same day.
    text.replace("night-shift@example", "lunch@example");
    text.replace("야간 작업", "점심");
    text.replace("20250312T220000", "20250312T120000");
    text.replace("20250313T020000", "20250312T130000");
    // QSaveFile writes to a temporary file and renames it on commit, so the store does not meet a
    // half-written lunch.ics.
    QSaveFile file(path(u"personal/home/lunch.ics"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    ASSERT_TRUE(file.commit());
    // Runs the event loop until the store announces the change, for at most five seconds.
    ASSERT_TRUE(changes.wait(5000));
    const QStringList titles = described(march());
    EXPECT_TRUE(titles.contains(u"2025-03-12 12:00 – 2025-03-12 13:00 점심"_s));
    // Exactly one more: the files of the calendar that did not change are taken from memory.
    EXPECT_EQ(m_store->filesRead(), read + 1);
}

TEST_F(VdirCalendarStoreTest, TheServiceOrdersGroupsClassifiesAndMergesTheFolders)
{
    m_defaults.setValue(Settings::calendarAccessAllowed.key, true);
    CalendarService service(*m_store, m_defaults);
    QStringList order;
    for (const CalendarInfo &c : service.calendars())
        order << c.calendarIdentifier;
    // The service puts the subscription first, where the store itself lists it last.
    EXPECT_EQ(order, (QStringList{u"holidays.ics"_s, u"personal/home"_s, u"personal/work"_s}));
    const QList<CalendarService::SourceGroup> groups = service.calendarsBySource();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).source, u"personal"_s);
    // Calendars without an account are gathered in one group of their own, placed after the named
    // accounts.
    EXPECT_EQ(groups.at(1).source, u"기타"_s);
    EXPECT_EQ(CalendarService::label(groups.at(0).calendars.first()), u"집 · personal"_s);

    // The same holiday kept in the user's own calendar too.
    CalendarEvent copy = m_store->newEvent();
    copy.title = u"삼일절"_s;
    copy.startDate = Dates::make(2025, 3, 1);
    copy.endDate = Dates::make(2025, 3, 2);
    copy.isAllDay = true;
    copy.calendar = service.calendar(u"personal/home"_s);
    ASSERT_FALSE(service.save(copy, CalendarSpan::thisEvent));

    const QMap<QDateTime, QList<CalendarEvent>> days
        = service.eventsByDay(Dates::make(2025, 3, 1), Dates::make(2025, 3, 4));
    // Each line holds the day, the title, the calendar and the kind as a number. The map runs in
    // order of days, and within a day the order of the service is checked as well.
    QStringList listed;
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        for (const CalendarEvent &e : it.value())
            listed << u"%1 %2 %3 %4"_s.arg(Dates::components(it.key()).day)
                          .arg(e.title, e.calendar->calendarIdentifier)
                          .arg(int(EventKinds::kind(e)));
    }
    // The copy in personal/home is gone from the first day and the holiday calendar's entry stands
    // for both. Two entries of that same calendar have the kinds 1 and 2, so the kind does not
    // follow from the calendar alone.
    EXPECT_EQ(listed,
        (QStringList{
            u"1 삼일절 holidays.ics 1"_s,
            u"3 대체공휴일(삼일절) holidays.ics 1"_s,
            u"3 납세자의 날 holidays.ics 2"_s,
            u"3 주간 회의 personal/home 0"_s,
        }));
}

namespace {

// Ends in a slash, because file names are appended to it directly.
const QString calendarFiles = QStringLiteral(BW_SOURCE_DIR "/tests/fixtures/calendar-files/");

// One calendar, "files/written", holding the calendar files it is given.
class VdirCalendarFilesTest : public ::testing::Test
{
protected:
    // The store is not made here, so that a test can place its files before the first read.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    // The file keeps its name, which the tests use again to read it back. An empty `folder` means
    // the usual calendar. An ASSERT in a helper like this ends the helper and marks the test as
    // failed, but the test runs on.
    void add(const QString &fixture, const QString &folder = {})
    {
        ASSERT_TRUE(
            QFile::copy(calendarFiles + fixture, (folder.isEmpty() ? m_folder : folder) + u'/' + fixture));
    }

    // Puts `bytes` in the calendar as a synchroniser lands a file: written beside it, then renamed
    // over it.
    void land(const QString &name, const QByteArray &bytes)
    {
        QSaveFile file(m_folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }

    // Made on first use, when the test's files are already in place. Clearing m_store makes the
    // next call start a new store, which is different from store().reset(), where the same object
    // forgets what it read.
    VdirCalendarStore &store()
    {
        if (!m_store)
            m_store = std::make_unique<VdirCalendarStore>(
                m_root, m_defaults, m_clock, VdirCalendarStore::Consent::given);
        return *m_store;
    }

    // The tests that use this expect a single calendar. value(0) gives an empty one if there is
    // none, so the failure is reported without a crash.
    CalendarInfo calendar()
    {
        const QList<CalendarInfo> all = store().calendars();
        EXPECT_EQ(all.size(), 1);
        return all.value(0);
    }

    QList<CalendarEvent> eventsBetween(const QDateTime &from, const QDateTime &to)
    {
        return store().events(from, to, {calendar()});
    }

    // The occurrence that starts at `start`.
    CalendarEvent startingAt(const QDateTime &start)
    {
        // Matches by the start alone and takes the first hit, so the moment asked for should
        // belong to one event.
        for (const CalendarEvent &e : eventsBetween(start.addDays(-1), start.addDays(1))) {
            if (e.startDate == start)
                return e;
        }
        ADD_FAILURE() << "nothing at " << Fmt::isoDateTime(start).toStdString();
        return {};
    }

    // "MM-dd HH:mm title" in UTC of each occurrence between the two, sorted.
    QStringList startsBetween(const QDateTime &from, const QDateTime &to)
    {
        QStringList starts;
        // UTC keeps the expected lines independent of the local zone, and month, day and hour with
        // two digits make the order of text the order of time within a year.
        for (const CalendarEvent &e : eventsBetween(from, to))
            starts << e.startDate.toUTC().toString(u"MM-dd HH:mm"_s) + u' ' + e.title;
        starts.sort();
        return starts;
    }

    // As in the other fixture, the paths below are built from m_dir, so it stays first.
    QTemporaryDir m_dir;
    QString m_root = m_dir.filePath(u"calendars"_s);
    QString m_folder = m_root + u"/files/written"_s;
    Defaults m_defaults{m_dir.filePath(u"defaults.json"_s)};
    ManualClock m_clock{Dates::make(2026, 3, 10, 10, 0)};
    std::unique_ptr<VdirCalendarStore> m_store;
};

QDateTime utcTime(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// One review at 01:00 UTC of 12 March 2026, at its third revision, as a synchroniser writes it.
QByteArray review(
    const QByteArray &title, const QByteArray &location, const QByteArray &notes, const QByteArray &rule = {})
{
    // `rule` is put in as it is between the end time and the end of the event, so it has to bring
    // its own line end. Left out, the review is a single event. SEQUENCE:2 is what a later save
    // counts on from.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Sync//EN\r\nBEGIN:VEVENT\r\n"
           "UID:review@example.org\r\nDTSTAMP:20260301T000000Z\r\nSEQUENCE:2\r\nSUMMARY:"
        + title + "\r\nLOCATION:" + location + "\r\nDESCRIPTION:" + notes
        + "\r\nDTSTART:20260312T010000Z\r\nDTEND:20260312T020000Z\r\n" + rule
        + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// An editor open on the one event of 12 March 2026 that `service` lists.
std::unique_ptr<EventEditorModel> editorOnTheTwelfth(CalendarService &service, const Clock &clock)
{
    const QList<CalendarEvent> day = service.events(utcTime(2026, 3, 12, 0), utcTime(2026, 3, 13, 0));
    EXPECT_EQ(day.size(), 1);
    // The editor is given the service by reference; the tests declare the service first, so it is
    // destroyed after the editor.
    auto editor = std::make_unique<EventEditorModel>(
        service, clock, 60, day.value(0), QDateTime(), QDateTime(), false);
    // Both calls are made here so that the form is filled when the caller gets it, without waiting
    // for the event loop.
    editor->load();
    editor->finishLoading();
    return editor;
}

} // namespace

TEST_F(VdirCalendarFilesTest, MovesAnOccurrenceInTheFilesOwnZoneWhereItsSeriesFindsIt)
{
    add(u"exchange-zone.ics"_s);
    const QDateTime from = utcTime(2026, 4, 6, 0);
    const QDateTime to = utcTime(2026, 4, 7, 0);
    // Only the day of one occurrence is asked for, so its count shows directly whether the moved
    // copy replaces it or stands beside it.
    QList<CalendarEvent> day = eventsBetween(from, to);
    ASSERT_EQ(day.size(), 1);
    CalendarEvent moved = day.first();
    // 09:00 at two hours ahead of UTC is 07:00 UTC.
    EXPECT_EQ(moved.startDate, utcTime(2026, 4, 6, 7)) << "09:00 of summer time";
    moved.startDate = utcTime(2026, 4, 6, 8);
    moved.endDate = utcTime(2026, 4, 6, 8, 30);
    ASSERT_FALSE(store().save(moved, CalendarSpan::thisEvent));
    const QByteArray text = bytesOf(m_folder + u"/exchange-zone.ics"_s);
    // The file's own zone name is used for both times. RECURRENCE-ID keeps the old start, 09:00,
    // and DTSTART the new one, 10:00. Were the first written so that it did not match the series,
    // the day would hold two events.
    EXPECT_TRUE(text.contains("RECURRENCE-ID;TZID=Customized Time Zone:20260406T090000")) << text.constData();
    EXPECT_TRUE(text.contains("DTSTART;TZID=Customized Time Zone:20260406T100000")) << text.constData();
    day = eventsBetween(from, to);
    ASSERT_EQ(day.size(), 1) << "the moved copy replaces the occurrence";
    EXPECT_EQ(day.first().startDate, utcTime(2026, 4, 6, 8));
}

TEST_F(VdirCalendarFilesTest, KeepsTheTimesOfEachAddedPeriodWhenTheSeriesMoves)
{
    add(u"rdate-period.ics"_s);
    const auto shown = [&] {
        QStringList lines;
        for (const CalendarEvent &e : eventsBetween(utcTime(2026, 6, 1, 0), utcTime(2026, 7, 1, 0)))
            lines << e.startDate.toUTC().toString(u"MM-dd HH:mm"_s) + u'-'
                    + e.endDate.toUTC().toString(u"HH:mm"_s);
        lines.sort();
        return lines;
    };
    // The three occurrences last one, three and four hours: the added ones bring their own length
    // and do not take that of the first.
    EXPECT_EQ(shown(), (QStringList{u"06-01 10:00-11:00"_s, u"06-03 10:00-13:00"_s, u"06-05 10:00-14:00"_s}));
    CalendarEvent series = startingAt(utcTime(2026, 6, 1, 10));
    series.startDate = utcTime(2026, 6, 1, 11);
    series.endDate = utcTime(2026, 6, 1, 12);
    // Saved from the first occurrence on, so the whole series moves by an hour. The added periods
    // move with it and keep their length: 10:00-13:00 on the 3rd becomes 11:00-14:00.
    ASSERT_FALSE(store().save(series, CalendarSpan::futureEvents));
    EXPECT_EQ(shown(), (QStringList{u"06-01 11:00-12:00"_s, u"06-03 11:00-14:00"_s, u"06-05 11:00-15:00"_s}));
}

TEST_F(VdirCalendarFilesTest, RemovesAMovedDayOfAnAllDaySeries)
{
    add(u"outlook-all-day.ics"_s);
    const QDateTime from = Dates::make(2024, 7, 1);
    const QDateTime to = Dates::make(2024, 8, 1);
    const auto days = [&] {
        QStringList listed;
        // The day numbers all have two digits here, so sorting them as text puts them in order.
        for (const CalendarEvent &e : eventsBetween(from, to))
            listed << QString::number(Dates::components(e.startDate).day);
        listed.sort();
        return listed;
    };
    EXPECT_EQ(days(), (QStringList{u"13"_s, u"14"_s, u"16"_s, u"18"_s, u"19"_s, u"20"_s, u"22"_s}));
    CalendarEvent moved;
    for (const CalendarEvent &e : eventsBetween(from, to)) {
        if (e.title == u"여름 휴가 (옮김)"_s)
            moved = e;
    }
    // The occurrence shown on the 22nd stands for the 17th, and it is that day the removal has to
    // deal with.
    ASSERT_EQ(moved.origin.occurrenceDate, Dates::make(2024, 7, 17));
    ASSERT_FALSE(store().remove(moved, CalendarSpan::thisEvent));
    // Neither the 22nd nor the 17th is left. Dropping just the changed copy would let the series
    // show its original 17th again.
    EXPECT_EQ(days(), (QStringList{u"13"_s, u"14"_s, u"16"_s, u"18"_s, u"19"_s, u"20"_s}));
    EXPECT_FALSE(bytesOf(m_folder + u"/outlook-all-day.ics"_s).contains("RECURRENCE-ID"));
}

TEST_F(VdirCalendarFilesTest, OpensChangesAndRemovesEachChangedOccurrenceOfASeriesTheFileDoesNotHold)
{
    add(u"changed-without-series.ics"_s);
    const QString file = m_folder + u"/changed-without-series.ics"_s;
    const QDateTime from = utcTime(2026, 3, 1, 0);
    const QDateTime to = utcTime(2026, 4, 1, 0);
    // The file holds changed occurrences without the series they belong to, so each is shown from
    // its own entry and nothing is expanded from a rule.
    EXPECT_EQ(startsBetween(from, to),
        (QStringList{u"03-10 14:00 팀 회의 (오후로)"_s, u"03-18 09:00 팀 회의 (수요일)"_s,
            u"03-24 09:00 팀 회의 (회의실 B)"_s}));

    CalendarEvent wednesday = startingAt(utcTime(2026, 3, 18, 9));
    // stored() looks the event up again and has to give the same one, although there is no series
    // to find it through.
    const std::optional<CalendarEvent> opened = store().stored(wednesday);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, wednesday);
    wednesday.title = u"팀 회의 (목요일)"_s;
    wednesday.startDate = utcTime(2026, 3, 19, 9);
    wednesday.endDate = utcTime(2026, 3, 19, 10);
    ASSERT_FALSE(store().save(wednesday, CalendarSpan::thisEvent));
    // The occurrence was already moved from the 17th to the 18th and now goes to the 19th; the
    // date it stands for stays the 17th.
    EXPECT_EQ(wednesday.origin.occurrenceDate, utcTime(2026, 3, 17, 9)) << "it replaces what it did";
    // Saved again from the same form.
    wednesday.location = u"3층"_s;
    // The second save uses the object left by the first one. It works only because save() kept the
    // origin that leads to the entry in the file.
    ASSERT_FALSE(store().save(wednesday, CalendarSpan::thisEvent));
    EXPECT_EQ(startsBetween(from, to),
        (QStringList{u"03-10 14:00 팀 회의 (오후로)"_s, u"03-19 09:00 팀 회의 (목요일)"_s,
            u"03-24 09:00 팀 회의 (회의실 B)"_s}));
    EXPECT_EQ(startingAt(utcTime(2026, 3, 19, 9)).location, u"3층"_s);

    ASSERT_FALSE(store().remove(startingAt(utcTime(2026, 3, 10, 14)), CalendarSpan::thisEvent));
    EXPECT_EQ(startsBetween(from, to),
        (QStringList{u"03-19 09:00 팀 회의 (목요일)"_s, u"03-24 09:00 팀 회의 (회의실 B)"_s}));
    const QByteArray text = bytesOf(file);
    // With no series to mark a deletion in, the entry itself is taken out, and two of the three
    // remain.
    EXPECT_EQ(text.count("BEGIN:VEVENT"), 2) << text.constData();
    // 09:00 UTC on 17 March is 10:00 in Berlin, which is still on winter time then.
    EXPECT_TRUE(text.contains("RECURRENCE-ID;TZID=Europe/Berlin:20260317T100000")) << text.constData();
    EXPECT_TRUE(text.contains("LOCATION:회의실 B")) << text.constData();
}

TEST_F(VdirCalendarFilesTest, FollowsTheNameAndColourASynchroniserGivesTheFolderLater)
{
    add(u"this-and-future.ics"_s);
    CalendarService service(store(), m_defaults);
    ASSERT_EQ(service.calendars().size(), 1);
    EXPECT_EQ(service.calendars().first().title, u"written"_s) << "the folder's name, until it has one";
    // That week holds one event. Another count or an event without a calendar gives an empty
    // string, which matches none of the expected titles.
    const auto shown = [&] {
        const QList<CalendarEvent> events = service.events(utcTime(2025, 3, 1, 0), utcTime(2025, 3, 8, 0));
        return events.size() == 1 && events.first().calendar ? events.first().calendar->title : QString();
    };
    EXPECT_EQ(shown(), u"written"_s);

    // As the synchroniser writes them: beside the file, then renamed over it.
    const auto metasync = [&](const QString &name, const QByteArray &bytes) {
        QSaveFile file(m_folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    };
    // The values are as they lie in the files: the line end after the name has to be trimmed, and
    // "#3a87adff" becomes "#3A87AD", without its last two digits and in capitals.
    const struct
    {
        const char *name;
        QByteArray displayname;
        QByteArray color;
        QString title;
        QString colorHex;
    } steps[] = {
        {"named and coloured after the folder appeared", "팀 일정\n", "#3a87adff", u"팀 일정"_s,
            u"#3A87AD"_s},
        {"renamed on the server", "팀 일정 (공유)\n", "#3a87adff", u"팀 일정 (공유)"_s, u"#3A87AD"_s},
        {"given another colour", "팀 일정 (공유)\n", "#D50000", u"팀 일정 (공유)"_s, u"#D50000"_s},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // A new spy for each step, set before the files are written, so that a signal from the
        // step before does not satisfy the wait.
        QSignalSpy listed(&service, &CalendarService::calendarsChanged);
        metasync(u"displayname"_s, step.displayname);
        // Both files are in place before the event loop runs again, so the service reads name and
        // colour together.
        metasync(u"color"_s, step.color);
        ASSERT_TRUE(listed.wait(5000));
        ASSERT_EQ(service.calendars().size(), 1);
        EXPECT_EQ(service.calendars().first().title, step.title);
        EXPECT_EQ(service.calendars().first().colorHex, step.colorHex);
        // The event files did not change in these steps, yet their events have to carry the
        // calendar's new name.
        EXPECT_EQ(shown(), step.title) << "the events show the calendar as it is now";
    }
}

TEST_F(VdirCalendarFilesTest, ShowsTextThatIsNotUtf8ButNeverWritesIt)
{
    add(u"latin1.ics"_s);
    add(u"this-and-future.ics"_s);
    // Kept to show at the end that not one byte was written.
    const QByteArray before = bytesOf(m_folder + u"/latin1.ics"_s);
    CalendarEvent cafe;
    // One loop finds the event of the Latin-1 file and checks that the events of the other file
    // are not affected by it.
    for (const CalendarEvent &e : eventsBetween(utcTime(2025, 3, 1, 0), utcTime(2025, 4, 1, 0))) {
        if (e.title.startsWith(u"Caf"_s))
            cafe = e;
        else
            EXPECT_TRUE(e.calendar->allowsContentModifications) << "the other files stay writable";
    }
    ASSERT_EQ(cafe.title, u"Café réunion"_s);
    ASSERT_TRUE(cafe.calendar);
    // The limit lies on the calendar carried by this event, not on the calendar as a whole, which
    // is why the next check of calendar() still expects it to be writable. A form opened on the
    // event can tell from it that saving will be refused.
    EXPECT_FALSE(cafe.calendar->allowsContentModifications);
    EXPECT_TRUE(calendar().allowsContentModifications);

    CalendarEvent moved = cafe;
    moved.startDate = moved.startDate.addSecs(3600);
    moved.endDate = moved.endDate.addSecs(3600);
    const std::optional<CalendarError> saved = store().save(moved, CalendarSpan::thisEvent);
    ASSERT_TRUE(saved);
    // The same code as for a read-only calendar, so callers need no separate case for such files.
    EXPECT_EQ(saved->code, CalendarError::calendarReadOnly);
    const std::optional<CalendarError> removed = store().remove(cafe, CalendarSpan::thisEvent);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->code, CalendarError::calendarReadOnly);
    EXPECT_EQ(bytesOf(m_folder + u"/latin1.ics"_s), before);
}

TEST_F(VdirCalendarFilesTest, SaysWhichFilesItCouldNotReadAndCountsThem)
{
    add(u"this-and-future.ics"_s);
    add(u"bare-event.ics"_s);
    const QString text = QString::fromUtf8(bytesOf(calendarFiles + u"this-and-future.ics"_s));
    QFile utf16(m_folder + u"/utf16.ics"_s);
    ASSERT_TRUE(utf16.open(QIODevice::WriteOnly));
    // The two bytes mark the text as UTF-16 with the low byte first.
    utf16.write("\xFF\xFE", 2);
    // QString keeps two bytes per unit in the machine's byte order, hence the size times two; this
    // agrees with the mark above on a little-endian machine.
    utf16.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    utf16.close();
    // Capturing has to start before the first read, because the messages are written while the
    // files are read.
    testing::internal::CaptureStderr();
    const CalendarInfo read = calendar();
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(read.unreadableFiles, 2);
    QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
    // Sorted, so the test does not depend on the order in which the two files were read.
    lines.sort();
    EXPECT_EQ(lines,
        (QStringList{u"캘린더 파일을 읽지 못했습니다: "_s + m_folder
                + u"/bare-event.ics (일정이 VCALENDAR로 감싸여 있지 않습니다)"_s,
            u"캘린더 파일을 읽지 못했습니다: "_s + m_folder + u"/utf16.ics (UTF-16으로 쓰여 있습니다)"_s}));
    // The good file still gives its six events: five Mondays in March and 7 April.
    EXPECT_EQ(eventsBetween(utcTime(2025, 3, 1, 0), utcTime(2025, 5, 1, 0)).size(), 6);

    // Said once per change of the file; mended, it counts no more.
    testing::internal::CaptureStderr();
    // Nothing changed on disk, so the count stays at two and the messages are not repeated.
    store().refreshSourcesIfNecessary();
    EXPECT_EQ(calendar().unreadableFiles, 2);
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
    ASSERT_TRUE(QFile::remove(m_folder + u"/utf16.ics"_s));
    store().refreshSourcesIfNecessary();
    EXPECT_EQ(calendar().unreadableFiles, 1);
}

TEST_F(VdirCalendarFilesTest, AFolderReachedThroughLinksIsOneCalendar)
{
    add(u"this-and-future.ics"_s);
    // A second account linking to the first, a calendar linking to another, and links back up.
    ASSERT_TRUE(QFile::link(m_root + u"/files"_s, m_root + u"/again"_s));
    ASSERT_TRUE(QFile::link(m_folder, m_root + u"/files/twin"_s));
    ASSERT_TRUE(QFile::link(m_root + u"/files"_s, m_root + u"/files/loop"_s));
    ASSERT_TRUE(QFile::link(m_root, m_root + u"/files/up"_s));
    const QList<CalendarInfo> all = store().calendars();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().calendarIdentifier, u"files/written"_s);
    // Six events, as from the file read once; a calendar counted again through a link would give
    // more.
    EXPECT_EQ(eventsBetween(utcTime(2025, 3, 1, 0), utcTime(2025, 5, 1, 0)).size(), 6);

    // A calendar kept elsewhere and reached only through a link is a calendar all the same.
    const QString elsewhere = m_dir.filePath(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    add(u"latin1.ics"_s, elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, m_root + u"/files/linked"_s));
    // The new link was added after the first listing, so the store is made to forget that.
    store().reset();
    QStringList identifiers;
    for (const CalendarInfo &c : store().calendars())
        identifiers << c.calendarIdentifier;
    EXPECT_EQ(identifiers, (QStringList{u"files/linked"_s, u"files/written"_s}));
}

TEST_F(VdirCalendarFilesTest, RemovingTheOccurrenceThatChangedTheLaterOnesKeepsThemChanged)
{
    add(u"this-and-future.ics"_s);
    const QDateTime from = utcTime(2025, 3, 1, 0);
    const QDateTime to = utcTime(2025, 5, 1, 0);
    // The series runs at 01:00 UTC; from 17 March on, one entry in the file moves it and all later
    // occurrences to 05:00 and changes the title. This is the very occurrence that entry is
    // attached to.
    const CalendarEvent changed = startingAt(utcTime(2025, 3, 17, 5));
    ASSERT_EQ(changed.title, u"주간 점검 (오후)"_s);
    ASSERT_FALSE(store().remove(changed, CalendarSpan::thisEvent));
    // Only the 17th is gone. Deleting the entry with it would put the 24th, the 31st and 7 April
    // back to 01:00 and the old title.
    EXPECT_EQ(startsBetween(from, to),
        (QStringList{u"03-03 01:00 주간 점검"_s, u"03-10 01:00 주간 점검"_s,
            u"03-24 05:00 주간 점검 (오후)"_s, u"03-31 05:00 주간 점검 (오후)"_s,
            u"04-07 05:00 주간 점검 (오후)"_s}));
}

TEST_F(VdirCalendarFilesTest, EditingTheOccurrenceThatChangedTheLaterOnesLeavesThemAsTheyWere)
{
    add(u"this-and-future.ics"_s);
    const QDateTime from = utcTime(2025, 3, 1, 0);
    const QDateTime to = utcTime(2025, 5, 1, 0);
    CalendarEvent changed = startingAt(utcTime(2025, 3, 17, 5));
    ASSERT_EQ(changed.title, u"주간 점검 (오후)"_s);
    changed.title = u"이번만 저녁"_s;
    changed.startDate = utcTime(2025, 3, 17, 9);
    changed.endDate = utcTime(2025, 3, 17, 10);
    // Saved for this occurrence alone, although its entry in the file also speaks for the later
    // ones. The two roles have to be parted: the 17th gets its own change, the others keep theirs.
    ASSERT_FALSE(store().save(changed, CalendarSpan::thisEvent));
    EXPECT_EQ(startsBetween(from, to),
        (QStringList{u"03-03 01:00 주간 점검"_s, u"03-10 01:00 주간 점검"_s, u"03-17 09:00 이번만 저녁"_s,
            u"03-24 05:00 주간 점검 (오후)"_s, u"03-31 05:00 주간 점검 (오후)"_s,
            u"04-07 05:00 주간 점검 (오후)"_s}));
    const QByteArray text = bytesOf(m_folder + u"/this-and-future.ics"_s);
    // The change for the later occurrences now starts at the next one, 24 March. It is named by
    // its original start of 01:00, not by the 05:00 at which it is shown.
    EXPECT_TRUE(text.contains("RECURRENCE-ID;RANGE=THISANDFUTURE:20250324T010000Z")) << text.constData();
}

TEST_F(VdirCalendarFilesTest, AnOccurrenceAfterAChangeOfTheLaterOnesChangesAlone)
{
    add(u"this-and-future.ics"_s);
    const QDateTime from = utcTime(2025, 3, 1, 0);
    const QDateTime to = utcTime(2025, 5, 1, 0);
    // This occurrence is not written out in the file; it takes its title and hour from the change
    // of 17 March. Editing it has to start from those and not from the original series.
    CalendarEvent retitled = startingAt(utcTime(2025, 3, 24, 5));
    retitled.title = u"이번만 다른 제목"_s;
    ASSERT_FALSE(store().save(retitled, CalendarSpan::thisEvent));
    CalendarEvent moved = startingAt(utcTime(2025, 3, 31, 5));
    moved.startDate = utcTime(2025, 3, 31, 8);
    moved.endDate = utcTime(2025, 3, 31, 9);
    ASSERT_FALSE(store().save(moved, CalendarSpan::thisEvent));
    ASSERT_FALSE(store().remove(startingAt(utcTime(2025, 4, 7, 5)), CalendarSpan::thisEvent));

    // The retitled occurrence keeps 05:00 and the moved one keeps the afternoon title, each
    // changing just what was edited. The 17th, whose entry they follow, is untouched, and 7 April
    // is gone.
    EXPECT_EQ(startsBetween(from, to),
        (QStringList{u"03-03 01:00 주간 점검"_s, u"03-10 01:00 주간 점검"_s,
            u"03-17 05:00 주간 점검 (오후)"_s, u"03-24 05:00 이번만 다른 제목"_s,
            u"03-31 08:00 주간 점검 (오후)"_s}));
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files), QStringList{u"this-and-future.ics"_s})
        << "no series of their own";
}

TEST_F(VdirCalendarFilesTest, AChangeWritesOnlyItsFieldsOntoTheFileAsItIsAtTheSave)
{
    // `changed` names the fields the user edited, and `written` gives the title, place and notes
    // expected afterwards. The last case has a rule, so there the change goes to one occurrence of
    // a daily series.
    const struct
    {
        const char *name;
        QByteArray rule;
        EventFields changed;
        QStringList written;
    } cases[] = {
        {"the title of an event", {}, EventField::title,
            {u"새 제목"_s, u"2층 회의실"_s, u"서버에서 바뀐 메모"_s}},
        {"the title and place of an event", {}, EventField::title | EventField::location,
            {u"새 제목"_s, u"내가 고친 곳"_s, u"서버에서 바뀐 메모"_s}},
        {"the title of one occurrence", "RRULE:FREQ=DAILY;COUNT=3\r\n", EventField::title,
            {u"새 제목"_s, u"2층 회의실"_s, u"서버에서 바뀐 메모"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the pointer, so that each case starts with a new store and nothing remembered of
        // the case before.
        m_store.reset();
        land(u"review.ics"_s, review("점검", "1층", "처음 메모", c.rule));
        QList<CalendarEvent> day = eventsBetween(utcTime(2026, 3, 12, 0), utcTime(2026, 3, 13, 0));
        ASSERT_EQ(day.size(), 1);
        CalendarEvent edited = day.first();

        // A newer version lands between reading and saving, with another place and other notes.
        // The edited copy still holds the old notes.
        land(u"review.ics"_s, review("점검", "2층 회의실", "서버에서 바뀐 메모", c.rule));
        edited.title = u"새 제목"_s;
        // The place is altered in each case but named as changed only in the second. In the other
        // two it has to give way to the one from the server.
        edited.location = u"내가 고친 곳"_s;
        ASSERT_FALSE(store().save(edited, CalendarSpan::thisEvent, c.changed));
        EXPECT_EQ((QStringList{edited.title, edited.location, edited.notes}), c.written)
            << "the event comes back as stored";

        // Reads the file directly, without the store, to check what was written and not what the
        // store remembers.
        const std::optional<IcsItem> read = IcsItem::read(bytesOf(m_folder + u"/review.ics"_s));
        ASSERT_TRUE(read);
        ASSERT_EQ(read->series.size(), 1);
        const IcsItem::Series &series = read->series.first();
        // A single event is changed in place, as the master. For an occurrence of the series, the
        // change is an entry of its own, so that one is checked.
        const CalendarEvent written = series.changed.isEmpty() ? series.master : series.changed.first();
        EXPECT_EQ((QStringList{written.title, written.location, written.notes}), c.written);
        EXPECT_EQ(written.startDate, utcTime(2026, 3, 12, 1)) << "untouched times stay";
    }
}

TEST_F(VdirCalendarFilesTest, AnEditorOpenedBeforeASyncKeepsWhatTheSyncBrought)
{
    land(u"review.ics"_s, review("점검", "1층", "처음 메모"));
    CalendarService service(store(), m_defaults);
    const std::unique_ptr<EventEditorModel> opened = editorOnTheTwelfth(service, m_clock);
    EventEditorModel &editor = *opened;

    land(u"review.ics"_s, review("점검", "2층 회의실", "서버에서 바뀐 메모"));
    // The wait runs the event loop, by which the change on disk reaches the store, the service and
    // at last the form. The user has not touched the place or the notes yet, so they may be
    // replaced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.location() == u"2층 회의실"_s; }))
        << "the open form shows what the sync brought";
    EXPECT_EQ(editor.notes(), u"서버에서 바뀐 메모"_s);
    // Landed again before the save, unseen by the form.
    land(u"review.ics"_s, review("점검", "3층", "다시 바뀐 메모"));
    // No event loop runs between the landing above and the save, so the form still shows the
    // second version when it is saved.
    editor.setTitle(u"새 제목"_s);
    ASSERT_TRUE(editor.save());

    // The title comes from the form, place and notes from the version that landed last, and the
    // sequence counts on from that file's 2 to 3.
    const QByteArray text = bytesOf(m_folder + u"/review.ics"_s);
    for (const char *line :
        {"SUMMARY:새 제목\r\n", "LOCATION:3층\r\n", "DESCRIPTION:다시 바뀐 메모\r\n", "SEQUENCE:3\r\n"})
        EXPECT_TRUE(text.contains(line)) << line << text.constData();
}

TEST_F(VdirCalendarFilesTest, SavingAnEventDeletedOnTheServerSaysSoAndSavesItAsANewOne)
{
    land(u"review.ics"_s, review("점검", "1층", "처음 메모"));
    CalendarService service(store(), m_defaults);
    const std::unique_ptr<EventEditorModel> opened = editorOnTheTwelfth(service, m_clock);
    EventEditorModel &editor = *opened;
    editor.setTitle(u"점검 (자료 준비)"_s);

    // The synchroniser removes it before its deletion is announced.
    ASSERT_TRUE(QFile::remove(m_folder + u"/review.ics"_s));
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(editor.offersSaveAsNew());
    EXPECT_TRUE(editor.errorText()->contains(u"다른 곳에서 삭제되었어요"_s))
        << editor.errorText()->toStdString();
    // The user's text has to outlive the failure, or there would be nothing left to save as new.
    EXPECT_EQ(editor.title(), u"점검 (자료 준비)"_s);
    EXPECT_TRUE(QDir(m_folder).isEmpty()) << "nothing is written back by the failed save";

    ASSERT_TRUE(editor.saveAsNew());
    const QStringList files = QDir(m_folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The new event gets a file and an identifier of its own, so that it is not taken for the
    // deleted one. Place and notes come from what the form had loaded.
    EXPECT_NE(files.first(), u"review.ics"_s);
    const QByteArray text = bytesOf(m_folder + u'/' + files.first());
    for (const char *line : {"SUMMARY:점검 (자료 준비)\r\n", "LOCATION:1층\r\n", "DESCRIPTION:처음 메모\r\n"})
        EXPECT_TRUE(text.contains(line)) << line << text.constData();
    EXPECT_FALSE(text.contains("review@example.org")) << text.constData();
}

TEST_F(VdirCalendarFilesTest, FindsAnEventAsItsFileHoldsItNow)
{
    add(u"this-and-future.ics"_s);
    // An occurrence that is not written out in the file but takes its title and hour from an
    // earlier entry, which makes it the harder one to find again.
    const CalendarEvent later = startingAt(utcTime(2025, 3, 24, 5));
    ASSERT_EQ(later.title, u"주간 점검 (오후)"_s);
    std::optional<CalendarEvent> now = store().stored(later);
    ASSERT_TRUE(now);
    EXPECT_EQ(*now, later);

    // Changes the title on the entry that `later` follows, as a synchroniser would, and leaves
    // identifier and times alone.
    land(u"this-and-future.ics"_s,
        bytesOf(m_folder + u"/this-and-future.ics"_s)
            .replace("SUMMARY:주간 점검 (오후)", "SUMMARY:주간 점검 (저녁)"));
    store().refreshSourcesIfNecessary();
    // Asked with the old copy: the lookup goes by which occurrence it is, so the outdated title
    // does not matter and the new one is returned.
    now = store().stored(later);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->title, u"주간 점검 (저녁)"_s);
    EXPECT_EQ(now->startDate, later.startDate);

    ASSERT_FALSE(store().remove(*now, CalendarSpan::thisEvent));
    // The series is still there, but this date is now excluded from it, so even the old copy finds
    // nothing.
    EXPECT_FALSE(store().stored(later)) << "an occurrence deleted is gone";
}

TEST_F(VdirCalendarFilesTest, TheServiceReadsFirstInTheBackgroundAndCountsAFileItCannotRead)
{
    add(u"this-and-future.ics"_s);
    // Its zone, which would change every second, is read by its name.
    add(u"secondly-zone.ics"_s);
    // The NUL is added as a QByteArray of length one, because a NUL inside a plain string literal
    // would end the text there.
    land(u"nul.ics"_s, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + QByteArray(1, '\0') + "END:VCALENDAR\r\n");
    CalendarService service(store(), m_defaults, CalendarService::FirstRead::inBackground);
    EXPECT_TRUE(service.calendars().isEmpty());
    // Constructing the service and asking for its calendars does not read a file; the reading
    // starts once the event loop runs.
    EXPECT_EQ(store().filesRead(), 0) << "nothing is read before the program goes on";

    QSignalSpy revisions(&service, &CalendarService::revisionChanged);
    // The spy and the capture both come before the wait, since the signal and the message arise
    // during it.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(revisions.wait(5000));
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStderr()),
        u"캘린더 파일을 읽지 못했습니다: "_s + m_folder + u"/nul.ics (NUL 문자가 들어 있습니다)\n"_s);
    ASSERT_EQ(service.calendars().size(), 1);
    EXPECT_EQ(service.calendars().first().unreadableFiles, 1);
    // Six events from the first file and one from the file with the unusual zone; the unreadable
    // file adds none.
    EXPECT_EQ(service.events(utcTime(2025, 3, 1, 0), utcTime(2025, 5, 1, 0)).size(), 7);
    // The unreadable file counts as read too. Three for three files means that the background
    // reading and the questions above did not read one twice.
    EXPECT_EQ(store().filesRead(), 3) << "each file read once";
}
