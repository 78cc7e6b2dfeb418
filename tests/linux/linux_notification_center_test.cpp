/*
 * Runs a LinuxNotificationCenter against a recording D-Bus notification server and checks what
 * reaches the server, what stays pending and what the JSON file on disk holds. Time comes from a
 * manual clock shared with a day watch, so a test gives a request its moment, advances the clock
 * and then spins the Qt event loop until the call arrives. The centres of one test share a folder,
 * so destroying one and making another stands for a restart of the program. Tests of damaged or
 * unusual files write their bytes first, because a centre reads the file when it is constructed.
 */
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/task_item.h"
#include "core/tasks/notification_service.h"
#include "core/voice/spoken_audio.h"
#include "fixtures/recording_notification_server.h"
#include "linux/linux_notification_center.h"
#include "platform/api/day_watch.h"
#include "platform/api/installed_app.h"
#include "platform/api/manual_clock.h"
#include "platform/api/notification_request.h"
#include "platform/api/recording_sound_player.h"
#include "platform/api/scripted_speech_synthesizer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Members are built in declaration order and some lean on earlier ones: the day watch is built on
// the clock, and the settings path is taken from the temporary folder. Centres are locals of the
// test bodies, so they are gone before the clock, day watch and player they were given.
class LinuxNotificationCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test runs under dbus-run-session: its session bus is private to it.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        // A fatal failure in SetUp keeps the test body from running, so no test waits for calls to
        // a server that did not register on the bus.
        ASSERT_TRUE(m_server.registered());
        // The override outlives the fixture object, which is why TearDown clears it with nullopt
        // before the next test.
        Platform::setInstalledAppOverride(true);
        // Only the path is set here. The folder is left for the centre to create, and
        // PendingRequestsSurviveARestart checks the permissions it gets.
        m_folder = m_dir.filePath(u"Brindlewick"_s);
        m_sounds = m_dir.filePath(u"sounds"_s);
    }
    void TearDown() override { Platform::setInstalledAppOverride(std::nullopt); }

    // Can be called several times in one test: each centre starts from whatever the previous one
    // left in the folder.
    std::unique_ptr<LinuxNotificationCenter> makeCenter()
    {
        return std::make_unique<LinuxNotificationCenter>(m_day, m_player, m_folder, m_sounds);
    }
    // A centre made on a file of `bytes` that reads whole: it says nothing and sets nothing aside.
    std::unique_ptr<LinuxNotificationCenter> centerReadingWhole(const QByteArray &bytes)
    {
        EXPECT_TRUE(QDir().mkpath(m_folder));
        QFile out(m_folder + u"/notifications.json"_s);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        // Only the construction is captured, since that is when the file is read and damage would
        // be reported.
        testing::internal::CaptureStderr();
        auto center = makeCenter();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(QFileInfo::exists(m_folder + u"/notifications.json.damaged"_s));
        return center;
    }

    // Starts at 09:00:00.000 on 2 March 2026 and moves only when a test moves it, so moments
    // computed from now() are exact.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    DayWatch m_day{m_clock};
    RecordingSoundPlayer m_player;
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_sounds;
    Defaults m_defaults{m_dir.filePath(u"settings.json"_s)};
    RecordingNotificationServer m_server;
};

// Follows a task from its alert date through NotificationService to the server. The title carries
// markup and must arrive unchanged as the summary; the body here is the fixed reminder text.
TEST_F(LinuxNotificationCenterTest, TaskReminderArrivesAtTheServerWithItsBodyEscaped)
{
    // With spoken reminders off no sound has to be rendered, so the request goes out with the
    // named system sound checked below.
    m_defaults.setValue(Settings::spokenReminders.key, false);
    auto task = std::make_unique<TaskItem>(
        u"<b>출시</b> & 회의"_s, QDateTime(), TaskPriority::none, false, m_clock.now());
    auto center = makeCenter();
    NotificationService service(*center, m_clock, &m_defaults);
    center->start();
    task->setAlertDate(m_clock.now().addSecs(2));
    service.sync(*task);
    // The reminder has to be pending before the clock moves; otherwise the empty list at the end
    // would prove nothing.
    ASSERT_EQ(center->pendingRequests().size(), 1);

    // Lands exactly on the alert moment, two seconds ahead. The D-Bus call still needs the event
    // loop to arrive, hence the wait that follows.
    m_clock.advance(2s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.calls.size() == 1; }));
    const NotifyCall &call = m_server.calls.first();
    EXPECT_EQ(call.appName, u"Brindlewick"_s);
    EXPECT_EQ(call.summary, u"<b>출시</b> & 회의"_s);
    EXPECT_EQ(call.body, u"할 일 알림"_s);
    EXPECT_EQ(call.hints.value(u"sound-name"_s).toString(), u"message-new-instant"_s);
    EXPECT_TRUE(center->pendingRequests().isEmpty());
}

