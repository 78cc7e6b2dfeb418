/*
 * Checks CalendarService against a calendar store held in memory and a settings file in a
 * temporary directory. The service reads access, calendars and the hidden list while it is being
 * built, so a test prepares the store and the defaults first and calls make or makeFull last.
 * After that, events can be put straight into the store, and the service finds them when asked.
 * Results are mostly reduced to lists of identifiers or titles, which compare order and content in
 * one step. The revision number and the store's counters show what a call did besides returning a
 * value.
 */
#include "core/calendar/calendar_service.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "platform/api/in_memory_calendar_store.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Status = CalendarStore::Status;

namespace {

// A null account, which is the default, leaves the source unset, and that is how a test gets a
// calendar without an account. The calendar's own type and the type of its source are separate, so
// either one can be local by itself.
CalendarInfo calendar(const QString &id, const QString &title, const QString &account = {},
    CalendarInfo::Type type = CalendarInfo::Type::synced, bool writable = true,
    CalendarSource::Type sourceType = CalendarSource::Type::synced)
{
    CalendarInfo info;
    info.calendarIdentifier = id;
    info.title = title;
    info.type = type;
    info.allowsContentModifications = writable;
    if (!account.isNull())
        info.source = CalendarSource{account, sourceType};
    return info;
}

// The event gets no identifier here. One appears when the store takes the event, so a test that
// later edits, moves or removes it works with the object that addEvent returned or save filled in.
CalendarEvent event(const QString &title, const QDateTime &start, const QDateTime &end,
    const CalendarInfo &in, bool allDay = false)
{
    CalendarEvent e;
    e.title = title;
    e.startDate = start;
    e.endDate = end;
    e.isAllDay = allDay;
    e.calendar = in;
    return e;
}

QStringList identifiers(const QList<CalendarInfo> &calendars)
{
    QStringList ids;
    for (const CalendarInfo &c : calendars)
        ids << c.calendarIdentifier;
    return ids;
}

QStringList titles(const QList<CalendarEvent> &events)
{
    QStringList out;
    for (const CalendarEvent &e : events)
        out << e.title;
    return out;
}

// The service works on the fixture's own store and defaults, so changes made to them after make
// are seen by it. Tests hold the service in a local variable, which is gone before these members
// are destroyed.
class CalendarServiceTest : public ::testing::Test
{
protected:
    std::unique_ptr<CalendarService> make() { return std::make_unique<CalendarService>(m_store, m_defaults); }

    // A service with full access over the calendars.
    std::unique_ptr<CalendarService> makeFull(const QList<CalendarInfo> &calendars)
    {
        // Both must be in place before make: the constructor does the first read, and with full
        // access it also decides there whether a calendar has to be created.
        m_store.setStatus(Status::fullAccess);
        m_store.setCalendars(calendars);
        return make();
    }

    // The directory comes first because the path of the defaults file is taken from it during
    // construction.
    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(u"defaults.json"_s)};
    InMemoryCalendarStore m_store;
    const CalendarInfo m_home = calendar(u"home"_s, u"집"_s, u"Work"_s);
    // It has no account, so it sorts ahead of m_home, and it is read-only, so it cannot take new
    // events.
    const CalendarInfo m_holidays
        = calendar(u"kr"_s, u"대한민국 공휴일"_s, {}, CalendarInfo::Type::subscription, false);
};

} // namespace

// The store begins undecided. Building the service counts as one read, hence revision 1, but it
// neither asks for access nor shows the calendar already in the store.
TEST_F(CalendarServiceTest, CreationAsksNothingAndAskingAsksOnce)
{
    m_store.setCalendars({m_home});
    auto service = make();
    EXPECT_EQ(service->status(), Status::notDetermined);
    EXPECT_TRUE(service->calendars().isEmpty());
    EXPECT_EQ(service->revision(), 1);
    EXPECT_EQ(m_store.accessRequests(), 0);

    // The spy has to be attached before the request. The answer arrives through the event loop,
    // which runs only inside wait, so the status checked right after the request is still the old
    // one.
    QSignalSpy statusChanges(service.get(), &CalendarService::statusChanged);
    service->requestAccess();
    EXPECT_EQ(service->status(), Status::notDetermined) << "the answer comes later";
    ASSERT_TRUE(statusChanges.wait(1000));
    EXPECT_EQ(m_store.accessRequests(), 1);
    EXPECT_EQ(service->status(), Status::fullAccess);
    EXPECT_EQ(identifiers(service->calendars()), QStringList{u"home"_s});
    // Only a lower bound is checked, so the answer may cause more than one reload.
    EXPECT_GE(service->revision(), 2);
    EXPECT_EQ(m_store.resets(), 1) << "a changed status drops what the store kept";

    service->requestAccess();
    EXPECT_EQ(m_store.accessRequests(), 1) << "answered questions are not asked again";
}

