/*
 * Runs whole synchronisations against a test server and compares what the devices and the server
 * hold afterwards. The first three tests need no server: they check how records are cut into
 * batches, how keys are split and which blobs records name. The others work with devices that each
 * have a store, a state file and a blob folder of their own but share one server and one manual
 * clock. A typical test changes records, stamps updatedAt, saves, calls sync() and then compares
 * the payload hashes of two stores. use() switches to a device before its records or blobs are
 * worked on, and the requests the server recorded show what was sent and in which order.
 */
#include "core/notes/note_pages.h"
#include "core/store/blob_events.h"
#include "core/store/blob_store.h"
#include "core/store/dates.h"
#include "core/store/uuid_text.h"
#include "core/sync/sync_run.h"
#include "fixtures/sample_copies.h"
#include "ink/ink_samples.h"
#include "sync_fixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QString password = u"password-1"_s;

// So little data that only the number of records limits a batch.
SyncRecord small(int i)
{
    return {u"task"_s, QString::number(i), 0, false, u"{}"_s, std::nullopt};
}

// The letter x takes one byte in UTF-8, so the data is exactly as many bytes long as asked for.
SyncRecord sized(qint64 bytes)
{
    return {u"note"_s, u"n"_s, 0, false, QString(qsizetype(bytes), u'x'), std::nullopt};
}

// The payload hash of every record of a store, by key: two stores that agree have the same.
QHash<QString, QString> hashesOf(const ModelContext &context)
{
    QHash<QString, QString> hashes;
    const std::optional<LocalSnapshot> snapshot = SyncMapper::snapshot(context);
    EXPECT_TRUE(snapshot);
    for (auto it = snapshot->cbegin(); it != snapshot->cend(); ++it)
        hashes.insert(it.key(), it->hash);
    return hashes;
}

// A page JSON naming the blobs of `images`, which are stored on the way.
QByteArray pagesNaming(const QList<QByteArray> &images)
{
    QList<NotePage> pages;
    for (const QByteArray &image : images)
        pages.append({.w = 600, .h = 800, .img = std::nullopt, .blob = BlobStore::put(image)});
    return NotePages::encode(pages);
}

// Edit times are set relative to the test's clock, so which of two edits is the later one does not
// depend on how fast the test runs.
QDateTime later(const ManualClock &clock, int seconds)
{
    return clock.now().addSecs(seconds);
}

} // namespace

TEST(SyncRunBatches, TakeFiftyRecordsOrAboutSixMebibytes)
{
    QList<SyncRecord> many;
    for (int i = 0; i < 120; ++i)
        many.append(small(i));
    QList<qsizetype> sizes;
    // The step reads the size just appended, so the next call starts where the last batch ended. A
    // batch of 0 would keep the loop from ending.
    for (qsizetype from = 0; from < many.size(); from += sizes.last())
        sizes.append(SyncRun::batchSize(many, from));
    EXPECT_EQ(sizes, (QList<qsizetype>{50, 50, 20}));

    // What a single record's data may weigh when its overhead has to fit as well. For two records
    // the data may come to this limit less one further overhead: with both overheads added, that
    // is exactly batchBytes.
    const qint64 limit = SyncRun::batchBytes - SyncRun::recordOverhead;
    const struct
    {
        const char *name;
        QList<SyncRecord> records;
        // The number of records in the first batch. An oversized record still counts as 1, since
        // with 0 it could never be sent.
        qsizetype first;
    } cases[] = {
        {"nothing", {}, 0},
        {"an oversized record travels alone", {sized(SyncRun::batchBytes * 2), small(1)}, 1},
        {"exactly the limit fits", {sized(limit / 2), sized(limit - limit / 2 - SyncRun::recordOverhead)}, 2},
        {"one byte more does not", {sized(limit / 2), sized(limit - limit / 2 - SyncRun::recordOverhead + 1)},
            1},
        {"a deletion counts its overhead",
            {SyncRecord{u"task"_s, u"a"_s, 0, true, std::nullopt, std::nullopt}}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncRun::batchSize(c.records, 0), c.first);
    }
}

