/*
 * Builds Notion exports in memory, turns them into an import plan and checks what the plan holds,
 * what applying it writes and how the user messages read. Tests start either from zip bytes, which
 * are planned against the open store, or from a plain list of entries, which is planned against a
 * set of existing keys without a store. Planning changes nothing, and applying inserts the records
 * and saves them in one go. The fixture gives each test its own store file and a fixed clock, so
 * dates and sort orders can be compared exactly. Tests that check persistence close the store and
 * open the same file again.
 */
#include "core/notes/in_app_link.h"
#include "core/notes/preview_inline.h"
#include "core/store/model_context.h"
#include "core/transfer/notion_import.h"
#include "core/transfer/zip_writer.h"
#include "platform/api/manual_clock.h"
#include "qstring_printing.h"
#include "zip_builder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

using NotionImport::Plan;
using NotionImport::PlannedNote;
using NotionImport::PlannedTask;

namespace {

// A page or table id as the exporter writes it: 32 hexadecimal digits.
QByteArray id(int n)
{
    // Pads on the left with zeros, so id(10) is 31 zeros followed by "a". Different small numbers
    // give different ids, which keeps the entry names of one export apart.
    return QByteArray::number(n, 16).rightJustified(32, '0');
}

// Without a time zone argument the value is in the machine's local time. The expected due dates
// below are therefore wall-clock times, whatever zone the tests run in.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Entries built by files() carry it too, so notes planned either way show the same date.
const QDateTime zipTime = local(1980, 1, 1); // the time the writer gives every entry
// A fixed instant, given both to the manual clock and to the plan calls that take a time.
// Completion times and sort orders derived from it can then be checked for equality.
const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'790'000'000'000, Qt::UTC);

// Makes entries directly, without packing and reading a zip, for tests about planning alone. The
// list order is kept, and it decides which of two duplicates comes first.
QList<ZipReader::Entry> files(std::initializer_list<std::pair<QString, QByteArray>> list)
{
    QList<ZipReader::Entry> entries;
    for (const auto &[path, data] : list)
        entries.append({path, data, zipTime});
    return entries;
}

// A whole export: two pages, a database with its twin and a row page, a table that is no database,
// and the leftovers an export carries.
QByteArray sampleExport()
{
    // The view's CSV, the full CSV and the folder of row pages share this stem, and that is how
    // the entries of one database are recognised as belonging together.
    const QString tasks = u"Export/Tasks "_s + id(2);
    // The entries cover one case each. The row "Only in the view" must not turn up, because the
    // "_all" twin is used instead. "Write report" supplies the note of its row, while "Deep" lies
    // a folder further down and stays a note of its own. "Tags" has no column that makes it a task
    // table, so only its page comes in. The page without a heading takes its title from the file
    // name, and the one named "%20" has an empty name once cleaned, so it gets the fallback title.
    const std::pair<QString, QByteArray> files[] = {
        {u"Export/회의록 "_s + id(1) + u".md"_s, "# 회의록\n\n본문 [Tasks](Tasks%20" + id(2) + ".csv)\n"},
        {tasks + u".csv"_s, "Name,Status\nOnly in the view,Done\n"},
        {tasks + u"_all.csv"_s,
            "Name,Status,Due,Done\n"
            "Write report,In progress,2024-03-05 오후 2:30,No\n"
            "Ship,Not started,2024-03-06,Yes\n"
            ",,,\n"
            "Plan,Not started,,No\n"},
        {tasks + u"/Write report "_s + id(3) + u".md"_s,
            "# Write report\nStatus: In progress\nDue: 2024-03-05\n\n보고서 초안\n"},
        {tasks + u"/Sub/Deep "_s + id(4) + u".md"_s, "# Deep\n깊은 페이지"},
        {u"Export/Tags "_s + id(5) + u".csv"_s, "Name,Tags\nAlpha,x\n"},
        {u"Export/Tags "_s + id(5) + u"/Alpha "_s + id(6) + u".md"_s, "# Alpha page\n\nbody"},
        {u"Export/제목 없음 "_s + id(7) + u".md"_s, "본문만"},
        {u"Export/%20 "_s + id(8) + u".md"_s, "   \nno heading here"},
        {u"Export/image.png"_s, QByteArray(300, '\x89')},
        {u"__MACOSX/Export/._회의록.md"_s, "junk"},
        {u"Export/.hidden.md"_s, "# hidden"},
    };
    // Deflated entries make the tests go through decompression as well as through the directory of
    // the archive.
    ZipWriter zip;
    for (const auto &[path, data] : files)
        zip.add(path, data, ZipWriter::Method::deflated);
    return zip.finish();
}