// Covers a request that names its own sound file: the body is escaped for the server, and the
// server is told to stay silent so that two sounds do not overlap.
TEST_F(LinuxNotificationCenterTest, MarkupInTheBodyIsEscapedAndOwnSoundSuppressesTheServers)
{
    QDir().mkpath(m_sounds);
    QFile sound(m_sounds + u"/Brindlewick-t.wav"_s);
    // An empty file is enough here: the suppress-sound hint is expected although the file holds no
    // audio.
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.close();
    auto center = makeCenter();
    center->start();
    center->add({u"t"_s, u"제목"_s, u"<i>a</i> & b"_s, u"Brindlewick-t.wav"_s, m_clock.now()});
    // The request is due at the present moment, so advancing by nothing is enough to bring it out.
    m_clock.advance(0ms);

    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.calls.size() == 1; }));
    // Each special character becomes an entity: "<i>a</i> & b" turns into "&lt;i&gt;a&lt;/i&gt;
    // &amp; b", so a server that understands markup shows the text literally.
    EXPECT_EQ(m_server.calls.first().body, u"&lt;i&gt;a&lt;/i&gt; &amp; b"_s);
    EXPECT_TRUE(m_server.calls.first().hints.value(u"suppress-sound"_s).toBool());
}

// Covers the whole spoken path: the service asks the renderer for a sound, the finished file's
// name lands in the pending request, and the program plays it when the reminder is shown.
TEST_F(LinuxNotificationCenterTest, SpokenReminderIsRenderedAndPlayedByTheProgram)
{
    auto task = std::make_unique<TaskItem>(u"회의"_s, QDateTime(), TaskPriority::none, false, m_clock.now());
    auto center = makeCenter();
    NotificationService service(*center, m_clock, &m_defaults);
    ScriptedSpeechSynthesizer voice;
    SpokenAudio audio(voice, m_sounds);
    // The renderer is set before sync(), because the sync is what leads to the rendering.
    service.setSoundRenderer(
        [&](const QString &key, const QString &text) { return audio.makeSound(key, text); });
    center->start();
    task->setAlertDate(m_clock.now().addSecs(5));
    service.sync(*task);
    // The sound is attached once it is rendered; the clock stands still until then.
    const QString sound = u"Brindlewick-"_s + task->notificationID() + u".wav"_s;
    // Polls the request itself and not just the file: advancing the clock before the name is
    // attached would show the reminder without its spoken sound. Rendering gets up to ten seconds
    // of real time.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !center->pendingRequests().isEmpty() && center->pendingRequests().first().sound == sound;
        },
        10000));
    EXPECT_TRUE(QFile::exists(m_sounds + u'/' + sound));

    m_clock.advance(5s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.calls.size() == 1; }));
    EXPECT_TRUE(m_server.calls.first().hints.value(u"suppress-sound"_s).toBool());
    // A sound name beside suppress-sound would give the server contradictory instructions, so the
    // hint must be absent.
    EXPECT_FALSE(m_server.calls.first().hints.contains(u"sound-name"_s));
    EXPECT_EQ(m_player.played(), QStringList{m_sounds + u'/' + sound});
}

TEST_F(LinuxNotificationCenterTest, ClickingAShownNotificationAnswersItsRequest)
{
    auto center = makeCenter();
    QStringList answered;
    // The centre is also the context object, so the connection ends with it; the lambda writes to
    // a local list that was declared after the centre.
    QObject::connect(center.get(), &NotificationCenter::answered, center.get(),
        [&](const QString &identifier) { answered.append(identifier); });
    center->start();
    // Both requests are due now and the briefing is expected to reach the server first, which is
    // what first() and last() rely on below.
    center->add({u"briefing-2025-12-16"_s, u"오늘의 브리핑"_s, {}, {}, m_clock.now()});
    center->add({u"task-A"_s, u"회의"_s, {}, {}, m_clock.now()});
    m_clock.advance(0ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.calls.size() == 2; }));
    // The freedesktop notification protocol reports a click on the notification itself as the
    // action "default", so it has to be offered for a click to come back.
    EXPECT_TRUE(m_server.calls.first().actions.contains(u"default"_s));

    // The server's ids are answered with the request they showed; an id the program never got
    // (another program's notification) is nobody's.
    m_server.answer(99);
    // Answered in reverse order of showing, so the result proves that each id is mapped to its own
    // request. The unknown id 99 went first; had it been accepted, its entry would spoil the
    // comparison.
    m_server.answer(m_server.calls.last().id);
    m_server.answer(m_server.calls.first().id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == 2; }));
    EXPECT_EQ(answered, (QStringList{u"task-A"_s, u"briefing-2025-12-16"_s}));
}

