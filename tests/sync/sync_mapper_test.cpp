/*
 * Checks how SyncMapper turns a store into records and pulled records back into a store.
 * snapshot() gives a map from keys such as "task:" plus an upper-case id to a record and the hash
 * of its payload; apply() takes records the other way, settles conflicts by time, links projects
 * and updates reminders. pagesData() is tested alone, on payload text. The tests build records by
 * hand through small helpers and run them against a store in a temporary folder, with a clock that
 * stands still at `now`. Times in records are milliseconds, while dates inside the JSON payloads
 * are seconds.
 */
#include "core/ink/ink_drawing.h"
#include "core/store/blob_store.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/study/study.h"
#include "core/sync/sync_mapper.h"
#include "core/tasks/notification_service.h"
#include "ink/ink_samples.h"
#include "platform/api/in_memory_notification_center.h"
#include "platform/api/installed_app.h"
#include "platform/api/manual_clock.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

QDateTime ms(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

// Wednesday 5 March 2025, 09:00 UTC.
constexpr qint64 now = 1741165200000;

// Upper case is the spelling that snapshot keys and UuidText::format() use, so these constants can
// be compared as text. Tests call toLower() on them to get the second spelling of the same uid.
const QString taskA = u"A0000000-0000-4000-8000-00000000000A"_s;
const QString taskB = u"B0000000-0000-4000-8000-00000000000B"_s;
const QString projectP = u"F0000000-0000-4000-8000-00000000000F"_s;

// The parse result is dereferenced unchecked, so `text` has to be a well-formed id. Malformed ids
// go into records as plain text instead.
QUuid uuid(const QString &text)
{
    return *UuidText::parse(text);
}

// `title` and `extra` are pasted in unescaped: a title must hold no quotes or backslashes, and
// `extra` has to begin with a comma, as in ,"projectID":"...", or the payload stops being JSON.
QByteArray taskText(const QString &title, const QString &extra = {})
{
    return (uR"({"createdAt":1741000000,"isProject":false,"note":"","priority":0,"repeatInterval":1,)"
            R"("repeatType":0,"sortOrder":1,"status":0,"subtasks":[],"title":")"_s
        + title + u'"' + extra + u'}')
        .toUtf8();
}

// Leaving out `data` makes a tombstone, because `deleted` is derived from it. A live record
// without data, or a tombstone that carries some, cannot be made here; tests that want one build
// or alter the SyncRecord themselves.
SyncRecord record(const QString &type, const QString &id, double updatedAt, std::optional<QByteArray> data,
    std::optional<qint64> seq = std::nullopt)
{
    return {
        .type = type,
        .id = id,
        .updatedAt = updatedAt,
        .deleted = !data,
        .data = data ? std::optional(QString::fromUtf8(*data)) : std::nullopt,
        .seq = seq,
    };
}

SyncRecord taskRecord(const QString &id, const QString &title, std::optional<qint64> seq = std::nullopt,
    const QString &extra = {}, double updatedAt = double(now))
{
    return record(u"task"_s, id, updatedAt, taskText(title, extra), seq);
}

