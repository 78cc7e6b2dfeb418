/*
 * Takes notes and tasks through a backup archive and back, and reads hand-made archives for the
 * cases a present backup does not produce. Importing has two steps: plan() reads the archive,
 * compares it with the store and lists what is new, and apply() then writes that plan into the
 * store. The fixture supplies stores in a temporary folder, a fixed clock and the backup itself.
 * Round trips are compared through sorted lists of fields, so neither the order of the records nor
 * their ids matter.
 */
#include "backup_records.h"
#include "core/ink/ink_drawing.h"
#include "core/notes/note_pages.h"
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/transfer/backup_import.h"
#include "core/transfer/note_export.h"
#include "core/transfer/zip_writer.h"
#include "platform/api/manual_clock.h"
#include "qstring_printing.h"
#include "zip_builder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// A Monday; the weekdays in the tasks below follow from it.
const QDateTime now = Dates::make(2026, 11, 2, 9, 30);

// One stroke of two points gives the backup something to draw, so the note with it returns with a
// picture.
QByteArray someInk()
{
    InkStroke stroke;
    stroke.points = {{10, 10, 0, 3, 3}, {100, 40, 0.1f, 3, 3}};
    return InkDrawing{{stroke}}.encode();
}

class BackupImportTest : public ::testing::Test
{
protected:
    // The original store: notes of every kind and tasks with everything the task list writes.
    void fill(ModelContext &context)
    {
        // The context owns the note; the pointer insert() gives back is used to set what the
        // constructor does not take.
        const auto note = [&](const QString &title, const QString &content, const QDateTime &date) {
            return context.insert(std::make_unique<Note>(title, content, date, madeAt));
        };
        note(u"회의록"_s, u"## 안건\n\n- [ ] 예산 #업무 #회의\n[[프로젝트]]"_s,
            Dates::make(2026, 10, 12, 14, 5))
            ->setIsPinned(true);
        // Same title as the note before, one day later. Notes are told apart by title and day, so
        // both have to survive.
        note(u"회의록"_s, u"다른 날의 같은 제목"_s, Dates::make(2026, 10, 13, 8));
        // The note file repeats the title as a heading above the content. Here the content opens
        // with a heading of its own, so a reader that removed one line too many would lose text.
        note(u"# 제목 같은 본문"_s, u"# 제목 같은 본문\n\n본문이 제목으로 시작한다"_s,
            Dates::make(2026, 10, 14));
        // Quotes, a backslash and a colon have meaning in the quoted title of the front matter and
        // must come back literally; the content is empty.
        note(u"따옴표 \"와\" \\ 기호: 제목"_s, QString(), Dates::make(2026, 10, 15));
        // A daily note without a title, beside the next one that has a title, which must not be
        // lost.
        note(QString(), u"오늘 한 일\n- 산책"_s, Dates::make(2026, 10, 16))->setIsDaily(true);
        note(u"제목 있는 데일리"_s, u"일기"_s, Dates::make(2026, 10, 17))->setIsDaily(true);
        note(u"필기"_s, u"손글씨 옆 글"_s, Dates::make(2026, 10, 18))->setDrawingData(someInk());

        // Without a project the task stands outside any, and its project field is compared as "-".
        const auto task = [&](const QString &title, const QDateTime &due, TaskItem *project = nullptr) {
            TaskItem *added
                = context.insert(std::make_unique<TaskItem>(title, due, TaskPriority::none, false, now));
            added->setProject(project);
            return added;
        };
        // The fourth argument makes this a project. It is counted apart from the tasks and is not
        // in tasksOf().
        TaskItem *trip = context.insert(
            std::make_unique<TaskItem>(u"가족 여행"_s, QDateTime(), TaskPriority::none, true, now));
        TaskItem *plain = task(u"표 예매"_s, Dates::make(2026, 11, 20, 18, 30), trip);
        // The hour in the due date is written and compared only with this set; otherwise the day
        // alone counts.
        plain->setHasDueTime(true);
        plain->setPriority(TaskPriority::high);
        // The blank line in the middle has to be kept as part of the note and not end it.
        plain->setNote(u"첫 줄\n\n셋째 줄"_s);
        // The ids are new on each run, which does no harm, as only the title and the done mark of
        // a step are compared.
        plain->setSubtasks(
            {{QUuid::createUuid(), u"좌석 고르기"_s, true}, {QUuid::createUuid(), u"결제"_s, false}});
        // The title ends in parentheses, just where the task list puts its own details, so the
        // reader must not take them for a due date or a rule.
        TaskItem *weekly = task(u"주간 회고 (금요일)"_s, Dates::make(2026, 11, 6), trip);
        weekly->setRepeatType(RepeatType::weekly);
        weekly->setRepeatInterval(2);
        weekly->setPriority(TaskPriority::low);
        TaskItem *monthly = task(u"월세"_s, Dates::make(2026, 11, 9));
        monthly->setRepeatType(RepeatType::monthlyWeekday);
        // For this repeat type the number is the week of the month, not a gap in months: 9
        // November 2026 is the second Monday.
        monthly->setRepeatInterval(2);
        TaskItem *last = task(u"정산"_s, Dates::make(2026, 11, 27));
        // 27 November 2026 is the last Friday of its month, in keeping with the rule.
        last->setRepeatType(RepeatType::monthlyLastWeekday);
        TaskItem *daily = task(u"물 마시기"_s, Dates::make(2026, 11, 2));
        daily->setRepeatType(RepeatType::daily);
        task(u"끝난 일"_s, QDateTime())->setStatus(TaskStatus::done, now);
        task(u"날짜 없는 일"_s, QDateTime())->setPriority(TaskPriority::medium);
        // A failed ASSERT leaves only this function, and the test that called fill() goes on. The
        // macro also needs the function to return void.
        ASSERT_TRUE(context.save());
    }