TEST_F(LinuxNotificationCenterTest, PendingRequestsSurviveARestart)
{
    const QDateTime later = m_clock.now().addDays(2);
    // Drops the milliseconds from the moment, as 10:00:00.250 would become 10:00:00.000, so that
    // the request can be compared for equality with the one read back from the file.
    const NotificationRequest request{
        u"task-A"_s, u"회의"_s, u"모레 10:00"_s, {}, later.addMSecs(-later.time().msec())};
    {
        // The inner scope destroys this centre before the file is inspected and a second centre is
        // made on it.
        auto center = makeCenter();
        center->start();
        center->add(request);
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The folder holds the user's reminder texts, so group and others must have no access: the
    // permissions masked with their six bits must leave zero.
    EXPECT_FALSE(QFileInfo(m_folder).permissions() & others);
    QFile file(m_folder + u"/notifications.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll())["requests"_L1][0].toObject();
    EXPECT_EQ(stored.value(u"identifier"_s).toString(), u"task-A"_s);
    // Comparing with QJsonValue(false) also demands that the key exists: value() gives Undefined
    // for an absent key, and that is not equal to false.
    EXPECT_EQ(stored.value(u"repeats"_s), QJsonValue(false));

    auto restarted = makeCenter();
    restarted->start();
    EXPECT_EQ(restarted->pendingRequests(), QList<NotificationRequest>{request});
    // The request is two days ahead, so a restart must not show it. The short wait gives a wrongly
    // sent call time to arrive.
    QTest::qWait(100);
    EXPECT_TRUE(m_server.calls.isEmpty());
}

// Each case writes a differently broken file and expects three things: a message naming the
// damaged copy, a copy identical byte for byte, and the intact entries kept as pending.
TEST_F(LinuxNotificationCenterTest, ADamagedFileIsSetAsideAndTheRequestsThatReadAreKept)
{
    const QDateTime later = m_clock.now().addDays(1);
    const QDateTime at = later.addMSecs(-later.time().msec());
    const QList<NotificationRequest> requests{{u"a"_s, u"첫째"_s, {}, {}, at},
        {u"b"_s, u"둘째"_s, {}, {}, at.addSecs(60)}, {u"c"_s, u"셋째"_s, {}, {}, at.addSecs(120)}};
    // Builds a requests file from the given entries. Compact JSON ends in "]}", the close of the
    // list and of the object, so chopping two bytes reopens the list and `tail` has to close it
    // again: with ",7]}" the file ends in a bare number entry.
    const auto fileOf = [](const QList<QJsonObject> &entries, const QByteArray &tail = {}) {
        QJsonArray list;
        for (const QJsonObject &entry : entries)
            list.append(entry);
        QByteArray bytes = QJsonDocument(QJsonObject{{u"requests"_s, list}}).toJson(QJsonDocument::Compact);
        if (!tail.isEmpty())
            bytes = bytes.chopped(2) + tail;
        return bytes;
    };
    QList<QJsonObject> good;
    for (const NotificationRequest &request : requests)
        good.append(request.toJson());
    // Still an object with an identifier, but its fireDate is text that is no date. Only this
    // entry may be lost, not the ones around it.
    QJsonObject undated = requests[1].toJson();
    undated.insert(u"fireDate"_s, u"언젠가"_s);
    QJsonObject huge = requests[2].toJson();
    huge.insert(u"identifier"_s, u"huge"_s);
    // The body alone is as long as the file limit, so the whole file is surely over it. It is put
    // last in its case, and the three ordinary entries before it must survive.
    huge.insert(u"body"_s, QString(LinuxNotificationCenter::maxFileBytes, u'x'));

    const struct
    {
        const char *name;
        QByteArray bytes;
        // Identifiers expected to survive, in firing order. Chopping 40 bytes cuts into the last
        // entry, which leaves a and b; the invalid key spoils only the entry of b, which leaves a
        // and c.
        QStringList kept;
    } cases[] = {
        {"cut short", fileOf(good).chopped(40), {u"a"_s, u"b"_s}},
        {"an entry without a moment", fileOf({good[0], undated, good[2]}), {u"a"_s, u"c"_s}},
        {"an entry that is no object", fileOf(good, ",7]}"), {u"a"_s, u"b"_s, u"c"_s}},
        {"no JSON at all", QByteArray("\x01\x02 garbage"), {}},
        {"the list is no list", QByteArray(R"({"requests":{"a":1}})"), {}},
        {"larger than any real list", fileOf({good[0], good[1], good[2], huge}), {u"a"_s, u"b"_s, u"c"_s}},
        {"a comma before the end of the list", fileOf(good, ",]}"), {u"a"_s, u"b"_s, u"c"_s}},
        {"a key that is not UTF-8",
            fileOf(good).replace(R"("identifier":"b")", "\"identifier\":\"b\",\"\xff\":\"\""),
            {u"a"_s, u"c"_s}},
    };
    const QString path = m_folder + u"/notifications.json"_s;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // Removes the copy set aside by the previous case, so that the one found later comes from
        // this case.
        QFile::remove(path + u".damaged"_s);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        }
        testing::internal::CaptureStderr();
        auto center = makeCenter();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("notifications.json.damaged"), std::string::npos) << said;
        QStringList identifiers;
        for (const NotificationRequest &request : center->pendingRequests())
            identifiers.append(request.identifier);
        EXPECT_EQ(identifiers, c.kept);
        // A kept entry must be complete, not just named: identifier "c" gives index 'c' - 'a' = 2,
        // the request it was written from.
        for (const NotificationRequest &request : center->pendingRequests())
            EXPECT_EQ(request, requests[request.identifier.at(0).unicode() - u'a']);

        // The damaged file is kept as it was; the next change writes what read, and more.
        QFile aside(path + u".damaged"_s);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), c.bytes);
        // Adding a request makes the centre write its file anew. In the cut short case a and b are
        // kept, so with d the restarted centre must find 3.
        center->add({u"d"_s, u"넷째"_s, {}, {}, at.addSecs(180)});
        // The old centre is destroyed first, so that the next one depends on the file alone.
        center.reset();
        auto restarted = makeCenter();
        EXPECT_EQ(restarted->pendingRequests().size(), c.kept.size() + 1);
        EXPECT_TRUE(QFileInfo::exists(path + u".damaged"_s));
        restarted->removePending({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    }
}

