/*
 * Puts stores of notes and tasks through backup and restore and checks that the records come back
 * unchanged. A store is filled by hand-picked cases, by Generator from a seed, or by the sample
 * and demo data, and is then handed to expectRoundTrip, which does the comparing for all four
 * tests. A store is saved before it gets there: Generator::fill ends with a save of its own, while
 * the other tests save after filling. The texts are chosen to collide with the markup and the
 * names a backup uses.
 */
#include "backup_records.h"
#include "core/demo/demo_mode.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/sample_data.h"
#include "qstring_printing.h"

#include <QRandomGenerator>
#include <functional>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// Given to the stores and to the sample and demo data in place of the system's time, so that they
// are handed the same moment on whatever day the tests run.
const QDateTime now = Dates::make(2026, 11, 2, 9, 30);

// Pieces of text that mean something to a reader of a note file or of the task list, and plain
// ones around them.
const QStringList pieces = {u"보고서 제출"_s, u"자료 조사"_s, u" (P1)"_s, u" (매주)"_s, u" (3일마다)"_s,
    u" (마감 2026-01-05)"_s, u" (마감 2026-01-05 10:00, P2, 매일)"_s, u"()"_s, u")"_s, u" ("_s, u"\n"_s,
    u"\r"_s, u"\r\n"_s, u"\\"_s, u"\\n"_s, u"\\)"_s, u"\""_s, u"title: \"x\""_s, u"date: 2020-01-01"_s,
    u"pinned: true"_s, u"handwriting: \"../손글씨/x.png\""_s, u"---"_s, u"\n---\n"_s, u"# "_s, u"## "_s,
    u"- [ ] "_s, u"- [x] "_s, u"  - [ ] "_s, u"    > "_s, u"    >"_s, u"수신함"_s, u"제목 없음"_s,
    u"<!-- Brindlewick 백업 형식 2 -->"_s, u" "_s, u"\t"_s, u"#태그"_s, u"[[링크]]"_s, u"🎨"_s,
    u"노트"_s.normalized(QString::NormalizationForm_D), u"\u2028"_s, u"a"_s};

// A store of notes and tasks made from the pieces, with repeats of titles and days, untitled
// records and every attribute the backup keeps.
class Generator
{
public:
    // The seed fixes the sequence of draws, so a failure traced to a seed can be run again by
    // itself. Subtask ids are outside it: they come from QUuid::createUuid.
    explicit Generator(quint32 seed)
        : m_random(seed)
    { }

    // The records share one sequence of draws, so a draw added or removed here changes what
    // follows it for a given seed.
    void fill(ModelContext &context, int notes, int tasks)
    {
        // The context is given the unique_ptr and owns the projects; this list borrows them for
        // the tasks below.
        QList<TaskItem *> projects;
        QSet<QString> projectTitles;
        // Runs until four titles are accepted. text(3) is empty one time in four, and such a title
        // is drawn again.
        while (projects.size() < 4) {
            const QString title = text(3);
            // The backup names a project by its title; the inbox is the tasks without one.
            if (title.isEmpty() || projectTitles.contains(title.normalized(QString::NormalizationForm_C)))
                continue;
            // Compared in form C, so that titles differing only in composed or decomposed Hangul
            // count as one; the project itself keeps the title as drawn.
            projectTitles.insert(title.normalized(QString::NormalizationForm_C));
            projects.append(context.insert(
                std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, madeAt)));
        }
        for (int i = 0; i < notes; ++i) {
            Note *note = context.insert(std::make_unique<Note>(title(), content(), day(), madeAt));
            note->setIsPinned(chance(3));
            note->setIsDaily(chance(4));
        }
        for (int i = 0; i < tasks; ++i) {
            // Two tasks in three are dated and half of those are timed, which makes about a third
            // undated, a third with a day alone and a third with a time.
            const bool dated = !chance(3);
            const bool timed = dated && chance(2);
            const QDateTime due = !dated ? QDateTime()
                : timed ? Dates::at(day(), int(m_random.bounded(24)), int(m_random.bounded(60)))
                        : day();
            TaskItem *task = context.insert(
                std::make_unique<TaskItem>(title(), due, TaskPriority(m_random.bounded(4)), false, madeAt));
            // Set from the draw and not from the due value, since a drawn time can also be 0:00.
            task->setHasDueTime(timed);
            if (chance(3))
                task->setStatus(TaskStatus::done, madeAt);
            // Undated tasks get no repeat; half of the dated ones do, about a third of the tasks.
            if (dated && chance(2)) {
                const auto type = RepeatType(1 + m_random.bounded(6));
                task->setRepeatType(type);
                // The range depends on the type: 1 for monthlyLastWeekday, 1 to 5 for
                // monthlyWeekday and 1 to 30 for the others.
                task->setRepeatInterval(type == RepeatType::monthlyLastWeekday ? 1
                        : type == RepeatType::monthlyWeekday                   ? 1 + int(m_random.bounded(5))
                                                             : 1 + int(m_random.bounded(30)));
            }
            task->setNote(chance(2) ? text(4) : QString());
            QList<Subtask> steps;
            // The count is drawn once, when the loop starts, and gives 0 to 3 subtasks.
            for (int s = int(m_random.bounded(4)); s > 0; --s)
                steps.append({QUuid::createUuid(), text(2), chance(2)});
            task->setSubtasks(steps);
            // A third of the tasks stay without a project. The picks may also leave one of the
            // four projects without a task, which projectsWithTasks allows for.
            if (!chance(3))
                task->setProject(projects[int(m_random.bounded(int(projects.size())))]);
        }
        ASSERT_TRUE(context.save());
    }