    // Made anew for each test, with its own folder. Contexts opened in a test are locals and so
    // are gone before the folder is removed.
    BackupStores m_stores{now};
};

} // namespace

TEST_F(BackupImportTest, ABackupReadBackIntoAnEmptyStoreGivesTheSameNotesAndTasks)
{
    const std::unique_ptr<ModelContext> original = m_stores.open(u"original.store"_s);
    fill(*original);
    const QByteArray zip = m_stores.backup(*original);

    const std::unique_ptr<ModelContext> copy = m_stores.open(u"copy.store"_s);
    const NotionImport::ReadResult read = NotionImport::plan(zip, *copy, m_stores.clock);
    ASSERT_FALSE(read.error);
    // Five plain and two daily notes make 7; the project is not among the 7 tasks.
    EXPECT_EQ(read.plan.summary(), u"노트 7개 · 할 일 7개 (프로젝트 1개)"_s);
    EXPECT_EQ(NotionImport::confirmationQuestion(read.plan),
        u"노트 7개 · 할 일 7개 (프로젝트 1개)를 가져올까요?"_s);
    const NotionImport::ApplyResult applied = NotionImport::apply(read.plan, *copy, m_stores.clock);
    ASSERT_TRUE(applied.applied) << applied.message.toStdString();
    EXPECT_EQ(applied.message, u"노트 7개 · 할 일 7개 (프로젝트 1개)를 가져왔습니다"_s);

    EXPECT_EQ(notesOf(*copy), notesOf(*original));
    // Each task's fields include its project's title, so this also shows that the tasks were put
    // back under the right project.
    EXPECT_EQ(tasksOf(*copy), tasksOf(*original));

    // A drawing comes back as a background page showing its picture (its strokes are not in it).
    const auto drawn = copy->fetch<Note>([](const Note &n) { return n.title() == u"필기"_s; });
    // Guards the index below, as the size checks after it do.
    ASSERT_EQ(drawn.size(), 1);
    const QList<NotePage> pages = NotePages::parse(drawn[0]->pagesData().value_or(QByteArray()));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].w, NotePages::pageWidth);
    const QImage picture = QImage::fromData(NotePages::imageBytes(pages[0]));
    ASSERT_FALSE(picture.isNull());
    // The page takes the fixed width and the picture's proportions: a picture twice as wide as
    // high gives a page half as high as wide.
    EXPECT_NEAR(pages[0].h, picture.height() * NotePages::pageWidth / picture.width(), 0.01);

    // Twice adds nothing.
    const NotionImport::ReadResult again = NotionImport::plan(zip, *copy, m_stores.clock);
    ASSERT_FALSE(again.error);
    EXPECT_TRUE(again.plan.isEmpty());
    EXPECT_TRUE(again.plan.newProjects.isEmpty());
    // 7 notes and 7 tasks. The project that exists already is not counted, and newProjects stays
    // empty.
    EXPECT_EQ(again.plan.skipped, 14);
    EXPECT_EQ(
        NotionImport::nothingToImportMessage(again.plan), u"가져올 페이지가 없습니다 (이미 있는 14개)"_s);

    // Into the store it was made from, nothing either.
    EXPECT_TRUE(NotionImport::plan(zip, *original, m_stores.clock).plan.isEmpty());
}