// The counterpart of the damaged cases: unusual but valid JSON must load in full, with no message
// and no copy set aside.
TEST_F(LinuxNotificationCenterTest, AFileThatReadsWholeIsKeptAsItStands)
{
    const QDateTime later = m_clock.now().addDays(1);
    const QDateTime at = later.addMSecs(-later.time().msec());
    // The texts hold brackets, quotes, a backslash and even the list's own key, so a reader that
    // takes characters inside strings for structure would fail here.
    const QList<NotificationRequest> requests{{u"a"_s, u"첫째 {[\"]}"_s, u"C:\\메모"_s, {}, at},
        {u"b"_s, u"\"requests\":[{"_s, {}, {}, at.addSecs(60)}, {u"c"_s, u"셋째"_s, {}, {}, at.addSecs(120)}};
    QJsonArray list;
    for (const NotificationRequest &request : requests)
        list.append(request.toJson());
    const QJsonObject shown{{u"date"_s, u"2026-01-02T03:04:05.000Z"_s}, {u"title"_s, u"지난 알림"_s}};
    // A list of the same name inside a shown notification is not the requests.
    QJsonObject nested = shown;
    nested.insert(u"requests"_s, QJsonArray{QJsonObject{{u"identifier"_s, u"x"_s}}});
    // QJsonObject keeps its keys sorted, so "delivered" is written before "requests" and the
    // nested list of the same name comes first in the file.
    const auto file = [&](const QJsonArray &delivered, QJsonDocument::JsonFormat format) {
        return QJsonDocument(QJsonObject{{u"delivered"_s, delivered}, {u"requests"_s, list}}).toJson(format);
    };
    const struct
    {
        const char *name;
        QByteArray bytes;
        qsizetype delivered;
    } cases[] = {
        {"as written", file({shown}, QJsonDocument::Compact), 1},
        {"indented", file({shown}, QJsonDocument::Indented), 1},
        {"a list of that name before it", file({nested}, QJsonDocument::Compact), 1},
        {"escaped letters and the requests first",
            "{ \"requests\" : [ " + QJsonDocument(list[0].toObject()).toJson(QJsonDocument::Compact) + " , "
                + QJsonDocument(list[1].toObject()).toJson(QJsonDocument::Compact).replace("b", "\\u0062")
                + ",\n" + QJsonDocument(list[2].toObject()).toJson(QJsonDocument::Compact) + " ] }",
            0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto center = centerReadingWhole(c.bytes);
        EXPECT_EQ(center->pendingRequests(), requests);
        EXPECT_EQ(center->delivered().size(), c.delivered);
    }
}

// JSON allows a key to be repeated or written with escapes, and the result must match a parse of
// the whole document: with a in the first list and b in the second, only b is pending, and an
// empty second list leaves nothing.
TEST_F(LinuxNotificationCenterTest, ARepeatedOrEscapedListKeyReadsAsTheWholeFileSaysIt)
{
    const QDateTime later = m_clock.now().addDays(1);
    const QDateTime at = later.addMSecs(-later.time().msec());
    const auto entry = [&](const char16_t *identifier) {
        return QJsonDocument(
            NotificationRequest{QString::fromUtf16(identifier), u"알림"_s, {}, {}, at}.toJson())
            .toJson(QJsonDocument::Compact);
    };
    // The last of the keys that read as "requests" holds the list.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList pending;
    } cases[] = {
        {"given twice, empty the second time", R"({"requests":[)" + entry(u"a") + R"(],"requests":[]})", {}},
        {"given twice", R"({"requests":[)" + entry(u"a") + R"(],"requests":[)" + entry(u"b") + "]}",
            {u"b"_s}},
        {"escaped", R"({"\u0072equests":[)" + entry(u"a") + "]}", {u"a"_s}},
        {"escaped the second time, empty", R"({"requests":[)" + entry(u"a") + R"(],"re\u0071uests":[]})", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto center = centerReadingWhole(c.bytes);
        QStringList identifiers;
        for (const NotificationRequest &request : center->pendingRequests())
            identifiers.append(request.identifier);
        EXPECT_EQ(identifiers, c.pending);
    }
}

// QDateTime's own ISO parser is the reference, so no expected results are listed; a moment must be
// accepted or refused exactly as that parser does.
TEST(NotificationRequest, ReadsItsMomentAsTheIsoParserDoes)
{
    // Mixes ordinary moments with edge cases: 29 February in a leap year and in a common one, hour
    // 24, second 60, an offset, no zone, a sign, a letter or a full-width digit in the date, year
    // zero and empty text.
    const char16_t *texts[] = {u"2026-12-21T09:00:00Z", u"1999-01-01T00:00:00Z", u"2024-02-29T23:59:59Z",
        u"2026-02-29T09:00:00Z", u"2026-12-21T24:00:00Z", u"2026-12-21T09:00:60Z",
        u"2026-12-21T09:00:00+09:00", u"2026-12-21T09:00:00", u"-026-12-21T09:00:00Z",
        u"2026-1a-21T09:00:00Z", u"２026-12-21T09:00:00Z", u"0000-01-01T00:00:00Z", u""};
    for (const char16_t *text : texts) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        const QDateTime expected = QDateTime::fromString(QString::fromUtf16(text), Qt::ISODate);
        const std::optional<NotificationRequest> read = NotificationRequest::fromJson(
            {{u"identifier"_s, u"a"_s}, {u"fireDate"_s, QString::fromUtf16(text)}});
        ASSERT_EQ(read.has_value(), expected.isValid());
        // Both sides refused the text, so there is no moment to compare.
        if (!read)
            continue;
        EXPECT_EQ(read->fireDate, expected);
        // Equality of QDateTime compares instants only: 09:00 at +09:00 equals 00:00 UTC. The
        // offset and the time spec are therefore checked on their own.
        EXPECT_EQ(read->fireDate.offsetFromUtc(), expected.offsetFromUtc());
        EXPECT_EQ(read->fireDate.timeSpec(), expected.timeSpec());
    }
}