TEST(SyncRunKeys, SplitAtTheFirstColon)
{
    using Parts = std::optional<std::pair<QString, QString>>;
    const struct
    {
        const char *key;
        Parts parts;
    } cases[] = {
        {"task:ABC", std::pair(u"task"_s, u"ABC"_s)},
        {"note:A:B", std::pair(u"note"_s, u"A:B"_s)},
        {"task::X", std::pair(u"task"_s, u":X"_s)},
        {"::task:X", std::pair(u"task"_s, u"X"_s)},
        {"task:", std::nullopt},
        {":X", std::nullopt},
        {"task", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Colons at the very start are passed over, so "::task:X" gives task and X, while ":X" is
        // left without a second part. Later colons stay in the id, as in A:B. If either part is
        // empty there is no result.
        EXPECT_EQ(SyncRun::splitKey(QString::fromUtf8(c.key)), c.parts);
    }
}

TEST(SyncRunBlobs, NamesEachBlobOfOutgoingRecordsOnce)
{
    const QString a(64, u'a'), b(64, u'b'), c(64, u'c');
    // A deleted record gets a payload here as well, so that blobIDs() has to skip it by its flag
    // and not for want of data.
    const auto note = [](const QString &pages, bool deleted = false) {
        QJsonObject payload{{u"pages"_s, pages}};
        return SyncRecord{
            u"note"_s, u"N"_s, 0, deleted, QString::fromUtf8(QJsonDocument(payload).toJson()), std::nullopt};
    };
    // Takes any JSON value, so that a photo given as the number 7 can be tried too.
    const auto log = [](const QJsonValue &photo) {
        return SyncRecord{u"dietlog"_s, u"L"_s, 0, false,
            QString::fromUtf8(QJsonDocument(QJsonObject{{u"photo"_s, photo}}).toJson()), std::nullopt};
    };
    const QString twoPages
        = u"[{\"w\":1,\"h\":1,\"blob\":\""_s + a + u"\"},{\"w\":1,\"h\":1,\"blob\":\""_s + b + u"\"}]"_s;
    const QList<SyncRecord> records{
        log(c),
        note(twoPages),
        note(u"[{\"w\":1,\"h\":1,\"blob\":\""_s + a + u"\"}]"_s),
        note(u"[{\"w\":1,\"h\":1,\"blob\":\""_s + c.toUpper() + u"\"}]"_s),
        note(u"[{\"w\":1,\"h\":1,\"blob\":\""_s + QString(64, u'd') + u"\"}]"_s, true),
        log(u""_s),
        log(QString(64, u'E')),
        log(7),
    };
    // The photo c stands first in the list and still comes last in the result. The page blob a is
    // named by two notes and listed once.
    EXPECT_EQ(SyncRun::blobIDs(records), (QStringList{a, b, c}))
        << "pages first, then photos; deletions, upper case and non-texts name nothing";
    EXPECT_TRUE(SyncRun::blobIDs({small(1)}).isEmpty());
}

class SyncRunTest : public SyncServerFixture
{
protected:
    // A device signed in to `id` (signed up when new) whose first sync ran.
    std::unique_ptr<SyncDevice> signedIn(const QString &folder, const QString &id)
    {
        auto d = device(folder);
        // An account without records leaves no trace in records(), so the accounts used so far are
        // remembered as well. Otherwise a second device would try to sign up for an account that
        // exists.
        const bool known = !m_server.records(id).isEmpty() || m_accounts.contains(id);
        const SyncResult<Nothing> outcome = d->signIn(id, password, !known);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(outcome.ok()) << describe(outcome);
        m_accounts.insert(id);
        return d;
    }

    // The context takes ownership and the returned pointer serves for further changes. Nothing is
    // saved here; that is left to the caller.
    TaskItem *addTask(SyncDevice &d, const QString &title)
    {
        return d.context().insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, m_clock.now()));
    }

    // A bit of everything that syncs, saved.
    void fill(SyncDevice &d)
    {
        // pagesNaming() stores blobs without being told the device, so this one has to be the
        // current device first.
        d.use();
        for (int i = 0; i < 3; ++i)
            addTask(d, u"할 일 "_s + QString::number(i));
        Note *ink = d.context().insert(
            std::make_unique<Note>(u"손글씨"_s, u"# 필기"_s, m_clock.now(), m_clock.now()));
        ink->setDrawingData(InkDrawing{{mouseStroke({{10, 20}, {30, 40}}, 2)}}.encode());
        ink->setPagesData(pagesNaming({"page-image-1", "page-image-2"}));
        d.context().insert(std::make_unique<PomodoroSession>(
            u"집중"_s, m_clock.now().addSecs(-1500), m_clock.now(), 1500, true, QString(), m_clock.now()));
        d.context().insert(std::make_unique<DietProfile>(m_clock.now()));
        DietLog *meal = d.context().insert(
            std::make_unique<DietLog>(DietLog::Kind::meal, m_clock.now(), m_clock.now()));
        meal->setTitle(u"점심"_s);
        meal->setPhoto(QByteArray("\xFF\xD8\xFF meal photo", 14));
        d.save();
    }

    // Counts requests and not runs: a run that sends several batches or pulls several pages adds
    // more than one.
    qsizetype syncs() const { return requestsTo("/api/sync").size(); }

    // Accounts that signedIn() has already used in this test.
    QSet<QString> m_accounts;
};