private:
    // True one time in `in`: chance(3) draws 0, 1 or 2 and holds for 0.
    bool chance(int in) { return m_random.bounded(in) == 0; }

    // Joins 0 to `most` pieces with nothing between them, so that neighbours can form new markup:
    // a backslash followed by ")" reads like an escaped parenthesis.
    QString text(int most)
    {
        QString text;
        for (int n = int(m_random.bounded(most + 1)); n > 0; --n)
            text += pieces[int(m_random.bounded(int(pieces.size())))];
        return text;
    }

    // Titles repeat often, and some records have none.
    QString title()
    {
        // Used for one title in three. Together with the empty results of text(4), 1/12 + 2/15 or
        // about one title in five is empty.
        static const QStringList often = {QString(), u" "_s, u"회의록"_s, u"자료 조사"_s};
        return chance(3) ? often[int(m_random.bounded(int(often.size())))] : text(4);
    }

    // Half of the contents get a line feed at the end, on top of one that the last piece may
    // bring.
    QString content() { return text(6) + (chance(2) ? u"\n"_s : QString()); }

    // Three days, so that titles meet on a day.
    QDateTime day() { return Dates::make(2026, 10, 14 + int(m_random.bounded(3))); }

    QRandomGenerator m_random;
};

// The titles of the projects that hold a task: those the task list names.
QStringList projectsWithTasks(const ModelContext &context)
{
    // Projects without a task are left out because the backup names a project through its tasks.
    // The titles are sorted, as they are compared as a whole list.
    QStringList titles;
    for (const TaskItem *task : context.fetch<TaskItem>()) {
        if (!task->isProject() && task->project() && !titles.contains(task->project()->title()))
            titles.append(task->project()->title());
    }
    titles.sort();
    return titles;
}

// Backs the store up, restores the backup into an empty store and checks that every record came
// back as it was, that nothing counted as there already, and that a second import adds nothing.
void expectRoundTrip(BackupStores &stores, ModelContext &original)
{
    const QByteArray zip = stores.backup(original);
    // A fresh name per call, so that the copy never opens a store the test has already filled.
    const std::unique_ptr<ModelContext> copy = stores.open(QUuid::createUuid().toString() + u".store"_s);
    const NotionImport::Plan plan = stores.restore(zip, *copy);
    // A record counted as skipped here would mean that two records of the original were taken for
    // one.
    EXPECT_EQ(plan.skipped, 0);
    EXPECT_EQ(plan.leftOut, 0);
    EXPECT_EQ(notesOf(*copy), notesOf(original));
    EXPECT_EQ(tasksOf(*copy), tasksOf(original));
    EXPECT_EQ(projectsOf(*copy), projectsWithTasks(original));

    // The copy now holds the records, so the same archive must offer nothing new, and its skipped
    // count must equal the notes and tasks of the first plan.
    const NotionImport::Plan again = stores.restore(zip, *copy);
    EXPECT_TRUE(again.isEmpty());
    EXPECT_TRUE(again.newProjects.isEmpty());
    EXPECT_EQ(again.skipped, plan.notes.size() + plan.tasks.size());
    // The original never went through an import, yet its records have to be recognised as well.
    EXPECT_TRUE(stores.restore(zip, original).isEmpty());
}

} // namespace

