/*
 * Checks the upkeep that turns the slots of study projects into tasks for the current day. Each
 * task has an ID derived from project, day and slot start, and a list in the settings records
 * which of the day's slots were handled. Store and list together decide what a run does: it makes
 * missing tasks, leaves deleted ones alone, and drops untouched ones whose slot is gone. The first
 * tests call the plain run on a fixture; the last ones drive Study::Upkeep, which remembers what
 * it saw and skips runs that would change nothing.
 */
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/study/study.h"
#include "fixtures/refused_writes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Days of March 2025; the 5th is a Wednesday.
QDateTime march(int d, int hour = 0, int minute = 0)
{
    return Dates::make(2025, 3, d, hour, minute);
}

// Spelled in capitals here and in lower case for the next one; list entries use capitals for both.
const QUuid examID{u"3F2504E0-4F89-41D3-9A0C-0305E82C3301"};
const QUuid englishID{u"a1b2c3d4-0000-4000-8000-00000000beef"};

// Two study projects: weekdays at 08:00 for 30 minutes, and Wednesdays and Thursdays at 20:00
// for an hour.
class StudyTasksTest : public ::testing::Test
{
protected:
    // Table tests call fresh() again for each row, so a row never sees the tasks or the list of
    // the one before.
    void SetUp() override { fresh(); }

    // A new store and new settings, each in a folder of its own.
    void fresh()
    {
        const QString folder = m_dir.filePath(QString::number(++m_round));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Closes the previous store along with the items it owns; m_exam and m_english of an
        // earlier round are invalid until they are set again below.
        m_context.reset();
        m_settingsPath = folder + u"/Brindlewick.json"_s;
        m_storePath = folder + u"/Brindlewick.store"_s;
        m_defaults = std::make_unique<Defaults>(m_settingsPath);
        QString error;
        m_context = ModelContext::open(m_storePath, &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        m_exam = addProject(examID, u"정보처리기사"_s, {{{2, 3, 4, 5, 6}, 480, 30, std::nullopt}});
        m_english = addProject(englishID, u"영어 공부"_s, {{{4, 5}, 1200, 60, std::nullopt}});
        // Saved here so that the store has no pending changes and the next save a test counts is
        // the run's own.
        ASSERT_TRUE(m_context->save(&error)) << error.toStdString();
    }

    TaskItem *addProject(const QUuid &uid, const QString &title, const QList<StudySlot> &slots)
    {
        auto project = std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, march(1, 9));
        project->setUid(uid);
        project->setStudySlots(slots);
        return m_context->insert(std::move(project));
    }

    bool run(const QDateTime &now)
    {
        // The result speaks of tasks only: a run that merely empties or repairs the list returns
        // false.
        const bool changed = Study::ensureTodayTasks(*m_context, *m_defaults, now);
        // Puts the settings on disk at once, so settingsFile() reads what this run left.
        m_defaults->sync();
        return changed;
    }

    QStringList made() const { return m_defaults->stringList(Settings::studyMadeTasks.key); }
    QByteArray settingsFile() const
    {
        QFile file(m_settingsPath);
        // A file that cannot be opened reads as empty, so a test comparing two readings must first
        // check that there is content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The tasks of a project in the order they were made.
    QList<TaskItem *> tasksOf(const TaskItem *project) const
    {
        return m_context->fetch<TaskItem>([project](const TaskItem &t) { return t.project() == project; });
    }
    TaskItem *task(const QUuid &uid) const
    {
        const QList<TaskItem *> found
            = m_context->fetch<TaskItem>([&uid](const TaskItem &t) { return t.uid() == uid; });
        // Null for a duplicate as well as for a missing task, so a found task also proves that its
        // ID occurs once.
        return found.size() == 1 ? found.first() : nullptr;
    }
    // Edits through the screens stamp the time of the edit.
    void editTitle(TaskItem *item, const QDateTime &when)
    {
        Touchable::edit(*item, &TaskItem::setTitle, item->title() + u" (복습)"_s, when);
        m_context->save();
    }

    // The first member is destroyed last, after the store and the settings that have their files
    // in it.
    QTemporaryDir m_dir;
    int m_round = 0;
    QString m_settingsPath;
    QString m_storePath;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<ModelContext> m_context;
    TaskItem *m_exam = nullptr;
    TaskItem *m_english = nullptr;
};

// An entry joins the day, the project's ID in capitals and the slot's start in minutes, so the
// same slot gets a new entry each day and whenever its start moves.
const QString examOn5At480 = u"2025-03-05|3F2504E0-4F89-41D3-9A0C-0305E82C3301|480"_s;
const QString englishOn5At1200 = u"2025-03-05|A1B2C3D4-0000-4000-8000-00000000BEEF|1200"_s;
// Written out as fixed values: computing them with Study::taskID would let a changed derivation go
// unnoticed, and tasks already stored would no longer be recognised.
const QUuid examTask5{u"F3C393A1-C6B9-51E1-AC80-225BAEC94353"};
const QUuid englishTask5{u"BD0FED37-10E8-59EC-BBFD-C4CECA898E8B"};

} // namespace