// Requests are added out of order and one is replaced under its identifier, from 50 to 200
// seconds. The list must then run 100, 200, 300.
TEST_F(LinuxNotificationCenterTest, RequestsAreKeptByIdentifierAndComeDueInOrder)
{
    const QDateTime start = m_clock.now();
    auto center = makeCenter();
    center->add({u"late"_s, u"셋째"_s, {}, {}, start.addSecs(300)});
    center->add({u"early"_s, u"첫째"_s, {}, {}, start.addSecs(100)});
    center->add({u"moved"_s, u"원래"_s, {}, {}, start.addSecs(50)});
    // Replacing a request moves it to its new moment; removing unknown names changes nothing.
    center->add({u"moved"_s, u"둘째"_s, {}, {}, start.addSecs(200)});
    center->removePending({u"nobody"_s});
    QStringList order;
    for (const NotificationRequest &request : center->pendingRequests())
        order.append(request.title);
    EXPECT_EQ(order, (QStringList{u"첫째"_s, u"둘째"_s, u"셋째"_s}));

    center->start();
    // At 250 seconds the requests for 100 and 200 are due and the one for 300 is not. One jump
    // over both moments must still show them in order.
    m_clock.advance(std::chrono::seconds(250));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.calls.size() == 2; }));
    EXPECT_EQ(m_server.calls[0].summary, u"첫째"_s);
    EXPECT_EQ(m_server.calls[1].summary, u"둘째"_s);
    ASSERT_EQ(center->pendingRequests().size(), 1);
    EXPECT_EQ(center->pendingRequests().first().identifier, u"late"_s);
}

