/*
 * Exercises the sample records a new store is given: how their ids derive from their titles, how
 * insertIfNeeded adds the set once and notes that in Defaults, and how copies that meet later are
 * thinned to one. The fixture keeps a store and a defaults file in one temporary directory;
 * resetting the context and opening it again shows what was really saved. Duplicates go in one
 * call of removeDuplicates or over several event loop turns with DuplicateRemoval. A spare project
 * may only be emptied by the first call, so several tests call again to see it go.
 */
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/sample_data.h"
#include "core/store/uuid_text.h"
#include "fixtures/refused_writes.h"
#include "fixtures/sample_copies.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SampleData, NameBasedIDIsTheTruncatedDigestWithVersionAndVariant)
{
    // The first 16 bytes of the SHA-256 of "abc" read BA7816BF 8F01CFEA 414140DE 5DAE2223. The
    // version digit replaces the C with 5, and the variant bits turn the byte 41 into 81; the rest
    // stays.
    EXPECT_EQ(UuidText::format(SampleData::nameBasedID(u"abc"_s)), u"BA7816BF-8F01-5FEA-8141-40DE5DAE2223"_s);
}

TEST(SampleData, FixedIDDerivesFromThePrefixedName)
{
    EXPECT_EQ(SampleData::fixedID(u"물 마시기"_s), SampleData::fixedID(u"물 마시기"_s));
    EXPECT_EQ(
        SampleData::fixedID(u"물 마시기"_s), SampleData::nameBasedID(u"brindlewick.sample.물 마시기"_s));
    EXPECT_NE(SampleData::fixedID(u"a"_s), SampleData::fixedID(u"b"_s));
    for (const QString &name : {u"a"_s, u"b"_s, u"Brindlewick 둘러보기"_s, u"⌘K로 검색과 명령 열어 보기"_s}) {
        const QString text = UuidText::format(SampleData::fixedID(name));
        // In the 8-4-4-4-12 text, index 14 is the first digit of the third group, the version, and
        // index 19 the first of the fourth, whose top two bits 10 leave 8, 9, A or B.
        EXPECT_EQ(text[14], u'5') << text.toStdString();
        EXPECT_TRUE(QStringLiteral("89AB").contains(text[19])) << text.toStdString();
    }
}

namespace {

// Members are destroyed in reverse order, so the context closes before the directory with its file
// is removed, and m_defaults can take its path from m_dir because that is declared first. Keep
// this order. Record pointers from the helpers belong to m_context and must not be used once it is
// reset.
class SampleSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_context = open();
        ASSERT_TRUE(m_context);
    }

    // Opens the same file each time. Tests reset m_context before assigning the result, since the
    // assignment alone would open the second context while the first still lives. A failure comes
    // back as null, which SetUp asserts against.
    std::unique_ptr<ModelContext> open()
    {
        QString error;
        return ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
    }

    // Projects are TaskItem records too, so the two helpers split them by isProject. The tests
    // index and compare these lists by position and so rely on fetch giving records in the order
    // they were inserted.
    QList<TaskItem *> tasks() const
    {
        return m_context->fetch<TaskItem>([](const TaskItem &t) { return !t.isProject(); });
    }
    QList<TaskItem *> projects() const
    {
        return m_context->fetch<TaskItem>([](const TaskItem &t) { return t.isProject(); });
    }

    // Makes a task as plain as can be, with no due date and no priority. The update time is set
    // apart from the creation time m_now, so that a test can choose which of two copies counts as
    // the newer.
    TaskItem *addTask(const QString &title, const QDateTime &updatedAt, bool project = false)
    {
        auto *task = m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, project, m_now));
        task->setUpdatedAt(updatedAt);
        return task;
    }

    TaskItem *insertCopyWithRandomIDs(const QDateTime &updatedAt)
    {
        return insertSampleCopyWithRandomIDs(*m_context, m_defaults, m_now, updatedAt);
    }

    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(u"defaults.json"_s)};
    // Two minutes before midnight, so a due day counted from another instant shows.
    const QDateTime m_now{QDate(2026, 12, 24), QTime(23, 58)};
    std::unique_ptr<ModelContext> m_context;
};

