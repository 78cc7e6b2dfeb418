/*
 * Checks the store end to end: records go in through a ModelContext, are saved to an SQLite file
 * and are read back by a new context, while a plain SQLite connection inspects or alters the same
 * file in between. Tasks are read when the store opens, notes may follow in slices, and a note's
 * large values are read when first asked for. The tests cover what is written and when, the
 * signals that tell of changes, values and row ids other programs may leave, and locks held by
 * others. Many of them close a context by ending its scope before they open the next.
 */
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "fixtures/raw_sql.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <linux/fs.h>
#include <set>
#include <sqlite3.h>
#include <string_view>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// Gives the UTC instant so many milliseconds after 1970 began. Small numbers such as at(5) and
// at(6) give dates that are easy to tell apart, so a value stored under the wrong property shows
// up.
QDateTime at(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// A case of rows saved and then removed but for those `kept` gives true for, by insertion order.
struct KeptRows
{
    const char *name;
    // Takes the position of insertion, counted from 0, not the row id.
    std::function<bool(int)> kept;
};

// Gives each test a temporary folder with a store path in it. Some helpers reach the file through
// ModelContext, others through a separate SQLite connection, so a test can tell what the file
// holds from what the live objects hold. The folder goes away with the fixture.
class ModelContextTest : public ::testing::Test
{
protected:
    // A failed open is recorded with the store's message, but the test is not stopped and the null
    // pointer is returned. Tests of refused opens therefore call ModelContext::open themselves.
    std::unique_ptr<ModelContext> open()
    {
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(path(), &error);
        EXPECT_TRUE(context) << error.toStdString();
        return context;
    }
    QString path() const { return m_dir.filePath(u"Test.store"_s); }
    // Removes the store file and its journal, so that the next open starts an empty store.
    void removeStore()
    {
        // The log has to go with the file, because the last saves may be held there and not in the
        // file.
        for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(path() + suffix);
    }

    // Runs over a connection the context knows nothing of, so live records do not hear of the
    // change.
    void rawExecute(const char *sql) { executeAsAnotherProgram(path(), sql); }
    // Gives the first column of the first row as text, or a null string when there is no row or
    // the value is NULL. It opens a connection of its own for each call and so sees what has been
    // committed, not what a context still holds as pending.
    QString rawText(const char *sql)
    {
        sqlite3 *db = nullptr;
        sqlite3_open(path().toUtf8().constData(), &db);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        QString text;
        if (sqlite3_step(statement) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return text;
    }

    QTemporaryDir m_dir;
    sqlite3 *m_other = nullptr; // a second connection to the file, where a test holds one
};

} // namespace

TEST_F(ModelContextTest, NewStoreIsEmpty)
{
    auto context = open();
    EXPECT_TRUE(context->fetch<TaskItem>().isEmpty());
    EXPECT_TRUE(context->fetch<Note>().isEmpty());
    EXPECT_TRUE(context->fetch<PomodoroSession>().isEmpty());
    EXPECT_TRUE(context->fetch<DietProfile>().isEmpty());
    EXPECT_TRUE(context->fetch<DietLog>().isEmpty());
    EXPECT_FALSE(context->hasChanges());
    // SQLite records this mode in the file itself, so a fresh connection that set nothing can
    // report it.
    EXPECT_EQ(rawText("PRAGMA journal_mode"), u"wal"_s);
}

TEST_F(ModelContextTest, EveryStoredPropertySurvivesAReopen)
{
    // The length is passed because the first byte is zero: read as a C string, the array would end
    // before it began. The ff byte is not valid UTF-8, so a detour through text would change it
    // too.
    const QByteArray drawing("\x00\x01\xffink", 6);
    const QUuid noteUid = QUuid::createUuid();
    {
        // The scope ends the context after the save. What the second half of the test reads can
        // then come from the files alone, not from objects still alive.
        auto context = open();
        TaskItem *project = context->insert(
            std::make_unique<TaskItem>(u"프로젝트"_s, QDateTime(), TaskPriority::none, true, madeAt));
        project->setColorHex(u"#FF8800"_s);
        auto owned = std::make_unique<TaskItem>(
            u"출시 일정 회의"_s, at(1'780'000'000'123), TaskPriority::high, false, madeAt);
        TaskItem *task = owned.get();
        task->setNote(u"메모\n둘째 줄"_s);
        task->setStatus(TaskStatus::done, at(1'780'000'100'000));
        task->setRepeatRaw(5);
        task->setRepeatInterval(3);
        task->setAlertDate(at(1'779'999'000'000));
        task->setSortOrder(12.75);
        task->setCreatedAt(at(1'770'000'000'001));
        task->setUpdatedAt(at(1'770'000'000'002));
        task->setSubtasks({{QUuid::createUuid(), u"하나"_s, true}, {QUuid::createUuid(), u"둘"_s, false}});
        task->setHasDueTime(true);
        task->setBlockMinutes(90);
        task->setStudySlots({{{2, 4}, 480, 50, u"2026-03-02"_s}});
        task->setProgressDone(3);
        task->setProgressTotal(10);
        task->setProgressUnit(u"장"_s);
        task->setNoteIDs({noteUid.toString(QUuid::WithoutBraces).toUpper()});
        task->setProject(project);
        context->insert(std::move(owned));

        Note *note
            = context->insert(std::make_unique<Note>(u"회의"_s, u"# 본문"_s, at(1'780'000'000'000), madeAt));
        note->setUid(noteUid);
        note->setIsPinned(true);
        note->setIsDaily(true);
        note->setDrawingData(drawing);
        // Present but empty bytes are a value of their own, distinct from none. The second note
        // below leaves both byte properties unset, so the two states can be told apart after the
        // reopen.
        note->setPagesData(QByteArray());
        note->setCreatedAt(at(5));
        note->setUpdatedAt(at(6));
        context->insert(std::make_unique<Note>(u""_s, u""_s, madeAt, madeAt));

        PomodoroSession *session = context->insert(std::make_unique<PomodoroSession>(u"집중"_s, at(1000),
            at(1'501'000), 1500, true, task->uid().toString(QUuid::WithoutBraces).toUpper(), madeAt));
        session->setUpdatedAt(at(7));

        DietProfile *profile = context->insert(std::make_unique<DietProfile>(at(9)));
        profile->setSexRaw(1);
        profile->setBirthYear(1985);
        profile->setHeightCm(181.5);
        profile->setStartWeight(92.25);
        profile->setGoalWeight(80);
        profile->setStartDate(at(100));
        profile->setEndDate(at(200));
        // Values outside the usual order or range, like the repeated days on the next line, have
        // to survive as they are: the store is no place where they are corrected.
        profile->setActivityRaw(9);
        profile->setWorkoutDays({7, 2, 2});
        profile->setWorkoutStart(390);
        profile->setWorkoutRaw(11);
        profile->setIntensityRaw(2);
        profile->setDayWorkoutsJSON(uR"({"2":3})"_s);
        profile->setMakesTasks(false);
        profile->setCreatedAt(at(300));
        profile->setUpdatedAt(at(400));

        DietLog *log = context->insert(std::make_unique<DietLog>(DietLog::Kind::meal, at(9000), madeAt));
        log->setWeight(71.5);
        log->setKcal(650);
        log->setTitle(u"점심"_s);
        log->setItems({{QUuid::createUuid(), u"밥"_s, u"1공기"_s, 300}});
        log->setMealRaw(1);
        log->setCarbsG(80);
        log->setProteinG(25);
        log->setFatG(12);
        log->setSource(u"ai"_s);
        log->setComment(u"괜찮아요"_s);
        log->setPhoto(QByteArray("\xff\xd8jpeg", 6));
        log->setPhotoID(QString(64, u'a'));
        ASSERT_TRUE(context->save());
    }

    auto context = open();
    const QList<TaskItem *> tasks = context->fetch<TaskItem>();
    ASSERT_EQ(tasks.size(), 2);
    // Records come back in the order of their rows, so the project, inserted first, comes first.
    TaskItem *project = tasks[0];
    TaskItem *task = tasks[1];
    EXPECT_EQ(project->title(), u"프로젝트"_s);
    EXPECT_TRUE(project->isProject());
    EXPECT_EQ(project->colorHex(), u"#FF8800"_s);
    // The test only ever set the project on the task; the list on the project's side has to be
    // rebuilt from that one reference.
    EXPECT_EQ(project->projectTasks(), QList<TaskItem *>{task});
    EXPECT_EQ(task->project(), project);
    EXPECT_EQ(task->title(), u"출시 일정 회의"_s);
    EXPECT_EQ(task->note(), u"메모\n둘째 줄"_s);
    EXPECT_EQ(task->dueDate(), at(1'780'000'000'123));
    EXPECT_EQ(task->priority(), TaskPriority::high);
    EXPECT_EQ(task->status(), TaskStatus::done);
    EXPECT_EQ(task->completedAt(), at(1'780'000'100'000));
    EXPECT_EQ(task->repeatRaw(), 5);
    EXPECT_EQ(task->repeatInterval(), 3);
    EXPECT_EQ(task->alertDate(), at(1'779'999'000'000));
    EXPECT_DOUBLE_EQ(task->sortOrder(), 12.75);
    EXPECT_EQ(task->createdAt(), at(1'770'000'000'001));
    EXPECT_EQ(task->updatedAt(), at(1'770'000'000'002));
    ASSERT_EQ(task->subtasks().size(), 2);
    EXPECT_EQ(task->subtasks()[0].title, u"하나"_s);
    EXPECT_TRUE(task->subtasks()[0].done);
    EXPECT_TRUE(task->hasDueTime());
    EXPECT_EQ(task->blockMinutes(), 90);
    EXPECT_EQ(task->studySlots(), (QList<StudySlot>{{{2, 4}, 480, 50, u"2026-03-02"_s}}));
    EXPECT_EQ(task->progressDone(), 3);
    EXPECT_EQ(task->progressTotal(), 10);
    EXPECT_EQ(task->progressUnit(), u"장"_s);
    EXPECT_EQ(task->noteIDs(), QStringList{noteUid.toString(QUuid::WithoutBraces).toUpper()});
    EXPECT_FALSE(task->alertDate().isNull());
    EXPECT_FALSE(project->dueDate().isValid());
    // Filling a record from its row must not count as an edit, or each open would lead to a
    // needless write.
    EXPECT_FALSE(project->hasChanges());

    const QList<Note *> notes = context->fetch<Note>();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0]->uid(), noteUid);
    EXPECT_EQ(notes[0]->content(), u"# 본문"_s);
    EXPECT_EQ(notes[0]->date(), at(1'780'000'000'000));
    EXPECT_TRUE(notes[0]->isPinned());
    EXPECT_TRUE(notes[0]->isDaily());
    EXPECT_EQ(notes[0]->drawingData(), drawing);
    ASSERT_TRUE(notes[0]->pagesData().has_value()) << "present but empty stays present";
    EXPECT_TRUE(notes[0]->pagesData()->isEmpty());
    EXPECT_EQ(notes[0]->createdAt(), at(5));
    EXPECT_EQ(notes[0]->updatedAt(), at(6));
    EXPECT_EQ(notes[1]->drawingData(), std::nullopt);
    EXPECT_EQ(notes[1]->pagesData(), std::nullopt);

    const QList<PomodoroSession *> sessions = context->fetch<PomodoroSession>();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0]->title(), u"집중"_s);
    EXPECT_EQ(sessions[0]->startDate(), at(1000));
    EXPECT_EQ(sessions[0]->endDate(), at(1'501'000));
    EXPECT_EQ(sessions[0]->focusSeconds(), 1500);
    EXPECT_TRUE(sessions[0]->completed());
    EXPECT_EQ(QUuid(sessions[0]->taskID()), task->uid());
    EXPECT_EQ(sessions[0]->updatedAt(), at(7));

    const QList<DietProfile *> profiles = context->fetch<DietProfile>();
    ASSERT_EQ(profiles.size(), 1);
    const DietProfile *profile = profiles[0];
    EXPECT_EQ(profile->sexRaw(), 1);
    EXPECT_EQ(profile->birthYear(), 1985);
    EXPECT_DOUBLE_EQ(profile->heightCm(), 181.5);
    EXPECT_DOUBLE_EQ(profile->startWeight(), 92.25);
    EXPECT_DOUBLE_EQ(profile->goalWeight(), 80);
    EXPECT_EQ(profile->startDate(), at(100));
    EXPECT_EQ(profile->endDate(), at(200));
    EXPECT_EQ(profile->activityRaw(), 9);
    EXPECT_EQ(profile->workoutDays(), (QList<int>{7, 2, 2}));
    EXPECT_EQ(profile->workoutStart(), 390);
    EXPECT_EQ(profile->workoutRaw(), 11);
    EXPECT_EQ(profile->intensityRaw(), 2);
    EXPECT_EQ(profile->dayWorkoutsJSON(), uR"({"2":3})"_s);
    EXPECT_FALSE(profile->makesTasks());
    EXPECT_EQ(profile->createdAt(), at(300));
    EXPECT_EQ(profile->updatedAt(), at(400));

    const QList<DietLog *> logs = context->fetch<DietLog>();
    ASSERT_EQ(logs.size(), 1);
    const DietLog *log = logs[0];
    EXPECT_EQ(log->kind(), DietLog::Kind::meal);
    EXPECT_EQ(log->date(), at(9000));
    EXPECT_DOUBLE_EQ(log->weight(), 71.5);
    EXPECT_EQ(log->kcal(), 650);
    EXPECT_EQ(log->title(), u"점심"_s);
    EXPECT_EQ(log->itemsJSON(), uR"([{"amount":"1공기","kcal":300,"name":"밥"}])"_s);
    EXPECT_EQ(log->mealRaw(), 1);
    EXPECT_EQ(log->carbsG(), 80);
    EXPECT_EQ(log->proteinG(), 25);
    EXPECT_EQ(log->fatG(), 12);
    EXPECT_EQ(log->source(), u"ai"_s);
    EXPECT_EQ(log->comment(), u"괜찮아요"_s);
    EXPECT_EQ(log->photo(), QByteArray("\xff\xd8jpeg", 6));
    EXPECT_EQ(log->photoID(), QString(64, u'a'));
}