TEST(BackupRoundTrip, WhatUsersFoundComesBackAsItWas)
{
    // The day defaults to the 16th, so notes of a case share a day unless told otherwise.
    const auto note = [](ModelContext &context, const QString &title, const QString &content, int day = 16) {
        return context.insert(std::make_unique<Note>(title, content, Dates::make(2026, 10, day), madeAt));
    };
    const auto task = [](ModelContext &context, const QString &title, TaskItem *project = nullptr) {
        TaskItem *added = context.insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, madeAt));
        // Null leaves the task in the inbox.
        added->setProject(project);
        return added;
    };
    const auto project = [](ModelContext &context, const QString &title) {
        return context.insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, madeAt));
    };
    const struct
    {
        const char *name;
        std::function<void(ModelContext &)> fill;
        // What the import plan must say of the case when the store it goes into is empty.
        QString summary;
    } cases[] = {
        {"two notes of one title and day",
            [&](ModelContext &c) {
                // Title and day are equal, so the content alone tells these two apart.
                note(c, u"회의록"_s, u"첫째"_s);
                note(c, u"회의록"_s, u"둘째"_s);
            },
            u"노트 2개 · 할 일 0개"_s},
        {"two untitled notes of one day, and two dailies",
            [&](ModelContext &c) {
                note(c, QString(), u"가"_s);
                note(c, QString(), u"나"_s);
                note(c, QString(), u"일기"_s)->setIsDaily(true);
                note(c, u"제목 있는 데일리"_s, u"일기"_s)->setIsDaily(true);
            },
            u"노트 4개 · 할 일 0개"_s},
        {"one task title in two projects",
            [&](ModelContext &c) {
                // The project is all that distinguishes these three tasks.
                task(c, u"자료 조사"_s, project(c, u"국어"_s));
                task(c, u"자료 조사"_s, project(c, u"수학"_s));
                task(c, u"자료 조사"_s);
            },
            u"노트 0개 · 할 일 3개 (프로젝트 2개)"_s},
        {"titles that end in parentheses of their own",
            [&](ModelContext &c) {
                task(c, u"보고서 제출 (P1)"_s);
                task(c, u"분리수거 (매주)"_s);
                task(c, u"물 주기 (3일마다)"_s);
                // The title ends in a date of its own, 3 November 07:05, while the task is due on
                // the 4th with low priority. Restoring must take the due date from the attributes
                // and leave the title whole.
                TaskItem *dated = task(c, u"마감 (마감 2026-11-03 07:05)"_s);
                dated->setDueDate(Dates::make(2026, 11, 4));
                dated->setPriority(TaskPriority::low);
                task(c, u"역슬래시로 끝남 \\)"_s);
                note(c, u"제목 (P1)"_s, u"본문"_s);
            },
            u"노트 1개 · 할 일 5개"_s},
        {"a note's last line feed or its absence",
            [&](ModelContext &c) {
                // Contents that differ in their line ends alone: one line feed, none, nothing but
                // two, an empty text, and a carriage return with and without a line feed.
                note(c, u"하나"_s, u"끝\n"_s);
                note(c, u"없음"_s, u"끝"_s);
                note(c, u"둘"_s, u"\n\n"_s);
                note(c, u"빈 노트"_s, QString());
                note(c, u"줄 끝"_s, u"가\r\n나\r"_s);
            },
            u"노트 5개 · 할 일 0개"_s},
        {"line breaks in titles",
            [&](ModelContext &c) {
                note(c, u"첫 줄\n둘째 줄"_s, u"본문"_s);
                TaskItem *shopping = task(c, u"장보기\n우유"_s, project(c, u"집\n부엌"_s));
                shopping->setSubtasks({{QUuid::createUuid(), u"두\n줄"_s, true}});
                shopping->setNote(u"\n  앞뒤 공백과 빈 줄  \n\n"_s);
            },
            u"노트 1개 · 할 일 1개 (프로젝트 1개)"_s},
        {"front matter and task list markup in texts",
            [&](ModelContext &c) {
                // The title holds a quote, a date line and a closing rule that could end the front
                // matter early, and the content opens with front matter of its own.
                note(c, u"x\"\ndate: 2020-01-01\n---"_s, u"---\ntitle: \"y\"\n---\n\n# x\n"_s);
                note(c, u"# 제목"_s, u"# 제목\n\n본문"_s);
                TaskItem *marked = task(c, u"- [x] 끝"_s, project(c, u"## 수신함"_s));
                marked->setNote(u"## 수신함\n- [ ] 가짜\n    > 인용"_s);
                marked->setSubtasks({{QUuid::createUuid(), u"\n  - [ ] "_s, false}});
            },
            u"노트 2개 · 할 일 1개 (프로젝트 1개)"_s},
        {"the task list's own words as titles",
            [&](ModelContext &c) {
                // An empty title and one spelling out the placeholder must stay two different
                // tasks, and a project named like the inbox must not merge with it. The variants
                // with a backslash check that escaping such words is itself reversible.
                task(c, QString());
                task(c, u"제목 없음"_s);
                task(c, u"\\제목 없음"_s, project(c, u"수신함"_s));
                task(c, u"받은 편지"_s, project(c, u"\\수신함"_s));
            },
            u"노트 0개 · 할 일 4개 (프로젝트 2개)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BackupStores stores(now);
        const std::unique_ptr<ModelContext> original = stores.open(u"original.store"_s);
        c.fill(*original);
        ASSERT_TRUE(original->save());
        const std::unique_ptr<ModelContext> empty = stores.open(u"empty.store"_s);
        // Planned against a separate empty store, as expectRoundTrip opens its own copy.
        EXPECT_EQ(
            NotionImport::plan(stores.backup(*original), *empty, stores.clock).plan.summary(), c.summary);
        expectRoundTrip(stores, *original);
    }
}