// Older than m_now, so a record stamped during a test can be told from one left alone.
const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);

} // namespace

TEST_F(SampleSet, InsertsOneProjectSixTasksAndTheWelcomeNoteWithFixedIDs)
{
    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    EXPECT_TRUE(m_defaults.boolean(Settings::didInsertSampleData.key, false));
    EXPECT_FALSE(m_context->hasChanges()) << "the insertion saves";

    const QDateTime today = Dates::startOfDay(m_now);
    ASSERT_EQ(projects().size(), 1);
    TaskItem *project = projects().first();
    EXPECT_EQ(project->title(), u"Brindlewick 둘러보기"_s);
    EXPECT_EQ(project->uid(), SampleData::fixedID(project->title()));

    // One row for each title in SampleData::taskTitles(), in the same order; repeat is the raw
    // stored code. Due days are counted from the start of m_now's day: at 23:58 on 24 December, 1
    // means the start of the 25th and 3 that of the 27th.
    const struct
    {
        int dueInDays; // -1: no due date
        TaskPriority priority;
        bool inProject;
        int repeat;
    } expected[] = {
        {0, TaskPriority::high, true, 0},
        {0, TaskPriority::medium, true, 0},
        {1, TaskPriority::low, true, 0},
        {3, TaskPriority::none, true, 0},
        {-1, TaskPriority::none, false, 0},
        {0, TaskPriority::none, false, 1},
    };
    const QList<TaskItem *> all = tasks();
    ASSERT_EQ(all.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TaskItem *task = all[i];
        EXPECT_EQ(task->title(), SampleData::taskTitles()[i]);
        // sampleID and not fixedID of the title: the first task's id derives from an earlier
        // title, as the last test shows.
        EXPECT_EQ(task->uid(), SampleData::sampleID(task->title()));
        EXPECT_EQ(task->dueDate(),
            expected[i].dueInDays < 0 ? QDateTime() : Dates::addingDays(today, expected[i].dueInDays));
        EXPECT_FALSE(task->hasDueTime());
        EXPECT_EQ(task->priority(), expected[i].priority);
        EXPECT_EQ(task->project() == project, expected[i].inProject);
        EXPECT_EQ(task->repeatRaw(), expected[i].repeat);
    }
    ASSERT_EQ(all[1]->subtasks().size(), 2);
    EXPECT_EQ(all[1]->subtasks()[0].title, u"할 일 선택"_s);
    EXPECT_EQ(all[1]->subtasks()[1].title, u"오른쪽 인스펙터에서 하위 작업 입력"_s);
    EXPECT_FALSE(all[1]->subtasks()[0].done);
    EXPECT_NE(all[1]->subtasks()[0].id, all[1]->subtasks()[1].id);

    const QList<Note *> notes = m_context->fetch<Note>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->title(), u"Brindlewick에 오신 것을 환영합니다"_s);
    EXPECT_EQ(notes[0]->uid(), SampleData::fixedID(notes[0]->title()));
    EXPECT_EQ(notes[0]->date(), today);
    const QStringList lines = notes[0]->content().split(u'\n');
    ASSERT_EQ(lines.size(), 9);
    // The shortcuts are this platform's, as the menus name them, and the link reaches task 1.
    EXPECT_EQ(lines[3], u"- [ ] [["_s + SampleData::taskTitles()[0] + u"]]"_s);
    EXPECT_EQ(lines[8], u"Ctrl+1–4 탭 전환 · Ctrl+K 명령 · Ctrl+N 새 할 일 · Ctrl+Shift+N 새 노트"_s);
    EXPECT_EQ(SampleData::taskTitles()[0], u"Ctrl+K로 검색과 명령 열어 보기"_s);
    for (const QString &text : SampleData::taskTitles() + QStringList{notes[0]->content()}) {
        for (const QChar mark : u"⌘⇧⌥⌃"_s)
            EXPECT_FALSE(text.contains(mark)) << text.toStdString();
    }
}

TEST_F(SampleSet, ASecondStartAddsNothing)
{
    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    // The context is gone but m_defaults lives on with its flag, as the defaults file would over a
    // restart; insertIfNeeded then adds nothing.
    m_context.reset();
    m_context = open();
    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    EXPECT_FALSE(SampleData::removeDuplicates(*m_context, m_now));
    EXPECT_EQ(projects().size(), 1);
    EXPECT_EQ(tasks().size(), 6);
    EXPECT_EQ(m_context->fetch<Note>().size(), 1);
}