TEST_F(ModelContextTest, TextsStoredWithOtherLineBreaksReadWithLineFeeds)
{
    {
        std::unique_ptr<ModelContext> context = open();
        context->insert(std::make_unique<Note>(u"메모"_s, u"x"_s, madeAt, madeAt));
        context->insert(
            std::make_unique<TaskItem>(u"할 일"_s, QDateTime(), TaskPriority::none, false, madeAt));
        ASSERT_TRUE(context->save());
    }
    // As an older version or another program left them.
    rawExecute(
        "UPDATE Note SET content = '# 제목' || char(13, 10) || char(13, 10) || '- 항목' || char(13) || '끝'");
    rawExecute("UPDATE TaskItem SET note = '첫 줄' || char(13, 10) || '둘째 줄'");

    std::unique_ptr<ModelContext> context = open();
    const Note *note = context->fetch<Note>().value(0);
    ASSERT_TRUE(note);
    // Both ways to the text convert the breaks: the two pairs become two line feeds and the lone
    // return becomes one. If the stored form came back raw here, an unedited note would seem to
    // differ from its own stored text.
    EXPECT_EQ(context->storedText(*note, int(Note::Property::content)), u"# 제목\n\n- 항목\n끝"_s);
    EXPECT_EQ(note->content(), u"# 제목\n\n- 항목\n끝"_s);
    EXPECT_EQ(context->fetch<TaskItem>().value(0)->note(), u"첫 줄\n둘째 줄"_s);
    // Reading is not editing: nothing is written back until the user changes the text.
    EXPECT_FALSE(context->hasChanges());
}

// A large write leaves its log to be copied into the store file beside the program, while the
// program goes on, rather than only when it closes.
TEST_F(ModelContextTest, CopiesTheLogIntoTheFileWhileOpen)
{
    using namespace std::chrono_literals;
    auto context = open();
    // The size of the empty store is taken off later, so that only growth from the notes counts.
    const qint64 emptyBytes = QFileInfo(path()).size();
    // 400 notes of about 12 KB in eight saves: some 1,200 pages of log.
    const QString body(4000, u'가');
    for (int save = 0; save < 8; ++save) {
        for (int i = 0; i < 50; ++i)
            context->insert(std::make_unique<Note>(u"메모"_s, body, madeAt, madeAt));
        ASSERT_TRUE(context->save());
    }
    // The character takes three bytes in UTF-8, so one body has 12,000 bytes and all 400 have
    // 4,800,000. The file has to grow by at least that much while the context is still open.
    const qint64 written = 400 * qint64(body.toUtf8().size());
    // The copying runs beside the saves and has no signal to wait for, so the size is polled. The
    // twenty seconds are only an upper limit: the loop ends as soon as the file is large enough,
    // and the check after it decides.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (QFileInfo(path()).size() - emptyBytes < written && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(QFileInfo(path()).size() - emptyBytes, written);
}

// Once the saves pause, what is left in the log goes into the file and the log is emptied, also
// when it is far short of a copy due.
TEST_F(ModelContextTest, EmptiesTheLogOnceTheSavesPause)
{
    using namespace std::chrono_literals;
    auto context = open();
    context->insert(std::make_unique<Note>(u"한 줄"_s, u"짧은 노트"_s, madeAt, madeAt));
    ASSERT_TRUE(context->save());
    const QString log = path() + u"-wal"_s;
    // Right after the save the note is in the log. Without this check, a store that never used its
    // log would pass the rest of the test.
    EXPECT_GT(QFileInfo(log).size(), 0);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (QFileInfo(log).size() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    // The log is cut to zero length, not necessarily deleted, so its size is checked and not
    // whether it exists.
    EXPECT_EQ(QFileInfo(log).size(), 0);
    // With the log empty, the count of 1 has to come from the store file itself.
    EXPECT_EQ(rawText("SELECT count(*) FROM Note"), u"1"_s);
}

// Closing waits for no disk: the last save stays in the log, which the next open reads, also when
// the file and its log are copied elsewhere together.
TEST_F(ModelContextTest, TheLastSaveIsReadBackFromTheLogAClosedStoreLeaves)
{
    const auto bytesOf = [](const QString &file) {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    QByteArray file;
    {
        auto context = open();
        context->insert(std::make_unique<Note>(u"마지막 노트"_s, u"종료 직전"_s, madeAt, madeAt));
        ASSERT_TRUE(context->save());
        // Taken after the save but before the context closes, so any difference found afterwards
        // is the work of closing.
        file = bytesOf(path());
    }
    EXPECT_EQ(bytesOf(path()), file) << "closing copied the log into the file";
    ASSERT_TRUE(QFile::exists(path() + u"-wal"_s));
    const QString copy = m_dir.filePath(u"Copy.store"_s);
    // The -shm file is left out on purpose: SQLite rebuilds that index from the log, so the store
    // and its -wal are enough to carry the last save.
    for (const QString &suffix : {u""_s, u"-wal"_s})
        ASSERT_TRUE(QFile::copy(path() + suffix, copy + suffix));
    for (const QString &store : {path(), copy}) {
        SCOPED_TRACE(store.toStdString());
        QString error;
        // Opens by name and not through the fixture's helper, which knows only its own path.
        const std::unique_ptr<ModelContext> context = ModelContext::open(store, &error);
        ASSERT_TRUE(context) << error.toStdString();
        const QList<Note *> notes = context->fetch<Note>();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes.first()->content(), u"종료 직전"_s);
    }
}

TEST_F(ModelContextTest, OneLiveObjectPerRecord)
{
    auto context = open();
    TaskItem *task
        = context->insert(std::make_unique<TaskItem>(u"a"_s, QDateTime(), TaskPriority::none, false, madeAt));
    // The lists compare pointers. Before and after the save, fetch has to hand out the very object
    // that insert returned, so an edit made through one pointer is seen through all others.
    EXPECT_EQ(context->fetch<TaskItem>(), QList<TaskItem *>{task});
    ASSERT_TRUE(context->save());
    EXPECT_EQ(context->fetch<TaskItem>(), QList<TaskItem *>{task});
    EXPECT_EQ(
        context->fetch<TaskItem>([](const TaskItem &t) { return t.title() == u"b"_s; }), QList<TaskItem *>{});
    EXPECT_EQ(task->modelContext(), context.get());

    task->setSubtasks({{QUuid::createUuid(), u"1"_s, true}, {QUuid::createUuid(), u"2"_s, false},
        {QUuid::createUuid(), u"3"_s, false}});
    // The progress holds the done subtasks first and then all of them: one of three.
    EXPECT_EQ(task->subtaskProgress(), (TaskItem::Progress{1, 3}));
}

// Notes come from the store in the order of an index, not of their rows; a reopened store gives
// them in store order however their row ids lie.
TEST_F(ModelContextTest, AReopenedStoreGivesItsRecordsInStoreOrder)
{
    // Which of 200 notes and tasks inserted in turn are kept.
    const KeptRows cases[] = {
        {"every row", [](int) { return true; }},
        {"every third row", [](int i) { return i % 3 == 0; }},
        {"ids far apart", [](int i) { return i % 50 == 7 || i == 199; }},
        {"one row", [](int i) { return i == 100; }},
    };
    // The store is built anew for each case, first with all 200 notes and then with the unwanted
    // ones removed, so that the gaps in the row ids arise as they would in use.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        removeStore();
        QStringList expected;
        {
            auto context = open();
            QList<Note *> notes;
            // Notes and tasks are inserted in turn, and titles run backwards: the first note is
            // "note 199", the last "note 0". Reading in title order would therefore give the
            // reverse of what is expected.
            for (int i = 0; i < 200; ++i) {
                // Titles and ids in another order than the rows, as the index holds them.
                notes.append(context->insert(
                    std::make_unique<Note>(u"note %1"_s.arg(199 - i), u"body"_s, madeAt, madeAt)));
                context->insert(
                    std::make_unique<TaskItem>(u"t"_s, QDateTime(), TaskPriority::none, false, madeAt));
            }
            ASSERT_TRUE(context->save());
            for (int i = 0; i < 200; ++i) {
                // The expected titles are collected in insertion order. For every third row they
                // start with note 199, note 196 and note 193.
                if (c.kept(i))
                    expected.append(notes[i]->title());
                else
                    context->remove(notes[i]);
            }
            ASSERT_TRUE(context->save());
        }
        auto context = open();
        QStringList titles;
        // Ids given to new records start above 0, so 0 works as the value before the first. Each
        // id has to be greater than the one before, which rules out both a wrong order and a
        // record given twice.
        qint64 previous = 0;
        for (const Note *note : context->fetch<Note>()) {
            titles.append(note->title());
            EXPECT_GT(note->persistentID(), previous);
            previous = note->persistentID();
        }
        EXPECT_EQ(titles, expected);
        // Removing notes must leave the tasks alone, whatever share of the notes went.
        EXPECT_EQ(context->fetch<TaskItem>().size(), 200);
    }
}