TEST(StudyTaskID, IsDerivedFromProjectDayAndStart)
{
    // The time of day does not enter the ID, so midnight and 23:59 of the 5th agree, while another
    // start, day or project gives another ID. A start outside the day, such as -30, still yields
    // one.
    const struct
    {
        const char *name;
        QUuid project;
        QDateTime day;
        int start;
        const char *id;
    } cases[] = {
        {"at midnight", examID, march(5), 480, "F3C393A1-C6B9-51E1-AC80-225BAEC94353"},
        {"late in the same day", examID, march(5, 23, 59), 480, "F3C393A1-C6B9-51E1-AC80-225BAEC94353"},
        {"another start", examID, march(5, 12), 540, "ADD789A5-D282-55D8-ABC0-1A3DD78EF036"},
        {"another day", examID, march(6, 12), 480, "9055CC48-4E5F-5342-89D4-44B5983E6B5C"},
        {"another project, given in lower case", englishID, march(5), 1200,
            "BD0FED37-10E8-59EC-BBFD-C4CECA898E8B"},
        {"a negative start", examID, march(5), -30, "CAE4FA76-F5C3-5197-980C-01777EE77632"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = UuidText::format(Study::taskID(c.project, c.day, c.start));
        EXPECT_EQ(text, QString::fromLatin1(c.id));
        // In the hyphenated text, position 14 opens the third group, whose first digit is the
        // version, and position 19 opens the fourth, whose first digit holds the variant.
        EXPECT_EQ(text.at(14), u'5') << "version 5";
        EXPECT_TRUE(QStringView(u"89AB").contains(text.at(19))) << "the RFC 4122 variant";
    }
}

TEST_F(StudyTasksTest, MakesEachSlotsTaskOnceADayAndTheNextDaysAnew)
{
    // Day 1, before the first slot.
    QSignalSpy saves(m_context.get(), &ModelContext::didSave);
    EXPECT_TRUE(run(march(5, 7)));
    // One save covers the tasks of both projects. The spy was attached after the fixture's own
    // save, which is therefore not in the count.
    EXPECT_EQ(saves.count(), 1);
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(made(), (QStringList{examOn5At480, englishOn5At1200}));

    const QDateTime midnight = march(5);
    // The word 공부 is added to the first project's title but not to the second, which already ends
    // with it.
    const struct
    {
        TaskItem *project;
        QUuid uid;
        QString title;
        QDateTime due;
        int minutes;
        int start;
    } expected[] = {
        {m_exam, examTask5, u"정보처리기사 공부"_s, march(5, 8), 30, 480},
        {m_english, englishTask5, u"영어 공부"_s, march(5, 20), 60, 1200},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.title.toStdString());
        const QList<TaskItem *> tasks = tasksOf(e.project);
        ASSERT_EQ(tasks.size(), 1);
        const TaskItem *t = tasks.first();
        EXPECT_EQ(t->uid(), e.uid);
        EXPECT_EQ(t->title(), e.title);
        EXPECT_EQ(t->dueDate(), e.due);
        EXPECT_TRUE(t->hasDueTime());
        EXPECT_EQ(t->blockMinutes(), e.minutes);
        EXPECT_EQ(t->createdAt(), midnight);
        // Both stamps are the day's midnight rather than the 07:00 of the run, so the task is the
        // same whenever it is made. A later edit puts its own time in place of the midnight.
        EXPECT_EQ(t->updatedAt(), midnight);
        // Minutes are added to seconds on purpose of order, not as a time: 480 sorts before 1200,
        // and a start below 1440 stays far under the midnight of the next day, 86400 seconds on.
        EXPECT_EQ(t->sortOrder(), double(midnight.toSecsSinceEpoch() + e.start));
        EXPECT_EQ(t->priority(), TaskPriority::none);
        EXPECT_EQ(t->status(), TaskStatus::open);
        EXPECT_FALSE(t->isProject());
    }

    // Day 1 again: nothing to do, and nothing is written.
    const QByteArray settingsBefore = settingsFile();
    // Without content the comparison further down would hold even if the file were missing both
    // times.
    ASSERT_FALSE(settingsBefore.isEmpty());
    QSignalSpy settingsChanges(m_defaults.get(), &Defaults::changed);
    EXPECT_FALSE(run(march(5, 7, 1)));
    EXPECT_FALSE(run(march(5, 21)));
    EXPECT_EQ(saves.count(), 1);
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(settingsChanges.count(), 0);
    EXPECT_EQ(settingsFile(), settingsBefore);
    // Two projects and their two tasks; the second day adds two more tasks.
    EXPECT_EQ(m_context->fetch<TaskItem>().size(), 4);

    // Day 2: the day's own tasks, the list of that day only, yesterday's tasks left as they are.
    EXPECT_TRUE(run(march(6, 9)));
    // Entries of the 5th are gone from the list, though the tasks they stood for remain in the
    // store.
    EXPECT_EQ(made(),
        (QStringList{u"2025-03-06|3F2504E0-4F89-41D3-9A0C-0305E82C3301|480"_s,
            u"2025-03-06|A1B2C3D4-0000-4000-8000-00000000BEEF|1200"_s}));
    ASSERT_TRUE(task(QUuid(u"9055CC48-4E5F-5342-89D4-44B5983E6B5C"_s)));
    ASSERT_TRUE(task(QUuid(u"D8B0E5C4-8912-575F-978F-31469D5C6568"_s)));
    EXPECT_EQ(task(QUuid(u"9055CC48-4E5F-5342-89D4-44B5983E6B5C"_s))->dueDate(), march(6, 8));
    ASSERT_TRUE(task(examTask5));
    EXPECT_EQ(task(examTask5)->dueDate(), march(5, 8));
    EXPECT_EQ(m_context->fetch<TaskItem>().size(), 6);

    // Everything made is in the store file.
    const QString path = m_context->path();
    // Closing first makes the later checks read the file and not items in memory. It also
    // invalidates m_exam and m_english, so from here on tasks are looked up by ID.
    m_context.reset();
    QString error;
    m_context = ModelContext::open(path, &error);
    ASSERT_TRUE(m_context) << error.toStdString();
    EXPECT_EQ(m_context->fetch<TaskItem>().size(), 6);
    ASSERT_TRUE(task(englishTask5));
    ASSERT_TRUE(task(englishTask5)->project());
    EXPECT_EQ(task(englishTask5)->project()->uid(), englishID);
}