// A request made when the status is already settled turns into a plain reload: the revision rises
// by exactly one and no question is put to the user. The store is told to refresh only with full
// access.
TEST_F(CalendarServiceTest, AskingWithAnAnswerOnlyRefreshes)
{
    for (const Status status : {Status::denied, Status::restricted, Status::writeOnly, Status::fullAccess}) {
        SCOPED_TRACE(int(status));
        // Each status gets its own store so that the counters start from zero. The expected total
        // of one refresh therefore also means that building the service does not refresh.
        InMemoryCalendarStore store;
        store.setStatus(status);
        store.setCalendars({m_home});
        CalendarService service(store, m_defaults);
        const qint64 before = service.revision();
        service.requestAccess();
        EXPECT_EQ(store.accessRequests(), 0);
        EXPECT_EQ(service.revision(), before + 1);
        EXPECT_EQ(store.refreshes(), status == Status::fullAccess ? 1 : 0);
        EXPECT_EQ(service.calendars().isEmpty(), status != Status::fullAccess);
    }
}

// With write-only access all the reading calls come back empty, including the lookup by
// identifier. The default calendar is still passed through from the store, so that a new event has
// somewhere to go.
TEST_F(CalendarServiceTest, WriteOnlyAccessListsNothingButKeepsTheStoresDefault)
{
    m_store.setStatus(Status::writeOnly);
    m_store.setCalendars({m_home});
    m_store.setDefaultCalendar(m_home);
    auto service = make();
    EXPECT_TRUE(service->calendars().isEmpty());
    EXPECT_TRUE(service->visibleCalendars().isEmpty());
    EXPECT_TRUE(service->calendarsBySource().isEmpty());
    EXPECT_FALSE(service->calendar(u"home"_s));
    ASSERT_TRUE(service->defaultCalendar());
    EXPECT_EQ(service->defaultCalendar()->calendarIdentifier, u"home"_s);
    EXPECT_TRUE(service->events(Dates::make(2025, 3, 1), Dates::make(2025, 4, 1)).isEmpty());
}

// The calendar without an account comes first, then Group, then Mail. Case is not folded: W
// (U+0057) precedes h (U+0068). The decomposed title has to be composed before comparing. Its
// first syllable is then U+AC38 and follows 가 (U+AC00), whereas its raw first letter, U+1100,
// would put it ahead of 가족.
TEST_F(CalendarServiceTest, OrdersCalendarsByAccountThenTitleByCodePoint)
{
    auto service = makeFull({
        calendar(u"b"_s, u"b"_s, u"Group"_s),
        calendar(u"a"_s, u"a"_s, u"Group"_s),
        calendar(u"x"_s, u"x"_s),
        calendar(u"home"_s, u"home"_s, u"Mail"_s),
        calendar(u"Work"_s, u"Work"_s, u"Mail"_s),
        calendar(u"hangul"_s, u"가족"_s, u"Mail"_s),
        // A full-width letter comes before a character outside the basic plane by code point, after
        // it by UTF-16 unit.
        calendar(u"emoji"_s, u"\U0001F4C5 일정"_s, u"Mail"_s),
        calendar(u"fullwidth"_s, u"Ａ 일정"_s, u"Mail"_s),
        // Decomposed, "갸" would come before every composed syllable.
        calendar(u"decomposed"_s, u"갸"_s.normalized(QString::NormalizationForm_D), u"Mail"_s),
    });
    EXPECT_EQ(identifiers(service->calendars()),
        (QStringList{u"x"_s, u"a"_s, u"b"_s, u"Work"_s, u"home"_s, u"hangul"_s, u"decomposed"_s,
            u"fullwidth"_s, u"emoji"_s}));
}

// A calendar without an account is grouped under the name 기타. That group comes last here, in line
// with code points, as 가 is U+AC00 and 기 is U+AE30, although calendars() lists calendars without
// an account first. Inside a group the title order is kept.
TEST_F(CalendarServiceTest, GroupsCalendarsByAccountWithOthersByCodePoint)
{
    auto service = makeFull({
        calendar(u"p"_s, u"개인"_s, u"Mail"_s),
        calendar(u"g"_s, u"팀"_s, u"Group"_s),
        calendar(u"alone"_s, u"로컬"_s),
        calendar(u"w"_s, u"업무"_s, u"Mail"_s),
        calendar(u"fam"_s, u"가족"_s, u"가족 계정"_s),
    });
    const QList<CalendarService::SourceGroup> groups = service->calendarsBySource();
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups.at(0).source, u"Group"_s);
    EXPECT_EQ(groups.at(1).source, u"Mail"_s);
    EXPECT_EQ(identifiers(groups.at(1).calendars), (QStringList{u"p"_s, u"w"_s}));
    EXPECT_EQ(groups.at(2).source, u"가족 계정"_s);
    EXPECT_EQ(groups.at(3).source, u"기타"_s);
    EXPECT_EQ(identifiers(groups.at(3).calendars), QStringList{u"alone"_s});
}