TEST_F(ModelContextTest, SubtasksReadWhenFirstAskedForAreTheStoredOnes)
{
    // One of the two steps is done, so the progress expected below is 1 of 2.
    const QList<Subtask> steps{{QUuid::createUuid(), u"하나"_s, true}, {QUuid::createUuid(), u"둘"_s, false}};
    const QList<Subtask> others{{QUuid::createUuid(), u"셋"_s, false}};
    {
        auto context = open();
        // Four tasks with equal content except the last, which has no subtasks. In the next
        // session each is touched first by a different call, as the list is read from its stored
        // text only when needed.
        for (int n = 0; n < 4; ++n)
            context
                ->insert(std::make_unique<TaskItem>(
                    QString::number(n), QDateTime(), TaskPriority::none, false, madeAt))
                ->setSubtasks(n == 3 ? QList<Subtask>() : steps);
        ASSERT_TRUE(context->save());
    }
    {
        auto context = open();
        const QList<TaskItem *> tasks = context->fetch<TaskItem>();
        // Each is asked in another way first.
        EXPECT_EQ(tasks[0]->subtasks(), steps);
        // Asks for the count before anyone has asked for the list, so the stored text has to be
        // read for it.
        EXPECT_EQ(tasks[1]->subtaskProgress(), (TaskItem::Progress{1, 2}));
        // The setter has to compare with the stored list even though nobody has read it yet. If it
        // compared with an empty list instead, this would count as an edit.
        EXPECT_FALSE(tasks[2]->setSubtasks(steps)) << "the stored list again is no change";
        EXPECT_FALSE(context->hasChanges());
        EXPECT_TRUE(tasks[2]->setSubtasks(others));
        EXPECT_TRUE(tasks[3]->subtasks().isEmpty());
        // Only the third task was edited. The last open checks that its new list is stored and
        // that the second task, which was merely read, still has its old one.
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    const QList<TaskItem *> tasks = context->fetch<TaskItem>();
    EXPECT_EQ(tasks[1]->subtasks(), steps);
    EXPECT_EQ(tasks[2]->subtasks(), others);
}

TEST_F(ModelContextTest, StoredEmptySubtaskTextsReadAsNoSubtasks)
{
    const QList<Subtask> steps{{QUuid::createUuid(), u"하나"_s, true}};
    {
        auto context = open();
        for (int n = 0; n < 3; ++n)
            context->insert(std::make_unique<TaskItem>(
                QString::number(n), QDateTime(), TaskPriority::none, false, madeAt));
        ASSERT_TRUE(context->save());
    }
    rawExecute("UPDATE TaskItem SET subtasks = CASE title WHEN '0' THEN '' WHEN '1' THEN '[]' ELSE NULL END");
    {
        auto context = open();
        const QList<TaskItem *> tasks = context->fetch<TaskItem>();
        ASSERT_EQ(tasks.size(), 3);
        // The three rows now hold empty text, an empty JSON list and NULL. All three mean no
        // subtasks, so setting an empty list on any of them is no change.
        for (TaskItem *task : tasks) {
            EXPECT_TRUE(task->subtasks().isEmpty()) << qPrintable(task->title());
            EXPECT_EQ(task->subtaskProgress(), (TaskItem::Progress{0, 0}));
            EXPECT_FALSE(task->setSubtasks({})) << "no subtasks again is no change";
        }
        EXPECT_FALSE(context->hasChanges());
        EXPECT_TRUE(tasks[1]->setSubtasks(steps));
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    EXPECT_EQ(context->fetch<TaskItem>()[1]->subtasks(), steps);
    // The first task's row was not edited, so its text must not have become []. An empty and a
    // null string compare equal here.
    EXPECT_EQ(rawText("SELECT subtasks FROM TaskItem WHERE title = '0'"), QString());
}

TEST_F(ModelContextTest, DeletingAProjectDeletesItsTasks)
{
    {
        auto context = open();
        TaskItem *project = context->insert(
            std::make_unique<TaskItem>(u"P"_s, QDateTime(), TaskPriority::none, true, madeAt));
        for (const QString &title : {u"1"_s, u"2"_s, u"3"_s}) {
            TaskItem *task = context->insert(
                std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, madeAt));
            task->setProject(project);
        }
        context->insert(std::make_unique<TaskItem>(u"밖"_s, QDateTime(), TaskPriority::none, false, madeAt));
        ASSERT_TRUE(context->save());

        TaskItem *child = project->projectTasks().first();
        // Removes one task by itself before the project goes, so the later cascade meets a list
        // that has already shrunk from three to two.
        context->remove(child);
        EXPECT_FALSE(project->isDeleted()) << "deleting a task leaves its project";
        EXPECT_EQ(project->projectTasks().size(), 2);
        context->remove(project);
        // Of five tasks one was removed directly and three went with the project, itself included,
        // so only the one outside it is left, even before the save.
        EXPECT_EQ(context->fetch<TaskItem>().size(), 1);
        // The object can still be asked after its removal; callers that hold a pointer see the
        // flag rather than a dead object.
        EXPECT_TRUE(child->isDeleted());
        EXPECT_EQ(child->subtaskProgress(), (TaskItem::Progress{0, 0}));
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    const QList<TaskItem *> tasks = context->fetch<TaskItem>();
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0]->title(), u"밖"_s);
}

TEST_F(ModelContextTest, SaveWritesOnlyWhatChanged)
{
    {
        auto context = open();
        context->insert(std::make_unique<TaskItem>(u"a"_s, QDateTime(), TaskPriority::none, false, madeAt));
        context->insert(std::make_unique<TaskItem>(u"b"_s, QDateTime(), TaskPriority::none, false, madeAt));
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    // Another writer changes both rows behind the context's back.
    rawExecute("UPDATE TaskItem SET note = 'outside'");
    // The open has read both tasks already, so this object still has the empty note from before
    // the outside write.
    TaskItem *a = context->fetch<TaskItem>()[0];
    EXPECT_TRUE(a->setTitle(u"a2"_s));
    ASSERT_TRUE(context->save());
    // Only the title column may be written for the edited task. Writing the whole row would put
    // the old empty note back over "outside". The second row, which was not edited, must not be
    // written at all.
    EXPECT_EQ(rawText("SELECT title || '/' || note FROM TaskItem WHERE id = 1"), u"a2/outside"_s);
    EXPECT_EQ(rawText("SELECT title || '/' || note FROM TaskItem WHERE id = 2"), u"b/outside"_s);
}

TEST_F(ModelContextTest, EverySaveWritesWhatChangedSinceTheLastOne)
{
    auto context = open();
    // Inserts a task without saving, so that each step decides what its save has to cover.
    const auto task = [&](const QString &title) {
        return context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, madeAt));
    };
    TaskItem *a = task(u"a"_s);
    TaskItem *b = task(u"b"_s);
    TaskItem *c = task(u"c"_s);
    Note *note = context->insert(std::make_unique<Note>(u"n"_s, u""_s, madeAt, madeAt));
    const struct
    {
        const char *name;
        std::function<void()> change;
        // Tasks come before the bar and notes after it.
        QString rows; // the stored titles of tasks and notes, in row order
    } steps[] = {
        {"inserted", [] {}, u"a b c | n"_s},
        {"a title", [&] { a->setTitle(u"a2"_s); }, u"a2 b c | n"_s},
        {"the same record again, and a removal",
            [&] {
                a->setTitle(u"a3"_s);
                context->remove(b);
            },
            u"a3 c | n"_s},
        {"a record made, changed and another removed",
            [&] {
                task(u"d"_s)->setTitle(u"d2"_s);
                context->remove(c);
            },
            u"a3 d2 | n"_s},
        {"a record made and removed before the save", [&] { context->remove(task(u"e"_s)); }, u"a3 d2 | n"_s},
        {"a note", [&] { note->setTitle(u"n2"_s); }, u"a3 d2 | n2"_s},
    };
    // The steps run on one context and build on each other, so their order matters. The first
    // changes nothing itself: its save writes the four records inserted above. The step that makes
    // and removes a record before saving must leave no row, so its expected text equals that of
    // the step before.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        ASSERT_TRUE(context->save());
        EXPECT_FALSE(context->hasChanges());
        // The inner query sorts by id so that the joined titles follow the rows.
        EXPECT_EQ(rawText("SELECT group_concat(title, ' ') FROM (SELECT title FROM TaskItem ORDER BY id)")
                + u" | "_s
                + rawText("SELECT group_concat(title, ' ') FROM (SELECT title FROM Note ORDER BY id)"),
            s.rows);
    }
}

TEST_F(ModelContextTest, WrongTypesReadAsDefaultsAndStayStored)
{
    {
        auto context = open();
        context->insert(std::make_unique<TaskItem>(u"a"_s, QDateTime(), TaskPriority::none, false, madeAt));
        context->insert(std::make_unique<DietProfile>(at(3)));
        context->insert(std::make_unique<Note>(u"n"_s, u"본문"_s, madeAt, madeAt));
        ASSERT_TRUE(context->save());
    }
    // Each column gets a value its property cannot hold: bytes or words for a number, a fraction
    // for a whole number, a subtask without its keys, or a number for bytes. SQLite stores them
    // all the same, since the type of a column does not bind the value.
    rawExecute("UPDATE TaskItem SET title = x'00ff', priorityRaw = 'high', subtasks = '[{\"id\":1}]', "
               "dueDate = 'tomorrow', repeatInterval = 2.5, project = 'P';"
               "UPDATE DietProfile SET workoutDays = 'Mon', heightCm = 'tall';"
               "UPDATE Note SET content = x'3132', drawingData = 'ink', pagesData = 3");
    {
        auto context = open();
        TaskItem *task = context->fetch<TaskItem>()[0];
        EXPECT_EQ(task->title(), QString());
        EXPECT_EQ(task->priorityRaw(), 0);
        EXPECT_TRUE(task->subtasks().isEmpty());
        EXPECT_FALSE(task->dueDate().isValid());
        // The fraction 2.5 is not rounded to 2 or 3; the property falls back to its default of 1.
        EXPECT_EQ(task->repeatInterval(), 1);
        EXPECT_EQ(task->project(), nullptr);
        EXPECT_FALSE(task->hasChanges());
        const DietProfile *profile = context->fetch<DietProfile>()[0];
        // The fallback is the default of a new profile, not an empty list.
        EXPECT_EQ(profile->workoutDays(), (QList<int>{2, 4, 6, 7}));
        EXPECT_DOUBLE_EQ(profile->heightCm(), 170);
        Note *note = context->fetch<Note>()[0];
        // A text in a column of bytes does not count as a drawing, although the column is not
        // empty. The flag has to agree with the getter below, which gives nothing.
        EXPECT_FALSE(note->hasDrawing());
        EXPECT_FALSE(note->hasPages());
        EXPECT_EQ(note->content(), QString());
        EXPECT_EQ(note->drawingData(), std::nullopt);
        EXPECT_EQ(note->pagesData(), std::nullopt);
        EXPECT_FALSE(note->hasChanges());
        // Edits a property other than the ones that could not be read. The save that follows must
        // write this column and leave the odd values beside it as they are.
        task->setNote(u"편집"_s);
        note->setTitle(u"m"_s);
        ASSERT_TRUE(context->save());
    }
    EXPECT_EQ(rawText("SELECT priorityRaw || '|' || subtasks || '|' || dueDate || '|' || note FROM TaskItem"),
        uR"(high|[{"id":1}]|tomorrow|편집)"_s);
    EXPECT_EQ(rawText("SELECT workoutDays FROM DietProfile"), u"Mon"_s);
    // The type is checked as well, as content read as empty text could otherwise have been written
    // back over the stored bytes.
    EXPECT_EQ(rawText("SELECT typeof(content) || '|' || drawingData || '|' || pagesData FROM Note"),
        u"blob|ink|3"_s);
}