TEST_F(SyncRunTest, TwoStoresStayEqualAfterEditsOnBothSides)
{
    // Both devices sign in while the account is empty, so b receives the records of a only through
    // its own later sync.
    const auto a = signedIn(u"a"_s, u"mina"_s);
    const auto b = signedIn(u"b"_s, u"mina"_s);
    fill(*a);
    a->sync();
    EXPECT_EQ(a->engine().phase(), SyncEngine::Phase::idle());
    // Three tasks, one note, one pomodoro session, one diet profile and one diet log make seven
    // records.
    EXPECT_EQ(a->engine().lastPushCount(), 7);
    EXPECT_EQ(m_server.blobs(u"mina"_s).size(), 3) << "two page images and the meal photo went up";

    // The spy is set up after the run of a, so it hears only the downloads of b. Three blobs come
    // down, but the signal is expected once.
    QSignalSpy downloaded(&BlobEvents::instance(), &BlobEvents::downloaded);
    b->sync();
    EXPECT_EQ(hashesOf(b->context()), hashesOf(a->context()));
    EXPECT_EQ(downloaded.count(), 1);
    const QList<DietLog *> logs = b->context().fetch<DietLog>();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0]->photo(), QByteArray("\xFF\xD8\xFF meal photo", 14)) << "the photo came down";
    const QList<Note *> notes = b->context().fetch<Note>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->drawingData(), a->context().fetch<Note>()[0]->drawingData());
    for (const QString &id : NotePages::blobIDs(*notes[0]->pagesData()))
        EXPECT_TRUE(QFile::exists(BlobStore::url(id))) << "page blob in b's own folder";

    // Edits on both sides, one of them a conflict the later edit wins.
    a->use();
    QList<TaskItem *> tasksA = a->context().fetch<TaskItem>();
    // Sorting by title makes an index mean the same task on both devices without relying on the
    // order in which fetch() returns them.
    std::sort(tasksA.begin(), tasksA.end(), [](auto x, auto y) { return x->title() < y->title(); });
    tasksA[0]->setTitle(u"A가 고침"_s);
    tasksA[0]->setUpdatedAt(later(m_clock, 1));
    tasksA[2]->setTitle(u"A의 늦은 수정"_s);
    // 30 s against the 10 s that b gives the same task below, so this title has to win even though
    // b syncs first.
    tasksA[2]->setUpdatedAt(later(m_clock, 30));
    addTask(*a, u"A가 새로 만듦"_s)->setUpdatedAt(later(m_clock, 1));
    a->save();

    b->use();
    QList<TaskItem *> tasksB = b->context().fetch<TaskItem>();
    std::sort(tasksB.begin(), tasksB.end(), [](auto x, auto y) { return x->title() < y->title(); });
    tasksB[2]->setTitle(u"B의 이른 수정"_s);
    tasksB[2]->setUpdatedAt(later(m_clock, 10));
    // The task that a leaves unchanged, so its deletion competes with no edit.
    b->context().remove(tasksB[1]);
    Note *noteB = b->context().fetch<Note>()[0];
    noteB->setContent(u"# 필기\nB가 덧붙임"_s);
    noteB->setUpdatedAt(later(m_clock, 2));
    b->save();

    // Takes the clock past the latest edit time, which lies 30 s ahead, so that the edits are in
    // the past when the runs begin.
    m_clock.advance(std::chrono::minutes(2));
    // b sends its edits, a fetches them and sends its own, and b needs a second run to receive
    // those.
    b->sync();
    a->sync();
    b->sync();
    EXPECT_EQ(hashesOf(a->context()), hashesOf(b->context()));
    QStringList titles;
    for (const TaskItem *task : b->context().fetch<TaskItem>())
        titles.append(task->title());
    titles.sort();
    // Three tasks from fill(), one added by a and one deleted by b leave three.
    EXPECT_EQ(titles, (QStringList{u"A가 고침"_s, u"A가 새로 만듦"_s, u"A의 늦은 수정"_s}));
    EXPECT_EQ(a->context().fetch<Note>()[0]->content(), u"# 필기\nB가 덧붙임"_s);
    EXPECT_EQ(SyncState::read(a->statePath()).hashes, hashesOf(a->context()))
        << "the state file knows every record as it stands";
}

// Two devices edit one task, one of them later. Whichever syncs first, and whether the server keeps
// the newer of two pushes or the one that arrived last, both end on the later edit, and so do the
// server and a device that comes new; then the runs have nothing left to send.
TEST_F(SyncRunTest, ConvergesOnTheNewestEditWhateverTheServerKeeps)
{
    using Policy = SyncTestServer::ConflictPolicy;
    // Any number of tasks other than one gives a text that equals no expected title, so a lost or
    // doubled task fails the same comparison.
    const auto titleOn = [](SyncDevice &d) {
        const QList<TaskItem *> tasks = d.context().fetch<TaskItem>();
        return tasks.size() == 1 ? tasks[0]->title() : u"(%1 tasks)"_s.arg(tasks.size());
    };
    const QString newest = u"B의 늦은 수정"_s;
    int n = 0;
    for (const Policy policy : {Policy::newestKept, Policy::lastArrival}) {
        for (const bool newerSyncsFirst : {true, false}) {
            SCOPED_TRACE(std::string(policy == Policy::newestKept ? "newest kept" : "last arrival wins")
                + (newerSyncsFirst ? ", the later edit synced first" : ", the earlier edit synced first"));
            m_server.setConflictPolicy(policy);
            // Each of the four combinations gets its own account and device folders, so nothing
            // carries over from one to the next.
            const QString tag = QString::number(n++);
            const QString account = u"conflict-"_s + tag;
            const auto a = signedIn(u"a"_s + tag, account);
            addTask(*a, u"처음"_s);
            a->save();
            a->sync();
            // b signs in after a has pushed, so both devices hold the same record before either
            // edits it.
            const auto b = signedIn(u"b"_s + tag, account);
            ASSERT_EQ(titleOn(*b), u"처음"_s);

            a->use();
            TaskItem *onA = a->context().fetch<TaskItem>()[0];
            onA->setTitle(u"A의 이른 수정"_s);
            onA->setUpdatedAt(later(m_clock, 1));
            a->save();
            b->use();
            TaskItem *onB = b->context().fetch<TaskItem>()[0];
            onB->setTitle(newest);
            onB->setUpdatedAt(later(m_clock, 2));
            b->save();

            SyncDevice &first = newerSyncsFirst ? *b : *a;
            SyncDevice &second = newerSyncsFirst ? *a : *b;
            // One round may not be enough. If the server keeps the last arrival and the later edit
            // was synced first, the earlier edit can replace it on the server, and the device with
            // the later one has to send it again.
            for (int round = 0; round < 3; ++round) {
                first.sync();
                second.sync();
            }
            EXPECT_EQ(titleOn(*a), newest);
            EXPECT_EQ(titleOn(*b), newest);
            const QList<QJsonObject> stored = m_server.records(account);
            ASSERT_EQ(stored.size(), 1);
            EXPECT_TRUE(stored[0].value(u"data"_s).toString().contains(newest));
            const auto c = signedIn(u"c"_s + tag, account);
            EXPECT_EQ(titleOn(*c), newest);

            // Neither device may take a record it has pulled for a change of its own, or the two
            // would go on sending it back and forth.
            a->sync();
            b->sync();
            EXPECT_EQ(a->engine().lastPushCount(), 0);
            EXPECT_EQ(b->engine().lastPushCount(), 0);
        }
    }
}