// Members are destroyed in reverse order of declaration, so the store is closed before the
// temporary directory that holds its file is removed. Keep m_dir ahead of m_context.
class NotionImportTest : public ::testing::Test
{
protected:
    // Tests also call this by hand after resetting m_context, to open the same file as a restart
    // would. A failed assertion here stops the test body only when the framework makes the call.
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(path(), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
    }
    // The same path for the whole test, which is what lets a second SetUp() or a separate SQLite
    // connection reach the same data.
    QString path() const { return m_dir.filePath(u"Test.store"_s); }
    // Must not be called between m_context.reset() and the next SetUp(), since there is no object
    // to refer to then.
    ModelContext &context() { return *m_context; }

    // Plans against the store as it is at the time of the call, so calling it again after an
    // import or an edit shows what would still be brought in. The check is an EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
    Plan planned(const QByteArray &zip)
    {
        const NotionImport::ReadResult read = NotionImport::plan(zip, context(), m_clock);
        EXPECT_FALSE(read.error);
        return read.plan;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    // Stands still at now, so everything an import stamps with the current time gets the same
    // value.
    ManualClock m_clock{now};
};

} // namespace

TEST_F(NotionImportTest, PlansPagesAsNotesAndDatabasesAsTasks)
{
    // The whole path is used here: the zip is unpacked, its entries are sorted into pages and
    // tables, and the result is compared with the store, which is still empty.
    const Plan plan = planned(sampleExport());

    // Comparing the titles as one list shows all of them when the test fails, and it runs before
    // the size assertion that could end the test.
    QStringList titles;
    for (const PlannedNote &note : plan.notes)
        titles.append(note.title);
    // Notes come in the order of their entries. "Write report" is absent because its page went
    // into a task, and the image, the __MACOSX entry and the hidden file give nothing.
    EXPECT_EQ(
        titles, QStringList({u"회의록"_s, u"Deep"_s, u"Alpha page"_s, u"제목 없음"_s, u"노션 페이지"_s}));
    ASSERT_EQ(plan.notes.size(), 5);
    // The heading has moved from the text into the title, and the link to the table has become an
    // in-app link by the table's clean name.
    EXPECT_EQ(plan.notes[0], (PlannedNote{u"회의록"_s, u"본문 [[Tasks]]"_s, zipTime}));
    EXPECT_EQ(plan.notes[3].content, u"본문만"_s);
    EXPECT_EQ(plan.notes[4].content, u"   \nno heading here"_s); // blanks leading the first line stay

    EXPECT_EQ(plan.newProjects, QStringList({u"Tasks"_s}));
    // "오후 2:30" becomes 14:30 and sets the flag for a due time, while a date alone leaves the flag
    // off and the time at midnight. "Ship" is done although its status says "Not started", because
    // its box is ticked. The note of the first task is its row page without the heading and the
    // property lines.
    const QList<PlannedTask> tasks = {
        {u"Write report"_s, u"보고서 초안"_s, local(2024, 3, 5, 14, 30), true, TaskStatus::inProgress,
            u"Tasks"_s},
        {u"Ship"_s, u""_s, local(2024, 3, 6), false, TaskStatus::done, u"Tasks"_s},
        {u"Plan"_s, u""_s, QDateTime(), false, TaskStatus::open, u"Tasks"_s},
    };
    EXPECT_EQ(plan.tasks, tasks);
    // Skipped counts records that exist already. The row of empty cells, the unused view and the
    // leftovers do not count.
    EXPECT_EQ(plan.skipped, 0);
    EXPECT_EQ(plan.summary(), u"노트 5개 · 할 일 3개 (프로젝트 1개)"_s);
    // Planning only reads. A user who declines the import must be left with nothing to save.
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(NotionImportTest, ReadsTableColumns)
{
    using NotionImport::TaskColumns;
    // Each case is one table, read as project "T". The due column is chosen by its contents as
    // well as its header: with "Due" holding "soon" and "later", neither cell is a date, so "When"
    // is taken, which gives A the first of May and B no date. Columns for creation or editing are
    // passed over even when they hold the only dates. A table with neither a status, a checkbox
    // nor a due column gives no tasks at all.
    const struct
    {
        const char *name;
        QByteArray csv;
        QList<PlannedTask> tasks; // project "T"
    } cases[] = {
        {"only not-started statuses", "Name,Status\nA,Not started\nB,To do\n",
            {{u"A"_s, {}, {}, false, TaskStatus::open, u"T"_s},
                {u"B"_s, {}, {}, false, TaskStatus::open, u"T"_s}}},
        {"Korean status words", "이름,상태\nA,완료\nB,진행 중\nC,시작 전\n",
            {{u"A"_s, {}, {}, false, TaskStatus::done, u"T"_s},
                {u"B"_s, {}, {}, false, TaskStatus::inProgress, u"T"_s},
                {u"C"_s, {}, {}, false, TaskStatus::open, u"T"_s}}},
        {"a ticked box wins over any status",
            "Name,Status,Check\nA,In progress,Yes\nB,In progress,No\nC,Done,No\n",
            {{u"A"_s, {}, {}, false, TaskStatus::done, u"T"_s},
                {u"B"_s, {}, {}, false, TaskStatus::inProgress, u"T"_s},
                {u"C"_s, {}, {}, false, TaskStatus::done, u"T"_s}}},
        {"status words under another header", "Name,Tags\nA,Done\n", {}},
        {"a column of dates under any header", "Name,X\nA,2024-05-01\nB,\"May 2, 2024 9:30 PM\"\n",
            {{u"A"_s, {}, local(2024, 5, 1), false, TaskStatus::open, u"T"_s},
                {u"B"_s, {}, local(2024, 5, 2, 21, 30), true, TaskStatus::open, u"T"_s}}},
        {"creation dates are no due dates", "Name,Created time\nA,2024-05-01\n", {}},
        {"when a page was written or changed is no due date",
            "이름,최초 작성일,최종 업데이트 시간\n"
            "회의록,2024년 3월 5일 오후 2:30,2024년 3월 6일 오전 9:00\n"
            "안내,2024년 4월 1일,2024년 4월 2일\n",
            {}},
        {"edit columns in English",
            "Name,Last edited,Updated,Modified at\nA,2024-05-01,2024-05-02,2024-05-03\n", {}},
        {"an edit column under a date header", "Name,Created date,최종 수정 일자\nA,2024-05-01,2024-05-02\n",
            {}},
        {"the due column beside edit columns", "Name,Last updated,Due\nA,2024-05-01,2024-05-09\n",
            {{u"A"_s, {}, local(2024, 5, 9), false, TaskStatus::open, u"T"_s}}},
        {"edit columns pass the date to another column", "Name,작성,X\nA,2024-05-01,2024-05-03\n",
            {{u"A"_s, {}, local(2024, 5, 3), false, TaskStatus::open, u"T"_s}}},
        {"a date header needs one date", "Name,Due,When\nA,soon,2024-05-01\nB,later,\n",
            {{u"A"_s, {}, local(2024, 5, 1), false, TaskStatus::open, u"T"_s},
                {u"B"_s, {}, {}, false, TaskStatus::open, u"T"_s}}},
        {"short rows and blank titles", "Name,Done\nA\n  ,Yes\nB,true\n",
            {{u"A"_s, {}, {}, false, TaskStatus::open, u"T"_s},
                {u"B"_s, {}, {}, false, TaskStatus::done, u"T"_s}}},
        {"header alone", "Name,Due\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The id is cut from the file name, which leaves "T" as the project. The empty second
        // argument means that nothing exists yet.
        const Plan plan = NotionImport::plan(files({{u"T "_s + id(9) + u".csv"_s, c.csv}}), {}, now);
        EXPECT_EQ(plan.tasks, c.tasks);
        // A table that yields no tasks must not leave an empty project behind.
        EXPECT_EQ(plan.newProjects, c.tasks.isEmpty() ? QStringList() : QStringList({u"T"_s}));
    }

    // Lower-case words here, where the tables above use capitals, show that cell values are
    // matched without regard to case.
    const QList<QStringList> rows = {{u"a"_s, u"yes"_s, u"done"_s}, {u"b"_s, u"no"_s, u"doing"_s}};
    const std::optional<TaskColumns> columns = TaskColumns::detect({u"Name"_s, u"Done"_s, u"Status"_s}, rows);
    ASSERT_TRUE(columns);
    // The numbers are column positions: the title in 0, no due date, the checkbox in 1 and the
    // status in 2.
    EXPECT_EQ(*columns, (TaskColumns{0, std::nullopt, 1, 2}));
    EXPECT_TRUE(columns->isDone(rows[0]));
    EXPECT_FALSE(columns->isDone(rows[1]));
    EXPECT_TRUE(columns->isInProgress(rows[1]));
    // Without a header there is no title column, so nothing is detected even though the rows have
    // cells.
    EXPECT_FALSE(TaskColumns::detect({}, rows));
}

// Duplicates are found by key, both inside one export and against what exists. A task's key is its
// project and title, a note's key its title and content.
TEST_F(NotionImportTest, SkipsWhatIsAlreadyThere)
{
    const QList<ZipReader::Entry> export1 = files({
        {u"T "_s + id(1) + u".csv"_s, "Name,Done\nA,Yes\nA,No\nB,No\n"},
        {u"Page.md"_s, "# 같은 제목\n내용"},
        {u"Copy.md"_s, "# 같은 제목\n내용"},
    });
    const Plan first = NotionImport::plan(export1, {}, now);
    // A and B remain. The second A differs in its checkbox, but that is no part of the key, so the
    // first row wins.
    EXPECT_EQ(first.tasks.size(), 2);
    EXPECT_EQ(first.notes.size(), 1);
    EXPECT_EQ(first.skipped, 2); // the second A and the copy of the page

    // Stands for a store that already has the project, the task B and the page, but not the task
    // A.
    NotionImport::ExistingKeys keys;
    keys.projects.insert(NotionImport::projectKey(u"T"_s));
    keys.tasks.insert(NotionImport::taskKey(u"T"_s, u"B"_s));
    // The same title in another Unicode form is the same note.
    keys.notes.insert(
        NotionImport::noteKey(u"같은 제목"_s.normalized(QString::NormalizationForm_D), u"내용"_s));
    const Plan second = NotionImport::plan(export1, keys, now);
    EXPECT_TRUE(second.newProjects.isEmpty());
    EXPECT_EQ(second.tasks.size(), 1);
    EXPECT_TRUE(second.notes.isEmpty());
    // The second A, B, the page and its copy make four. A copy is counted whether it matches the
    // store or an earlier entry.
    EXPECT_EQ(second.skipped, 4);
    // The part about projects is left out when no project is new.
    EXPECT_EQ(second.summary(), u"노트 0개 · 할 일 1개 · 이미 있는 4개는 건너뜁니다"_s);

    // A page without a modification time is dated when the plan is made.
    QList<ZipReader::Entry> undated = files({{u"P.md"_s, "x"}});
    // A default QDateTime is invalid, which is how an entry without a time looks to the planner.
    undated[0].modified = QDateTime();
    // value(0) returns an empty note when the list is empty, so a failure is reported instead of
    // reading past the end.
    EXPECT_EQ(NotionImport::plan(undated, {}, now).notes.value(0).date, now);
}

// The keys made from stored records must equal those made from the export. If applying altered a
// title or a text, the second plan would not be empty.
TEST_F(NotionImportTest, ImportingTheSameExportTwiceAddsNothing)
{
    const QByteArray zip = sampleExport();
    const Plan first = planned(zip);
    const NotionImport::ApplyResult applied = NotionImport::apply(first, context(), m_clock);
    ASSERT_TRUE(applied.applied) << applied.message.toStdString();
    EXPECT_EQ(applied.message, u"노트 5개 · 할 일 3개 (프로젝트 1개)를 가져왔습니다"_s);

    const Plan again = planned(zip);
    // Empty means no notes and no tasks to add. New projects are checked apart, because they do
    // not count towards it.
    EXPECT_TRUE(again.isEmpty());
    EXPECT_TRUE(again.newProjects.isEmpty());
    // Five notes, three tasks and none skipped the first time make the eight that the message
    // below names.
    EXPECT_EQ(again.skipped, first.notes.size() + first.tasks.size() + first.skipped);
    EXPECT_EQ(NotionImport::nothingToImportMessage(again), u"가져올 페이지가 없습니다 (이미 있는 8개)"_s);

    // A note edited since is planned again.
    Note *edited = context().fetch<Note>([](const Note &n) { return n.title() == u"Deep"; }).value(0);
    ASSERT_TRUE(edited);
    // The content is part of a note's key, so after this change the page no longer matches. The
    // edit is seen by the next plan before it has been saved.
    edited->setContent(u"고친 내용"_s);
    const Plan afterEdit = planned(zip);
    ASSERT_EQ(afterEdit.notes.size(), 1);
    EXPECT_EQ(afterEdit.notes[0].title, u"Deep"_s);
    EXPECT_EQ(afterEdit.skipped, 7);

    // What was saved is found again after a restart.
    ASSERT_TRUE(context().save());
    // Closes the store before it is opened again, so the last plan is compared with records read
    // from the file and not with objects still in memory.
    m_context.reset();
    SetUp();
    // Still seven, as the edited note was saved with its new text and "Deep" remains the one page
    // to add.
    EXPECT_EQ(planned(zip).skipped, 7);
}

TEST_F(NotionImportTest, AppliesIntoTheStore)
{
    // A project with the name of the exported table, and with a priority the import must leave
    // alone.
    TaskItem *existing = context().insert(
        std::make_unique<TaskItem>(u"Tasks"_s, QDateTime(), TaskPriority::high, true, now.addDays(-1)));
    ASSERT_TRUE(context().save());

    Plan plan = planned(sampleExport());
    EXPECT_TRUE(plan.newProjects.isEmpty()); // the project is there already
    // Lists a project that exists, as if it had been created between planning and applying, and
    // one that has no tasks. Applying has to reuse the first and still create the second.
    plan.newProjects = {u"Tasks"_s, u"Empty"_s};
    QList<std::pair<qsizetype, qsizetype>> progress;
    const NotionImport::ApplyResult result
        = NotionImport::apply(plan, context(), m_clock, [&](qsizetype done, qsizetype total) {
              progress.append({done, total});
          });
    ASSERT_TRUE(result.applied) << result.message.toStdString();
    // Two listed projects, three tasks and five notes make ten steps. The project that is reused
    // counts as a step too, so the count reaches its total.
    EXPECT_EQ(progress.size(), 10);
    EXPECT_EQ(progress.last(), (std::pair<qsizetype, qsizetype>(10, 10)));

    const QList<TaskItem *> projects
        = context().fetch<TaskItem>([](const TaskItem &t) { return t.isProject(); });
    ASSERT_EQ(projects.size(), 2);
    // Compares pointers: the tasks must hang on the very object that was there before, not on a
    // second project of the same name.
    EXPECT_EQ(projects[0], existing);
    EXPECT_EQ(projects[1]->title(), u"Empty"_s);
    EXPECT_EQ(projects[1]->priority(), TaskPriority::none);

    ASSERT_EQ(existing->projectTasks().size(), 3);
    const TaskItem *report = existing->projectTasks()[0];
    EXPECT_EQ(report->title(), u"Write report"_s);
    EXPECT_EQ(report->note(), u"보고서 초안"_s);
    EXPECT_EQ(report->dueDate(), local(2024, 3, 5, 14, 30));
    EXPECT_TRUE(report->hasDueTime());
    EXPECT_EQ(report->status(), TaskStatus::inProgress);
    // A completion time belongs to done tasks only, so a task in progress must have none.
    EXPECT_FALSE(report->completedAt().isValid());
    const TaskItem *ship = existing->projectTasks()[1];
    EXPECT_EQ(ship->status(), TaskStatus::done);
    // The table holds no completion time, so the time of the import is used.
    EXPECT_EQ(ship->completedAt(), now);
    EXPECT_FALSE(ship->hasDueTime());
    for (qsizetype i = 0; i < 3; ++i) {
        const TaskItem *task = existing->projectTasks()[i];
        // The sort order is the import time in seconds plus a thousandth for each position:
        // 1790000000.000, then .001 and .002. That keeps the order of the table's rows. Doubles of
        // this size are spaced about 0.0000002 apart, so the steps stay distinct.
        EXPECT_DOUBLE_EQ(task->sortOrder(), double(now.toMSecsSinceEpoch()) / 1000.0 + double(i) * 0.001);
        EXPECT_EQ(task->priority(), TaskPriority::none);
        EXPECT_EQ(task->repeatType(), RepeatType::none);
        EXPECT_FALSE(task->alertDate().isValid());
    }

    const QList<Note *> notes = context().fetch<Note>();
    ASSERT_EQ(notes.size(), 5);
    EXPECT_EQ(notes[0]->title(), u"회의록"_s);
    EXPECT_EQ(notes[0]->content(), u"본문 [[Tasks]]"_s);
    // The date comes from the zip entry and not from the clock, unlike the times given to tasks.
    EXPECT_EQ(notes[0]->date(), zipTime);
    EXPECT_FALSE(notes[0]->isPinned());
    EXPECT_FALSE(notes[0]->isDaily());
    // Applying saves by itself, so no change may be left waiting for a later save.
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(NotionImportTest, TakesEverythingBackWhenSavingFails)
{
    // Saved beforehand to show that undoing a failed import removes the imported records and
    // nothing else.
    context().insert(std::make_unique<Note>(u"before"_s, u""_s, madeAt, madeAt));
    ASSERT_TRUE(context().save());
    const Plan plan = planned(sampleExport());

    // The disk refuses the notes, which are written after the tasks and projects of the same save.
    sqlite3 *other = nullptr;
    // A second connection to the store's own file. A trigger created through it is part of the
    // schema, so it also fires for inserts made by the store.
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
    // RAISE(ABORT) makes the insert fail with the given text, which the import then shows after
    // its own words in the message.
    ASSERT_EQ(sqlite3_exec(other,
                  "CREATE TRIGGER refuse BEFORE INSERT ON Note BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    const NotionImport::ApplyResult result = NotionImport::apply(plan, context(), m_clock);
    // The trigger must go before the later save and plan. Dropping it needs the write lock, so
    // this also fails if the refused save left its transaction open.
    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_FALSE(result.applied);
    EXPECT_EQ(result.message, u"가져오지 못했습니다: disk full"_s);
    // The tasks were inserted before the notes were refused, so they have to be taken out of
    // memory as well as rolled back in the file.
    EXPECT_EQ(context().fetch<TaskItem>().size(), 0);
    ASSERT_EQ(context().fetch<Note>().size(), 1);
    // Records of the failed import that were still pending would be written by this save and then
    // show up after the reopening below.
    ASSERT_TRUE(context().save());
    m_context.reset();
    SetUp();
    EXPECT_EQ(context().fetch<TaskItem>().size(), 0);
    EXPECT_EQ(context().fetch<Note>().size(), 1);
    // Nothing of the failed import counts as being there.
    EXPECT_EQ(planned(sampleExport()).summary(), plan.summary());
}

// An archive is refused as a whole. Two of these have a sound entry beside or in place of the
// broken one, and still nothing of it may reach the plan.
TEST_F(NotionImportTest, RefusesDamagedArchivesWithoutWriting)
{
    const QByteArray good = sampleExport();
    ZipBuilder bomb;
    ZipBuilder::File zeros;
    zeros.name = "Export/bomb.md";
    zeros.data = QByteArray(1 << 20, '\0');
    zeros.method = 8;
    // The entry declares 1024 bytes while its data has 1 << 20, that is 1,048,576. Reading has to
    // stop at the mismatch instead of unpacking whatever comes.
    zeros.uncompressedSize = 1024;
    bomb.files = {zeros};
    ZipBuilder traversal;
    // The two parent steps climb out of "Export" and then out of the archive's root. The first
    // entry is ordinary, so only the second name can cause the refusal.
    traversal.add("Export/a.md", "# a").add("Export/../../.bashrc.md", "# evil");
    ZipBuilder badCrc;
    badCrc.add("Export/a.md", "# a");
    // Overwrites the checksum after the entry was added, leaving the name and the data as they
    // were.
    badCrc.files[0].crc = 0xDEADBEEF;

    // The two cut archives get different messages. Losing the second half also loses the end
    // record, by which a zip is recognised, so the file counts as no zip. With bytes 100 to 199
    // missing the end record survives, but the positions it leads to no longer fit, so the file
    // counts as damaged.
    const struct
    {
        const char *name;
        QByteArray zip;
        QString message;
    } cases[] = {
        {"zip bomb", bomb.build(), u"노션 파일을 읽지 못했습니다: zip 파일이 손상되었습니다"_s},
        {"parent step in a name", traversal.build(),
            u"노션 파일을 읽지 못했습니다: zip 파일이 손상되었습니다"_s},
        {"CRC mismatch", badCrc.build(), u"노션 파일을 읽지 못했습니다: zip 파일이 손상되었습니다"_s},
        {"truncated", good.first(good.size() / 2), u"노션 파일을 읽지 못했습니다: zip 파일이 아닙니다"_s},
        {"torn inside", good.first(100) + good.sliced(200),
            u"노션 파일을 읽지 못했습니다: zip 파일이 손상되었습니다"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NotionImport::ReadResult read = NotionImport::plan(c.zip, context(), m_clock);
        // Has to be fatal, as the next line dereferences the error.
        ASSERT_TRUE(read.error);
        EXPECT_EQ(NotionImport::readFailureMessage(*read.error), c.message);
        EXPECT_EQ(read.plan, Plan());
        EXPECT_FALSE(context().hasChanges());
        EXPECT_TRUE(context().fetch<Note>().isEmpty());
    }
}

TEST_F(NotionImportTest, WordsItsMessages)
{
    Plan plan;
    // Each entry is a title, a content and a date. Only their number matters for the wording.
    plan.notes = {{u"a"_s, {}, now}, {u"b"_s, {}, now}, {u"c"_s, {}, now}};
    EXPECT_EQ(plan.summary(), u"노트 3개 · 할 일 0개"_s);
    EXPECT_EQ(NotionImport::confirmationQuestion(plan), u"노트 3개 · 할 일 0개를 가져올까요?"_s);
    plan.newProjects = {u"x"_s, u"y"_s};
    plan.skipped = 5;
    // The optional parts appear in a fixed order, with projects in brackets after the counts and
    // skipped records at the end.
    EXPECT_EQ(plan.summary(), u"노트 3개 · 할 일 0개 (프로젝트 2개) · 이미 있는 5개는 건너뜁니다"_s);
    EXPECT_EQ(NotionImport::confirmationQuestion(plan),
        u"노트 3개 · 할 일 0개 (프로젝트 2개) · 이미 있는 5개는 건너뜁니다. 가져올까요?"_s);
    // After the import the skipped part changes to the past tense and follows the verb, so this
    // message is not just the summary with an ending added.
    EXPECT_EQ(NotionImport::importedMessage(plan),
        u"노트 3개 · 할 일 0개 (프로젝트 2개)를 가져왔습니다 · 이미 있는 5개는 건너뛰었습니다"_s);

    Plan onlyProjects;
    onlyProjects.newProjects = {u"x"_s};
    // New projects alone do not make a plan worth applying, and with nothing skipped the message
    // carries no count in brackets.
    EXPECT_TRUE(onlyProjects.isEmpty());
    EXPECT_EQ(NotionImport::nothingToImportMessage(onlyProjects), u"가져올 페이지가 없습니다"_s);
    EXPECT_EQ(QStringView(NotionImport::notZipMessage),
        u"zip 파일이 아닙니다. 노션에서 Markdown & CSV로 내보낸 zip을 고르세요."_s);
}

TEST_F(NotionImportTest, TellsAnHtmlExportApart)
{
    const QString message
        = u"노션의 HTML 내보내기는 가져올 수 없습니다. 노션에서 형식을 \"Markdown & CSV\"로 "
          u"골라 다시 내보낸 zip을 가져와 주세요"_s;
    // An export counts as HTML only when it has HTML pages and neither a Markdown page nor a
    // table. One stray HTML file beside usable content must not bring up the advice to export
    // again, and an archive of images gets the general message.
    const struct
    {
        const char *name;
        QList<ZipReader::Entry> files;
        bool html;
    } cases[] = {
        {"HTML pages",
            files({{u"Export/회의록 "_s + id(1) + u".html"_s, "<html><h1>회의록</h1></html>"},
                {u"Export/image.png"_s, "png"}}),
            true},
        {"markdown with a stray HTML file",
            files({{u"Export/a "_s + id(1) + u".md"_s, "# a"}, {u"Export/b.html"_s, "<html></html>"}}),
            false},
        {"a table and HTML",
            files({{u"Export/T "_s + id(2) + u".csv"_s, "Name,Done\nx,Yes\n"},
                {u"Export/b.html"_s, "<html></html>"}}),
            false},
        {"nothing at all", files({{u"Export/image.png"_s, "png"}}), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Plan plan = NotionImport::plan(c.files, {}, now);
        EXPECT_EQ(plan.htmlExport, c.html);
        // The message is meant for plans with nothing to add. The two mixed cases have a note or a
        // task, so they skip this check.
        if (plan.isEmpty()) {
            EXPECT_EQ(
                NotionImport::nothingToImportMessage(plan), c.html ? message : u"가져올 페이지가 없습니다"_s);
        }
    }
}

TEST_F(NotionImportTest, PagesWithOtherLineBreaksComeInWithLineFeedsOnce)
{
    const QString tasks = u"Export/Tasks "_s + id(2);
    ZipWriter zip;
    // Mixes CR LF with a lone CR between the two list items. Both have to become a single line
    // feed, or the items would run together or stand apart.
    zip.add(u"Export/회의록 "_s + id(1) + u".md"_s, "# 회의록\r\n\r\n- 하나\r- 둘\r\n",
        ZipWriter::Method::deflated);
    zip.add(tasks + u".csv"_s, "Name,Done\r\nWrite,Yes\r\n", ZipWriter::Method::deflated);
    zip.add(tasks + u"/Write "_s + id(3) + u".md"_s, "# Write\r\n\r\n첫 줄\r둘째 줄",
        ZipWriter::Method::deflated);
    const QByteArray archive = zip.finish();

    const Plan plan = planned(archive);
    ASSERT_EQ(plan.notes.size(), 1);
    ASSERT_EQ(plan.tasks.size(), 1);
    // The heading and the blank line after it are gone, and the lone CR has become a line break.
    EXPECT_EQ(plan.tasks[0].note, u"첫 줄\n둘째 줄"_s);
    ASSERT_TRUE(NotionImport::apply(plan, context(), m_clock).applied);
    const QList<Note *> notes = context().fetch<Note>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_FALSE(notes[0]->content().contains(u'\r'));
    EXPECT_TRUE(notes[0]->content().contains(u"- 하나\n- 둘"_s));

    // The key of the page must match the stored text. If a CR survived on one side only, the same
    // page would be added with every import.
    const Plan again = planned(archive);
    EXPECT_TRUE(again.isEmpty());
    // One note and one task.
    EXPECT_EQ(again.skipped, 2);
}

TEST_F(NotionImportTest, ImportedTextStaysPlainInThePreview)
{
    // The heading becomes the title, which leaves two lines of content: one with raw HTML, one
    // with two memo links.
    const QByteArray page
        = "# 위험한 페이지\n"
          "<script>alert(1)</script> <img src=\"https://tracker.example/p.png\">\n"
          "[메모](brindlewick://audio/..%2F..%2F.ssh%2Fid_rsa) [ok](brindlewick://audio/memo-1.m4a)\n";
    const Plan plan = NotionImport::plan(files({{u"Danger.md"_s, page}}), {}, now);
    ASSERT_EQ(plan.notes.size(), 1);
    const QStringList lines = plan.notes[0].content.split(u'\n');
    // The final line break is trimmed from the content. Otherwise split() would return a third,
    // empty line.
    ASSERT_EQ(lines.size(), 2);

    // Markup is shown as the characters it is made of, never run or loaded.
    QString shown;
    // The line may be cut into several styled runs, so their texts are joined before they are
    // compared with the source.
    for (const StyledRun &run : PreviewInline::styled(lines[0])) {
        EXPECT_TRUE(run.link.isEmpty());
        shown += run.text;
    }
    EXPECT_EQ(shown, u"<script>alert(1)</script> <img src=\"https://tracker.example/p.png\">"_s);

    // A memo link reaches only a bare file name inside the memo folder; any other name is a memo
    // this machine does not have.
    QList<InAppLink::Tap> taps;
    // In the first link "%2F" decodes to a slash, which gives "../../.ssh/id_rsa". That is more
    // than a bare file name, so it is reported as unknown, while "memo-1.m4a" passes as audio.
    for (const StyledRun &run : PreviewInline::styled(lines[1])) {
        if (!run.link.isEmpty())
            taps.append(InAppLink::read(run.link));
    }
    EXPECT_EQ(taps,
        QList<InAppLink::Tap>({{InAppLink::Tap::Kind::unknownMemo, u"../../.ssh/id_rsa"_s},
            {InAppLink::Tap::Kind::audio, u"memo-1.m4a"_s}}));
}