// Each kind of column read back from NULL, from an empty value and from a value, as another
// program may have stored them: the record holds what the value says, or its default, and no change.
TEST_F(ModelContextTest, NullEmptyAndStoredValuesOfEachKindReadBack)
{
    // Turns a function on a task into one on a context that applies it to the first task, so the
    // table can hold task, note and profile cases under one type.
    const auto task
        = [](auto show) { return [show](ModelContext &c) { return show(*c.fetch<TaskItem>()[0]); }; };
    // Keeps a missing date apart from the start of 1970, which has 0 milliseconds and is a valid
    // date.
    const auto date
        = [](const QDateTime &d) { return d.isValid() ? QString::number(d.toMSecsSinceEpoch()) : u"none"_s; };
    const struct
    {
        const char *column; // "Table SET column"
        std::function<QString(ModelContext &)> read;
        // Pairs an SQL literal with the text the property has to give afterwards.
        std::vector<std::pair<const char *, QString>> storedAndRead;
    } cases[] = {
        {"TaskItem SET title", task([](const TaskItem &t) { return t.title(); }),
            {{"NULL", u""_s}, {"''", u""_s}, {"'할 일'", u"할 일"_s}}},
        {"TaskItem SET priorityRaw", task([](const TaskItem &t) { return QString::number(t.priorityRaw()); }),
            {{"NULL", u"0"_s}, {"0", u"0"_s}, {"3", u"3"_s}}},
        // Out of the range of the property: its default.
        {"TaskItem SET repeatInterval",
            task([](const TaskItem &t) { return QString::number(t.repeatInterval()); }),
            {{"NULL", u"1"_s}, {"4294967298", u"1"_s}, {"3", u"3"_s}}},
        {"TaskItem SET sortOrder", task([](const TaskItem &t) { return QString::number(t.sortOrder()); }),
            {{"NULL", u"0"_s}, {"7", u"7"_s}, {"2.5", u"2.5"_s}}},
        {"TaskItem SET isProject", task([](const TaskItem &t) { return QString::number(t.isProject()); }),
            {{"NULL", u"0"_s}, {"0", u"0"_s}, {"2", u"1"_s}}},
        {"TaskItem SET dueDate", task([&](const TaskItem &t) { return date(t.dueDate()); }),
            {{"NULL", u"none"_s}, {"0", u"0"_s}, {"1700000000000", u"1700000000000"_s}}},
        // A date every record has reads as the start of 1970 when it is missing, on every read.
        {"TaskItem SET createdAt", task([&](const TaskItem &t) { return date(t.createdAt()); }),
            {{"NULL", u"0"_s}, {"''", u"0"_s}, {"1700000000000", u"1700000000000"_s}}},
        {"Note SET date", [&](ModelContext &c) { return date(c.fetch<Note>()[0]->date()); },
            {{"NULL", u"0"_s}, {"'today'", u"0"_s}, {"1700000000000", u"1700000000000"_s}}},
        {"TaskItem SET uid", task([](const TaskItem &t) { return t.uid().isNull() ? u"none"_s : u"some"_s; }),
            {{"NULL", u"some"_s}, {"''", u"some"_s}}},
        {"TaskItem SET uid", task([](const TaskItem &t) { return UuidText::format(t.uid()); }),
            {{"'0123abcd-4567-89ef-0123-456789abcdef'", u"0123ABCD-4567-89EF-0123-456789ABCDEF"_s}}},
        {"TaskItem SET noteIDs", task([](const TaskItem &t) { return t.noteIDs().join(u','); }),
            {{"NULL", u""_s}, {"'[]'", u""_s}, {"'[\"a\",\"b\"]'", u"a,b"_s}}},
        // A list whose default holds days: an empty stored list is still read as empty.
        {"DietProfile SET workoutDays",
            [](ModelContext &c) {
                QStringList days;
                for (int day : c.fetch<DietProfile>()[0]->workoutDays())
                    days.append(QString::number(day));
                return days.join(u',');
            },
            {{"NULL", u"2,4,6,7"_s}, {"'[]'", u""_s}, {"'[1,3]'", u"1,3"_s}}},
        {"Note SET content", [](ModelContext &c) { return c.fetch<Note>()[0]->content(); },
            {{"NULL", u""_s}, {"''", u""_s}, {"'본문'", u"본문"_s}}},
        {"Note SET drawingData",
            [](ModelContext &c) {
                const std::optional<QByteArray> bytes = c.fetch<Note>()[0]->drawingData();
                // The prefix keeps empty bytes apart from no bytes: the first gives "bytes " and
                // the second "none".
                return bytes ? u"bytes "_s + QString::fromLatin1(bytes->toHex()) : u"none"_s;
            },
            {{"NULL", u"none"_s}, {"x''", u"bytes "_s}, {"x'0102'", u"bytes 0102"_s}}},
    };
    // Each pair gets a store of its own with one task, one profile and one note. The value
    // 4294967298 is 2 to the power of 32 plus 2, so cutting it down to 32 bits would give 2; the
    // expected 1 shows that it is refused instead.
    for (const auto &c : cases) {
        for (const auto &[stored, read] : c.storedAndRead) {
            const QByteArray update = "UPDATE " + QByteArray(c.column) + " = " + stored;
            SCOPED_TRACE(update.constData());
            QFile::remove(path());
            {
                auto context = open();
                context->insert(std::make_unique<TaskItem>(u"a"_s, at(1), TaskPriority::none, false, at(2)));
                context->insert(std::make_unique<DietProfile>(at(3)));
                context->insert(std::make_unique<Note>(u"n"_s, u"x"_s, madeAt, madeAt));
                ASSERT_TRUE(context->save());
            }
            rawExecute(update.constData());
            auto context = open();
            EXPECT_EQ(c.read(*context), read);
            // All three records are checked whichever table was altered, since falling back to a
            // default must not mark a record as edited.
            EXPECT_FALSE(context->fetch<TaskItem>()[0]->hasChanges());
            EXPECT_FALSE(context->fetch<DietProfile>()[0]->hasChanges());
            EXPECT_FALSE(context->fetch<Note>()[0]->hasChanges());
        }
    }
}

TEST_F(ModelContextTest, SignalsChangesAndSaves)
{
    auto context = open();
    // The spies are set up before the insert, so the later count of 0 also proves that inserting
    // and saving a record do not announce a change of a property.
    QSignalSpy changed(context.get(), &ModelContext::changed);
    QSignalSpy saved(context.get(), &ModelContext::didSave);
    Note *note = context->insert(std::make_unique<Note>(u"a"_s, u""_s, madeAt, madeAt));
    ASSERT_TRUE(context->save());
    EXPECT_EQ(saved.count(), 1);

    EXPECT_FALSE(note->setTitle(u"a"_s));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(context->hasChanges());
    // A save without pending changes succeeds but sends no signal, so the count of saves stays at
    // 1.
    EXPECT_TRUE(context->save());
    EXPECT_EQ(saved.count(), 1) << "nothing to write, nothing to tell";

    EXPECT_TRUE(note->setTitle(u"b"_s));
    EXPECT_EQ(changed.count(), 1);
    // The first argument of the signal is the record that changed, as a pointer to the base type.
    EXPECT_EQ(changed.first().first().value<PersistentModel *>(), note);
    EXPECT_TRUE(context->hasChanges());
    ASSERT_TRUE(context->save());
    EXPECT_EQ(saved.count(), 2);
    EXPECT_FALSE(note->hasChanges());
}

TEST_F(ModelContextTest, AnnouncesInsertsRemovalsAndChangesAsTheyHappen)
{
    auto context = open();
    QStringList log;
    // The plain cast is sound because the records of this test are tasks and notes and nothing
    // else: what is not a task is a note.
    const auto name = [](const PersistentModel *record) {
        if (const auto *task = dynamic_cast<const TaskItem *>(record))
            return task->title();
        return static_cast<const Note *>(record)->title();
    };
    // Stands for the listener in each connection. It is declared after the context and the log, so
    // it is destroyed first and takes the connections with it before either is gone.
    QObject receiver;
    QObject::connect(context.get(), &ModelContext::inserted, &receiver,
        [&](PersistentModel *record) { log << u"+"_s + name(record); });
    QObject::connect(
        context.get(), &ModelContext::changed, &receiver, [&](PersistentModel *record, int property) {
            log << u"~"_s + name(record) + u':' + QString::number(property);
        });
    QObject::connect(context.get(), &ModelContext::removed, &receiver, [&](PersistentModel *record) {
        // Each record of a cascade is flagged as it is announced, no sooner.
        const QList<TaskItem *> live = context->fetch<TaskItem>();
        QStringList liveTitles;
        for (const TaskItem *task : live)
            liveTitles << task->title();
        log << u"-"_s + name(record) + u" live "_s + liveTitles.join(u',');
        EXPECT_TRUE(record->isDeleted());
    });

    // A task that joined a project before either was inserted.
    auto project = std::make_unique<TaskItem>(u"P"_s, QDateTime(), TaskPriority::none, true, madeAt);
    auto child = std::make_unique<TaskItem>(u"c"_s, QDateTime(), TaskPriority::none, false, madeAt);
    child->setProject(project.get());
    // The task goes in first although its project is in no context yet. The project property
    // therefore changes for listeners only when the project is inserted, which is why the expected
    // log has the change of c after +P and not after +c.
    TaskItem *c = context->insert(std::move(child));
    TaskItem *p = context->insert(std::move(project));
    TaskItem *other
        = context->insert(std::make_unique<TaskItem>(u"o"_s, QDateTime(), TaskPriority::none, false, madeAt));
    Note *note = context->insert(std::make_unique<Note>(u"n"_s, QString(), madeAt, madeAt));
    EXPECT_EQ(log,
        (QStringList{u"+c"_s, u"+P"_s, u"~c:%1"_s.arg(int(TaskItem::Property::project)), u"+o"_s, u"+n"_s}));
    ASSERT_TRUE(context->save());

    log.clear();
    // The change is logged with the name after the edit, which shows that the new value is in
    // place when the signal goes out.
    note->setContent(u"본문"_s);
    other->setTitle(u"o2"_s);
    other->setTitle(u"o2"_s);
    EXPECT_EQ(log,
        (QStringList{
            u"~n:%1"_s.arg(int(Note::Property::content)), u"~o2:%1"_s.arg(int(TaskItem::Property::title))}))
        << "a write of the same value announces nothing";

    log.clear();
    // When the project is announced its task is still live, so the line for P lists c and o2; the
    // line for c lists only o2. The second call finds the project deleted already and announces
    // nothing.
    context->remove(p);
    context->remove(p);
    context->remove(note);
    EXPECT_EQ(log, (QStringList{u"-P live c,o2"_s, u"-c live o2"_s, u"-n live o2"_s}))
        << "each record of the cascade once, the project first";
    EXPECT_TRUE(c->isDeleted());

    log.clear();
    // The object can still be written to, but listeners have been told that it is gone and must
    // not hear of it again.
    c->setTitle(u"gone"_s);
    EXPECT_TRUE(log.isEmpty()) << "a deleted record changes silently";
}