// Only what the store held before the import is there already: a note by its title and day, a
// task by its title, due and project.
TEST_F(BackupImportTest, WhatTheStoreHeldIsThereAlready)
{
    const std::unique_ptr<ModelContext> original = m_stores.open(u"original.store"_s);
    const auto note = [](ModelContext &context, int day) {
        context.insert(std::make_unique<Note>(u"회의록"_s, u"본문"_s, Dates::make(2026, 10, day), madeAt));
    };
    // Makes a project of its own each time, so two calls give tasks with equal title and due that
    // differ only in their project.
    const auto task = [](ModelContext &context, const QString &projectTitle) {
        TaskItem *project = context.insert(
            std::make_unique<TaskItem>(projectTitle, QDateTime(), TaskPriority::none, true, madeAt));
        context
            .insert(std::make_unique<TaskItem>(
                u"자료 조사"_s, Dates::make(2026, 11, 9), TaskPriority::none, false, madeAt))
            ->setProject(project);
    };
    note(*original, 12);
    // A second note with the same title and day; both of them match the one the other store holds,
    // and both are skipped.
    note(*original, 12);
    note(*original, 13);
    task(*original, u"국어"_s);
    task(*original, u"수학"_s);
    ASSERT_TRUE(original->save());

    const std::unique_ptr<ModelContext> held = m_stores.open(u"held.store"_s);
    note(*held, 12);
    task(*held, u"국어"_s);
    // Same title, but no due date and no project, so it must not stand for either task of the
    // backup.
    held->insert(std::make_unique<TaskItem>(u"자료 조사"_s, QDateTime(), TaskPriority::none, false, madeAt));
    ASSERT_TRUE(held->save());

    // The plan is returned after it was applied, but its counts are from the comparison made
    // before.
    const NotionImport::Plan plan = m_stores.restore(m_stores.backup(*original), *held);
    // The two notes of the 12th and the task under 국어. What remains is the note of the 13th and
    // the task under 수학 with its project.
    EXPECT_EQ(plan.skipped, 3);
    EXPECT_EQ(NotionImport::confirmationQuestion(plan),
        u"노트 1개 · 할 일 1개 (프로젝트 1개) · 이미 있는 3개는 건너뜁니다. 가져올까요?"_s);
    EXPECT_EQ(NotionImport::importedMessage(plan),
        u"노트 1개 · 할 일 1개 (프로젝트 1개)를 가져왔습니다 · 이미 있는 3개는 건너뛰었습니다"_s);
    ASSERT_EQ(plan.tasks.size(), 1);
    EXPECT_EQ(plan.tasks[0].project, u"수학"_s);
    EXPECT_EQ(plan.newProjects, QStringList{u"수학"_s});
    ASSERT_EQ(plan.notes.size(), 1);
    EXPECT_EQ(Fmt::isoDate(plan.notes[0].date), u"2026-10-13"_s);
}