TEST_F(SampleSet, TheSetIsMarkedInsertedOnlyOnceItIsSaved)
{
    {
        // Writes to the store file are refused for as long as this object lives, that is until the
        // closing brace. The insertion's save fails there, so its records stay pending as changes.
        RefusedWrites refused(m_dir.filePath(u"Brindlewick.store"_s));
        ASSERT_TRUE(refused.armed());
        SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
        EXPECT_TRUE(m_context->hasChanges());
        EXPECT_EQ(m_defaults.stored(Settings::didInsertSampleData), std::nullopt);
    }
    // The set never reached the store: the next start inserts it, and marks it once it is saved.
    m_context.reset();
    m_context = open();
    ASSERT_TRUE(tasks().isEmpty());
    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(m_defaults.stored(Settings::didInsertSampleData), true);
    EXPECT_EQ(Defaults(m_dir.filePath(u"defaults.json"_s)).stored(Settings::didInsertSampleData), true);
    m_context.reset();
    m_context = open();
    EXPECT_EQ(tasks().size(), 6);
}

TEST_F(SampleSet, ALostFlagInsertsAgainAndTwoRunsLeaveOneCopy)
{
    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    // insertIfNeeded goes by the flag and not by the records already there, so without it the set
    // goes in twice: 6 + 6 tasks.
    m_defaults.remove(Settings::didInsertSampleData.key);
    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    ASSERT_EQ(tasks().size(), 12);

    QStringList cancelled;
    EXPECT_TRUE(
        SampleData::removeDuplicates(*m_context, m_now, [&](const QString &id) { cancelled.append(id); }));
    EXPECT_EQ(tasks().size(), 6);
    EXPECT_EQ(m_context->fetch<Note>().size(), 1);
    EXPECT_EQ(cancelled.size(), 6);
    for (const QString &id : cancelled)
        EXPECT_TRUE(id.startsWith(u"task-"_s));
    // The second project was only emptied; the next run deletes it.
    EXPECT_EQ(projects().size(), 2);
    EXPECT_TRUE(SampleData::removeDuplicates(*m_context, m_now));
    EXPECT_EQ(projects().size(), 1);
    EXPECT_FALSE(SampleData::removeDuplicates(*m_context, m_now));

    m_context.reset();
    m_context = open();
    EXPECT_EQ(projects().size(), 1);
    EXPECT_EQ(tasks().size(), 6);
    // The first four samples are the ones in the project; whichever copies were kept, they must
    // point at the one project that is left.
    for (TaskItem *task : tasks().mid(0, 4))
        EXPECT_EQ(task->project(), projects().first());
}

TEST_F(SampleSet, ThreeCopiesWithRandomIDsKeepTheUsersTask)
{
    const QStringList &titles = SampleData::taskTitles();
    QList<TaskItem *> copies;
    for (int copy = 0; copy < 3; ++copy)
        copies.append(insertCopyWithRandomIDs(t0));
    TaskItem *mine = addTask(u"내 할 일"_s, t0);
    // The user's task sits in the third project, which is to go. The first run moves it to the
    // project that is kept and leaves the emptied ones in place, hence still three; the second run
    // deletes those two.
    mine->setProject(copies[2]);
    ASSERT_TRUE(m_context->save());

    EXPECT_TRUE(SampleData::removeDuplicates(*m_context, m_now));
    for (const QString &title : titles)
        EXPECT_EQ(
            m_context->fetch<TaskItem>([&](const TaskItem &t) { return t.title() == title; }).size(), 1);
    EXPECT_EQ(m_context->fetch<Note>().size(), 1);
    EXPECT_FALSE(mine->isDeleted());
    EXPECT_EQ(projects().size(), 3);
    EXPECT_EQ(mine->project(), copies[0]);
    EXPECT_EQ(mine->updatedAt(), m_now) << "a moved task is stamped by the program's clock";

    EXPECT_TRUE(SampleData::removeDuplicates(*m_context, m_now));
    EXPECT_EQ(projects(), QList<TaskItem *>{copies[0]});
    EXPECT_EQ(mine->project(), copies[0]);
}