TEST_F(ModelContextTest, TheGenerationMovesWithEveryAnnouncedChange)
{
    // A project with one task, and a note titled "a".
    struct Records
    {
        TaskItem *project;
        TaskItem *task;
        Note *note;
    };
    using Action = std::function<void(ModelContext &, Records &)>;
    const Action nothing = [](ModelContext &, Records &) {};
    const Action removeNote = [](ModelContext &c, Records &r) { c.remove(r.note); };
    const struct
    {
        const char *name;
        // Prepares the state and is not counted: the generation is read after it and before the
        // action.
        Action before;
        Action action;
        bool moves;
    } cases[] = {
        {"a record inserted", nothing,
            [](ModelContext &c, Records &) {
                c.insert(std::make_unique<Note>(u"새 노트"_s, QString(), madeAt, madeAt));
            },
            true},
        {"a property set to a new value", nothing,
            [](ModelContext &, Records &r) { r.note->setTitle(u"b"_s); }, true},
        {"a task moved out of its project", nothing,
            [](ModelContext &, Records &r) { r.task->setProject(nullptr); }, true},
        {"a record removed", nothing, removeNote, true},
        {"a project removed with its task", nothing, [](ModelContext &c, Records &r) { c.remove(r.project); },
            true},
        {"a property set to the value it holds", nothing,
            [](ModelContext &, Records &r) { r.note->setTitle(u"a"_s); }, false},
        {"a record removed a second time", removeNote, removeNote, false},
        {"a deleted record edited", removeNote, [](ModelContext &, Records &r) { r.note->setTitle(u"c"_s); },
            false},
        {"a record of no context edited", nothing,
            [](ModelContext &, Records &) {
                // A record that was never inserted has no context to tell, so it must not move the
                // generation of the one that happens to be open.
                Note outside(u"밖"_s, QString(), madeAt, madeAt);
                outside.setTitle(u"d"_s);
            },
            false},
        {"a save", nothing, [](ModelContext &c, Records &) { EXPECT_TRUE(c.save()); }, false},
    };
    auto context = open();
    // All cases share one context and leave their records behind. That does no harm, as each case
    // makes three records of its own and compares only the values around its action.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Records records{};
        records.project = context->insert(
            std::make_unique<TaskItem>(u"P"_s, QDateTime(), TaskPriority::none, true, madeAt));
        auto task = std::make_unique<TaskItem>(u"t"_s, QDateTime(), TaskPriority::none, false, madeAt);
        task->setProject(records.project);
        records.task = context->insert(std::move(task));
        records.note = context->insert(std::make_unique<Note>(u"a"_s, QString(), madeAt, madeAt));
        c.before(*context, records);
        const quint64 before = context->generation();
        c.action(*context, records);
        // Only equality is tested. How far a change moves the number is left open, for a removal
        // that takes a task along may count more than once.
        EXPECT_EQ(context->generation() != before, c.moves);
    }
}

TEST_F(ModelContextTest, FailedSaveKeepsThePendingChanges)
{
    auto context = open();
    Note *note = context->insert(std::make_unique<Note>(u"a"_s, u""_s, madeAt, madeAt));
    ASSERT_TRUE(context->save());
    note->setTitle(u"b"_s);

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
    // This statement takes the write lock at once, without writing anything. Reading would still
    // be possible for the context, but its save has to fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QString error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_FALSE(error.isEmpty());
    // The record stays marked as changed, since the next save goes by these marks to find what it
    // has to write.
    EXPECT_TRUE(note->hasChanges());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same call succeeds once the lock is gone, without the edit being made again. The reopen
    // then shows that the new title reached the store.
    ASSERT_TRUE(context->save(&error)) << error.toStdString();
    context.reset();
    EXPECT_EQ(open()->fetch<Note>()[0]->title(), u"b"_s);
}