// Holds one open store and a reminder service that writes to a notification centre in memory.
// Nothing here saves by itself: a test that checks what reaches the file calls save() and opens
// the store again.
class SyncMapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::setInstalledAppOverride(true);
        m_context = open(u"X.store"_s);
        // A fatal failure in SetUp() keeps the test body from running, so the tests may use
        // m_context without checking it.
        ASSERT_TRUE(m_context);
    }
    // The override belongs to no fixture object and would outlive this one, so it is cleared for
    // tests that run later in the same process.
    void TearDown() override { Platform::setInstalledAppOverride(std::nullopt); }

    // The name is a file in the temporary folder; passing the same name again opens the same
    // store. Failure is reported here but still returns null, so a caller that goes on to use the
    // context asserts on it first.
    std::unique_ptr<ModelContext> open(const QString &name)
    {
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(m_dir.filePath(name), &error);
        EXPECT_TRUE(context) << error.toStdString();
        return context;
    }

    // The context takes ownership and the returned pointer only borrows the object. The default
    // change time is one minute before `now`, so a taskRecord() with its own default time is newer
    // and wins.
    TaskItem *task(
        const QString &id, const QString &title, qint64 updatedAt = now - 60000, bool isProject = false)
    {
        auto item
            = std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, isProject, ms(now - 600000));
        item->setUid(uuid(id));
        item->setUpdatedAt(ms(updatedAt));
        return m_context->insert(std::move(item));
    }

    // Compares formatted text, so `id` must be in upper case; a lower-case id finds nothing even
    // when the task exists.
    TaskItem *findTask(const QString &id) const
    {
        const QList<TaskItem *> found
            = m_context->fetch<TaskItem>([&](const TaskItem &t) { return UuidText::format(t.uid()) == id; });
        return found.isEmpty() ? nullptr : found.first();
    }

    // Returns the keys of the records that took effect. `keptLocal`, when given, receives the keys
    // of records that lost to a newer local object; a record that cannot be used shows up in
    // neither set.
    QSet<QString> apply(const QList<SyncRecord> &records, QSet<QString> *keptLocal = nullptr)
    {
        return SyncMapper::apply(records, *m_context, m_reminders, keptLocal);
    }

    // Sorted, so that expectations do not depend on the order in which the notification centre
    // lists its requests.
    QStringList pending() const
    {
        QStringList ids;
        for (const NotificationRequest &request : m_center.pendingRequests())
            ids.append(request.identifier);
        ids.sort();
        return ids;
    }

    // A failed snapshot fails the test and becomes an empty one, so later lookups yield default
    // records rather than crash. Where failure is the expected result, the test calls
    // SyncMapper::snapshot() directly.
    LocalSnapshot snapshot(const ModelContext &context)
    {
        QString error;
        std::optional<LocalSnapshot> taken = SyncMapper::snapshot(context, &error);
        EXPECT_TRUE(taken) << error.toStdString();
        return taken.value_or(LocalSnapshot());
    }

    // Declared first and therefore destroyed last: the store in m_context is closed before its
    // folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    InMemoryNotificationCenter m_center;
    ManualClock m_clock{ms(now)};
    // Has to stay below m_center and m_clock, since members are built in order of declaration and
    // this one is constructed from both.
    NotificationService m_reminders{m_center, m_clock, nullptr};
};

} // namespace

TEST_F(SyncMapperTest, SnapshotsEveryObjectUnderItsKey)
{
    EXPECT_TRUE(snapshot(*m_context).isEmpty());

    // 63 ms after the epoch here and 63 ms before it for the note: the record must carry the exact
    // number, sign included.
    TaskItem *a = task(taskA, u"하나"_s, 63);
    Note *note = m_context->insert(std::make_unique<Note>(u"메모"_s, u"본문"_s, ms(now), madeAt));
    note->setUid(uuid(taskB.toLower()));
    note->setUpdatedAt(ms(-63));
    LocalSnapshot first = snapshot(*m_context);
    ASSERT_EQ(first.size(), 2);
    const LocalRecord &taskEntry = first.value(u"task:"_s + taskA);
    EXPECT_EQ(taskEntry.record.type, u"task"_s);
    EXPECT_EQ(taskEntry.record.id, taskA);
    EXPECT_EQ(taskEntry.record.updatedAt, 63.0);
    EXPECT_FALSE(taskEntry.record.deleted);
    EXPECT_FALSE(taskEntry.record.seq.has_value());
    ASSERT_TRUE(taskEntry.record.data);
    // The hash is the SHA-256 of the payload's UTF-8 bytes in lower-case hex. It covers `data`
    // alone, so id, type and time have no part in it.
    EXPECT_EQ(taskEntry.hash,
        QString::fromLatin1(
            QCryptographicHash::hash(taskEntry.record.data->toUtf8(), QCryptographicHash::Sha256).toHex()));
    const LocalRecord &noteEntry = first.value(u"note:"_s + taskB);
    EXPECT_EQ(noteEntry.record.id, taskB) << "upper case whatever the uid was made from";
    EXPECT_EQ(noteEntry.record.updatedAt, -63.0);

    a->setUpdatedAt(ms(1250));
    const LocalSnapshot second = snapshot(*m_context);
    EXPECT_EQ(second.value(u"task:"_s + taskA).hash, taskEntry.hash) << "the time is not part of the hash";
    EXPECT_EQ(second.value(u"task:"_s + taskA).record.updatedAt, 1250.0);
    // An object nobody touched gives an equal entry on the next snapshot, so payloads have to be
    // written the same way each time.
    EXPECT_EQ(second.value(u"note:"_s + taskB), noteEntry);

    // JSON has no NaN, so this task cannot be written. The whole snapshot fails instead of
    // silently leaving the task out, and the error names the key at fault.
    a->setSortOrder(std::nan(""));
    QString error;
    EXPECT_FALSE(SyncMapper::snapshot(*m_context, &error));
    EXPECT_EQ(error, u"동기화할 기록을 만들 수 없습니다. (task:"_s + taskA + u')');
}