TEST_F(SampleSet, ChoosesTheCopyToKeep)
{
    // The task without a due date: a plain new task of that title is as the sample was inserted.
    const QString title = SampleData::taskTitles()[4];
    // A fixed id decides first, then the later update, then the earlier place in the store. In the
    // second case the copy with the fixed id is 60 seconds older and is kept all the same.
    const struct
    {
        const char *name;
        bool fixedFirst, fixedSecond;
        int secondLater; // seconds by which the second copy is newer
        int kept;
    } cases[] = {
        {"the fixed id wins over a later edit", true, false, 60, 0},
        {"the fixed id wins as the second copy", false, true, -60, 1},
        {"else the latest update", false, false, 60, 1},
        {"equal times keep the first", false, false, 0, 0},
        {"two fixed ids keep the first", true, true, 60, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (TaskItem *task : tasks())
            m_context->remove(task);
        TaskItem *first = addTask(title, t0);
        TaskItem *second = addTask(title, t0.addSecs(c.secondLater));
        if (c.fixedFirst)
            first->setUid(SampleData::sampleID(title));
        if (c.fixedSecond)
            second->setUid(SampleData::sampleID(title));
        QStringList cancelled;
        EXPECT_TRUE(SampleData::removeDuplicates(
            *m_context, m_now, [&](const QString &id) { cancelled.append(id); }));
        TaskItem *kept = c.kept == 0 ? first : second;
        TaskItem *dropped = c.kept == 0 ? second : first;
        EXPECT_FALSE(kept->isDeleted());
        EXPECT_TRUE(dropped->isDeleted());
        EXPECT_EQ(cancelled, QStringList{dropped->notificationID()});
    }
}

TEST_F(SampleSet, MatchesTitlesOnlyAsWholeCanonicalTexts)
{
    const QString title = SampleData::taskTitles()[4];
    addTask(title, t0);
    // The decomposed form spells the same title with other code points and counts as a copy. One
    // of the four plain tasks goes, which leaves three; the renamed one shares only the beginning.
    addTask(title.normalized(QString::NormalizationForm_D), t0);
    TaskItem *renamed = addTask(title + u" (내 것)"_s, t0);
    TaskItem *plain = addTask(u"Brindlewick 둘러보기"_s, t0);
    addTask(u"Brindlewick 둘러보기"_s, t0, true);
    EXPECT_TRUE(SampleData::removeDuplicates(*m_context, m_now));
    EXPECT_EQ(tasks().size(), 3);
    EXPECT_FALSE(renamed->isDeleted());
    EXPECT_FALSE(plain->isDeleted()) << "a plain task with the project's title is no copy";
    EXPECT_EQ(projects().size(), 1);
}

TEST_F(SampleSet, RemovesOnlyCopiesThatStillAreTheSample)
{
    // A copy another installation made, then this one's sample set with its fixed ids.
    insertCopyWithRandomIDs(t0);
    m_defaults.remove(Settings::didInsertSampleData.key);
    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    const QStringList &titles = SampleData::taskTitles();
    const QDateTime today = Dates::startOfDay(m_now);
    const auto task = [&](const QString &title, const QDateTime &due, TaskPriority priority) {
        return m_context->insert(std::make_unique<TaskItem>(title, due, priority, false, m_now));
    };

    // What the user made that only shares a sample's title.
    TaskItem *waterAtThree = task(titles[5], Dates::at(today, 15, 0), TaskPriority::none);
    waterAtThree->setHasDueTime(true);
    waterAtThree->setRepeatType(RepeatType::daily);
    TaskItem *waterOnce = task(titles[5], today, TaskPriority::none);
    TaskItem *withNote = task(titles[0], today, TaskPriority::high);
    withNote->setNote(u"내 메모"_s);
    TaskItem *otherPriority = task(titles[3], Dates::addingDays(today, 3), TaskPriority::high);
    TaskItem *otherSubtasks = task(titles[1], today, TaskPriority::medium);
    otherSubtasks->setSubtasks({Subtask{.title = u"할 일 선택"_s}});
    TaskItem *withDueDate = task(titles[4], Dates::addingDays(today, 1), TaskPriority::none);
    TaskItem *project = m_context->insert(
        std::make_unique<TaskItem>(SampleData::projectTitle, QDateTime(), TaskPriority::high, true, m_now));
    Note *imported = m_context->insert(
        std::make_unique<Note>(SampleData::welcomeNoteTitle, u"# 가져온 노트\n내가 쓴 글"_s, today, m_now));
    const QList<PersistentModel *> mine{
        waterAtThree, waterOnce, withNote, otherPriority, otherSubtasks, withDueDate, project, imported};
    ASSERT_TRUE(m_context->save());

    QStringList cancelled;
    EXPECT_TRUE(
        SampleData::removeDuplicates(*m_context, m_now, [&](const QString &id) { cancelled.append(id); }));
    EXPECT_TRUE(SampleData::removeDuplicates(*m_context, m_now))
        << "the emptied copy of the project goes next";
    EXPECT_FALSE(SampleData::removeDuplicates(*m_context, m_now));
    EXPECT_EQ(cancelled.size(), 6) << "the reminders of the six copied sample tasks";
    for (const PersistentModel *record : mine)
        EXPECT_FALSE(record->isDeleted());
    for (const TaskItem *t : {waterAtThree, waterOnce, withNote, otherPriority, otherSubtasks, withDueDate})
        EXPECT_FALSE(cancelled.contains(t->notificationID())) << t->title().toStdString();

    // In the store: the sample set once with its fixed ids, and everything of the user's.
    m_context.reset();
    m_context = open();
    // The two are the sample and the user's record of the same title. titles[5] has three, as the
    // user made two tasks with it, and titles[2] has one, as the user made none.
    for (const QString &title : {SampleData::projectTitle, titles[0], titles[1], titles[3], titles[4]}) {
        EXPECT_EQ(m_context->fetch<TaskItem>([&](const TaskItem &t) { return t.title() == title; }).size(), 2)
            << title.toStdString();
    }
    EXPECT_EQ(
        m_context->fetch<TaskItem>([&](const TaskItem &t) { return t.title() == titles[5]; }).size(), 3);
    EXPECT_EQ(
        m_context->fetch<TaskItem>([&](const TaskItem &t) { return t.title() == titles[2]; }).size(), 1);
    // Of the two sample sets, the one with the fixed ids is left, though the other was inserted
    // first.
    for (const QString &title : titles + QStringList{SampleData::projectTitle}) {
        EXPECT_EQ(m_context
                      ->fetch<TaskItem>([&](const TaskItem &t) {
                          return t.title() == title && t.uid() == SampleData::sampleID(title);
                      })
                      .size(),
            1);
    }
    const QList<Note *> notes = m_context->fetch<Note>();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0]->uid(), SampleData::fixedID(SampleData::welcomeNoteTitle));
    EXPECT_EQ(notes[1]->content(), u"# 가져온 노트\n내가 쓴 글"_s);
}