namespace {

// Takes away every write to the file, whoever runs the test: without write permission, or for
// root (whom permissions do not stop) with the file system's immutable flag. False when neither
// can be had here.
bool makeUnwritable(const QString &path, bool unwritable)
{
    // Taking away write permission is enough for an ordinary user. Root passes over permissions,
    // so the flag below is needed there.
    if (geteuid() != 0)
        return QFile::setPermissions(
            path, unwritable ? QFileDevice::ReadOwner : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const int fd = ::open(path.toUtf8().constData(), O_RDONLY);
    if (fd < 0)
        return false;
    // The present flags are read first and only one bit is changed, so any others on the file stay
    // as they are. If reading them fails, nothing is written and the result is false.
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = unwritable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

} // namespace

TEST_F(ModelContextTest, AStoreThatTakesNoWritesIsNotOpened)
{
    {
        auto context = open();
        context->insert(std::make_unique<Note>(u"a"_s, u"본문"_s, madeAt, madeAt));
        ASSERT_TRUE(context->save());
    }
    // The program leaves its log; folded into the file here, so that the file alone is the store.
    rawExecute("PRAGMA wal_checkpoint(TRUNCATE)");
    // The bytes are kept to show after each refused open that the attempt left the file as it was.
    const QByteArray stored = [&] {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const struct
    {
        const char *name;
        // The two functions belong together: what refuse sets up, allow has to undo before the
        // file is opened again.
        std::function<bool()> refuse;
        std::function<void()> allow;
    } cases[] = {
        {"a file that cannot be written", [&] { return makeUnwritable(path(), true); },
            [&] { makeUnwritable(path(), false); }},
        {"another program holding the write lock",
            [&] {
                sqlite3 *db = nullptr;
                sqlite3_open(path().toUtf8().constData(), &db);
                // The connection has to outlive this function, because closing it would end the
                // transaction and give up the lock. The matching function below rolls back and
                // closes it.
                m_other = db;
                return sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            },
            [&] {
                sqlite3_exec(m_other, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(m_other);
                m_other = nullptr;
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A container may grant root neither the immutable flag nor a file system that keeps it.
        if (!c.refuse()) {
            std::cerr << c.name << ": cannot be arranged here, left out\n";
            continue;
        }
        QString error;
        EXPECT_FALSE(ModelContext::open(path(), &error));
        // Only the start of the message is compared; what follows it may differ between the two
        // causes.
        EXPECT_TRUE(error.startsWith(u"저장소에 쓸 수 없습니다"_s)) << error.toStdString();
        // Runs before the assertions that could end the test, so a failed check does not leave an
        // unwritable file or a held lock behind.
        c.allow();
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), stored);
    }
    // After both obstacles are gone the same file opens with its note, so a refusal does no
    // lasting harm.
    auto context = open();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->fetch<Note>().size(), 1);
}

namespace {

// A body of about `bytes` UTF-8 bytes, Korean and ASCII mixed, different for every `n`.
QString body(int n, qsizetype bytes)
{
    QString text = u"# 회의 %1\n"_s.arg(n);
    const QString line = u"- [ ] 항목 [[계획 %1]] #태그 end\n"_s.arg(n);
    const qsizetype lineBytes = line.toUtf8().size();
    for (qsizetype size = text.toUtf8().size(); size < bytes; size += lineBytes)
        text += line;
    return text;
}

} // namespace

TEST_F(ModelContextTest, LargePropertiesReadFromTheStoreEqualTheStoredOnes)
{
    QByteArray ink(300'000, '\0');
    // The pattern repeats only every 251 bytes, which does not divide a page size that is a power
    // of two. A page read twice or in the wrong place would therefore not match.
    for (qsizetype i = 0; i < ink.size(); ++i)
        ink[i] = char(i * 7 % 251);
    const struct
    {
        const char *name;
        QString content;
        std::optional<QByteArray> drawing;
        std::optional<QByteArray> pages;
    } cases[] = {
        {"nothing", QString(), std::nullopt, std::nullopt},
        {"short body, empty bytes", u"본문 #태그"_s, QByteArray(), QByteArray()},
        {"bytes with zeros", u"a"_s, QByteArray("\x00\x01\xffink", 6), QByteArray(R"([{"id":"a"}])")},
        // Larger than a page of the file: the values run over several pages.
        {"several pages", body(1, 200'000), ink, QByteArray(70'000, '[')},
    };
    {
        auto context = open();
        for (const auto &c : cases) {
            Note *note = context->insert(
                std::make_unique<Note>(QString::fromUtf8(c.name), c.content, madeAt, madeAt));
            note->setDrawingData(c.drawing);
            note->setPagesData(c.pages);
        }
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    const QList<Note *> notes = context->fetch<Note>();
    ASSERT_EQ(notes.size(), std::ssize(cases));
    // What the lists show comes without reading a value.
    for (qsizetype i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // For the lists, empty bytes count as no drawing, although the getter below still tells
        // them apart from none.
        EXPECT_EQ(notes[i]->hasDrawing(), cases[i].drawing && !cases[i].drawing->isEmpty());
        EXPECT_EQ(notes[i]->hasPages(), cases[i].pages && !cases[i].pages->isEmpty());
    }
    // The flags have to come from something cheaper than the values, or listing the notes would
    // read every drawing.
    EXPECT_EQ(context->largeReads(), 0);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(notes[i]->content(), cases[i].content);
        EXPECT_EQ(notes[i]->drawingData(), cases[i].drawing);
        EXPECT_EQ(notes[i]->pagesData(), cases[i].pages);
        EXPECT_EQ(notes[i]->exportText(),
            u"# "_s + QString::fromUtf8(cases[i].name) + u"\n\n"_s + cases[i].content);
        EXPECT_FALSE(notes[i]->hasChanges());
    }
    // Three reads for each of the four notes make 12: body, drawing and pages, including values
    // that are absent. The exported text adds none, since the body is in memory by then.
    EXPECT_EQ(context->largeReads(), 3 * notes.size());
    EXPECT_FALSE(context->hasChanges());
}

// Records keep what they read for as long as they live, so a text read from the store takes the
// room of its characters, not of its UTF-8 bytes.
TEST_F(ModelContextTest, TextsReadFromTheStoreTakeNoMoreRoomThanTheyNeed)
{
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"ASCII", u"plain words"_s},
        {"Korean", u"다음 주 출시 일정과 예산을 검토합니다"_s},
        {"mixed", body(1, 4'000)},
        {"beyond the basic plane", u"일정 😀 확인"_s},
    };
    {
        auto context = open();
        for (const auto &c : cases)
            context->insert(std::make_unique<Note>(c.text, c.text, madeAt, madeAt));
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    const QList<Note *> notes = context->fetch<Note>();
    ASSERT_EQ(notes.size(), std::ssize(cases));
    // A Korean character takes three bytes in UTF-8 but one unit in a QString, so a buffer sized
    // by the stored bytes would be three times too large for it. An emoji outside the basic plane
    // goes from four bytes to two units.
    for (qsizetype i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString title = notes[i]->title();
        const QString content = notes[i]->content();
        EXPECT_EQ(title, cases[i].text);
        EXPECT_EQ(content, cases[i].text);
        // Strings are shared on copying, so the capacity seen here is that of the buffer the
        // getter handed out, not of a new one trimmed by the copy.
        EXPECT_EQ(title.capacity(), title.size());
        EXPECT_EQ(content.capacity(), content.size());
    }
}

TEST_F(ModelContextTest, BodiesReadOneByOneAreDroppedAgainButEditsStay)
{
    constexpr int count = 40; // 40 bodies of 300 KB, far more than the context keeps
    {
        auto context = open();
        for (int n = 0; n < count; ++n)
            context->insert(std::make_unique<Note>(QString::number(n), body(n, 300'000), madeAt, madeAt));
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    const QList<Note *> notes = context->fetch<Note>();
    const QString edited = body(99, 1000);
    // The setter has to know the stored body to tell whether the new one differs, which costs one
    // read; it is the 1 in the counts below.
    EXPECT_TRUE(notes[0]->setContent(edited));
    for (int round = 0; round < 2; ++round) {
        // Starts at 1 to leave out the edited note, whose body is checked after both rounds have
        // pushed others out.
        for (int n = 1; n < count; ++n)
            ASSERT_EQ(notes[n]->content(), body(n, 300'000)) << n;
    }
    // The first round's bodies were read again in the second; the edit was never dropped.
    EXPECT_EQ(context->largeReads(), 1 + 2 * (count - 1));
    EXPECT_EQ(notes[0]->content(), edited);
    // The count stays at 79, that is 1 + 2 × 39, so the edited body came from memory. Had it been
    // dropped, the old text would have come back from the store.
    EXPECT_EQ(context->largeReads(), 1 + 2 * (count - 1));
    ASSERT_TRUE(context->save());
    context.reset();
    EXPECT_EQ(open()->fetch<Note>()[0]->content(), edited);
}

TEST_F(ModelContextTest, ADeletedNoteKeepsItsValuesOnceItsRowIsGone)
{
    {
        auto context = open();
        Note *note = context->insert(std::make_unique<Note>(u"a"_s, u"지울 본문"_s, madeAt, madeAt));
        note->setDrawingData(QByteArray("ink"));
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    Note *note = context->fetch<Note>()[0];
    context->remove(note);
    ASSERT_TRUE(context->save());
    EXPECT_EQ(rawText("SELECT count(*) FROM Note"), u"0"_s);
    // Nobody asked for the body before the removal, and its row is gone now. The values have to be
    // fetched no later than the save that deletes the row, or they would be lost to anyone who
    // still holds the note.
    EXPECT_EQ(note->content(), u"지울 본문"_s);
    EXPECT_EQ(note->drawingData(), QByteArray("ink"));
    EXPECT_FALSE(note->hasPages());
}

TEST_F(ModelContextTest, VisitingBodiesKeepsNoneButThoseTheVisitChanged)
{
    constexpr int stored = 300; // more than one pass over the store
    {
        auto context = open();
        for (int n = 0; n < stored; ++n)
            context->insert(std::make_unique<Note>(QString::number(n), body(n, 2000), madeAt, madeAt));
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    // This note has no row yet, so a visit cannot read it from the store and has to use what is in
    // memory.
    Note *unsaved = context->insert(std::make_unique<Note>(u"new"_s, u"아직 저장 안 됨"_s, madeAt, madeAt));
    Note *read = context->fetch<Note>()[3];
    // Reading this body before the visit makes it one that was in memory already. The visit must
    // neither read it again nor drop it.
    EXPECT_EQ(read->content(), body(3, 2000));
    const qint64 readsBefore = context->largeReads();

    QStringList seen;
    // The mask names the properties that have to be in memory while the function runs for a note.
    // Bodies loaded for the visit alone are let go afterwards.
    context->visitLoaded<Note>(
        context->fetch<Note>(), PersistentModel::mask(Note::Property::content), [&seen](Note &note) {
            seen.append(note.content());
            // An edit inside the visit turns a body that would be dropped into one that has to be
            // kept until it is saved.
            if (note.title() == u"7"_s)
                note.setContent(u"고침"_s);
        });
    ASSERT_EQ(seen.size(), stored + 1);
    for (int n = 0; n < stored; ++n)
        ASSERT_EQ(seen[n], body(n, 2000)) << n;
    EXPECT_EQ(seen[stored], unsaved->content());
    // One read for each body not in memory: none for the one read before, none for the new note.
    EXPECT_EQ(context->largeReads(), readsBefore + stored - 1);

    const QList<Note *> notes = context->fetch<Note>();
    EXPECT_EQ(notes[3]->content(), body(3, 2000));
    EXPECT_EQ(notes[7]->content(), u"고침"_s);
    EXPECT_EQ(context->largeReads(), readsBefore + stored - 1) << "kept: the one read before, the edit";
    EXPECT_EQ(notes[8]->content(), body(8, 2000));
    // One further read shows that the body of note 8 was really let go, while notes 3 and 7 just
    // above cost nothing.
    EXPECT_EQ(context->largeReads(), readsBefore + stored) << "dropped after the visit";
    ASSERT_TRUE(context->save());
    context.reset();
    EXPECT_EQ(open()->fetch<Note>()[7]->content(), u"고침"_s);
}

// The notes a visit asks for may come in any order, twice, far apart or close together, some of
// their rows gone from the store: each one present is read once with its stored values, an
// edit waiting to be saved stays, and one whose row is gone stays unread.
TEST_F(ModelContextTest, AVisitReadsTheBodiesOfNotesInAnyOrderAndSpread)
{
    // Row ids spread over the whole range of ids: close runs, wide gaps, negative ids, the end.
    const std::vector<qint64> rows = {std::numeric_limits<qint64>::min(), -5, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8,
        9, 10, 20, 21, 29, 30, 40, 60, 1'000, 1'008, 1'017, std::numeric_limits<qint64>::max() - 1,
        std::numeric_limits<qint64>::max()};
    // Both length and text follow from the row id, so a body given to the wrong note is noticed.
    // Row 1000 gets 100 + 1000 bytes; for the lowest id the ten low bits are 0, which leaves 100.
    const auto bodyOf = [](qint64 row) { return body(int(row % 1000), 100 + (row & 0x3ff)); };
    // The zero bytes at the end would be lost if the bytes were handled as a C string.
    const auto drawingOf = [](qint64 row) { return QByteArray::number(row) + QByteArray(3, '\0'); };
    const struct
    {
        const char *name;
        std::vector<std::size_t> order; // positions in `rows`
        std::vector<qint64> goneRows;
    } cases[] = {
        {"store order",
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, {}},
        {"reversed",
            {24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {}},
        {"twice and shuffled", {5, 0, 24, 5, 13, 2, 2, 19, 23, 0}, {}},
        {"every other one", {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}, {}},
        {"far apart", {0, 14, 19, 20, 24}, {}},
        {"rows gone among those read", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24}, {-1, 4, 5, 1'008}},
        {"every row gone", {3, 4, 5}, {0, 1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        removeStore();
        {
            auto context = open();
            // Opened here just so that the tables exist; the rows are then written by SQL, since a
            // context would choose the ids itself.
            ASSERT_TRUE(context->save());
        }
        QByteArray sql = "BEGIN;";
        for (const qint64 row : rows) {
            // This note is never inserted. It lends the row a valid uid and a body in the form a
            // note keeps.
            Note made(QString::number(row), bodyOf(row), madeAt, madeAt);
            sql += "INSERT INTO Note (id, uid, title, content, date, isPinned, drawingData, isDaily, "
                   "createdAt, "
                   "updatedAt) VALUES ("
                + QByteArray::number(row) + ", '" + UuidText::format(made.uid()).toUtf8() + "', '"
                + QByteArray::number(row) + "', '" + made.content().toUtf8() + "', 0, 0, x'"
                + drawingOf(row).toHex() + "', 0, 0, 0);";
        }
        rawExecute((sql + "COMMIT;").constData());
        auto context = open();
        const QList<Note *> notes = context->fetch<Note>();
        ASSERT_EQ(notes.size(), qsizetype(rows.size()));
        // An edit of the note at 2 waits to be saved.
        ASSERT_TRUE(notes[5]->setContent(u"고친 본문"_s));
        // Counted after the edit above, so the read its setter may need does not enter the sum at
        // the end.
        const qint64 readsBefore = context->largeReads();
        // Another program takes rows away after the notes were read.
        for (const qint64 row : c.goneRows)
            rawExecute(("DELETE FROM Note WHERE id = " + QByteArray::number(row)).constData());

        QList<Note *> asked;
        for (const std::size_t position : c.order)
            asked.append(notes[qsizetype(position)]);
        const PersistentModel::PropertyMask large = PersistentModel::mask(Note::Property::content)
            | PersistentModel::mask(Note::Property::drawingData);
        QList<std::pair<QString, QByteArray>> seen;
        QList<bool> atHand; // the values were read before the visit, none as it asked for them
        context->visitLoaded<Note>(asked, large, [&](Note &note) {
            // The count before and after the two getters has to be the same: the visit loads
            // ahead, and the function it calls must not cause reads of its own.
            const qint64 readsThen = context->largeReads();
            seen.append({note.content(), note.drawingData().value_or(QByteArray("none"))});
            atHand.append(context->largeReads() == readsThen);
        });
        ASSERT_EQ(seen.size(), asked.size());
        // A set, because a note asked for twice is visited twice but must be read once.
        std::set<qint64> read;
        for (qsizetype i = 0; i < asked.size(); ++i) {
            const qint64 row = rows[c.order[std::size_t(i)]];
            SCOPED_TRACE(row);
            const bool isGone = std::ranges::count(c.goneRows, row) > 0;
            // The edited body is in memory whether or not the row still exists. The drawing was
            // not edited, so it is gone if the row is, as in the last case.
            if (row == 2) {
                EXPECT_EQ(seen[i].first, u"고친 본문"_s);
                EXPECT_EQ(seen[i].second, isGone ? QByteArray("none") : drawingOf(row));
            } else if (isGone) {
                EXPECT_EQ(seen[i], std::make_pair(QString(), QByteArray("none")));
            } else {
                EXPECT_EQ(seen[i], std::make_pair(bodyOf(row), drawingOf(row)));
            }
            EXPECT_TRUE(atHand[i]);
            if (!isGone)
                read.insert(row);
        }
        // Each value read once: two for each note present, one for the edited note.
        EXPECT_EQ(context->largeReads() - readsBefore, 2 * qint64(read.size()) - qint64(read.count(2)));
    }
}

TEST_F(ModelContextTest, StoredTextIsWhatTheFileHoldsUntilASave)
{
    auto context = open();
    Note *note = context->insert(std::make_unique<Note>(u"a"_s, u"처음"_s, madeAt, madeAt));
    constexpr int content = int(Note::Property::content);
    EXPECT_EQ(context->storedText(*note, content), QString()) << "not saved yet";
    // A record without a row matches nothing, even where its value would be the default.
    EXPECT_FALSE(note->matchesStore(content));
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(note->matchesStore(content));
    note->setContent(u"나중"_s);
    EXPECT_FALSE(note->matchesStore(content));
    // The comparison goes property by property: an edited body does not make the title count as
    // different.
    EXPECT_TRUE(note->matchesStore(int(Note::Property::title)));
    // Reads past the pending edit to the file, and the next save moves this value on to the new
    // one.
    EXPECT_EQ(context->storedText(*note, content), u"처음"_s);
    ASSERT_TRUE(context->save());
    EXPECT_EQ(context->storedText(*note, content), u"나중"_s);
}

TEST_F(ModelContextTest, AnEditMadeWhileTheStoreCouldNotBeReadIsKept)
{
    {
        auto context = open();
        context->insert(std::make_unique<Note>(u"a"_s, u"옛 본문"_s, madeAt, madeAt));
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    Note *note = context->fetch<Note>()[0];
    // Another program takes the row away and later puts it back.
    rawExecute("CREATE TABLE Kept AS SELECT * FROM Note; DELETE FROM Note");
    // With its row gone the body reads as empty, and this must not be remembered as the stored
    // value.
    EXPECT_EQ(note->content(), QString());
    EXPECT_TRUE(note->setContent(u"새 본문"_s));
    rawExecute("INSERT INTO Note SELECT * FROM Kept; DROP TABLE Kept");
    // The old body is back in the store by now, but the edit made in between takes precedence over
    // it, here as well as in the visit below.
    EXPECT_EQ(note->content(), u"새 본문"_s);
    QStringList visited;
    context->visitLoaded<Note>({note}, PersistentModel::mask(Note::Property::content),
        [&visited](const Note &n) { visited.append(n.content()); });
    EXPECT_EQ(visited, QStringList{u"새 본문"_s});
    ASSERT_TRUE(context->save());
    EXPECT_EQ(rawText("SELECT content FROM Note"), u"새 본문"_s);
}

namespace {

// Runs turns of the event loop until `done` holds or a turn limit is passed; gives the turns run.
int turnUntil(const std::function<bool()> &done, int limit = 1000)
{
    int turns = 0;
    // The limit keeps a test from hanging when the condition never comes true; the caller's checks
    // then report it. With a condition that is always false, this simply runs the given number of
    // turns.
    while (!done() && turns < limit) {
        QCoreApplication::processEvents();
        ++turns;
    }
    return turns;
}

// What a note shows without its large values, to set a note read late against one read at once.
QString summary(const Note &note)
{
    // Draws only on what a note knows without its large values. The row id is included, so two
    // lists of summaries agree only if the same rows come in the same order.
    return u"%1|%2|%3|%4|%5|%6"_s.arg(note.persistentID())
        .arg(note.uid().toString())
        .arg(note.title())
        .arg(note.date().toMSecsSinceEpoch())
        .arg(note.isPinned())
        .arg(note.hasDrawing());
}

QStringList summaries(const QList<Note *> &notes)
{
    QStringList list;
    for (const Note *note : notes)
        list.append(summary(*note));
    return list;
}

} // namespace

// Prepares a store whose notes are too many for one slice, so that a test can catch the context
// half way through its reading. The inherited helpers open it again for each test.
class LateNotesTest : public ModelContextTest
{
protected:
    // More notes than one slice reads, every 97th with a drawing, and one task.
    static constexpr int count = 5000;

    void SetUp() override
    {
        auto context = open();
        context->insert(
            std::make_unique<TaskItem>(u"할 일"_s, QDateTime(), TaskPriority::none, false, madeAt));
        for (int i = 0; i < count; ++i) {
            Note *note
                = context->insert(std::make_unique<Note>(u"노트 %1"_s.arg(i), body(i, 200), at(i), madeAt));
            // Pins and drawings follow different steps, 3 and 97, so a flag given to a
            // neighbouring note would change some summary.
            note->setIsPinned(i % 3 == 0);
            if (i % 97 == 0)
                note->setDrawingData(QByteArray("ink") + QByteArray::number(i));
        }
        ASSERT_TRUE(context->save());
        // Removed rows leave gaps in the row ids.
        for (Note *note :
            context->fetch<Note>([](const Note &n) { return n.date() >= at(100) && n.date() < at(110); }))
            context->remove(note);
        // The dates follow the counter, so the filter takes the notes 100 to 109. Ten go and 4,990
        // stay.
        ASSERT_TRUE(context->save());
        // The reference for the tests below: what the notes show in the context that made them,
        // before any reopen.
        m_eager = summaries(context->fetch<Note>());
    }

    QStringList m_eager;
};

TEST_F(LateNotesTest, NotesReadInSlicesAnswerAsNotesReadAtOnce)
{
    auto context = open();
    EXPECT_TRUE(context->isLoading());
    // Opening has read the one task and no note yet, and each later count in these tests contains
    // this 1.
    EXPECT_EQ(context->recordsRead(), 1);
    QSignalSpy loaded(context.get(), &ModelContext::loaded);
    context->loadInBackground();
    const int turns = turnUntil([&] { return !loaded.isEmpty(); });
    // More than one turn means that the event loop got control between slices, which is the point
    // of reading in the background.
    EXPECT_GT(turns, 1);
    EXPECT_FALSE(context->isLoading());
    EXPECT_EQ(context->recordsRead(), 1 + m_eager.size());
    EXPECT_EQ(summaries(context->fetch<Note>()), m_eager);
    // The stored values are there to read, once.
    const QList<Note *> notes = context->fetch<Note>();
    // Positions 1 and 97 lie before the gap at 100, so they still equal the number the note was
    // made with.
    EXPECT_EQ(notes[1]->content(), body(1, 200));
    EXPECT_EQ(notes[97]->drawingData(), QByteArray("ink97"));
    EXPECT_EQ(loaded.size(), 1);
}

TEST_F(LateNotesTest, AskingBeforeTheLastSliceGetsEveryNote)
{
    auto context = open();
    QSignalSpy loaded(context.get(), &ModelContext::loaded);
    context->loadInBackground();
    // A single turn reads some of the notes but not all, which the two bounds below confirm before
    // the test relies on it.
    QCoreApplication::processEvents();
    const qint64 readSoFar = context->recordsRead();
    EXPECT_GT(readSoFar, 1);
    EXPECT_LT(readSoFar, 1 + m_eager.size());
    // Asking for the notes reads all that is left at once, so a caller never gets a partial list.
    // Notes read by the earlier slice must not be read or listed again, as the count after it
    // shows.
    EXPECT_EQ(summaries(context->fetch<Note>()), m_eager);
    EXPECT_FALSE(context->isLoading());
    EXPECT_EQ(context->recordsRead(), 1 + m_eager.size());
    // Told on a later turn, once.
    EXPECT_TRUE(loaded.isEmpty());
    turnUntil([&] { return !loaded.isEmpty(); }, 10);
    // Runs ten more turns with nothing to wait for, so a second signal would have time to arrive
    // and be counted.
    turnUntil([] { return false; }, 10);
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(context->recordsRead(), 1 + m_eager.size());
}

TEST_F(LateNotesTest, NotesInsertedAndRemovedWhileSlicesAreLeftComeOutRight)
{
    QStringList expected;
    {
        auto context = open();
        context->loadInBackground();
        QCoreApplication::processEvents();
        ASSERT_TRUE(context->isLoading());
        // The new notes get their rows while older rows are still unread. A later slice must not
        // take these rows for unread ones and make a second object of the same record.
        Note *kept = context->insert(std::make_unique<Note>(u"새 노트"_s, u"본문"_s, at(-1), madeAt));
        Note *dropped = context->insert(std::make_unique<Note>(u"지울 노트"_s, u"본문"_s, at(-2), madeAt));
        ASSERT_TRUE(context->save());
        context->remove(dropped);
        ASSERT_TRUE(context->save());
        // Neither inserting, removing nor saving may force the remaining notes to be read.
        EXPECT_TRUE(context->isLoading());
        turnUntil([&] { return !context->isLoading(); });
        const QList<Note *> notes = context->fetch<Note>();
        ASSERT_EQ(notes.size(), m_eager.size() + 1);
        EXPECT_EQ(notes.last(), kept);
        EXPECT_EQ(summaries(notes.first(m_eager.size())), m_eager);
        // The id of the new note has to lie above that of the last stored note, although that one
        // had not been read when the id was chosen. Otherwise the order would change at the next
        // open.
        EXPECT_GT(kept->persistentID(), notes[notes.size() - 2]->persistentID());
        expected = summaries(notes);
    }
    auto context = open();
    EXPECT_EQ(summaries(context->fetch<Note>()), expected);
}

TEST_F(LateNotesTest, ATurnReadsSlicesUntilItsBudgetIsSpent)
{
    // Zero reads one slice a turn; a budget no turn spends reads every note on the first one. The
    // end is told on the turn after, whatever read the last slice.
    const struct
    {
        const char *name;
        std::chrono::milliseconds budget;
        bool allReadOnFirstTurn;
    } cases[]
        = {{"no budget", std::chrono::milliseconds(0), false}, {"an hour", std::chrono::hours(1), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto context = open();
        // Set before the loading starts, so that the very first turn goes by it.
        context->setTurnBudget(c.budget);
        QSignalSpy loaded(context.get(), &ModelContext::loaded);
        context->loadInBackground();
        QCoreApplication::processEvents();
        // With no budget one slice has been read and more are left, while an hour is enough for
        // all of them.
        EXPECT_EQ(context->isLoading(), !c.allReadOnFirstTurn);
        if (c.allReadOnFirstTurn) {
            EXPECT_EQ(context->recordsRead(), 1 + m_eager.size());
        } else {
            EXPECT_GT(context->recordsRead(), 1);
            EXPECT_LT(context->recordsRead(), 1 + m_eager.size());
        }
        // Even when the first turn reads everything, the signal waits for a later one, so
        // listeners get it at the same point in both cases.
        EXPECT_TRUE(loaded.isEmpty());
        turnUntil([&] { return !loaded.isEmpty(); });
        EXPECT_EQ(loaded.size(), 1);
        EXPECT_EQ(summaries(context->fetch<Note>()), m_eager);
    }
}

TEST_F(ModelContextTest, AStoreWithoutNotesHasNoneLeftToRead)
{
    auto context = open();
    EXPECT_FALSE(context->isLoading());
    QSignalSpy loaded(context.get(), &ModelContext::loaded);
    context->loadInBackground();
    turnUntil([] { return false; }, 5);
    // Where there was nothing to load, no end of loading is announced; code that waits for the
    // signal has to ask isLoading first.
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(context->fetch<Note>().isEmpty());
}

namespace {

QString summary(const TaskItem &task)
{
    // All texts go in through one call, which fills the places in a single pass, so a percent sign
    // with a digit in a title would not be replaced. The project is named by its uid, as pointers
    // differ between two opens.
    return u"%1|%2|%3|%4|%5|%6|%7"_s.arg(task.uid().toString(), task.title(),
        QString::number(task.dueDate().toMSecsSinceEpoch()), QString::number(task.priorityRaw()),
        task.project() ? task.project()->uid().toString() : QString(),
        QString::number(task.subtasks().size()), task.note());
}

} // namespace

TEST_F(ModelContextTest, ALargeTaskTableAnswersAsItWasSaved)
{
    // Many tasks, their projects at both ends of the table.
    constexpr int count = 12'000;
    const KeptRows cases[] = {
        {"every row", [](int) { return true; }},
        {"every third row", [](int i) { return i % 3 == 0; }},
        {"rows only at both ends, none between them", [](int i) { return i < 10 || i >= count - 10; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        removeStore();
        QStringList expected;
        {
            auto context = open();
            QList<TaskItem *> tasks;
            for (int i = 0; i < count; ++i) {
                // Every 1000th task is a project, from the first up to 11,000, and so is the last.
                // Dates, priorities, subtasks and notes follow different steps, so neighbouring
                // rows differ in several columns.
                auto task = std::make_unique<TaskItem>(u"할 일 %1"_s.arg(i),
                    i % 2 ? at(1'780'000'000'000 + i) : QDateTime(), TaskPriority(i % 4),
                    i % 1000 == 0 || i == count - 1, madeAt);
                if (i % 7 == 0)
                    task->setSubtasks({{QUuid::createUuid(), u"하위 %1"_s.arg(i), i % 2 == 0}});
                if (i % 5 == 0)
                    task->setNote(u"메모 %1"_s.arg(i));
                tasks.append(context->insert(std::move(task)));
            }
            // Tasks of the first and the last project lie in parts other than their project's.
            for (int i = 1; i < count - 1; i += 97)
                tasks[i]->setProject(tasks[i % 2 ? 0 : count - 1]);
            // The loop above goes in steps of 97 from 1, so odd and even numbers take turns: odd
            // ones join the first project and even ones the last. Half of the links thus point
            // forward to a row that comes later in the table.
            ASSERT_TRUE(context->save());
            for (int i = 0; i < count; ++i) {
                // Projects are spared even where the case would drop them, because removing one
                // would take its tasks along and change what the case means to test.
                if (!c.kept(i) && !tasks[i]->isProject())
                    context->remove(tasks[i]);
            }
            ASSERT_TRUE(context->save());
            for (const TaskItem *task : context->fetch<TaskItem>())
                expected.append(summary(*task));
        }
        auto context = open();
        const QList<TaskItem *> tasks = context->fetch<TaskItem>();
        QStringList read;
        qint64 previous = 0;
        for (const TaskItem *task : tasks) {
            read.append(summary(*task));
            // Strictly rising ids show that the parts of the table were put together in order and
            // without overlap.
            EXPECT_GT(task->persistentID(), previous);
            previous = task->persistentID();
            EXPECT_FALSE(task->hasChanges());
        }
        EXPECT_EQ(read, expected);
        // The store holds no notes, so the records read are the tasks, each counted once.
        EXPECT_EQ(context->recordsRead(), expected.size());
        EXPECT_FALSE(context->hasChanges());
        // The store takes writes once it is open.
        tasks.front()->setTitle(u"바뀐 제목"_s);
        EXPECT_TRUE(context->save());
    }
}

namespace {

// The two ends of the range of row ids. A range computed from them, such as highest minus lowest,
// does not fit the type, which is what the cases with these ids put to the test.
constexpr qint64 lowestID = std::numeric_limits<qint64>::min();
constexpr qint64 highestID = std::numeric_limits<qint64>::max();

// Gives the rows of `table` the ids `ids`, the first row the first id and so on, as another program
// may have written them; a task's project follows its row.
void renumber(sqlite3 *db, const char *table, const std::vector<qint64> &ids)
{
    const QByteArray name(table);
    // Binds the two ids and runs one update. Binding avoids writing the lowest id as an SQL
    // literal; a failed preparation ends only this function, not the test.
    const auto run = [&](const QByteArray &sql, qint64 from, qint64 to) {
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK);
        sqlite3_bind_int64(statement, 1, from);
        sqlite3_bind_int64(statement, 2, to);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    };
    const auto move = [&](qint64 from, qint64 to) {
        run("UPDATE " + name + " SET id = ?2 WHERE id = ?1", from, to);
        // A task names its project by row id. Without this second update the tasks would point to
        // an id that no longer exists.
        if (name == "TaskItem")
            run("UPDATE TaskItem SET project = ?2 WHERE project = ?1", from, to);
    };
    // Out of the way first, so that no new id meets an old one.
    for (std::size_t i = 0; i < ids.size(); ++i)
        move(qint64(i) + 1, -1'000'000 - qint64(i));
    // The rows are taken to have the ids 1 to n, as a fresh store gives them. Row 1 goes to
    // −1,000,000 and row 2 to −1,000,001 first, and from there each moves to its final id.
    for (std::size_t i = 0; i < ids.size(); ++i)
        move(-1'000'000 - qint64(i), ids[i]);
}

// Keeps the order of the list, so comparing with an expected sequence checks the order as well as
// the ids.
template <class Model> std::vector<qint64> idsOf(const QList<Model *> &records)
{
    std::vector<qint64> ids;
    for (const Model *record : records)
        ids.push_back(record->persistentID());
    return ids;
}

} // namespace

TEST_F(ModelContextTest, EveryStoredRowReadsOnceWhateverItsID)
{
    const struct
    {
        const char *name;
        // The order matters: the first id goes to the project, and fetch is expected to return the
        // ids in just this sequence.
        std::vector<qint64> ids; // ascending
    } cases[] = {
        {"row id 0 and gaps", {0, 1, 2, 40, 41, 5000, 123'456}},
        {"the highest id far above the others", {1, 2, 3, highestID}},
        {"two ids a quarter of the range apart", {1, qint64(1) << 62}},
        {"negative ids", {lowestID, -7, -1, 0, 1}},
        {"the lowest and the highest id", {lowestID, highestID}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        removeStore();
        const auto n = qsizetype(c.ids.size());
        {
            auto context = open();
            TaskItem *project = context->insert(
                std::make_unique<TaskItem>(u"프로젝트"_s, QDateTime(), TaskPriority::none, true, madeAt));
            // Starts at 1 because the project is already the first of the n tasks. The notes below
            // start at 0 and are n as well.
            for (qsizetype i = 1; i < n; ++i)
                context
                    ->insert(std::make_unique<TaskItem>(
                        u"할 일 %1"_s.arg(i), QDateTime(), TaskPriority::none, false, madeAt))
                    ->setProject(project);
            for (qsizetype i = 0; i < n; ++i)
                context->insert(
                    std::make_unique<Note>(u"노트 %1"_s.arg(i), u"본문 %1"_s.arg(i), at(i), madeAt));
            ASSERT_TRUE(context->save());
        }
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        // Done after the context has closed, so no live object holds the old ids.
        renumber(db, "TaskItem", c.ids);
        renumber(db, "Note", c.ids);
        sqlite3_close(db);

        // Notes read in slices after the open, and all at once when asked for before.
        for (const bool inSlices : {true, false}) {
            SCOPED_TRACE(inSlices ? "notes in slices" : "notes at once");
            auto context = open();
            // Without the background loading, the fetch of the notes below has to read them all
            // itself. Both ways have to give the same result for ids as far apart as the range
            // allows.
            if (inSlices) {
                context->loadInBackground();
                turnUntil([&] { return !context->isLoading(); });
            }
            const QList<TaskItem *> tasks = context->fetch<TaskItem>();
            const QList<Note *> notes = context->fetch<Note>();
            EXPECT_EQ(idsOf(tasks), c.ids);
            EXPECT_EQ(idsOf(notes), c.ids);
            // As many notes as tasks were saved, so every row read exactly once makes 2n. A range
            // that overlapped its neighbour would count more, one that left a gap would count
            // less.
            EXPECT_EQ(context->recordsRead(), 2 * n);
            ASSERT_EQ(tasks.size(), n);
            EXPECT_TRUE(tasks.first()->isProject());
            for (qsizetype i = 1; i < n; ++i) {
                EXPECT_EQ(tasks[i]->title(), u"할 일 %1"_s.arg(i));
                // The link has to hold for project ids such as 0 and the lowest id too, so neither
                // may be taken to mean no project.
                EXPECT_EQ(tasks[i]->project(), tasks.first());
            }
            for (qsizetype i = 0; i < notes.size(); ++i)
                EXPECT_EQ(notes[i]->content(), u"본문 %1"_s.arg(i));
        }

        // New records get ids the store takes, after the highest id there is as well, each saved
        // on its own and every one there at the next open.
        {
            auto context = open();
            TaskItem *project = context->fetch<TaskItem>().first();
            // Two rounds with a save each: the second has to find a free id again after the first
            // has used one. Where the highest id is taken, there is no next number to use, so
            // adding one to it is no way to get an id.
            for (int i = 0; i < 2; ++i) {
                context
                    ->insert(std::make_unique<TaskItem>(
                        u"새 할 일 %1"_s.arg(i), QDateTime(), TaskPriority::none, false, madeAt))
                    ->setProject(project);
                context->insert(std::make_unique<Note>(u"새 노트 %1"_s.arg(i), u"새 본문"_s, at(-1), madeAt));
                QString error;
                EXPECT_TRUE(context->save(&error)) << error.toStdString();
            }
        }
        auto context = open();
        const QList<TaskItem *> tasks = context->fetch<TaskItem>();
        const QList<Note *> notes = context->fetch<Note>();
        ASSERT_EQ(tasks.size(), n + 2);
        EXPECT_EQ(notes.size(), n + 2);
        std::vector<qint64> taskIDs = idsOf(tasks);
        // Looks for equal neighbours, which is enough for a list ordered by id: a repeated id
        // would stand next to its twin.
        EXPECT_TRUE(std::adjacent_find(taskIDs.begin(), taskIDs.end()) == taskIDs.end());
        QStringList titles;
        for (const TaskItem *task : tasks) {
            titles.append(task->title());
            if (!task->isProject()) {
                // A new id must not collide with that of the project or break the link to it, so
                // each task that is no project still has to lead to one.
                EXPECT_TRUE(task->project() && task->project()->isProject()) << task->title().toStdString();
            }
        }
        EXPECT_TRUE(titles.contains(u"새 할 일 0"_s));
        EXPECT_TRUE(titles.contains(u"새 할 일 1"_s));
    }
}

namespace {

// Another program's write, made from inside the store's own read of its task table: a trace of
// every connection the process opens runs it at the start of that read.
struct WriteDuringRead
{
    // The connection that writes. It is static, like the other members, because the plain
    // functions SQLite calls back have no object to work on.
    static inline sqlite3 *writer = nullptr;
    // Atomic, so that the exchange below lets exactly one read start the write even if reads run
    // on several threads.
    static inline std::atomic<bool> tried = false;
    static inline int result = SQLITE_OK;
    static inline std::string message;

    // SQLite calls this when a statement begins, with its SQL text as the last argument. The write
    // thus happens inside the store's read, at a moment a test could not hit from outside.
    static int trace(unsigned, void *, void *, void *sql)
    {
        const std::string_view text(static_cast<const char *>(sql));
        if (text.starts_with("SELECT id,") && text.find("FROM TaskItem") != std::string_view::npos
            && !tried.exchange(true)) {
            char *error = nullptr;
            // Sets the column to its own value, so no data changes, yet the statement needs the
            // write lock like any other write.
            result = sqlite3_exec(writer, "UPDATE StoreInfo SET storeID = storeID", nullptr, nullptr, &error);
            message = error ? error : "";
            // The message is memory of SQLite and has to be released with its own function; a null
            // pointer is allowed there.
            sqlite3_free(error);
        }
        return 0;
    }
    // Called for each connection the process opens while it is registered. The writer is left out,
    // so its own statement does not lead back into the trace.
    static int watch(sqlite3 *db, const char **, const sqlite3_api_routines *)
    {
        if (db != writer)
            sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &trace, nullptr);
        return SQLITE_OK;
    }
};

} // namespace

TEST_F(ModelContextTest, AnotherProgramWritesWhileTheStoreOpens)
{
    // A table of many rows, to be read in the program's own time.
    {
        auto context = open();
        // The many rows make it likely that the read of the table is still going on when the write
        // is tried.
        for (int i = 0; i < 10'000; ++i)
            context->insert(std::make_unique<TaskItem>(
                u"할 일 %1"_s.arg(i), QDateTime(), TaskPriority::none, false, madeAt));
        ASSERT_TRUE(context->save());
    }
    // A writer that does not wait for a lock: it is refused at once while one is held.
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &WriteDuringRead::writer), SQLITE_OK);
    // Without a wait, a lock held by the store during its read shows at once as an error instead
    // of as a delay.
    sqlite3_busy_timeout(WriteDuringRead::writer, 0);
    // SQLite takes such entry points as functions without arguments and calls them with the real
    // ones, so the cast is part of its interface.
    const auto watch = reinterpret_cast<void (*)()>(&WriteDuringRead::watch);
    sqlite3_auto_extension(watch);
    // The flag is static and would keep its value if the test ran again in the same process, in
    // which case the write would be skipped.
    WriteDuringRead::tried = false;
    auto context = open();
    // The registration holds for the whole process, so it is taken back right after the open,
    // before other connections can be traced.
    sqlite3_cancel_auto_extension(watch);
    sqlite3_close(WriteDuringRead::writer);
    WriteDuringRead::writer = nullptr;

    ASSERT_TRUE(context);
    // The result starts out as SQLITE_OK, so without this check a trace that never matched the
    // read would look like a write that went through.
    EXPECT_TRUE(WriteDuringRead::tried);
    // The write has to succeed while the table is being read, so opening the store must not hold
    // the write lock during that time.
    EXPECT_EQ(WriteDuringRead::result, SQLITE_OK) << WriteDuringRead::message;
    EXPECT_EQ(context->fetch<TaskItem>().size(), 10'000);
}