TEST_F(BackupImportTest, TellsABackupFromAnExport)
{
    const QByteArray oldList = "# 할 일\n";
    // The comment line under the heading marks the newer format, and with it files of other kinds
    // are accepted beside the list.
    const QByteArray escapedList = "# 할 일\n<!-- Brindlewick 백업 형식 2 -->\n";
    const auto files = [](const QStringList &paths, const QByteArray &list) {
        QList<ZipReader::Entry> entries;
        for (const QString &path : paths)
            entries.append({path, path.endsWith(u"할 일.md"_s) ? list : "x"_ba, {}});
        return entries;
    };
    // Without the format line there must be one top folder with the task list directly in it and
    // only files of the kinds a backup writes. The format line, or a top folder named as a backup,
    // lifts the last condition, but two task lists in two folders are refused even so. Files that
    // archivers add are not held against the archive.
    const struct
    {
        const char *name;
        QList<ZipReader::Entry> files;
        bool backup;
    } cases[] = {
        {"the task list alone", files({u"Brindlewick-백업-20261102-0930/할 일.md"_s}, oldList), true},
        {"notes, dailies and pictures",
            files({u"B/노트/a.md"_s, u"B/데일리/2026-10-16.md"_s, u"B/손글씨/a.png"_s, u"B/할 일.md"_s},
                oldList),
            true},
        {"no task list", files({u"B/노트/a.md"_s}, oldList), false},
        {"two top folders", files({u"B/할 일.md"_s, u"C/노트/a.md"_s}, oldList), false},
        {"no top folder", files({u"할 일.md"_s, u"노트/a.md"_s}, oldList), false},
        {"a file the backup does not write", files({u"B/할 일.md"_s, u"B/노트/a.csv"_s}, oldList), false},
        {"a deeper folder", files({u"B/할 일.md"_s, u"B/노트/x/a.md"_s}, oldList), false},
        {"a Notion export", files({u"Export/Tasks 0123.csv"_s, u"Export/할 일.md"_s}, oldList), false},
        {"a page named like the task list", files({u"Export/할 일.md"_s, u"Export/할 일/a.md"_s}, oldList),
            false},
        {"what archivers leave",
            files({u"__MACOSX/B/._할 일.md"_s, u"B/.DS_Store"_s, u"B/노트/._a.md"_s, u"B/노트/a.md"_s,
                      u"B/할 일.md"_s},
                oldList),
            true},
        {"another file in an escaped backup",
            files(
                {u"B/할 일.md"_s, u"B/노트/a.md"_s, u"B/캘린더/일정.ics"_s, u"읽어 보기.txt"_s}, escapedList),
            true},
        {"another file in a folder named as a backup",
            files(
                {u"Brindlewick-백업-20261102-0930/할 일.md"_s, u"Brindlewick-백업-20261102-0930/설정.json"_s},
                oldList),
            true},
        {"two backups", files({u"B/할 일.md"_s, u"C/할 일.md"_s}, escapedList), false},
        {"decomposed names",
            files({u"B/할 일.md"_s.normalized(QString::NormalizationForm_D), u"B/노트/a.md"_s}, oldList),
            true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Works on the entries alone; no store is needed to tell the two kinds apart.
        EXPECT_EQ(BackupImport::isBackup(c.files), c.backup);
    }
}

// A backup unpacked and packed again by another system, with that system's files and a file of a
// later version, gives back the same records and says what it left out.
TEST_F(BackupImportTest, AZipLaidOutAsTheBackupWithMoreFilesIsStillTheBackup)
{
    const std::unique_ptr<ModelContext> original = m_stores.open(u"original.store"_s);
    fill(*original);
    const QByteArray zip = m_stores.backup(*original);
    const std::unique_ptr<ModelContext> empty = m_stores.open(u"empty.store"_s);
    // Only planned and not applied, so the store is still empty when the second archive is planned
    // against it.
    const NotionImport::Plan plain = NotionImport::plan(zip, *empty, m_stores.clock).plan;

    const ZipReader::Result read = ZipReader::entries(zip);
    ASSERT_FALSE(read.error);
    // Deflated, with decomposed names, as an archiver of another system packs a folder.
    const QString top = read.entries.first().path.section(u'/', 0, 0);
    ZipBuilder repacked;
    for (const ZipReader::Entry &entry : read.entries) {
        // Names are decomposed as a whole, folders included, so the folders for notes and dailies
        // must be recognised in that form too.
        repacked.add(entry.path.normalized(QString::NormalizationForm_D).toUtf8(), entry.data);
        // One companion file for each entry, in a parallel folder with "._" before the file name.
        repacked.add(
            (u"__MACOSX/"_s + top + u"/._"_s + entry.path.section(u'/', -1)).toUtf8(), "\0\5\26\7"_ba);
    }
    repacked.add((top + u"/.DS_Store"_s).toUtf8(), "Bud1"_ba);
    repacked.add((top + u"/캘린더/일정.ics"_s).toUtf8(), "BEGIN:VCALENDAR"_ba);
    const NotionImport::Plan plan = NotionImport::plan(repacked.build(), *empty, m_stores.clock).plan;

    // Planned notes and tasks are compared whole, which covers the pictures and flags they carry
    // as well as the texts.
    EXPECT_EQ(plan.notes, plain.notes);
    EXPECT_EQ(plan.tasks, plain.tasks);
    EXPECT_EQ(plan.newProjects, plain.newProjects);
    // One companion for each entry of the backup, plus .DS_Store and the calendar file.
    EXPECT_EQ(plan.leftOut, read.entries.size() + 2);
    EXPECT_EQ(NotionImport::confirmationQuestion(plan),
        u"노트 7개 · 할 일 7개 (프로젝트 1개) · 백업이 아닌 파일 %1개는 뺍니다. 가져올까요?"_s.arg(
            read.entries.size() + 2));
}

// What the backup of the last release wrote reads as it did, and a title that release let run over
// a line break comes back whole.
TEST_F(BackupImportTest, ReadsTheNoteFilesOfEarlierBackups)
{
    // One closing line feed belongs to the file and is taken off: "본문\n" reads as "본문", and
    // "본문\r\n\n" keeps its CR LF. Where the file as a whole uses CR LF, the closing pair goes. A
    // file without front matter keeps its text unchanged, line feed included, and takes its title
    // from the file name.
    const struct
    {
        const char *name;
        QByteArray file;
        QString title;
        QString content;
    } cases[] = {
        {"a content that ended in a line feed was written with that one",
            "---\ntitle: \"회의\"\ndate: 2026-10-16\n---\n\n# 회의\n\n본문\n", u"회의"_s, u"본문"_s},
        {"escaped quotes and backslashes",
            "---\ntitle: \"a \\\"b\\\" \\\\n\"\ndate: 2026-10-16\n---\n\n# a \"b\" \\n\n\nx\n",
            u"a \"b\" \\n"_s, u"x"_s},
        {"a title over two lines",
            "---\ntitle: \"첫 줄\n둘째 줄\"\ndate: 2026-10-16\npinned: true\n---\n\n# 첫 줄\n둘째 "
            "줄\n\n본문\n",
            u"첫 줄\n둘째 줄"_s, u"본문"_s},
        {"no front matter", "그냥 글\n", u"파일 이름"_s, u"그냥 글\n"_s},
        {"rewritten with CR LF",
            "---\r\ntitle: \"회의\"\r\ndate: 2026-10-16\r\n---\r\n\r\n# 회의\r\n\r\n본문\r\n", u"회의"_s,
            u"본문"_s},
        {"a byte-order mark",
            "\xEF\xBB\xBF---\ntitle: \"회의\"\ndate: 2026-10-16\n---\n\n# 회의\n\n본문\r\n\n", u"회의"_s,
            u"본문\r\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZipWriter zip;
        // This file name is the title expected in the row without front matter; in the others the
        // title in the file wins over it.
        zip.add(u"B/노트/파일 이름.md"_s, c.file);
        // A task list, even an empty one, is needed for the archive to count as a backup.
        zip.add(u"B/할 일.md"_s, "# 할 일\n");
        // The same store is opened for each row. It stays empty, because the plans are not
        // applied.
        const std::unique_ptr<ModelContext> context = m_stores.open(u"notes.store"_s);
        const NotionImport::Plan plan = NotionImport::plan(zip.finish(), *context, m_stores.clock).plan;
        ASSERT_EQ(plan.notes.size(), 1);
        EXPECT_EQ(plan.notes[0].title, c.title);
        EXPECT_EQ(plan.notes[0].content, c.content);
    }
}

// The task list as the last release wrote it, without escapes: read as that release read it.
TEST_F(BackupImportTest, ReadsTheTaskListLineByLine)
{
    // Headings set the project for the tasks after them. Lines indented by two blanks are steps of
    // the task above, and those with ">" its note. Details stand in one pair of parentheses at the
    // end of the task's line.
    const QByteArray list = "# 할 일\n\n## 집\n\n"
                            "- [ ] 청소 (마감 2026-11-03 07:05, P2, 3일마다)\n"
                            "- [x] 제목 (괄호) 그대로\n"
                            "- [ ] 마감 없는 괄호 (마감 내일)\n"
                            "  - [ ] 단계\n"
                            "    > 메모\n"
                            "    >\n"
                            "    > 끝\n"
                            "\n## 수신함\n\n"
                            "- [ ] 매년 (매년)\n"
                            "- [ ] 셋째 주 (마감 2026-11-17, 매월 셋째 주 화요일)\n"
                            "- [ ] C:\\temp\\n 정리 (P3)\n";
    ZipWriter zip;
    zip.add(u"B/할 일.md"_s, list);
    const std::unique_ptr<ModelContext> context = m_stores.open(u"tasks.store"_s);
    const NotionImport::Plan plan = NotionImport::plan(zip.finish(), *context, m_stores.clock).plan;
    // The indented step is not a task of its own; three tasks come from each heading.
    ASSERT_EQ(plan.tasks.size(), 6);
    // 수신함 is the heading for tasks without a project, so no project is planned for it.
    EXPECT_EQ(plan.newProjects, QStringList{u"집"_s});

    const NotionImport::PlannedTask &chore = plan.tasks[0];
    EXPECT_EQ(chore.title, u"청소"_s);
    EXPECT_EQ(chore.project, u"집"_s);
    EXPECT_EQ(chore.due, Dates::make(2026, 11, 3, 7, 5));
    EXPECT_TRUE(chore.hasTime);
    EXPECT_EQ(chore.priority, TaskPriority::medium);
    EXPECT_EQ(chore.repeat, RepeatType::daily);
    // "3일마다" is the daily rule with an interval of 3.
    EXPECT_EQ(chore.repeatInterval, 3);
    // Parentheses in the middle of the line are not looked at as details.
    EXPECT_EQ(plan.tasks[1].title, u"제목 (괄호) 그대로"_s);
    EXPECT_EQ(plan.tasks[1].status, TaskStatus::done);
    const NotionImport::PlannedTask &odd = plan.tasks[2];
    // "내일" is no date the list would contain, so the parentheses remain in the title and the task
    // has no due date.
    EXPECT_EQ(odd.title, u"마감 없는 괄호 (마감 내일)"_s);
    EXPECT_FALSE(odd.due.isValid());
    EXPECT_EQ(odd.subtasks, (QList<NotionImport::PlannedTask::Step>{{u"단계"_s, false}}));
    // The bare ">" is an empty line within the note, which gives two line feeds in a row.
    EXPECT_EQ(odd.note, u"메모\n\n끝"_s);
    // The rule is read even though the line has no due date.
    EXPECT_EQ(plan.tasks[3].repeat, RepeatType::yearly);
    EXPECT_EQ(plan.tasks[3].project, QString());
    EXPECT_EQ(plan.tasks[4].repeat, RepeatType::monthlyWeekday);
    // "셋째 주" gives the 3, and 17 November 2026 is indeed the third Tuesday.
    EXPECT_EQ(plan.tasks[4].repeatInterval, 3);
    EXPECT_FALSE(plan.tasks[4].hasTime);
    // This list has no format line, so a backslash is just a character: "\n" stays two characters
    // and does not become a line break. "(P3)" is still taken off as the priority.
    EXPECT_EQ(plan.tasks[5].title, u"C:\\temp\\n 정리"_s);
    EXPECT_EQ(plan.tasks[5].priority, TaskPriority::low);
}