// The pages are a JSON text stored as a string inside the JSON payload. The last case shows it
// unescaped once and handed over as UTF-8, with ü as the bytes c3 bc and "h" still ahead of "w":
// the inner text is neither parsed nor reordered. Anything that does not fit this shape gives
// nullopt rather than an error.
TEST_F(SyncMapperTest, TakesThePagesOutOfANotePayload)
{
    const struct
    {
        const char *name;
        std::optional<QString> payload;
        std::optional<QByteArray> pages;
    } cases[] = {
        {"no text", std::nullopt, std::nullopt},
        {"task payload", QString::fromUtf8(taskText(u"t"_s)), std::nullopt},
        {"mentions pages, not JSON", u"\"pages\" {"_s, std::nullopt},
        {"pages not a string", u"{\"pages\":[1]}"_s, std::nullopt},
        {"pages", u"{\"content\":\"\",\"pages\":\"[{\\\"h\\\":2,\\\"w\\\":1,\\\"blob\\\":\\\"ü\\\"}]\"}"_s,
            QByteArray("[{\"h\":2,\"w\":1,\"blob\":\"\xc3\xbc\"}]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncMapper::pagesData(c.payload), c.pages);
    }
}

// The records of a case share one updatedAt, so the choice between them rests on seq and, when
// that ties, on position in the list. A seq of 5 beats a 3 that comes after it.
TEST_F(SyncMapperTest, KeepsTheLatestRecordOfEachKey)
{
    const struct
    {
        const char *name;
        QList<SyncRecord> records;
        QString title;
    } cases[] = {
        {"higher seq first", {taskRecord(taskA, u"5"_s, 5), taskRecord(taskA, u"3"_s, 3)}, u"5"_s},
        {"equal seq: the later", {taskRecord(taskA, u"first"_s, 3), taskRecord(taskA, u"second"_s, 3)},
            u"second"_s},
        {"no seq counts as 0", {taskRecord(taskA, u"one"_s, 1), taskRecord(taskA, u"none"_s)}, u"one"_s},
        {"both spellings are one key",
            {taskRecord(taskA, u"upper"_s, 2), taskRecord(taskA.toLower(), u"lower"_s, 4)}, u"lower"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case; otherwise the task left by the previous case would be a
        // local object in the next one and bring the conflict rule into play.
        m_context = open(QString::fromLatin1(c.name) + u".store"_s);
        EXPECT_EQ(apply(c.records), QSet<QString>{u"task:"_s + taskA});
        ASSERT_EQ(m_context->fetch<TaskItem>().size(), 1);
        EXPECT_EQ(m_context->fetch<TaskItem>().first()->title(), c.title);
    }
    EXPECT_TRUE(apply({}).isEmpty());
}

TEST_F(SyncMapperTest, DecidesConflictsByWholeMilliseconds)
{
    const struct
    {
        const char *name;
        qint64 local;
        double pulled;
        bool applied;
        qint64 updatedAfter;
    } cases[] = {
        {"same millisecond", 1000, 1000, true, 1000},
        {"local one millisecond newer", 1001, 1000, false, 1001},
        {"local older", 999, 1000, true, 1000},
        {"pulled half a millisecond later", 1000, 1000.5, true, 1001},
        {"pulled 0.4 ms earlier", 1000, 999.6, false, 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem *local = task(taskA, u"local"_s, c.local);
        QSet<QString> kept;
        const QSet<QString> applied = apply({taskRecord(taskA, u"pulled"_s, 1, {}, c.pulled)}, &kept);
        EXPECT_EQ(applied.contains(u"task:"_s + taskA), c.applied);
        EXPECT_EQ(kept, c.applied ? QSet<QString>() : QSet<QString>{u"task:"_s + taskA})
            << "a record that lost to the local object is told apart";
        EXPECT_EQ(local->title(), c.applied ? u"pulled"_s : u"local"_s);
        EXPECT_EQ(local->updatedAt(), ms(c.updatedAfter));
        // The next case inserts a task with the same uid, so this one has to go first.
        m_context->remove(local);
    }
}

TEST_F(SyncMapperTest, SkipsRecordsItCannotUse)
{
    // Changed at 10 ms, long before the `now` that most of the bad records carry. They would win
    // on time if they were usable, so an untouched task shows that they were rejected for their
    // content.
    TaskItem *local = task(taskA, u"local"_s, 10);
    // The id without hyphens is 32 digits plus "0000", which makes 36 characters, the length of a
    // proper id, so checking the length is not enough. The tombstone at 9 against the local 10 is
    // the one well-formed record: it loses on time and is therefore reported in `kept`.
    const struct
    {
        const char *name;
        SyncRecord record;
        bool lostToLocal = false;
    } cases[] = {
        {"type with a capital", record(u"Task"_s, taskA, now, taskText(u"x"_s))},
        {"unknown type", record(u"event"_s, taskA, now, taskText(u"x"_s))},
        {"id in braces", record(u"task"_s, u'{' + taskA + u'}', now, taskText(u"x"_s))},
        {"id without hyphens",
            record(u"task"_s, QString(taskA).remove(u'-') + u"0000"_s, now, taskText(u"x"_s))},
        {"no data", SyncRecord{u"task"_s, taskA, double(now), false, std::nullopt, std::nullopt}},
        {"empty data", SyncRecord{u"task"_s, taskA, double(now), false, QString(), std::nullopt}},
        {"undecodable data", record(u"task"_s, taskA, now, "{\"title\":\"x\"}")},
        {"time out of range", record(u"task"_s, taskA, 1e300, taskText(u"x"_s))},
        {"tombstone older than the object", record(u"task"_s, taskA, 9, std::nullopt), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSet<QString> kept;
        EXPECT_TRUE(apply({c.record}, &kept).isEmpty());
        EXPECT_EQ(kept, c.lostToLocal ? QSet<QString>{u"task:"_s + taskA} : QSet<QString>());
        // Compares pointers: the same object must still be there, with no second one beside it.
        EXPECT_EQ(m_context->fetch<TaskItem>(), QList<TaskItem *>{local});
        EXPECT_EQ(local->title(), u"local"_s);
        EXPECT_EQ(local->updatedAt(), ms(10));
    }
}

TEST_F(SyncMapperTest, MatchesIdsOfEitherCaseAndKeepsKindsApart)
{
    TaskItem *local = task(taskA, u"local"_s, 10);
    EXPECT_EQ(apply({taskRecord(taskA.toLower(), u"pulled"_s)}), QSet<QString>{u"task:"_s + taskA});
    EXPECT_EQ(m_context->fetch<TaskItem>(), QList<TaskItem *>{local}) << "no second task with the same uid";
    EXPECT_EQ(local->title(), u"pulled"_s);

    // The date has a quarter of a second: 1741132800.25 s must arrive as 1741132800250 ms, so
    // reading it as whole seconds would fail below.
    const QByteArray noteText
        = R"({"content":"c","createdAt":1,"date":1741132800.25,"isPinned":true,"title":"n"})";
    // The note reuses the task's uid on purpose. The type is part of the key, so this must create
    // a note and not find the task.
    EXPECT_EQ(apply({record(u"note"_s, taskA, now + 5, noteText)}), QSet<QString>{u"note:"_s + taskA});
    ASSERT_EQ(m_context->fetch<Note>().size(), 1);
    const Note *note = m_context->fetch<Note>().first();
    EXPECT_EQ(note->uid(), uuid(taskA));
    EXPECT_EQ(note->date(), ms(1741132800250)) << "the payload's date, not the day it was made";
    // The change time comes from the record, not from the payload, which has none.
    EXPECT_EQ(note->updatedAt(), ms(now + 5));
    EXPECT_EQ(local->title(), u"pulled"_s) << "the task of the same uid is untouched";
    EXPECT_EQ(snapshot(*m_context).value(u"note:"_s + taskA).record.updatedAt, double(now + 5));
}

TEST_F(SyncMapperTest, AppliesTombstones)
{
    TaskItem *project = task(projectP, u"프로젝트"_s, 10, true);
    TaskItem *a = task(taskA, u"a"_s, 10);
    TaskItem *b = task(taskB, u"b"_s, 10);
    a->setProject(project);
    b->setProject(project);
    for (TaskItem *t : {project, a, b}) {
        t->setAlertDate(ms(now + 3600000));
        // Setting the alert date does not schedule anything; the reminder exists once sync() is
        // called. Three must be pending, or the check that the tombstone cancels just one would
        // prove little.
        m_reminders.sync(*t);
    }
    ASSERT_EQ(pending().size(), 3);
    Note *note = m_context->insert(std::make_unique<Note>(u"n"_s, QString(), ms(now), madeAt));
    note->setUpdatedAt(ms(10));
    const QString noteID = UuidText::format(note->uid());
    const QString stranger = u"C0000000-0000-4000-8000-00000000000C"_s;

    SyncRecord noteTombstone = record(u"note"_s, noteID, 20, std::nullopt);
    // Data on a tombstone must be ignored. If it were decoded, this task payload would not fit a
    // note and the deletion could be dropped as unusable.
    noteTombstone.data = QString::fromUtf8(taskText(u"ignored"_s));
    const QSet<QString> applied = apply({
        record(u"task"_s, projectP, 20, std::nullopt),
        noteTombstone,
        record(u"pomodoro"_s, stranger, 20, std::nullopt),
    });
    EXPECT_EQ(applied, (QSet<QString>{u"task:"_s + projectP, u"note:"_s + noteID, u"pomodoro:"_s + stranger}))
        << "a tombstone for an object never seen here still counts";
    // The removed objects are marked as deleted and can still be read through the old pointers at
    // this point; the test looks at them before it saves.
    EXPECT_TRUE(project->isDeleted());
    EXPECT_TRUE(note->isDeleted());
    EXPECT_EQ(m_context->fetch<TaskItem>(), (QList<TaskItem *>{a, b})) << "the project's tasks stay";
    EXPECT_EQ(a->project(), nullptr);
    EXPECT_EQ(b->project(), nullptr);
    // Losing the project does not count as a change to the task. Were the time moved to the
    // present, a later pull with a real change, say at 15 ms, would lose to it.
    EXPECT_EQ(a->updatedAt(), ms(10));
    EXPECT_EQ(pending(), (QStringList{u"task-"_s + taskA, u"task-"_s + taskB}))
        << "only the project's reminder is gone";

    // Reads the file through a second context, so the deletions must have been written and not
    // just made in the open one.
    ASSERT_TRUE(m_context->save());
    std::unique_ptr<ModelContext> reopened = open(u"X.store"_s);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->fetch<TaskItem>().size(), 2);
    EXPECT_TRUE(reopened->fetch<Note>().isEmpty());
}

// The upkeep skips its work when it sees no reason to run, so a pull that alters a study project
// has to be noticed by it. The cases run in order on one store and build on each other.
TEST_F(SyncMapperTest, APullThatChangesAStudyProjectIsNotSkippedByTheStudyUpkeep)
{
    using Outcome = Study::Upkeep::Outcome;
    // A project studying every day from 3 March, at `start` minutes for half an hour.
    const auto project = [](int start) {
        return (uR"({"createdAt":1741000000,"isProject":true,"note":"","priority":0,"repeatInterval":1,)"
                R"("repeatType":0,"sortOrder":1,"status":0,"studySlots":[{"days":[1,2,3,4,5,6,7],)"
                R"("minutes":30,"start":)"_s
            + QString::number(start) + uR"(}],"subtasks":[],"title":"한국사"})"_s)
            .toUtf8();
    };
    // The times decide what is applied: after the slot moves at now + 2000, the copy at now + 1500
    // is older than the local project and loses, so the upkeep has nothing to notice. The
    // tombstone at now + 3000 wins, and the study task goes with its project.
    const struct
    {
        const char *name;
        QList<SyncRecord> pulled;
        Outcome outcome;
        int studyTasks;
    } cases[] = {
        {"the project pulled", {record(u"task"_s, projectP, double(now + 1000), project(600))},
            Outcome::changed, 1},
        {"nothing pulled", {}, Outcome::skipped, 1},
        {"its slot moved", {record(u"task"_s, projectP, double(now + 2000), project(660))}, Outcome::changed,
            1},
        {"an older copy, not applied", {record(u"task"_s, projectP, double(now + 1500), project(720))},
            Outcome::skipped, 1},
        {"its tombstone", {record(u"task"_s, projectP, double(now + 3000), std::nullopt)}, Outcome::changed,
            0},
    };
    Defaults defaults(m_dir.filePath(u"Brindlewick.json"_s));
    Study::Upkeep upkeep;
    // The first run does look at the store, finds it empty and reports unchanged, which is a
    // different outcome from skipped.
    ASSERT_EQ(upkeep.run(*m_context, defaults, ms(now)), Outcome::unchanged);
    int minute = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        apply(c.pulled);
        // Time moves on by a minute per case but stays within the same day, so a new day cannot be
        // what makes the upkeep run.
        const QDateTime at = ms(now + 60000 * ++minute);
        EXPECT_EQ(upkeep.run(*m_context, defaults, at), c.outcome);
        const QStringList made = defaults.stringList(Settings::studyMadeTasks.key);
        // Does the full work directly, without the upkeep's shortcut. If it still found something
        // to do after a skipped run, the skip would have been wrong.
        EXPECT_FALSE(Study::ensureTodayTasks(*m_context, defaults, at)) << "nothing left for a full run";
        EXPECT_EQ(defaults.stringList(Settings::studyMadeTasks.key), made);
        EXPECT_EQ(m_context->fetch<TaskItem>([](const TaskItem &t) { return !t.isProject(); }).size(),
            c.studyTasks);
        // Settles before the next pull.
        upkeep.run(*m_context, defaults, at);
        // Leaves the upkeep in a state where it would skip, so a `changed` in the next case can
        // only stem from that case's pull.
        EXPECT_EQ(upkeep.run(*m_context, defaults, at), Outcome::skipped);
    }
}

// Links can be resolved only after the whole batch is in, because a task may arrive ahead of its
// project. Here the project of task a is last in the list and also has the highest seq.
TEST_F(SyncMapperTest, LinksProjectsOnceTheBatchIsIn)
{
    const QString c = u"C0000000-0000-4000-8000-00000000000C"_s;
    const QString d = u"D0000000-0000-4000-8000-00000000000D"_s;
    const QString e = u"E0000000-0000-4000-8000-00000000000E"_s;
    const QString n = u"90000000-0000-4000-8000-000000000009"_s;
    TaskItem *old = task(e, u"old project"_s, 10, true);
    TaskItem *b = task(taskB, u"b"_s, 10);
    b->setProject(old);
    const auto inProject = [](const QString &id) { return u",\"projectID\":\""_s + id + u'"'; };
    const QString alert = u",\"alertDate\":1741172400"_s; // an hour after now
    const QSet<QString> applied = apply({
        taskRecord(taskA, u"a"_s, 1, inProject(projectP.toLower()) + alert),
        taskRecord(taskB, u"b"_s, 2, inProject(u"F0000000-0000-4000-8000-0000000000FF"_s)),
        taskRecord(c, u"c"_s, 3, inProject(c)),
        taskRecord(d, u"d"_s, 4, inProject(e)),
        taskRecord(n, u"n"_s, 5, inProject(taskA)),
        taskRecord(u"not an id"_s, u"x"_s, 6, inProject(e)),
        record(u"task"_s, projectP, now,
            taskText(u"p"_s).replace("\"isProject\":false", "\"isProject\":true"), 9),
    });
    // Seven records went in and the one with the malformed id was dropped. A projectID that leads
    // nowhere does not spoil its record: the task is applied and just has no project.
    EXPECT_EQ(applied.size(), 6);
    TaskItem *project = findTask(projectP);
    ASSERT_TRUE(project);
    const struct
    {
        QString id;
        TaskItem *project;
        const char *why;
    } cases[] = {
        {taskA, project, "a project later in the batch, named in lower case"},
        {taskB, nullptr, "an unknown project leaves none, also where there was one"},
        {c, nullptr, "never its own project"},
        {d, old, "a project that was here already"},
        {n, nullptr, "a task that is no project"},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.why);
        ASSERT_TRUE(findTask(cs.id));
        EXPECT_EQ(findTask(cs.id)->project(), cs.project);
    }
    // The other side of the link has to agree: b has left the old project's list and d has joined
    // it.
    EXPECT_EQ(old->projectTasks(), QList<TaskItem *>{findTask(d)});
    EXPECT_EQ(pending(), QStringList{u"task-"_s + taskA}) << "the written task's reminder is scheduled";
}

TEST_F(SyncMapperTest, LeavesAnUnchangedProjectAlone)
{
    TaskItem *project = task(projectP, u"p"_s, 10, true);
    TaskItem *a = task(taskA, u"a"_s, 10);
    TaskItem *b = task(taskB, u"b"_s, 10);
    a->setProject(project);
    b->setProject(project);
    a->setAlertDate(ms(now + 600000));
    // Shows that setting the alert date left nothing scheduled, so the reminder found at the end
    // comes from apply().
    ASSERT_TRUE(pending().isEmpty());
    // 1741165800 s is `now` plus 600 s, the alert date the task already has, so the pulled record
    // changes neither date nor project.
    const QString alert = u",\"alertDate\":1741165800"_s;
    apply({taskRecord(taskA, u"a"_s, 1, u",\"projectID\":\""_s + projectP + u'"' + alert)});
    EXPECT_EQ(project->projectTasks(), (QList<TaskItem *>{a, b}))
        << "a rewrite would have moved a to the end";
    EXPECT_EQ(pending(), QStringList{u"task-"_s + taskA}) << "its reminders are synced all the same";
}

// Writes one store out as records, applies them to an empty store and expects the same snapshot.
// Fields are given distinctive values, since one left at its default could get lost on the way
// without making the snapshots differ.
TEST_F(SyncMapperTest, RoundTripsAStoreThroughRecords)
{
    TaskItem *project = task(projectP, u"집안일"_s, now - 5000, true);
    TaskItem *a = task(taskA, u"빨래"_s, now - 4000);
    a->setProject(project);
    a->setSubtasks({{QUuid::createUuid(), u"세제"_s, false}});
    a->setStudySlots({{{6, 2}, 540, 30, u"2025-03-01"_s}});
    a->setDueDate(ms(now + 86400000));
    a->setHasDueTime(true);
    a->setNoteIDs({u"x"_s});
    Note *note = m_context->insert(std::make_unique<Note>(u"노트"_s, u"# 제목\n본문"_s, ms(now), madeAt));
    note->setIsDaily(true);
    note->setPagesData(QByteArray(R"([{"h":842,"w":595}])"));
    note->setDrawingData(InkDrawing{{mouseStroke(straight({10, 10}, {90, 40}, 8), 2.5)}}.encode());
    note->setUpdatedAt(ms(now - 3000));
    auto session
        = std::make_unique<PomodoroSession>(u"집중"_s, ms(now - 1500000), ms(now), 1500, true, taskA, madeAt);
    session->setUpdatedAt(ms(now - 2000));
    m_context->insert(std::move(session));
    auto profile = std::make_unique<DietProfile>(ms(now));
    profile->setDayWorkoutsJSON(u"{\"2\":1}"_s);
    profile->setUpdatedAt(ms(now - 1000));
    m_context->insert(std::move(profile));
    auto meal = std::make_unique<DietLog>(DietLog::Kind::meal, ms(now), madeAt);
    meal->setItems({{QUuid::createUuid(), u"김밥"_s, u"한 줄"_s, 480}});
    meal->setPhoto(QByteArray("jpeg bytes"));
    meal->setUpdatedAt(ms(now - 500));
    m_context->insert(std::move(meal));

    const LocalSnapshot x = snapshot(*m_context);
    ASSERT_EQ(x.size(), 6);
    // Makes sure the drawing really is in the payload. If it were left out of snapshots
    // altogether, both sides would still compare equal.
    ASSERT_TRUE(x.value(u"note:"_s + UuidText::format(note->uid())).record.data->contains(u"\"strokes\""_s));
    // The child before its project, as a server may send them.
    QList<SyncRecord> pulled;
    for (const LocalRecord &entry : x)
        pulled.append(entry.record);
    // true sorts before false, so the task with a project comes first and its project somewhere
    // after it. The order of the rest does not matter, since their keys differ.
    std::sort(pulled.begin(), pulled.end(),
        [](const SyncRecord &l, const SyncRecord &r) { return (l.id == taskA) > (r.id == taskA); });
    for (qsizetype i = 0; i < pulled.size(); ++i)
        pulled[i].seq = i + 1;

    std::unique_ptr<ModelContext> y = open(u"Y.store"_s);
    ASSERT_TRUE(y);
    // Kept in a variable because begin() and end() must come from the same list; calling x.keys()
    // twice would give iterators into two different temporaries.
    QStringList keys = x.keys();
    EXPECT_EQ(SyncMapper::apply(pulled, *y, m_reminders), QSet<QString>(keys.begin(), keys.end()));
    // Covers ids, times, payloads and hashes. The pulled records had a seq while snapshot records
    // have none, so the equality also shows that seq does not find its way into a snapshot.
    EXPECT_EQ(snapshot(*y), x);
    ASSERT_TRUE(y->save());
    // Closed before the file is opened again, so that what follows comes from the file and not
    // from objects still in memory.
    y.reset();
    std::unique_ptr<ModelContext> reopened = open(u"Y.store"_s);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(snapshot(*reopened), x) << "and the same after the store was written and read again";
}