TEST_F(SampleSet, ALookInSlicesDecidesOnWhatTheStoreHoldsAtItsEnd)
{
    // Another installation's copy first, then many tasks of the user's, then this installation's
    // own set: with one slice a turn, the look reaches the second set turns after the first.
    insertCopyWithRandomIDs(t0);
    QList<TaskItem *> mine;
    for (int i = 0; i < 1200; ++i)
        mine.append(addTask(u"내 할 일 %1"_s.arg(i), t0));
    m_defaults.remove(Settings::didInsertSampleData.key);
    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    // A budget of zero ends each turn after a single slice, so the 1200 tasks between the two sets
    // keep the look going over several turns.
    m_context->setTurnBudget(std::chrono::milliseconds(0));
    const QStringList &titles = SampleData::taskTitles();
    // The copies of a sample task, the random-id one first.
    const auto copiesOf = [this](const QString &title) {
        return m_context->fetch<TaskItem>(
            [&title](const TaskItem &t) { return !t.isProject() && t.title() == title; });
    };
    const auto fixedCopyOf = [&](const QString &title) {
        for (TaskItem *task : copiesOf(title)) {
            if (task->uid() == SampleData::sampleID(title))
                return task;
        }
        return static_cast<TaskItem *>(nullptr);
    };

    QStringList cancelled;
    QDateTime clockNow = m_now;
    // The clock is passed as a function and read at the time of the removal, not when the look
    // starts; the stamp of m_now + 90 seconds checked further down depends on that.
    SampleData::DuplicateRemoval removal(
        m_context.get(), [&clockNow] { return clockNow; }, [&](const QString &id) { cancelled.append(id); });
    QSignalSpy finished(&removal, &SampleData::DuplicateRemoval::finished);
    removal.start();
    QCoreApplication::processEvents();
    ASSERT_TRUE(finished.isEmpty()) << "one slice a turn";

    // Between slices. Looked at already: the user writes a note into one copy, renames another,
    // and gives a task of theirs a sample title without being the sample.
    TaskItem *withNote = copiesOf(titles[0]).first();
    withNote->setNote(u"내 메모"_s);
    TaskItem *renamed = copiesOf(titles[2]).first();
    renamed->setTitle(u"내 집중 시간"_s);
    mine.first()->setTitle(titles[5]);
    // Not looked at yet: the user deletes the copy with the fixed id, so the other one stays.
    TaskItem *deleted = fixedCopyOf(titles[3]);
    m_context->remove(deleted);
    // A third copy comes in (from a sync, say), as the sample is.
    TaskItem *arrived = addTask(titles[4], t0.addSecs(60));
    // The program's clock moves on before the removal.
    clockNow = m_now.addSecs(90);
    // Picked before the removal, while fetch still returns them, and in the order in which the
    // cancellations are expected: by sample title, then by place in the store. Here first() is the
    // random-id copy. titles[0], titles[2] and titles[3] are absent, since the edits above left
    // each with no second copy to drop.
    const QList<TaskItem *> droppedCopies{
        copiesOf(titles[1]).first(), copiesOf(titles[4]).first(), arrived, copiesOf(titles[5]).first()};

    for (int turn = 0; turn < 20 && finished.isEmpty(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
    QStringList expectedCancels;
    for (const TaskItem *copy : droppedCopies) {
        EXPECT_TRUE(copy->isDeleted()) << copy->title().toStdString();
        expectedCancels.append(copy->notificationID());
    }
    EXPECT_EQ(cancelled, expectedCancels);
    for (const TaskItem *kept : {withNote, renamed, mine.first()})
        EXPECT_FALSE(kept->isDeleted()) << kept->title().toStdString();
    for (const QString &title : titles) {
        const QList<TaskItem *> left = copiesOf(title);
        SCOPED_TRACE(title.toStdString());
        // titles[0] keeps the copy with the user's note beside the fixed one, and titles[5] the
        // sample beside the user's task that was given its title.
        EXPECT_EQ(left.size(), title == titles[0] || title == titles[5] ? 2 : 1);
        EXPECT_EQ(fixedCopyOf(title) != nullptr, title != titles[3]);
    }
    EXPECT_EQ(tasks().size(), 6 + 2 + 1200) << "a copy of each, the two the user made their own, theirs";
    // The kept copy of the task whose fixed copy went moved from the dropped project into the kept
    // one, stamped when the copies were removed.
    const TaskItem *moved = copiesOf(titles[3]).first();
    ASSERT_NE(moved->project(), nullptr);
    EXPECT_EQ(moved->project()->uid(), SampleData::fixedID(SampleData::projectTitle));
    EXPECT_EQ(moved->updatedAt(), m_now.addSecs(90));
    const QList<Note *> notes = m_context->fetch<Note>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->uid(), SampleData::fixedID(SampleData::welcomeNoteTitle));
    EXPECT_FALSE(m_context->hasChanges()) << "the removal saves";
}

TEST_F(SampleSet, AStoreThatGoesDuringTheLookEndsItWithNothingChanged)
{
    insertCopyWithRandomIDs(t0);
    for (int i = 0; i < 600; ++i)
        addTask(u"내 할 일 %1"_s.arg(i), t0);
    m_defaults.remove(Settings::didInsertSampleData.key);
    // The save made here also writes the copy and the 600 tasks added above, which is why
    // everything is found again at the end.
    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    m_context->setTurnBudget(std::chrono::milliseconds(0));
    SampleData::DuplicateRemoval removal(m_context.get(), [this] { return m_now; });
    QSignalSpy finished(&removal, &SampleData::DuplicateRemoval::finished);
    removal.start();
    QCoreApplication::processEvents();
    ASSERT_TRUE(finished.isEmpty());
    // Destroying the context ends the look at once: finished has come, with false, before another
    // turn is run. The turns after that make sure that nothing left in the queue signals a second
    // time.
    m_context.reset();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);

    // The store as it was saved: both sets.
    m_context = open();
    EXPECT_EQ(tasks().size(), 12 + 600);
}