TEST_F(StudyTasksTest, ATaskTheUserDeletedStaysDeletedForTheDay)
{
    ASSERT_TRUE(run(march(5, 7)));
    // The task goes but its entry stays in the list. That entry is what tells a later run that the
    // slot was handled, as the store alone looks the same as before the first run.
    m_context->remove(task(examTask5));
    m_context->save();
    EXPECT_FALSE(run(march(5, 7, 30)));
    EXPECT_FALSE(task(examTask5));
    EXPECT_EQ(made(), (QStringList{examOn5At480, englishOn5At1200}));

    EXPECT_TRUE(run(march(6, 7)));
    // The entry names the day, so the deletion on the 5th has no bearing on the 6th.
    EXPECT_TRUE(task(QUuid(u"9055CC48-4E5F-5342-89D4-44B5983E6B5C"_s))) << "the next day makes its own";
}

TEST_F(StudyTasksTest, ASlotCountsAsHandledOnlyOnceItsTaskIsSaved)
{
    {
        // Writes to the store are refused until this object goes out of scope; the block around it
        // marks that span.
        RefusedWrites refused(m_storePath);
        ASSERT_TRUE(refused.armed());
        EXPECT_FALSE(run(march(5, 7)));
        // Recording the slots despite the failed save would make the next run take them for
        // handled, and the day would stay without its tasks. The unsaved tasks must not linger in
        // the context either.
        EXPECT_TRUE(made().isEmpty());
        EXPECT_FALSE(task(examTask5));
        EXPECT_FALSE(task(englishTask5));
        // Every minute tries again while saves fail.
        EXPECT_FALSE(run(march(5, 7, 1)));
        EXPECT_TRUE(made().isEmpty());
    }
    ASSERT_TRUE(run(march(5, 7, 2)));
    EXPECT_EQ(made(), (QStringList{examOn5At480, englishOn5At1200}));
    m_context.reset();
    QString error;
    // Opened anew to show that the tasks reached the file once writing worked again.
    m_context = ModelContext::open(m_storePath, &error);
    ASSERT_TRUE(m_context) << error.toStdString();
    EXPECT_TRUE(task(examTask5));
    EXPECT_TRUE(task(englishTask5));
}