// Seventeen notes of 4 MiB are more than one reply may carry: the server pages them by their bytes
// and a second device takes them all, one page after another.
TEST_F(SyncRunTest, ASecondDeviceTakesAnAccountOfLargeNotes)
{
    const auto a = signedIn(u"a"_s, u"heavy"_s);
    a->use();
    const QString line = u"손글씨를 옮겨 적은 긴 노트 long notes\n"_s;
    const qsizetype lineBytes = line.toUtf8().size();
    // The division rounds up to whole lines, so each body has at least 4 << 20 bytes, which is 4
    // MiB. The length of a line is measured in UTF-8 because a Korean character takes more than
    // one byte there.
    const QString body = line.repeated(((4 << 20) + lineBytes - 1) / lineBytes);
    for (int i = 0; i < 17; ++i)
        a->context().insert(std::make_unique<Note>(
            u"큰 노트 "_s + QString::number(i), QString::number(i) + body, m_clock.now(), m_clock.now()));
    a->save();
    a->sync();
    ASSERT_EQ(a->engine().phase(), SyncEngine::Phase::idle());
    EXPECT_EQ(a->engine().lastPushCount(), 17);

    // The first sync of b happens inside signedIn(), so the requests are cleared before it and the
    // count below covers that sync alone.
    m_server.clearRequests();
    const auto b = signedIn(u"b"_s, u"heavy"_s);
    EXPECT_EQ(b->engine().phase(), SyncEngine::Phase::idle());
    EXPECT_EQ(b->context().fetch<Note>().size(), 17);
    EXPECT_EQ(hashesOf(b->context()), hashesOf(a->context()));
    EXPECT_EQ(syncs(), 17) << "one note a page";
    m_server.clearRequests();
}

TEST_F(SyncRunTest, SendsBatchesOfFiftyAndAsksForBlobsFiveHundredAtATime)
{
    const auto a = signedIn(u"a"_s, u"mina"_s);
    a->use();
    // With the twelve notes below these make 120 records, which have to travel as batches of 50,
    // 50 and 20.
    for (int i = 0; i < 108; ++i)
        addTask(*a, u"할 일 "_s + QString::number(i));
    // Twelve notes of a hundred pages, every page image its own; another device already sent all
    // but the first page image of each note.
    QSet<QString> fresh;
    for (int n = 0; n < 12; ++n) {
        QList<QByteArray> images;
        for (int p = 0; p < 100; ++p) {
            // The number runs from 0 to 1199 without repeating, so the 1200 images have 1200
            // different ids.
            images.append("page " + QByteArray::number(n * 100 + p));
            // The first page of each note stays unknown to the server, which leaves twelve blobs
            // to upload.
            if (p == 0)
                fresh.insert(BlobStore::id(images.last()));
            else
                m_server.storeBlob(u"mina"_s, images.last());
        }
        a->context()
            .insert(std::make_unique<Note>(
                u"노트 "_s + QString::number(n), QString(), m_clock.now(), m_clock.now()))
            ->setPagesData(pagesNaming(images));
    }
    a->save();
    m_server.clearRequests();
    a->sync();
    ASSERT_EQ(a->engine().phase(), SyncEngine::Phase::idle());

    QList<qsizetype> batches;
    // Below any cursor expected here, so the first batch passes the comparison.
    qint64 since = -1;
    QList<qsizetype> queries;
    QSet<QString> asked, lastQuery, uploaded;
    // The checks in this loop depend on the requests being listed in the order of their arrival.
    for (const HttpRequest &request : m_server.requests()) {
        if (request.path == "/api/sync") {
            const QJsonObject body = bodyOf(request);
            batches.append(body.value(u"changes"_s).toArray().size());
            EXPECT_GE(body.value(u"since"_s).toInteger(), since) << "each batch carries the last cursor";
            since = body.value(u"since"_s).toInteger();
        } else if (request.path == "/api/blobs/missing") {
            EXPECT_TRUE(batches.isEmpty()) << "every blob goes up before the first record";
            const QJsonArray ids = bodyOf(request).value(u"ids"_s).toArray();
            queries.append(ids.size());
            // Keeps only the ids of the latest query, so an upload has to come after the query
            // that named it and before the next one.
            lastQuery.clear();
            for (const QJsonValue &id : ids)
                lastQuery.insert(id.toString());
            EXPECT_FALSE(asked.intersects(lastQuery)) << "each id is asked about once";
            asked.unite(lastQuery);
        } else if (request.method == "PUT") {
            // The path is "/api/blobs/", which is 11 characters, followed by the id.
            const QString id = QString::fromLatin1(request.path.mid(11));
            EXPECT_TRUE(lastQuery.contains(id)) << "uploads follow the query that found them missing";
            uploaded.insert(id);
        }
    }
    EXPECT_EQ(queries, (QList<qsizetype>{500, 500, 200}));
    EXPECT_EQ(asked.size(), 1200);
    EXPECT_EQ(uploaded, fresh) << "only the blobs the server lacks go up";
    EXPECT_EQ(batches, (QList<qsizetype>{50, 50, 20}));
    EXPECT_EQ(m_server.records(u"mina"_s).size(), 120);

    // Nothing changed: one empty batch and no blob query.
    m_server.clearRequests();
    // A run without changes still makes one request, because the same call also fetches what
    // others have sent.
    a->sync();
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(bodyOf(m_server.requests()[0]).value(u"changes"_s).toArray().size(), 0);
    EXPECT_EQ(a->engine().lastPushCount(), 0);
}