// A store that an earlier version filled, whose task 1 and welcome note named the other platform's
// keys, given the set again (its flag lost, or another device's set meeting it by sync): the task
// keeps its id under its new title, so each sample stays one record, and the earlier welcome note,
// still the sample, is its copy. Earlier copies the user changed stay.
TEST_F(SampleSet, CopiesOfAnEarlierVersionsTextsAreCopiesOfTheSample)
{
    const QString formerTitle = u"⌘K로 검색과 명령 열어 보기"_s;
    // Built from today's text so that only the key names differ. replace() leaves the text as it
    // is when it finds nothing, so the shortcut line given here must match the one in
    // welcomeNoteText, or formerText would keep today's keys.
    const QString formerText
        = SampleData::welcomeNoteText()
              .replace(SampleData::taskTitles()[0], formerTitle)
              .replace(u"Ctrl+1–4 탭 전환 · Ctrl+K 명령 · Ctrl+N 새 할 일 · Ctrl+Shift+N 새 노트"_s,
                  u"⌘1–4 탭 전환 · ⌘K 명령 · ⌘N 새 할 일 · ⇧⌘N 새 노트"_s);
    auto *former = m_context->insert(std::make_unique<TaskItem>(
        formerTitle, Dates::startOfDay(m_now), TaskPriority::high, false, m_now.addDays(-30)));
    // The id the task was given under its earlier title; sampleID of today's title yields the same
    // one.
    former->setUid(SampleData::fixedID(formerTitle));
    // Task 1 is due on the day it is inserted, so one created thirty days ago is due on that day
    // and still matches the sample.
    former->setDueDate(Dates::startOfDay(m_now.addDays(-30)));
    auto *formerNote = m_context->insert(std::make_unique<Note>(
        SampleData::welcomeNoteTitle, formerText, m_now.addDays(-30), m_now.addDays(-30)));
    // With a random id and an old update time, this note loses to the one inserted below, which
    // has the fixed id.
    formerNote->setUid(QUuid::createUuid());
    formerNote->setUpdatedAt(t0);
    // The user's own task under the earlier title, changed since: never a copy.
    auto *mine = m_context->insert(
        std::make_unique<TaskItem>(formerTitle, QDateTime(), TaskPriority::low, false, m_now.addDays(-30)));
    mine->setNote(u"내 메모"_s);
    m_context->save();

    SampleData::insertIfNeeded(*m_context, m_defaults, m_now);
    EXPECT_EQ(SampleData::sampleID(SampleData::taskTitles()[0]), SampleData::fixedID(formerTitle));
    const auto titled = [this](const QString &title) {
        return m_context->fetch<TaskItem>([&](const TaskItem &t) { return t.title() == title; });
    };
    ASSERT_EQ(titled(SampleData::taskTitles()[0]).size(), 1);
    EXPECT_EQ(titled(SampleData::taskTitles()[0]).first()->uid(), former->uid()) << "one sample, one id";
    EXPECT_TRUE(SampleData::removeDuplicates(*m_context, m_now));

    // The copy carrying the fixed id first in the store is kept: the earlier one.
    EXPECT_EQ(titled(formerTitle), (QList<TaskItem *>{former, mine}));
    EXPECT_TRUE(titled(SampleData::taskTitles()[0]).isEmpty());
    const QList<Note *> notes = m_context->fetch<Note>();
    ASSERT_EQ(notes.size(), 1) << "no second welcome note";
    EXPECT_EQ(notes.first()->uid(), SampleData::fixedID(SampleData::welcomeNoteTitle));
}