TEST_F(StudyTasksTest, AMovedSlotMakesItsNewTaskAndDropsTheOldOneUnlessItWasTouched)
{
    // The ID for the same project and day with a start of 540, as in the table of derived IDs
    // above.
    const QUuid movedTask{u"ADD789A5-D282-55D8-ABC0-1A3DD78EF036"};
    const struct
    {
        const char *name;
        // Acts on the old task between the first run and the move of the slot; the last two rows
        // change it and stamp the time, the first leaves it as made.
        std::function<void(TaskItem *)> touch;
        bool oldStays;
    } cases[] = {
        {"untouched", [](TaskItem *) {}, false},
        {"edited", [this](TaskItem *t) { editTitle(t, march(5, 7, 20)); }, true},
        {"done",
            [](TaskItem *t) { Touchable::edit(*t, &TaskItem::setStatus, TaskStatus::done, march(5, 8, 30)); },
            true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        ASSERT_TRUE(run(march(5, 7)));
        c.touch(task(examTask5));
        // Not saved here; the run's own save has to write this edit too, which the check for
        // pending changes confirms.
        Touchable::edit(*m_exam, &TaskItem::setStudySlots,
            QList<StudySlot>{{{2, 3, 4, 5, 6}, 540, 30, std::nullopt}}, march(5, 7, 30));
        EXPECT_TRUE(run(march(5, 7, 31)));
        EXPECT_EQ(task(examTask5) != nullptr, c.oldStays);
        ASSERT_TRUE(task(movedTask));
        EXPECT_EQ(task(movedTask)->dueDate(), march(5, 9));
        // The old entry leaves the list in all three rows, even where the old task stays.
        EXPECT_EQ(made(),
            (QStringList{u"2025-03-05|3F2504E0-4F89-41D3-9A0C-0305E82C3301|540"_s, englishOn5At1200}));
        EXPECT_FALSE(m_context->hasChanges());
        EXPECT_FALSE(run(march(5, 7, 32))) << "settled";
    }
}

TEST_F(StudyTasksTest, AnEditedTaskIsNeitherRemadeNorRemovedWhenItsProjectIsDone)
{
    ASSERT_TRUE(run(march(5, 7)));
    TaskItem *edited = task(englishTask5);
    // Moves the task from 20:00 to 21:00. The next run knows it by its ID and not by its due time,
    // so it neither makes another at 20:00 nor moves this one back.
    Touchable::edit(*edited, &TaskItem::setDueDate, march(5, 21), march(5, 10));
    m_context->save();
    EXPECT_FALSE(run(march(5, 10, 1)));
    EXPECT_EQ(task(englishTask5)->dueDate(), march(5, 21)) << "the user's time is kept";
    EXPECT_EQ(tasksOf(m_english).size(), 1);

    // Both projects are finished during the day.
    Touchable::edit(*m_exam, &TaskItem::setStatus, TaskStatus::done, march(5, 11));
    Touchable::edit(*m_english, &TaskItem::setStatus, TaskStatus::done, march(5, 11));
    m_context->save();
    EXPECT_TRUE(run(march(5, 11, 1)));
    EXPECT_FALSE(task(examTask5)) << "an untouched open task goes";
    EXPECT_TRUE(task(englishTask5)) << "an edited one stays";
    // The entries go with the slots: the edited English task stays in the store without one.
    EXPECT_TRUE(made().isEmpty());
}

TEST_F(StudyTasksTest, AnExamMovedToYesterdayEndsTodaysStudy)
{
    ASSERT_TRUE(run(march(5, 7)));
    // The exam now lies before the current day, so the project's slots no longer count today,
    // while the other project carries on.
    Touchable::edit(*m_exam, &TaskItem::setDueDate, march(4), march(5, 12));
    m_context->save();
    EXPECT_TRUE(run(march(5, 12, 1)));
    EXPECT_FALSE(task(examTask5));
    EXPECT_TRUE(task(englishTask5));
    EXPECT_EQ(made(), QStringList{englishOn5At1200});
}

TEST_F(StudyTasksTest, YesterdaysListOnADayWithoutStudyIsEmptied)
{
    // Saturday 8 March has no slot.
    m_defaults->setValue(
        Settings::studyMadeTasks.key, QStringList{u"2025-03-07|3F2504E0-4F89-41D3-9A0C-0305E82C3301|480"_s});
    QSignalSpy saves(m_context.get(), &ModelContext::didSave);
    // False although the list is rewritten, since no task was made or removed.
    EXPECT_FALSE(run(march(8, 9)));
    // The key stays with an empty list in it. The second run then finds the list as it should be
    // and leaves the file alone byte for byte.
    EXPECT_TRUE(m_defaults->contains(Settings::studyMadeTasks.key));
    EXPECT_TRUE(made().isEmpty());
    EXPECT_EQ(saves.count(), 0);
    const QByteArray settings = settingsFile();
    EXPECT_FALSE(run(march(8, 10)));
    EXPECT_EQ(settingsFile(), settings);
}

TEST_F(StudyTasksTest, ATaskAlreadyThereIsNotMadeTwice)
{
    const struct
    {
        const char *name;
        // An invalid value marks the row that removes the key instead of setting it.
        QVariant list;
    } cases[] = {
        {"missing from the list", QVariant()},
        {"a list that is not all texts", QVariantList{examOn5At480, 7}},
        {"not a list", QVariant(u"2025-03-05"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        ASSERT_TRUE(run(march(5, 7)));
        if (c.list.isValid())
            m_defaults->setValue(Settings::studyMadeTasks.key, c.list);
        else
            m_defaults->remove(Settings::studyMadeTasks.key);
        // With no usable list, the run finds the tasks by their derived IDs and only writes the
        // entries back, so it makes nothing and reports no change.
        EXPECT_FALSE(run(march(5, 7, 1)));
        EXPECT_EQ(tasksOf(m_exam).size(), 1);
        EXPECT_EQ(tasksOf(m_english).size(), 1);
        EXPECT_EQ(made(), (QStringList{examOn5At480, englishOn5At1200})) << "recorded as made";
    }
}

TEST_F(StudyTasksTest, EntriesThatDoNotReadAreDroppedWithoutTouchingTasks)
{
    ASSERT_TRUE(run(march(5, 7)));
    // Each entry starts with today's date but fails in its fields: no start, a shortened ID, a
    // start with a letter, with a leading space or too large, and one field too many. A lenient
    // reader could take some of them for the slot at 480.
    const QStringList damaged{
        u"2025-03-05|3F2504E0-4F89-41D3-9A0C-0305E82C3301"_s,
        u"2025-03-05|3F2504E0|480"_s,
        u"2025-03-05|3F2504E0-4F89-41D3-9A0C-0305E82C3301|8x"_s,
        u"2025-03-05|3F2504E0-4F89-41D3-9A0C-0305E82C3301| 480"_s,
        u"2025-03-05|3F2504E0-4F89-41D3-9A0C-0305E82C3301|99999999999"_s,
        u"2025-03-05|3F2504E0-4F89-41D3-9A0C-0305E82C3301|480|1"_s,
    };
    m_defaults->setValue(
        Settings::studyMadeTasks.key, QStringList(damaged) << examOn5At480 << englishOn5At1200);
    EXPECT_FALSE(run(march(5, 7, 1)));
    EXPECT_TRUE(task(examTask5));
    EXPECT_TRUE(task(englishTask5));
    EXPECT_EQ(made(), (QStringList{examOn5At480, englishOn5At1200}));
}

TEST_F(StudyTasksTest, TwoSlotsWithOneStartMakeOneTask)
{
    // Wednesday is in both slots and both start at 480, so they derive the same ID. The second
    // finds its task already made, and its 90 minutes are not used.
    m_exam->setStudySlots({{{4}, 480, 30, std::nullopt}, {{3, 4}, 480, 90, std::nullopt}});
    EXPECT_TRUE(run(march(5, 7)));
    ASSERT_EQ(tasksOf(m_exam).size(), 1);
    EXPECT_EQ(tasksOf(m_exam).first()->blockMinutes(), 30) << "the first slot makes it";
    EXPECT_EQ(made(), (QStringList{examOn5At480, englishOn5At1200}));
}

TEST_F(StudyTasksTest, ASlotFromTomorrowAndAnEmptyTimetableMakeNothing)
{
    // The slot covers Wednesday, but its start day is the 6th, so it is skipped on the 5th. The
    // start day itself counts, as the run on the 6th shows.
    m_exam->setStudySlots({{{4, 5}, 480, 30, u"2025-03-06"_s}});
    m_english->setStudySlotsJSON(u"[]"_s);
    EXPECT_FALSE(run(march(5, 7)));
    EXPECT_TRUE(m_context->fetch<TaskItem>([](const TaskItem &t) { return !t.isProject(); }).isEmpty());
    EXPECT_FALSE(m_defaults->contains(Settings::studyMadeTasks.key))
        << "an unchanged empty list is not written";
    EXPECT_TRUE(run(march(6, 7)));
    EXPECT_EQ(tasksOf(m_exam).size(), 1);
}

TEST_F(StudyTasksTest, TasksAreDueAtTheSlotsWallClockTimeOnDaysTheClocksChange)
{
    // 9 March and 2 November 2025 are the change days of New York; Seoul keeps its clock.
    const struct
    {
        const char *name;
        QDateTime day;
        int start;
        QTime seoul;
        // Differs from the slot's own time only for 02:30 on the day that hour is missing: the
        // task is then due at 03:00, the first moment after the gap, and not at 03:30.
        QTime newYork;
    } cases[] = {
        {"after the clocks go forward", Dates::make(2025, 3, 9, 0, 30), 600, QTime(10, 0), QTime(10, 0)},
        {"a time the clocks skip", Dates::make(2025, 3, 9, 0, 30), 150, QTime(2, 30), QTime(3, 0)},
        {"after the clocks go back", Dates::make(2025, 11, 2, 0, 30), 600, QTime(10, 0), QTime(10, 0)},
        {"a time the clocks repeat", Dates::make(2025, 11, 2, 0, 30), 90, QTime(1, 30), QTime(1, 30)},
    };
    // Any other value of the variable takes the Seoul column, where each time equals the slot's
    // start.
    const bool newYork = qgetenv("TZ") == "America/New_York";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Both change days are Sundays, hence weekday 1; the other project gets no slots so that
        // one task remains to look at.
        m_exam->setStudySlots({{{1}, c.start, 45, std::nullopt}});
        m_english->setStudySlots({});
        ASSERT_TRUE(run(c.day));
        ASSERT_EQ(tasksOf(m_exam).size(), 1);
        const TaskItem *t = tasksOf(m_exam).first();
        const Dates::Components due = Dates::components(t->dueDate());
        EXPECT_EQ(QTime(due.hour, due.minute), newYork ? c.newYork : c.seoul);
        EXPECT_TRUE(Dates::isSameDay(t->dueDate(), c.day));
        const QDateTime midnight = Dates::startOfDay(c.day);
        // Uses the slot's start as given, even for 02:30, where the due time itself moves. The ID
        // below is derived from that start as well.
        EXPECT_EQ(t->sortOrder(), double(midnight.toSecsSinceEpoch() + c.start));
        EXPECT_EQ(t->updatedAt(), midnight);
        EXPECT_EQ(t->uid(), Study::taskID(examID, c.day, c.start));
        if (c.start == 90) {
            // In New York the second 01:30 comes 150 minutes after midnight, so 90 minutes can
            // only mean the first.
            EXPECT_EQ(midnight.secsTo(t->dueDate()), 90 * 60) << "the first of the two 01:30s";
        }
    }
}

namespace {

const QUuid dailyID{u"C0FFEE00-0000-4000-8000-000000000DA1"};
const QUuid readingID{u"C0FFEE00-0000-4000-8000-0000000000B0"};
const QUuid essayID{u"C0FFEE00-0000-4000-8000-00000000E55A"};

// A store and its settings in a folder of their own, holding the two study projects.
struct Desk
{
    explicit Desk(const QString &folder)
        : storePath(folder + u"/Brindlewick.store"_s)
        , settingsPath(folder + u"/Brindlewick.json"_s)
        , defaults(std::make_unique<Defaults>(settingsPath))
    {
        // The settings object is already constructed by now; the folder has to exist before open()
        // puts the store into it.
        QDir().mkpath(folder);
        open();
        add(examID, u"정보처리기사"_s, {{{2, 3, 4, 5, 6}, 480, 30, std::nullopt}});
        add(englishID, u"영어 공부"_s, {{{4, 5}, 1200, 60, std::nullopt}});
        context->save();
    }

    void open()
    {
        QString error;
        context = ModelContext::open(storePath, &error);
        if (!context)
            ADD_FAILURE() << error.toStdString();
    }
    void add(const QUuid &uid, const QString &title, const QList<StudySlot> &slots)
    {
        auto project = std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, march(1, 9));
        project->setUid(uid);
        project->setStudySlots(slots);
        // Leaves saving to the caller, so several projects can go into one save.
        context->insert(std::move(project));
    }
    TaskItem *find(const QUuid &uid) const
    {
        const QList<TaskItem *> found
            = context->fetch<TaskItem>([&uid](const TaskItem &t) { return t.uid() == uid; });
        return found.isEmpty() ? nullptr : found.first();
    }
    // Every live task as the upkeep leaves it, and the list of the day.
    QStringList state() const
    {
        QStringList rows;
        for (const TaskItem *t : context->fetch<TaskItem>()) {
            // Items are compared across two stores, so the project is given by its ID and the due
            // date as a moment, which reads the same whatever the time zone. Edit stamps and sort
            // order are not part of the row.
            rows.append(QStringList{UuidText::format(t->uid()), t->title(),
                QString::number(t->dueDate().toMSecsSinceEpoch()), QString::number(t->blockMinutes()),
                QString::number(int(t->status())),
                t->project() ? UuidText::format(t->project()->uid()) : QString()}
                            .join(u' '));
        }
        // Sorting removes any difference in fetch order between the stores. The list is appended
        // afterwards, so its own order still counts in the comparison.
        rows.sort();
        rows.append(defaults->stringList(Settings::studyMadeTasks.key));
        return rows;
    }
    QByteArray settingsFile() const
    {
        QFile file(settingsPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString storePath;
    // Must stay ahead of defaults, whose initialiser reads it; members are initialised in the
    // order of declaration.
    QString settingsPath;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<ModelContext> context;
};

// Puts "TZ" back as it was however the test ends.
struct ZoneKept
{
    // Runs on an early return as well, so tests that follow in this process do not inherit the
    // other zone.
    ~ZoneKept() { qputenv("TZ", saved); }
    QByteArray saved = qgetenv("TZ");
};

// Takes any setter of TaskItem with a fitting value, stamps the edit as the screens do and saves
// it.
void edited(ModelContext &context, TaskItem *project, auto setter, const auto &value, const QDateTime &when)
{
    Touchable::edit(*project, setter, value, when);
    context.save();
}

} // namespace

// The upkeep beside a twin store kept by plain runs: every step happens to both, and after each
// call both hold the same tasks and the same list. A call the upkeep skips writes nothing, and a
// few minutes after any step the upkeep is back to skipping.
TEST(StudyUpkeep, SkipsOnlyWhatAFreshRunWouldLeaveAsItIs)
{
    using Outcome = Study::Upkeep::Outcome;
    QTemporaryDir dir;
    Desk kept(dir.filePath(u"kept"_s));
    Desk twin(dir.filePath(u"twin"_s));
    // Works on the first desk only and keeps its memory across all rows; the second desk is served
    // by Study::ensureTodayTasks.
    Study::Upkeep upkeep;
    const ZoneKept zone;
    // 12:00 UTC on Sunday 9 March 2025: the 9th in Seoul and New York, the 10th on Kiritimati.
    const QDateTime sundayNoonUTC = QDateTime::fromSecsSinceEpoch(1741521600, Qt::UTC);

    const struct
    {
        const char *name;
        QDateTime now;
        std::function<void(Desk &)> step;
        // What the first call after the step must report: changed if tasks were made or removed,
        // unchanged if it ran without doing so, skipped if it did not run. The last row is
        // unchanged because the task for the 9th still exists from the run at 00:30.
        Outcome outcome;
    } cases[] = {
        {"the day's first run", march(5, 7), [](Desk &) {}, Outcome::changed},
        {"a quiet minute", march(5, 8), [](Desk &) {}, Outcome::skipped},
        {"a slot moved", march(5, 9),
            [](Desk &d) {
                edited(*d.context, d.find(examID), &TaskItem::setStudySlots,
                    QList<StudySlot>{{{2, 3, 4, 5, 6}, 540, 30, std::nullopt}}, march(5, 9));
            },
            Outcome::changed},
        {"a new study project", march(5, 10),
            [](Desk &d) {
                // Studies on all weekdays at 02:30, so the row for 9 March puts its slot into the
                // hour that New York skips.
                d.add(dailyID, u"매일 한국사"_s, {{{1, 2, 3, 4, 5, 6, 7}, 150, 40, std::nullopt}});
                d.context->save();
            },
            Outcome::changed},
        {"a project without study time", march(5, 10, 30),
            [](Desk &d) {
                d.add(readingID, u"독서"_s, {});
                d.context->save();
            },
            Outcome::unchanged},
        {"a study task deleted", march(5, 11),
            [](Desk &d) {
                // The entry in the list remains, so the run that follows makes nothing.
                d.context->remove(d.find(englishTask5));
                d.context->save();
            },
            Outcome::unchanged},
        {"the exam moved to yesterday", march(5, 12),
            [](Desk &d) {
                edited(*d.context, d.find(examID), &TaskItem::setDueDate, march(4), march(5, 12));
            },
            Outcome::changed},
        {"the list edited", march(5, 13),
            [](Desk &d) {
                // The new list has no entry for the English slot, whose task was deleted at 11:00,
                // so the run takes the slot for unhandled and makes the task again.
                d.defaults->set(
                    Settings::studyMadeTasks, {u"2025-03-05|C0FFEE00-0000-4000-8000-000000000DA1|150"_s});
            },
            Outcome::changed},
        {"the list removed", march(5, 14), [](Desk &d) { d.defaults->remove(Settings::studyMadeTasks); },
            Outcome::unchanged},
        {"the store opened anew, with a project added in between", march(5, 15),
            [](Desk &d) {
                d.context.reset();
                d.open();
                // Added through a context that is closed again before the upkeep runs. The one it
                // then receives has seen no edit, so the new project is noticed only if the upkeep
                // runs on a newly opened context.
                d.add(essayID, u"논술"_s, {{{4}, 1320, 20, std::nullopt}});
                d.context->save();
                d.context.reset();
                d.open();
            },
            Outcome::changed},
        {"a quiet minute before midnight", march(5, 23, 50), [](Desk &) {}, Outcome::skipped},
        {"midnight", march(6), [](Desk &) {}, Outcome::changed},
        {"into a day the clocks go forward in New York", march(9, 0, 30), [](Desk &) {}, Outcome::changed},
        {"a quiet minute after the change", march(9, 4), [](Desk &) {}, Outcome::skipped},
        {"a zone where the same moment is the next day", sundayNoonUTC,
            [](Desk &) { qputenv("TZ", "Pacific/Kiritimati"); }, Outcome::changed},
        {"the zone given back", sundayNoonUTC.addSecs(600), [&zone](Desk &) { qputenv("TZ", zone.saved); },
            Outcome::unchanged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.step(kept);
        c.step(twin);
        // A run that wrote something may be followed by one more that looks again, so minutes 1
        // and 2 may go either way. By minute 3 the upkeep must be skipping.
        for (int minute = 0; minute < 4; ++minute) {
            SCOPED_TRACE(minute);
            const QDateTime now = c.now.addSecs(60 * minute);
            // Attached anew each time, because a step may have replaced the context, and counting
            // must start after the step's own save.
            QSignalSpy saves(kept.context.get(), &ModelContext::didSave);
            QSignalSpy settingsChanges(kept.defaults.get(), &Defaults::changed);
            // Flushes what the step or the last run left pending; otherwise the sync after a
            // skipped call could alter the file and the upkeep would get the blame.
            kept.defaults->sync();
            const QByteArray settingsBefore = kept.settingsFile();
            const Outcome outcome = upkeep.run(*kept.context, *kept.defaults, now);
            const bool twinChanged = Study::ensureTodayTasks(*twin.context, *twin.defaults, now);
            // Holds for skipped calls too: the twin did a full run at the same moment, so a wrong
            // skip shows up as a difference.
            EXPECT_EQ(kept.state(), twin.state());
            EXPECT_EQ(outcome == Outcome::changed, twinChanged);
            if (minute == 0) {
                EXPECT_EQ(outcome, c.outcome);
            }
            if (minute == 3) {
                EXPECT_EQ(outcome, Outcome::skipped) << "settled";
            }
            if (outcome == Outcome::skipped) {
                kept.defaults->sync();
                EXPECT_EQ(saves.count(), 0);
                EXPECT_EQ(settingsChanges.count(), 0);
                EXPECT_EQ(kept.settingsFile(), settingsBefore);
            }
        }
    }
}

// Another store or other settings whose generations happen to match the ones of the last run are
// still run on: the upkeep tells them by the objects, not by the numbers alone.
TEST(StudyUpkeep, NeverTakesAnotherStoreOrOtherSettingsForTheOnesItSaw)
{
    using Outcome = Study::Upkeep::Outcome;
    QTemporaryDir dir;
    {
        SCOPED_TRACE("another store");
        Desk seen(dir.filePath(u"seen"_s));
        Desk other(dir.filePath(u"other"_s));
        Study::Upkeep upkeep;
        // Saturday 8 March: neither project studies, so neither store nor settings take a write.
        const QDateTime saturday = march(8, 9);
        EXPECT_EQ(upkeep.run(*seen.context, *seen.defaults, saturday), Outcome::unchanged);
        // One change to each store, so both count alike: only the other one now studies today.
        seen.find(examID)->setTitle(u"정보처리기사 실기"_s);
        // Weekday 7 is Saturday, which gives this store a task to make on the very day the other
        // one has none.
        other.find(examID)->setStudySlots({{{7}, 480, 30, std::nullopt}});
        // The premise of the case: with different counts, the upkeep would run on the second store
        // even if it compared numbers alone.
        ASSERT_EQ(seen.context->generation(), other.context->generation());
        EXPECT_EQ(upkeep.run(*seen.context, *seen.defaults, saturday), Outcome::unchanged);
        EXPECT_EQ(upkeep.run(*other.context, *seen.defaults, saturday), Outcome::changed);
        // A plain run finds nothing left to do, so the upkeep did the whole work on the other
        // store.
        EXPECT_FALSE(Study::ensureTodayTasks(*other.context, *seen.defaults, saturday));
    }
    {
        SCOPED_TRACE("other settings");
        Desk seen(dir.filePath(u"seen2"_s));
        Desk other(dir.filePath(u"other2"_s));
        Study::Upkeep upkeep;
        EXPECT_EQ(upkeep.run(*seen.context, *seen.defaults, march(5, 7)), Outcome::changed);
        // The first run saved tasks and wrote the list itself, so the second call still runs,
        // finds nothing to do and remembers the present state.
        EXPECT_EQ(upkeep.run(*seen.context, *seen.defaults, march(5, 7, 1)), Outcome::unchanged);
        // One write, matching the one the run made to the first settings, so that both count
        // alike.
        other.defaults->set(Settings::studyMadeTasks, {});
        ASSERT_EQ(seen.defaults->generation(), other.defaults->generation());
        // The tasks exist, so no task changes, but the run must still take place: the empty list
        // of these settings gets both entries.
        EXPECT_EQ(upkeep.run(*seen.context, *other.defaults, march(5, 7, 2)), Outcome::unchanged);
        EXPECT_EQ(other.defaults->stringList(Settings::studyMadeTasks.key),
            (QStringList{examOn5At480, englishOn5At1200}));
    }
}