TEST_F(SyncRunTest, AFailedStepLeavesTheStateFileAndTheNextRunFinishes)
{
    using Fault = SyncTestServer::Fault;
    // Each case breaks a run at a different stage. The run has to fail and leave the state file
    // byte for byte as it was; once the cause is gone, a second run has to bring everything to the
    // server.
    const struct
    {
        const char *name;
        // Sets the failure up; gives what undoes it.
        std::function<std::function<void()>(SyncDevice &, const QString &id)> inject;
    } cases[] = {
        {"saving the store",
            [](SyncDevice &d, const QString &) -> std::function<void()> {
                // A second connection takes the exclusive lock, so the device cannot write its
                // store. Closing that connection rolls the open transaction back and releases the
                // lock.
                sqlite3 *db = nullptr;
                sqlite3_open(d.storePath().toUtf8().constData(), &db);
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                return [db] { sqlite3_close(db); };
            }},
        {"taking the snapshot",
            [](SyncDevice &d, const QString &) -> std::function<void()> {
                // NaN has no JSON form, so the profile cannot be encoded and the snapshot fails
                // with it. The real height is remembered and put back for the second run.
                DietProfile *profile = d.context().fetch<DietProfile>()[0];
                const double height = profile->heightCm();
                profile->setHeightCm(std::nan(""));
                return [profile, height] { profile->setHeightCm(height); };
            }},
        {"asking which blobs the server lacks",
            [this](SyncDevice &, const QString &) -> std::function<void()> {
                m_server.setFault(Fault::serverError, u"/api/blobs/missing"_s);
                // An empty function: a fault set on the server is cleared by the loop below, so
                // there is nothing for the case itself to undo.
                return {};
            }},
        {"uploading a blob",
            [this](SyncDevice &, const QString &) -> std::function<void()> {
                m_server.setFault(Fault::serverError, u"/api/blobs/"_s, 1, 1);
                return {};
            }},
        {"the first batch",
            [this](SyncDevice &, const QString &) -> std::function<void()> {
                m_server.setFault(Fault::serverError, u"/api/sync"_s, 1);
                return {};
            }},
        {"the second batch",
            [this](SyncDevice &, const QString &) -> std::function<void()> {
                m_server.setFault(Fault::dropConnection, u"/api/sync"_s, -1, 1);
                return {};
            }},
        {"saving what was pulled",
            [this](SyncDevice &d, const QString &id) -> std::function<void()> {
                // Another device has something new; the store is locked once this one saved.
                auto other = signedIn(u"other "_s + id, id);
                other->context().insert(std::make_unique<TaskItem>(
                    u"다른 기기"_s, QDateTime(), TaskPriority::none, false, m_clock.now()));
                other->sync();
                // Signing in the other device made that one current, so this device has to be
                // selected again before it saves.
                d.use();
                // Saving now leaves the run nothing of its own to write at its start, so the lock
                // strikes when the pulled records are saved.
                d.save();
                sqlite3 *db = nullptr;
                sqlite3_open(d.storePath().toUtf8().constData(), &db);
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                return [db] { sqlite3_close(db); };
            }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = u"user"_s + QString::number(n++);
        const auto d = signedIn(u"device "_s + id, id);
        fill(*d);
        // With the seven records of fill() and the unsaved task below these make 68, more than one
        // batch of fifty, which the case about the second batch needs.
        for (int i = 0; i < 60; ++i)
            addTask(*d, u"일 "_s + QString::number(i));
        addTask(*d, u"저장 전"_s); // left unsaved, so that the run's own save writes
        // The state as the sync during sign-in left it, before any of these records was sent.
        const QByteArray before = d->stateBytes();
        ASSERT_FALSE(before.isEmpty());

        const std::function<void()> undo = c.inject(*d, id);
        d->sync();
        EXPECT_EQ(d->engine().phase().kind, SyncEngine::Phase::Kind::failed);
        EXPECT_EQ(d->stateBytes(), before) << "the state file is as it was";
        // Calling an empty std::function would throw, and the cases with a server fault return
        // one.
        if (undo)
            undo();
        m_server.setFault(Fault::none);

        d->sync();
        EXPECT_EQ(d->engine().phase(), SyncEngine::Phase::idle());
        EXPECT_EQ(SyncState::read(d->statePath()).hashes, hashesOf(d->context()));
        // A device that starts with nothing gets its records from the server alone, so equal
        // hashes mean that none of them is missing there.
        const auto check = device(u"check "_s + id);
        ASSERT_TRUE(check->signIn(id, password).ok());
        EXPECT_EQ(hashesOf(check->context()), hashesOf(d->context())) << "the server holds the whole store";
    }
}

TEST_F(SyncRunTest, ALostStoreDeletesNothingOnTheServer)
{
    const auto a = signedIn(u"a"_s, u"mina"_s);
    fill(*a);
    a->sync();
    const QHash<QString, QString> synced = hashesOf(a->context());
    ASSERT_EQ(SyncState::read(a->statePath()).hashes.size(), synced.size());

    // The danger is in the old state file: it knows a hash for each synced record, and compared
    // with an empty store each of them would look like a deletion.
    a->loseStore();
    ASSERT_TRUE(a->engine().isSignedIn()) << "the keyring still holds the account";
    EXPECT_EQ(a->engine().lastSyncDate(), std::nullopt) << "the state was of the lost store";
    m_server.clearRequests();
    a->sync();
    for (const QJsonObject &record : m_server.records(u"mina"_s))
        EXPECT_FALSE(record.value(u"deleted"_s).toBool()) << record.value(u"type"_s).toString().toStdString();
    // The run asks from the very beginning. With the old cursor the server would leave out the
    // records sent before it, and the store would stay empty.
    EXPECT_EQ(bodyOf(requestsTo("/api/sync").first()).value(u"since"_s).toInteger(), 0);
    EXPECT_EQ(hashesOf(a->context()), synced) << "everything came back from the server";
    // The state is bound to the id of the store it describes, so after the run it has to name the
    // new store.
    EXPECT_EQ(SyncState::read(a->statePath()).storeID, a->context().storeID());
}

TEST_F(SyncRunTest, DeletionsBecomeTombstonesOnlyForKnownKeys)
{
    const auto a = signedIn(u"a"_s, u"mina"_s);
    TaskItem *task = addTask(*a, u"지울 일"_s);
    a->save();
    a->sync();
    // Keys in the state file are the type, a colon and the id as UuidText writes it.
    const QString key = u"task:"_s + UuidText::format(task->uid());
    SyncState state = SyncState::read(a->statePath());
    ASSERT_TRUE(state.hashes.contains(key));
    // Neither this key nor the next can be split into a type and an id, since one has no colon and
    // the other nothing after it. They are missing from the store just like a deleted task, yet
    // must not be sent as deletions.
    state.hashes.insert(u"orphan"_s, u"x"_s);
    state.hashes.insert(u"task:"_s, u"x"_s);
    state.write(a->statePath());

    a->context().remove(task);
    a->save();
    // Three seconds separate the creation of the task from the run, so the time checked below can
    // only be that of the run.
    m_clock.advance(std::chrono::seconds(3));
    m_server.clearRequests();
    a->sync();
    const QJsonArray sent = bodyOf(requestsTo("/api/sync").first()).value(u"changes"_s).toArray();
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject tombstone = sent[0].toObject();
    EXPECT_EQ(tombstone.value(u"id"_s).toString(), UuidText::format(task->uid()));
    EXPECT_TRUE(tombstone.value(u"deleted"_s).toBool());
    // A deletion is sent without any content; the type, the id and the time are what the others
    // need.
    EXPECT_FALSE(tombstone.contains(u"data"_s));
    EXPECT_EQ(tombstone.value(u"updatedAt"_s).toDouble(), double(m_clock.now().toMSecsSinceEpoch()));
    const SyncState after = SyncState::read(a->statePath());
    EXPECT_FALSE(after.hashes.contains(key));
    EXPECT_TRUE(after.hashes.contains(u"orphan"_s) && after.hashes.contains(u"task:"_s))
        << "keys that name no record stay";
}

TEST_F(SyncRunTest, PullsWhileTheServerHasMoreButNotForever)
{
    const auto a = signedIn(u"a"_s, u"mina"_s);
    for (int i = 0; i < 70; ++i)
        addTask(*a, u"할 일 "_s + QString::number(i));
    a->save();
    a->sync();

    // The 70 tasks now need pages of 30, 30 and 10, and the first sync of b has to go on asking
    // until the last one.
    m_server.setPageSize(30);
    m_server.clearRequests();
    const auto b = signedIn(u"b"_s, u"mina"_s);
    EXPECT_EQ(b->context().fetch<TaskItem>().size(), 70);
    EXPECT_EQ(requestsTo("/api/sync").size(), 3) << "three pulls of 30, 30 and 10";

    m_server.setFault(SyncTestServer::Fault::endlessHasMore, u"/api/sync"_s);
    addTask(*b, u"새 일"_s);
    b->save();
    b->sync();
    EXPECT_EQ(b->engine().phase().kind, SyncEngine::Phase::Kind::failed);
    // The list was not cleared since b signed in, so the three pulls from before are part of this
    // number.
    EXPECT_LT(requestsTo("/api/sync").size(), 10) << "a server that never finishes ends the run";
}

TEST_F(SyncRunTest, MovesInlinePageImagesToBlobsAndSyncsAgain)
{
    const auto a = signedIn(u"a"_s, u"mina"_s);
    const QByteArray jpeg("\xFF\xD8\xFF inline page", 15);
    Note *note
        = a->context().insert(std::make_unique<Note>(u"옛 노트"_s, QString(), m_clock.now(), m_clock.now()));
    // The page holds its image as base64 in "img" instead of naming a blob.
    note->setPagesData(QByteArray(R"([{"w":600,"h":800,"img":")") + jpeg.toBase64() + "\"}]");
    a->save();
    // Signing in has already synced once, so only the difference counts.
    const qsizetype before = syncs();
    a->sync();
    EXPECT_EQ(syncs() - before, 2) << "the rewritten pages are pushed by a second run";
    // The same Note object is read again: the run changed its pages in place, and they now name a
    // blob whose key is made from the image bytes.
    EXPECT_EQ(NotePages::blobIDs(*note->pagesData()), QStringList{BlobStore::id(jpeg)});
    EXPECT_TRUE(m_server.blobs(u"mina"_s).contains(BlobStore::id(jpeg)));
    EXPECT_EQ(SyncState::read(a->statePath()).hashes, hashesOf(a->context()));
}

TEST_F(SyncRunTest, KeepsBlobsThatSomethingNames)
{
    const auto a = signedIn(u"a"_s, u"mina"_s);
    // Three blobs with different claims: this one is named by a note's page, the photo further
    // down belongs to a diet log, and the one called unused is named by nothing.
    const QString page = BlobStore::put("page");
    const QString unused = BlobStore::put("unused");
    const QByteArray photo("photo bytes");
    a->context()
        .insert(std::make_unique<Note>(u"노트"_s, QString(), m_clock.now(), m_clock.now()))
        ->setPagesData(NotePages::encode({{.w = 1, .h = 1, .img = std::nullopt, .blob = page}}));
    a->context()
        .insert(std::make_unique<DietLog>(DietLog::Kind::meal, m_clock.now(), m_clock.now()))
        ->setPhoto(photo);
    // The log is given no photo id. Cleaning has to work out the key from the inline bytes to see
    // that this blob is still needed.
    const QString photoBlob = BlobStore::put(photo);
    a->save();
    SyncEngine::cleanUnusedBlobs(a->context());
    EXPECT_TRUE(QFile::exists(BlobStore::url(page)));
    EXPECT_TRUE(QFile::exists(BlobStore::url(photoBlob))) << "an inline photo keeps its blob without an id";
    EXPECT_FALSE(QFile::exists(BlobStore::url(unused)));
}

TEST_F(SyncRunTest, TenSavesGiveOneRun)
{
    const auto a = signedIn(u"a"_s, u"mina"_s);
    a->engine().startAutomaticSync();
    m_clock.advance(std::chrono::milliseconds(0));
    // Two requests in all: one from the sync at sign-in and one from starting the automatic sync.
    ASSERT_TRUE(waitFor([&] { return a->engine().phase() == SyncEngine::Phase::idle() && syncs() == 2; }));
    // Starting a second time must not double the runs, since the counts below expect a single one
    // for all the saves.
    a->engine().startAutomaticSync();

    const qsizetype before = syncs();
    // Each save comes 100 ms after the one before and starts the wait anew. The clock moves once
    // more after the tenth, so 100 ms of its two seconds have passed when the loop ends.
    for (int i = 0; i < 10; ++i) {
        addTask(*a, u"저장 "_s + QString::number(i));
        a->save();
        m_clock.advance(std::chrono::milliseconds(100));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(syncs(), before) << "nothing before 2 s have passed since the last save";
    // 100 ms from the loop and these 1899 make 1999, one millisecond short of the two seconds.
    m_clock.advance(std::chrono::milliseconds(1899));
    QCoreApplication::processEvents();
    EXPECT_EQ(syncs(), before);
    m_clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(
        waitFor([&] { return syncs() == before + 1 && a->engine().phase() == SyncEngine::Phase::idle(); }));
    // The ten new tasks travel together in the one request.
    EXPECT_EQ(bodyOf(requestsTo("/api/sync").last()).value(u"changes"_s).toArray().size(), 10);

    // A run that applies pulled records saves, and that asks for nothing more.
    const auto b = signedIn(u"b"_s, u"mina"_s);
    addTask(*b, u"b의 일"_s);
    b->save();
    b->sync();
    a->use();
    a->sync();
    const qsizetype afterPull = syncs();
    // Longer than the two seconds a save waits, so a run caused by saving the pulled task would
    // have been seen by now.
    m_clock.advance(std::chrono::seconds(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(syncs(), afterPull);

    // A later request replaces one still waiting; the minute timer asks by itself.
    a->engine().scheduleSync(2);
    m_clock.advance(std::chrono::seconds(1));
    a->engine().scheduleSync(2);
    // Now 2.5 s have passed since the first request, which would have been due at 2 s, but only
    // 1.5 s since the second. The 500 ms that follow complete the wait of the second one.
    m_clock.advance(std::chrono::milliseconds(1500));
    QCoreApplication::processEvents();
    EXPECT_EQ(syncs(), afterPull);
    m_clock.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(waitFor([&] { return syncs() == afterPull + 1; }));
    ASSERT_TRUE(waitFor([&] { return a->engine().phase() == SyncEngine::Phase::idle(); }));
    // The saves and requests above are dealt with by now, so a further run has to come from the
    // timer. The check asks for at least one more, not for exactly one.
    m_clock.advance(std::chrono::seconds(60));
    ASSERT_TRUE(waitFor([&] { return syncs() >= afterPull + 2; }));
}

// A server that moves its API sends each request on with a 307 or 308: every run goes through, each
// of its requests carried out once, and a new device signs in there.
TEST_F(SyncRunTest, RunsThroughRedirectionsToTheSameServer)
{
    // Signed in before the redirection is set, so the loop begins with a device that knows the old
    // paths.
    const auto a = signedIn(u"a"_s, u"mina"_s);
    for (const int status : {307, 308}) {
        SCOPED_TRACE(status);
        m_server.setRedirect(status, u"/api/"_s);
        m_server.clearRequests();
        fill(*a);
        a->sync();
        addTask(*a, u"두 번째 실행"_s);
        a->save();
        a->sync();
        EXPECT_EQ(a->engine().phase(), SyncEngine::Phase::idle());
        EXPECT_EQ(m_server.records(u"mina"_s).size(), hashesOf(a->context()).size());
        EXPECT_GE(syncs(), 2);
        // A redirected call is recorded twice, first under its old path and then under /moved.
        // Equal counts mean that none was lost or repeated on the way.
        EXPECT_EQ(requestsTo("/moved/api/sync").size(), syncs()) << "each carried out once";
        EXPECT_EQ(requestsTo("/moved/api/blobs/missing").size(), requestsTo("/api/blobs/missing").size());
    }
    // The redirection with 308 from the last turn is still in force when this device signs in.
    const auto b = signedIn(u"b"_s, u"mina"_s);
    EXPECT_EQ(b->engine().phase(), SyncEngine::Phase::idle());
    EXPECT_EQ(b->context().fetch<TaskItem>().size(), a->context().fetch<TaskItem>().size());
}

// The sample set meets a copy of it and the user's own records through sync: the device that pulls
// the sample tidies the copy away, and the user's records with a sample's title stay on both.
TEST_F(SyncRunTest, TidyingPulledSampleRecordsLeavesTheUsersRecordsWithTheirTitles)
{
    const auto a = signedIn(u"a"_s, u"mina"_s);
    Defaults flagsA(m_dir.filePath(u"a-defaults.json"_s));
    const QDateTime now(QDate(2026, 12, 24), QTime(23, 58));
    insertSampleCopyWithRandomIDs(a->context(), flagsA, now);
    // Collected before the runs, because the tasks of the copy are removed by them and could not
    // be asked for their ids afterwards.
    QStringList copyReminders;
    for (const TaskItem *task :
        a->context().fetch<TaskItem>([](const TaskItem &t) { return !t.isProject(); }))
        copyReminders.append(task->notificationID());
    const QDateTime today = Dates::startOfDay(now);
    // Typed as "물 마시기 매일 오후 3시", and a note brought in from elsewhere.
    TaskItem *water = addTask(*a, u"물 마시기"_s);
    water->setDueDate(Dates::at(today, 15, 0));
    water->setHasDueTime(true);
    water->setRepeatType(RepeatType::daily);
    Note *imported = a->context().insert(
        std::make_unique<Note>(SampleData::welcomeNoteTitle, u"가져온 글"_s, today, m_clock.now()));
    // The ids are kept since titles cannot identify these two records: each shares its title with
    // one of the sample set.
    const QUuid waterID = water->uid();
    const QUuid importedID = imported->uid();
    a->save();

    // a has saved but not synced its records yet, so b finds an empty account and inserts a sample
    // set of its own.
    const auto b = signedIn(u"b"_s, u"mina"_s);
    Defaults flagsB(m_dir.filePath(u"b-defaults.json"_s));
    SampleData::insertIfNeeded(b->context(), flagsB, now);
    // b puts its sample set on the server. When a syncs next, it pulls that set and can recognise
    // its own records as a copy.
    b->sync();
    a->sync();
    // b deletes the copy's project that a emptied; a learns of it next.
    b->sync();
    a->sync();
    EXPECT_EQ(hashesOf(a->context()), hashesOf(b->context()));
    ASSERT_EQ(copyReminders.size(), 6);
    for (const QString &id : std::as_const(copyReminders))
        EXPECT_TRUE(a->reminders().cancelled.contains(id)) << "the copy's reminders go with it";
    // The reminder id is "task-" followed by the uid. The user's own task stays, so its reminder
    // has to stay as well.
    EXPECT_FALSE(a->reminders().cancelled.contains(u"task-"_s + UuidText::format(waterID)));

    for (SyncDevice *d : {a.get(), b.get()}) {
        SCOPED_TRACE(d == a.get() ? "a" : "b");
        const ModelContext &context = d->context();
        EXPECT_EQ(context.fetch<TaskItem>([&](const TaskItem &t) { return t.uid() == waterID; }).size(), 1);
        EXPECT_EQ(context.fetch<Note>([&](const Note &n) { return n.uid() == importedID; }).size(), 1);
        for (const QString &title : SampleData::taskTitles() + QStringList{SampleData::projectTitle}) {
            // The user's task is left out of the count by its id because it has a sample title
            // too. What remains has to be one record per title, with the id that sampleID()
            // derives from that title and not a random one.
            const QList<TaskItem *> copies = context.fetch<TaskItem>(
                [&](const TaskItem &t) { return t.title() == title && t.uid() != waterID; });
            ASSERT_EQ(copies.size(), 1) << title.toStdString();
            EXPECT_EQ(copies[0]->uid(), SampleData::sampleID(title));
        }
        // The welcome note of the sample set and the imported one with the same title.
        EXPECT_EQ(context.fetch<Note>().size(), 2);
    }
}

TEST_F(SyncRunTest, RequestsDuringARunGiveOneMoreRun)
{
    const auto a = signedIn(u"a"_s, u"mina"_s);
    // The delayed reply keeps the first run going while the three further requests are made.
    m_server.setSlowReplyMs(200);
    m_server.setFault(SyncTestServer::Fault::slowReply, u"/api/sync"_s, 1);
    const qsizetype before = syncs();
    bool finished = false;
    // The call returns before the run is over, which is why the phase can be checked directly
    // after it. The callback reports the end.
    a->engine().syncNow([&] { finished = true; });
    EXPECT_EQ(a->engine().phase(), SyncEngine::Phase::syncing());
    int quick = 0;
    for (int i = 0; i < 3; ++i)
        a->engine().syncNow([&] { ++quick; });
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_EQ(quick, 3) << "a request during a run returns at once";
    // The callback of the first request comes after the extra run: the flag it sets is all the
    // test waits for, and both requests have been counted by then.
    EXPECT_EQ(syncs() - before, 2) << "one more run, however many asked";
    EXPECT_EQ(a->engine().phase(), SyncEngine::Phase::idle());

    // A lost connection makes the run fail with a message for the user, but the account stays
    // signed in so that a later run can succeed.
    m_server.setFault(SyncTestServer::Fault::dropConnection, u"/api/sync"_s);
    a->sync();
    EXPECT_EQ(a->engine().phase().kind, SyncEngine::Phase::Kind::failed);
    EXPECT_TRUE(a->engine().phase().message.startsWith(u"서버에 연결할 수 없습니다."_s));
    EXPECT_TRUE(a->engine().isSignedIn());
}