// A label is the title, a separator and the account, and the separator stays even when there is no
// account. The suffix for local calendars appears if either the calendar or its source is local;
// the last two cases set one each.
TEST_F(CalendarServiceTest, LabelsNameTheAccountAndMarkLocalCalendars)
{
    const struct
    {
        CalendarInfo calendar;
        QString label;
    } cases[] = {
        {calendar(u"1"_s, u"개인"_s, u"Mail"_s), u"개인 · Mail"_s},
        {calendar(u"2"_s, u"메모"_s), u"메모 · "_s},
        {calendar(u"3"_s, u"기기"_s, u"내 기기"_s, CalendarInfo::Type::local),
            u"기기 · 내 기기 (이 기기에만)"_s},
        {calendar(
             u"4"_s, u"폴더"_s, u"로컬"_s, CalendarInfo::Type::synced, true, CalendarSource::Type::local),
            u"폴더 · 로컬 (이 기기에만)"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalendarService::label(c.calendar), c.label);
}

// The store's default wins if it is writable and shown. Next comes the first shown writable synced
// calendar, then a shown local one. When everything writable is hidden, the store's default is
// used anyway, or else the first writable calendar in order.
TEST_F(CalendarServiceTest, ChoosesTheCalendarForNewEvents)
{
    const CalendarInfo storeDefault = calendar(u"default"_s, u"기본"_s, u"Mail"_s);
    // The titles begin with A and B so that the local calendar sorts before the synced one.
    // Picking the synced one therefore proves a preference and not just the list order. With both
    // hidden and no default, the local one is expected, so that preference no longer applies.
    const CalendarInfo local = calendar(u"local"_s, u"A 로컬"_s, u"Mail"_s, CalendarInfo::Type::local);
    const CalendarInfo synced = calendar(u"synced"_s, u"B 동기화"_s, u"Mail"_s);
    const CalendarInfo readOnly
        = calendar(u"ro"_s, u"0 구독"_s, u"Mail"_s, CalendarInfo::Type::subscription, false);
    const struct
    {
        const char *name;
        QList<CalendarInfo> calendars;
        std::optional<CalendarInfo> storeDefault;
        QStringList hidden;
        QString expected;
    } cases[] = {
        {"the store's default", {storeDefault, local, synced}, storeDefault, {}, u"default"_s},
        {"its default hidden: first shown synced", {storeDefault, local, synced}, storeDefault,
            {u"default"_s}, u"synced"_s},
        {"only local ones shown", {storeDefault, local, readOnly}, storeDefault, {u"default"_s}, u"local"_s},
        {"a read-only default is passed over", {readOnly, local, synced}, readOnly, {}, u"synced"_s},
        {"everything hidden: the default anyway", {storeDefault, synced}, storeDefault,
            {u"default"_s, u"synced"_s}, u"default"_s},
        {"no default, everything hidden", {local, synced}, std::nullopt, {u"local"_s, u"synced"_s},
            u"local"_s},
        {"nothing writable: the program's own, made for it", {readOnly}, std::nullopt, {},
            u"Brindlewick/personal"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store and one settings file, so each round overwrites the hidden
        // list, the default and the calendars, even with empty values. All of it happens before
        // the service is built, since that is when the hidden list is read.
        m_defaults.setValue(Settings::hiddenCalendarIDs.key, c.hidden);
        m_store.setDefaultCalendar(c.storeDefault);
        auto service = makeFull(c.calendars);
        const std::optional<CalendarInfo> chosen = service->defaultCalendar();
        EXPECT_EQ(chosen ? chosen->calendarIdentifier : QString(), c.expected);
    }
}

// The service adds a calendar of its own only when it has access and no listed calendar is
// writable. A subscription does not count, as it is read-only, while m_home is enough to prevent
// it. The new calendar belongs to an account, so it is listed after the holidays, which have none.
TEST_F(CalendarServiceTest, MakesItsOwnCalendarOnceAccessIsAllowedAndNoneTakesEvents)
{
    const struct
    {
        const char *name;
        Status status;
        QList<CalendarInfo> calendars;
        bool refused;
        QStringList listed; // after the access question is answered, when it was open
    } cases[] = {
        {"nominal: none at all", Status::fullAccess, {}, false, {u"Brindlewick/personal"_s}},
        {"nominal: only a subscription", Status::fullAccess, {m_holidays}, false,
            {u"kr"_s, u"Brindlewick/personal"_s}},
        {"nominal: made once the question is answered", Status::notDetermined, {m_holidays}, false,
            {u"kr"_s, u"Brindlewick/personal"_s}},
        {"nominal: one that takes events already", Status::fullAccess, {m_holidays, m_home}, false,
            {u"kr"_s, u"home"_s}},
        {"robustness: a calendar folder that refuses it", Status::fullAccess, {m_holidays}, true, {u"kr"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryCalendarStore store;
        store.setStatus(c.status);
        store.setCalendars(c.calendars);
        // The refusal must be set before the service exists, because with full access the
        // constructor already tries to make the calendar.
        if (c.refused)
            store.refuseNewCalendars(CalendarError::of(CalendarError::storeFailure));
        CalendarService service(store, m_defaults);
        // An undecided status holds the creation back. It follows once the answer has arrived
        // through the event loop, so the checks below hold for this case only after the wait.
        if (c.status == Status::notDetermined) {
            EXPECT_EQ(store.calendarsMade(), 0) << "nothing before access is allowed";
            QSignalSpy statusChanges(&service, &CalendarService::statusChanged);
            service.requestAccess();
            ASSERT_TRUE(statusChanges.wait(1000));
        }
        EXPECT_EQ(identifiers(service.calendars()), c.listed);
        const bool made = c.listed.contains(u"Brindlewick/personal"_s);
        // A refused calendar is not counted as made, so that case expects zero and a list with
        // only the subscription.
        EXPECT_EQ(store.calendarsMade(), made ? 1 : 0);
        if (made) {
            const std::optional<CalendarInfo> own = service.calendar(u"Brindlewick/personal"_s);
            ASSERT_TRUE(own);
            EXPECT_EQ(CalendarService::label(*own), u"내 캘린더 · Brindlewick"_s);
            EXPECT_EQ(service.defaultCalendar(), own) << "the first event goes there";
        }
        // Reading again makes nothing more, made or refused.
        service.reload();
        EXPECT_EQ(store.calendarsMade(), made ? 1 : 0);
        EXPECT_EQ(identifiers(service.calendars()), c.listed);
    }
}

// Hiding is stored as a list of calendar identifiers, and the calendar itself stays in the store.
TEST_F(CalendarServiceTest, HidingKeepsTheChoiceAndAlwaysRaisesTheRevision)
{
    auto service = makeFull({m_home, m_holidays});
    QSignalSpy revisions(service.get(), &CalendarService::revisionChanged);
    service->setVisible(m_holidays, false);
    EXPECT_EQ(identifiers(service->visibleCalendars()), QStringList{u"home"_s});
    EXPECT_EQ(m_defaults.stringList(Settings::hiddenCalendarIDs.key), QStringList{u"kr"_s});
    EXPECT_EQ(identifiers(service->writableCalendars()), QStringList{u"home"_s});
    // m_home was shown already, so the stored list stays the same, yet the revision signal is sent
    // again. Listeners must therefore cope with a signal that brings no visible change.
    service->setVisible(m_home, true);
    EXPECT_EQ(revisions.size(), 2) << "also when nothing changed";
    EXPECT_EQ(m_defaults.stringList(Settings::hiddenCalendarIDs.key), QStringList{u"kr"_s});

    // A new service reads the choice back; anything but a list of texts reads as nothing hidden.
    EXPECT_EQ(make()->hiddenIDs(), QSet<QString>{u"kr"_s});
    // The first value is a bare text, the second a list with a number in it. One wrong element
    // discards the whole list: the valid identifier beside the 3 is not kept.
    for (const QVariant &stored : {QVariant(u"kr"_s), QVariant(QVariantList{u"kr"_s, 3})}) {
        m_defaults.setValue(Settings::hiddenCalendarIDs.key, stored);
        EXPECT_TRUE(make()->hiddenIDs().isEmpty());
    }
}

// All-day events come first and the others follow by start time: 7:00, 9:00, 23:00. The event at
// the next midnight is left out because the end of the day is exclusive. The one without an end is
// still listed on the day it starts.
TEST_F(CalendarServiceTest, EventsComeFromVisibleCalendarsAllDayFirst)
{
    auto service = makeFull({m_home, m_holidays});
    const QDateTime day = Dates::make(2025, 3, 3);
    m_store.addEvent(event(u"회의"_s, Dates::at(day, 9, 0), Dates::at(day, 10, 0), m_home));
    m_store.addEvent(event(u"대체공휴일"_s, day, Dates::addingDays(day, 1), m_holidays, true));
    m_store.addEvent(event(u"아침"_s, Dates::at(day, 7, 0), Dates::at(day, 8, 0), m_home));
    m_store.addEvent(
        event(u"다음 날"_s, Dates::addingDays(day, 1), Dates::at(Dates::addingDays(day, 1), 1, 0), m_home));
    m_store.addEvent(event(u"길이 없음"_s, Dates::at(day, 23, 0), {}, m_home));
    EXPECT_EQ(
        titles(service->events(day)), (QStringList{u"대체공휴일"_s, u"아침"_s, u"회의"_s, u"길이 없음"_s}));

    service->setVisible(m_holidays, false);
    EXPECT_EQ(titles(service->events(day)), (QStringList{u"아침"_s, u"회의"_s, u"길이 없음"_s}));

    // The counter is read here so that the next three lookups can be compared with it. An empty
    // range, a reversed range and a range with no visible calendar must all be answered without a
    // query to the store.
    const int asked = m_store.eventQueries();
    EXPECT_TRUE(service->events(day, day).isEmpty());
    EXPECT_TRUE(service->events(Dates::addingDays(day, 1), day).isEmpty());
    service->setVisible(m_home, false);
    EXPECT_TRUE(service->events(day).isEmpty());
    EXPECT_EQ(m_store.eventQueries(), asked) << "nothing to ask";
}

// The range runs from 3 March up to but not including 10 March, and event ends are exclusive too.
// The holiday from the 4th to the 7th is listed on the 4th, 5th and 6th, and the event ending at
// midnight only on the 8th.
TEST_F(CalendarServiceTest, ListsEachEventUnderEveryDayItTouchesInTheRange)
{
    auto service = makeFull({m_home});
    const auto day = [](int d) { return Dates::make(2025, 3, d); };
    m_store.addEvent(event(u"사흘 휴가"_s, day(4), day(7), m_home, true));
    m_store.addEvent(event(u"이른 여행"_s, day(1), day(4), m_home, true));
    m_store.addEvent(event(u"밤샘"_s, Dates::at(day(5), 22, 0), Dates::at(day(6), 2, 0), m_home));
    m_store.addEvent(event(u"자정까지"_s, Dates::at(day(8), 22, 0), day(9), m_home));
    // An event of no length touches no span of time, but it still has to appear on its day.
    m_store.addEvent(event(u"순간"_s, Dates::at(day(9), 12, 0), Dates::at(day(9), 12, 0), m_home));
    m_store.addEvent(event(u"늦은 출장"_s, day(9), day(12), m_home, true));
    const QMap<QDateTime, QList<CalendarEvent>> days = service->eventsByDay(day(3), day(10));
    QMap<int, QStringList> listed;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        listed[Dates::components(it.key()).day] = titles(it.value());
    // The 7th has no entry, as days without events are left out of the map. Trips reaching over
    // the edges are cut to the range: the early one shows only on the 3rd, the late one only on
    // the 9th.
    const QMap<int, QStringList> expected{
        {3, {u"이른 여행"_s}},
        {4, {u"사흘 휴가"_s}},
        {5, {u"사흘 휴가"_s, u"밤샘"_s}},
        {6, {u"사흘 휴가"_s, u"밤샘"_s}},
        {8, {u"자정까지"_s}},
        {9, {u"늦은 출장"_s, u"순간"_s}},
    };
    EXPECT_EQ(listed, expected);
    // Callers look days up by their first moment, so each key must be exactly the start of its
    // day.
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        EXPECT_EQ(it.key(), Dates::startOfDay(it.key()));
}

// Events are copies of each other when title, day and all-day flag agree and their calendars
// differ. Equal events within one calendar are kept, since they may be two real entries.
TEST_F(CalendarServiceTest, MergesCopiesAcrossCalendarsPreferringThePublicHoliday)
{
    const CalendarInfo other
        = calendar(u"other"_s, u"다른 공휴일"_s, {}, CalendarInfo::Type::subscription, false);
    const QDateTime day = Dates::make(2025, 1, 29);
    const CalendarEvent inHome = event(u"설날"_s, day, Dates::addingDays(day, 1), m_home, true);
    // It starts at 9:00 while the copy in m_home starts at midnight, and the two still merge.
    // All-day events are thus compared by day and not by exact start.
    const CalendarEvent inHolidays
        = event(u"설날"_s, Dates::at(day, 9, 0), Dates::addingDays(day, 1), m_holidays, true);
    const CalendarEvent inOther = event(u"설날"_s, day, Dates::addingDays(day, 1), other, true);
    const CalendarEvent timed = event(u"설날"_s, day, Dates::at(day, 1, 0), m_home);
    const CalendarEvent twin = event(u"설날"_s, day, Dates::addingDays(day, 1), m_home, true);
    // It starts at 23:59:59 on 28 January, before the all-day events in time. Finding it last in
    // the case with twins shows that the result was sorted again, all-day first; without twins it
    // keeps its place at the front.
    const CalendarEvent early = event(u"일찍"_s, Dates::at(day, 0, 0).addSecs(-1), day, m_home);
    const auto calendars = [](const QList<CalendarEvent> &events) {
        QStringList ids;
        for (const CalendarEvent &e : events)
            ids << e.calendar->calendarIdentifier + u':' + e.title;
        return ids;
    };
    const struct
    {
        const char *name;
        QList<CalendarEvent> in;
        QStringList out;
    } cases[] = {
        {"ordinary first, holiday wins", {inHome, inHolidays}, {u"kr:설날"_s}},
        {"holiday first stays", {inHolidays, inHome}, {u"kr:설날"_s}},
        {"two holiday calendars: the first", {inOther, inHolidays}, {u"other:설날"_s}},
        {"all-day and timed differ", {inHome, timed}, {u"home:설날"_s, u"home:설날"_s}},
        {"twins in one calendar both stay, sorted again", {early, inHome, twin},
            {u"home:설날"_s, u"home:설날"_s, u"home:일찍"_s}},
        {"no twins: the input order", {early, inHome}, {u"home:일찍"_s, u"home:설날"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calendars(CalendarService::deduplicated(c.in)), c.out);
    }
}

// Matches are ordered by the distance of their start from the given moment. For noon, the lunch at
// 13:00 is 1 hour away, the appointment at 10:00 is 2 and the all-day event starting at midnight
// is 12. The search starts six months back, so the event seven months ago is not found.
TEST_F(CalendarServiceTest, SearchFindsTheNearestOccurrencesOnce)
{
    auto service = makeFull({m_home});
    const QDateTime noon = Dates::make(2025, 3, 12, 12, 0);
    CalendarEvent morning
        = m_store.addEvent(event(u"치과 예약"_s, Dates::at(noon, 10, 0), Dates::at(noon, 11, 0), m_home));
    m_store.addEvent(event(u"Dentist"_s, Dates::at(noon, 14, 0), Dates::at(noon, 15, 0), m_home));
    m_store.addEvent(event(u"점심"_s, Dates::at(noon, 12, 30), Dates::at(noon, 13, 0), m_home));
    // This lunch matches through its location alone. The one at 12:30 has the same title but no
    // place, so it stays out even though it is nearer to noon.
    CalendarEvent byPlace = event(u"점심"_s, Dates::at(noon, 13, 0), Dates::at(noon, 14, 0), m_home);
    byPlace.location = u"치과 옆 식당"_s;
    m_store.addEvent(byPlace);
    m_store.addEvent(event(u"치과 정기 검진"_s, Dates::startOfDay(noon),
        Dates::addingDays(Dates::startOfDay(noon), 1), m_home, true));
    m_store.addEvent(event(
        u"치과 오래전"_s, Dates::addingMonths(noon, -7), Dates::addingMonths(noon, -7).addSecs(600), m_home));
    m_store.addEvent(event(u"치과 먼 훗날"_s, Dates::addingMonths(noon, 11),
        Dates::addingMonths(noon, 11).addSecs(600), m_home));
    // The same occurrence twice.
    m_store.addEvent(morning);

    // The query is trimmed and compared without regard to case. A blank query finds nothing rather
    // than everything, and the limit is applied after sorting, so a limit of 2 keeps the two
    // nearest.
    const struct
    {
        QString query;
        int limit;
        QStringList found;
    } cases[] = {
        {u"치과"_s, 8, {u"점심"_s, u"치과 예약"_s, u"치과 정기 검진"_s, u"치과 먼 훗날"_s}},
        {u" \t치과\t "_s, 2, {u"점심"_s, u"치과 예약"_s}},
        {u"DENTIST"_s, 8, {u"Dentist"_s}},
        {u"dent"_s, 8, {u"Dentist"_s}},
        {u"   "_s, 8, {}},
        {u"치과"_s, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(titles(service->search(c.query, noon, c.limit)), c.found);
    }
}

// The events at 10:00 and 14:00 both start 2 hours from noon, so the sort has to be stable to keep
// the earlier one first. The all-day event heads a normal listing but is 12 hours away, so it ends
// up last.
TEST_F(CalendarServiceTest, SearchKeepsEqualDistancesInListingOrder)
{
    auto service = makeFull({m_home});
    const QDateTime noon = Dates::make(2025, 3, 12, 12, 0);
    m_store.addEvent(event(u"회의 오전"_s, Dates::at(noon, 10, 0), Dates::at(noon, 11, 0), m_home));
    m_store.addEvent(event(u"회의 오후"_s, Dates::at(noon, 14, 0), Dates::at(noon, 15, 0), m_home));
    m_store.addEvent(event(u"회의 종일"_s, Dates::startOfDay(noon),
        Dates::addingDays(Dates::startOfDay(noon), 1), m_home, true));
    EXPECT_EQ(titles(service->search(u"회의"_s, noon, 8)),
        (QStringList{u"회의 오전"_s, u"회의 오후"_s, u"회의 종일"_s}));
}

// The window reaches from 12 September 2024 to 12 March 2026, both at noon. An event that ends
// exactly at the beginning or starts exactly at the end is outside, while an overlap of 60 seconds
// at either edge is enough to be found.
TEST_F(CalendarServiceTest, SearchLooksExactlyInsideItsWindow)
{
    auto service = makeFull({m_home});
    const QDateTime noon = Dates::make(2025, 3, 12, 12, 0);
    const QDateTime from = Dates::addingMonths(noon, -6);
    const QDateTime to = Dates::addingMonths(noon, 12);
    m_store.addEvent(event(u"회의 끝나고 시작"_s, from.addSecs(-3600), from, m_home));
    m_store.addEvent(event(u"회의 걸침"_s, from.addSecs(-3600), from.addSecs(60), m_home));
    m_store.addEvent(event(u"회의 막판"_s, to.addSecs(-60), to.addSecs(3600), m_home));
    m_store.addEvent(event(u"회의 너무 늦게"_s, to, to.addSecs(3600), m_home));
    EXPECT_EQ(titles(service->search(u"회의"_s, noon, 8)), (QStringList{u"회의 걸침"_s, u"회의 막판"_s}));
}

// Changes return an optional error, so an empty result means success and ASSERT_FALSE is the check
// for it.
TEST_F(CalendarServiceTest, ChangesPassTheStoresErrorOnAndReloadOnlyOnSuccess)
{
    auto service = makeFull({m_home, m_holidays});
    const QDateTime day = Dates::make(2025, 3, 12);
    CalendarEvent added = event(u"새 일정"_s, Dates::at(day, 9, 0), Dates::at(day, 10, 0), m_home);
    qint64 revision = service->revision();
    ASSERT_FALSE(service->save(added, CalendarSpan::thisEvent));
    EXPECT_FALSE(added.eventIdentifier.isEmpty());
    EXPECT_EQ(service->revision(), revision + 1);

    const CalendarError refused = CalendarError::of(CalendarError::storeFailure, u"디스크가 가득 찼어요."_s);
    // The prepared failure is used up by one change. It has to be set again before the removal
    // below, and the second removal then goes through.
    m_store.failNextChange(refused);
    CalendarEvent edited = added;
    edited.title = u"바뀐 제목"_s;
    revision = service->revision();
    EXPECT_EQ(service->save(edited, CalendarSpan::thisEvent), refused);
    EXPECT_EQ(edited.title, u"바뀐 제목"_s) << "the caller's copy is the caller's";
    EXPECT_EQ(titles(m_store.storedEvents()), QStringList{u"새 일정"_s});
    EXPECT_EQ(service->revision(), revision);

    m_store.failNextChange(refused);
    EXPECT_EQ(service->remove(added, CalendarSpan::thisEvent), refused);
    EXPECT_EQ(m_store.storedEvents().size(), 1);
    ASSERT_FALSE(service->remove(added, CalendarSpan::thisEvent));
    EXPECT_TRUE(m_store.storedEvents().isEmpty());
    // Measured from before the failed save, so the one step belongs to the successful removal and
    // both failures left the revision alone.
    EXPECT_EQ(service->revision(), revision + 1);

    // Read-only calendars refuse with the store's own code.
    CalendarEvent holiday
        = m_store.addEvent(event(u"삼일절"_s, day, Dates::addingDays(day, 1), m_holidays, true));
    const std::optional<CalendarError> readOnly = service->remove(holiday, CalendarSpan::thisEvent);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->code, CalendarError::calendarReadOnly);
}

// The revision rises by two: one step for showing the calendar again, one for the reload after the
// save. The hidden list in the settings is cleared as well, so the choice also holds for the next
// service.
TEST_F(CalendarServiceTest, SavingIntoAHiddenCalendarShowsItAgain)
{
    m_defaults.setValue(Settings::hiddenCalendarIDs.key, QStringList{u"home"_s});
    auto service = makeFull({m_home});
    const qint64 revision = service->revision();
    CalendarEvent added
        = event(u"새 일정"_s, Dates::make(2025, 3, 12, 9, 0), Dates::make(2025, 3, 12, 10, 0), m_home);
    ASSERT_FALSE(service->save(added, CalendarSpan::thisEvent));
    EXPECT_TRUE(service->hiddenIDs().isEmpty());
    EXPECT_TRUE(m_defaults.stringList(Settings::hiddenCalendarIDs.key).isEmpty());
    EXPECT_EQ(service->revision(), revision + 2);
}

// A move sets the end to at least 15 minutes after the start. 9:00 to 9:05 becomes 9:00 to 9:15,
// and so does an end at 8:00, which lies before the start.
TEST_F(CalendarServiceTest, MovesKeepAtLeastAQuarterHourAndFailuresLeaveTheEvent)
{
    auto service = makeFull({m_home, m_holidays});
    const QDateTime day = Dates::make(2025, 3, 12);
    const struct
    {
        const char *name;
        QDateTime start;
        QDateTime end;
        QDateTime storedEnd;
    } cases[] = {
        {"five minutes grow", Dates::at(day, 9, 0), Dates::at(day, 9, 5), Dates::at(day, 9, 15)},
        {"an hour stays", Dates::at(day, 9, 0), Dates::at(day, 10, 0), Dates::at(day, 10, 0)},
        {"an end before the start", Dates::at(day, 9, 0), Dates::at(day, 8, 0), Dates::at(day, 9, 15)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CalendarEvent stored
            = m_store.addEvent(event(u"회의"_s, Dates::at(day, 14, 0), Dates::at(day, 15, 0), m_home));
        // The caller's event is updated along with the stored one, with the corrected end. Each
        // round adds another event, so the last stored one is the one just moved.
        ASSERT_FALSE(service->move(stored, c.start, c.end));
        EXPECT_EQ(stored.startDate, c.start);
        EXPECT_EQ(stored.endDate, c.storedEnd);
        const CalendarEvent read = m_store.storedEvents().last();
        EXPECT_EQ(read.startDate, c.start);
        EXPECT_EQ(read.endDate, c.storedEnd);
    }

    CalendarEvent failing
        = m_store.addEvent(event(u"이동 실패"_s, Dates::at(day, 14, 0), Dates::at(day, 15, 0), m_home));
    m_store.failNextChange(CalendarError::of(CalendarError::storeFailure));
    // Here the result holds an error. The event passed in must be back at its old times, otherwise
    // the caller would show a move that was not saved.
    EXPECT_TRUE(service->move(failing, Dates::at(day, 16, 0), Dates::at(day, 17, 0)));
    EXPECT_EQ(failing.startDate, Dates::at(day, 14, 0)) << "no unsaved times stay behind";
    EXPECT_EQ(failing.endDate, Dates::at(day, 15, 0));
    EXPECT_EQ(m_store.storedEvents().last().startDate, Dates::at(day, 14, 0));

    // A read-only event does not move, silently; neither does one without a calendar.
    CalendarEvent holiday
        = m_store.addEvent(event(u"삼일절"_s, day, Dates::addingDays(day, 1), m_holidays, true));
    CalendarEvent loose = holiday;
    loose.calendar.reset();
    const qint64 revision = service->revision();
    for (CalendarEvent *e : {&holiday, &loose}) {
        const CalendarEvent before = *e;
        // No error is returned although nothing moved, so a caller cannot tell from the result
        // alone that the event stayed where it was.
        EXPECT_FALSE(service->move(*e, Dates::at(day, 9, 0), Dates::at(day, 10, 0)));
        EXPECT_EQ(*e, before);
    }
    EXPECT_EQ(service->revision(), revision);
}

// A change from outside raises the revision each time, because events may differ, but
// calendarsChanged is sent only if the list of calendars itself is different.
TEST_F(CalendarServiceTest, FollowsChangesOfOtherPrograms)
{
    auto service = makeFull({m_home});
    QSignalSpy revisions(service.get(), &CalendarService::revisionChanged);
    QSignalSpy calendars(service.get(), &CalendarService::calendarsChanged);
    m_store.simulateOutsideChange();
    EXPECT_EQ(revisions.size(), 1);
    EXPECT_EQ(calendars.size(), 0) << "the same calendars announce nothing";
    m_store.setCalendars({m_home, m_holidays});
    m_store.simulateOutsideChange();
    EXPECT_EQ(calendars.size(), 1);
    EXPECT_EQ(identifiers(service->calendars()), (QStringList{u"kr"_s, u"home"_s}));
}