TEST(BackupRoundTrip, GeneratedStoresComeBackRecordByRecord)
{
    // Thirty small stores reach more combinations than the cases above; the trace names the seed
    // to run again.
    for (quint32 seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        BackupStores stores(now);
        const std::unique_ptr<ModelContext> original = stores.open(u"original.store"_s);
        Generator(seed).fill(*original, 30, 30);
        expectRoundTrip(stores, *original);
    }
}

TEST(BackupRoundTrip, TheSampleAndDemoStoresComeBack)
{
    const struct
    {
        const char *name;
        std::function<void(ModelContext &, Defaults &)> fill;
    } cases[] = {
        {"sample", [](ModelContext &c, Defaults &d) { SampleData::insertIfNeeded(c, d, now); }},
        {"demo", [](ModelContext &c, Defaults &d) { DemoMode::insertDemoData(c, d, now); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BackupStores stores(now);
        // Declared before the defaults, so that the folder is removed after they are destroyed.
        QTemporaryDir settings;
        Defaults defaults(settings.filePath(u"settings.json"_s));
        const std::unique_ptr<ModelContext> original = stores.open(u"original.store"_s);
        c.fill(*original, defaults);
        ASSERT_TRUE(original->save());
        // An empty store would pass the round trip without showing anything, so both kinds of
        // record must be present.
        ASSERT_FALSE(original->fetch<Note>().isEmpty());
        ASSERT_FALSE(original->fetch<TaskItem>().isEmpty());
        expectRoundTrip(stores, *original);
    }
}

TEST(BackupRoundTrip, TenThousandRecordsComeBack)
{
    BackupStores stores(now);
    const std::unique_ptr<ModelContext> original = stores.open(u"original.store"_s);
    // With 6000 notes on three days, each of the four frequent titles falls on about 167 notes a
    // day, so telling equal titles apart is tested in bulk too.
    Generator(2026).fill(*original, 6000, 4000);
    expectRoundTrip(stores, *original);
}