TEST_F(LinuxNotificationCenterTest, ARequestDueDuringASleepIsShownOnceOnWaking)
{
    // Midday, so that the sleep below stays within one day.
    const QDateTime start = Dates::make(2026, 3, 11, 12, 0);
    m_clock.setNow(start);
    // Lets the watch make a check after the jump from 2 to 11 March while no centre exists, so the
    // centre under test meets only the later jump.
    m_clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs));
    auto center = makeCenter();
    center->add({u"slept"_s, u"자는 동안"_s, {}, {}, start.addSecs(10 * 60)});
    center->add({u"after"_s, u"깬 뒤"_s, {}, {}, start.addSecs(3 * 3600)});
    center->start();
    // The lid closed for two hours: the steady line stood still, the wall clock ran on.
    m_clock.setNow(start.addSecs(2 * 3600));
    // By the wall clock it is now past 14:00: the 12:10 request is overdue and the 15:00 one still
    // lies ahead.
    m_clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.calls.size() == 1; }, 2000))
        << "shown within a check of waking";
    EXPECT_EQ(m_server.calls.first().summary, u"자는 동안"_s);
    // Moves on by five more minutes, so that a request already shown on waking would have a chance
    // to appear again.
    m_clock.advance(std::chrono::minutes(5));
    QTest::qWait(100);
    EXPECT_EQ(m_server.calls.size(), 1) << "never twice";
    ASSERT_EQ(center->pendingRequests().size(), 1);
    EXPECT_EQ(center->pendingRequests().first().identifier, u"after"_s);
}

// Counting back from 09:00, the recent request was due at 22:00 the evening before and the stale
// one at 20:00. Only the first lies within twelve hours.
TEST_F(LinuxNotificationCenterTest, MissedRequestsAreShownOnceAtStartUnlessTwelveHoursLate)
{
    const QDateTime start = m_clock.now();
    {
        // This centre is never started, so it stores the overdue requests without showing them.
        auto center = makeCenter();
        center->add({u"recent"_s, u"11시간 지남"_s, {}, {}, start.addSecs(-11 * 3600)});
        center->add({u"stale"_s, u"13시간 지남"_s, {}, {}, start.addSecs(-13 * 3600)});
        center->add({u"ahead"_s, u"내일"_s, {}, {}, start.addDays(1)});
    }
    {
        auto center = makeCenter();
        center->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.calls.size() == 1; }));
        EXPECT_EQ(m_server.calls.first().summary, u"11시간 지남"_s);
        ASSERT_EQ(center->pendingRequests().size(), 1);
        EXPECT_EQ(center->pendingRequests().first().identifier, u"ahead"_s);
    }
    // A further start must find nothing left to catch up on: the recent request was shown, the
    // stale one dropped, and both are out of the file.
    auto third = makeCenter();
    third->start();
    QTest::qWait(100);
    EXPECT_EQ(m_server.calls.size(), 1);
    EXPECT_EQ(third->pendingRequests().size(), 1);
    // The remembered moment is the time of showing, 09:00, and not the 22:00 at which the request
    // was due.
    EXPECT_EQ(third->delivered(), (QList<std::pair<QDateTime, QString>>{{start, u"11시간 지남"_s}}))
        << "the one shown is remembered with its moment; the dropped one is not";
}

} // namespace
