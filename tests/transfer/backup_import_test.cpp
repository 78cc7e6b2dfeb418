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

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

const QDateTime now = Dates::make(2026, 11, 2, 9, 30);

QByteArray someInk()
{
    InkStroke stroke;
    stroke.points = {{10, 10, 0, 3, 3}, {100, 40, 0.1f, 3, 3}};
    return InkDrawing{{stroke}}.encode();
}

// What a note or task reads as, for comparing a store with its copy.
QString describeNote(const Note &note)
{
    return u"%1|%2|%3|%4|%5"_s.arg(note.title(), Fmt::isoDate(note.date()), note.content())
        .arg(note.isPinned())
        .arg(note.isDaily());
}

QString describeTask(const TaskItem &task)
{
    QStringList steps;
    for (const Subtask &step : task.subtasks())
        steps.append(step.title + (step.done ? u"+"_s : u"-"_s));
    return u"%1|%2|%3|%4|%5|%6×%7|%8|%9|%10"_s
        .arg(task.title(), task.dueDate().isValid() ? Fmt::isoDateTime(task.dueDate()) : u"-"_s)
        .arg(task.hasDueTime())
        .arg(int(task.status()))
        .arg(task.priorityRaw())
        .arg(TaskCodes::code(task.repeatType()))
        .arg(task.repeatInterval())
        .arg(task.note(), steps.join(u','), task.project() ? task.project()->title() : u"-"_s);
}

template <class Model> QStringList described(const ModelContext &context, QString (*describe)(const Model &))
{
    QStringList list;
    for (const Model *record : context.fetch<Model>()) {
        if constexpr (std::is_same_v<Model, TaskItem>) {
            if (record->isProject())
                continue;
        }
        list.append(describe(*record));
    }
    std::sort(list.begin(), list.end());
    return list;
}

class BackupImportTest : public ::testing::Test
{
protected:
    std::unique_ptr<ModelContext> openStore(const QString &name)
    {
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(m_dir.filePath(name), &error);
        EXPECT_TRUE(context) << error.toStdString();
        return context;
    }

    // The original store: notes of every kind and tasks with everything the task list writes.
    void fill(ModelContext &context)
    {
        const auto note = [&](const QString &title, const QString &content, const QDateTime &date) {
            return context.insert(std::make_unique<Note>(title, content, date, madeAt));
        };
        note(u"회의록"_s, u"## 안건\n\n- [ ] 예산 #업무 #회의\n[[프로젝트]]"_s,
            Dates::make(2026, 10, 12, 14, 5))
            ->setIsPinned(true);
        note(u"회의록"_s, u"다른 날의 같은 제목"_s, Dates::make(2026, 10, 13, 8));
        note(u"# 제목 같은 본문"_s, u"# 제목 같은 본문\n\n본문이 제목으로 시작한다"_s,
            Dates::make(2026, 10, 14));
        note(u"따옴표 \"와\" \\ 기호: 제목"_s, QString(), Dates::make(2026, 10, 15));
        note(QString(), u"오늘 한 일\n- 산책"_s, Dates::make(2026, 10, 16))->setIsDaily(true);
        note(u"제목 있는 데일리"_s, u"일기"_s, Dates::make(2026, 10, 17))->setIsDaily(true);
        note(u"필기"_s, u"손글씨 옆 글"_s, Dates::make(2026, 10, 18))->setDrawingData(someInk());

        const auto task = [&](const QString &title, const QDateTime &due, TaskItem *project = nullptr) {
            TaskItem *added
                = context.insert(std::make_unique<TaskItem>(title, due, TaskPriority::none, false, now));
            added->setProject(project);
            return added;
        };
        TaskItem *trip = context.insert(
            std::make_unique<TaskItem>(u"가족 여행"_s, QDateTime(), TaskPriority::none, true, now));
        TaskItem *plain = task(u"표 예매"_s, Dates::make(2026, 11, 20, 18, 30), trip);
        plain->setHasDueTime(true);
        plain->setPriority(TaskPriority::high);
        plain->setNote(u"첫 줄\n\n셋째 줄"_s);
        plain->setSubtasks(
            {{QUuid::createUuid(), u"좌석 고르기"_s, true}, {QUuid::createUuid(), u"결제"_s, false}});
        TaskItem *weekly = task(u"주간 회고 (금요일)"_s, Dates::make(2026, 11, 6), trip);
        weekly->setRepeatType(RepeatType::weekly);
        weekly->setRepeatInterval(2);
        weekly->setPriority(TaskPriority::low);
        TaskItem *monthly = task(u"월세"_s, Dates::make(2026, 11, 9));
        monthly->setRepeatType(RepeatType::monthlyWeekday);
        monthly->setRepeatInterval(2);
        TaskItem *last = task(u"정산"_s, Dates::make(2026, 11, 27));
        last->setRepeatType(RepeatType::monthlyLastWeekday);
        TaskItem *daily = task(u"물 마시기"_s, Dates::make(2026, 11, 2));
        daily->setRepeatType(RepeatType::daily);
        task(u"끝난 일"_s, QDateTime())->setStatus(TaskStatus::done, now);
        task(u"날짜 없는 일"_s, QDateTime())->setPriority(TaskPriority::medium);
        ASSERT_TRUE(context.save());
    }

    QByteArray backup(ModelContext &context)
    {
        QString error;
        const QString path = NoteExport::backupZip(
            context.fetch<Note>(), context.fetch<TaskItem>(), &error, now, m_dir.path());
        EXPECT_FALSE(path.isEmpty()) << error.toStdString();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    ManualClock m_clock{now};
};

} // namespace

TEST_F(BackupImportTest, ABackupReadBackIntoAnEmptyStoreGivesTheSameNotesAndTasks)
{
    const std::unique_ptr<ModelContext> original = openStore(u"original.store"_s);
    fill(*original);
    const QByteArray zip = backup(*original);

    const std::unique_ptr<ModelContext> copy = openStore(u"copy.store"_s);
    const NotionImport::ReadResult read = NotionImport::plan(zip, *copy, m_clock);
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.plan.summary(), u"노트 7개 · 할 일 7개 (프로젝트 1개)"_s);
    EXPECT_EQ(NotionImport::confirmationQuestion(read.plan),
        u"노트 7개 · 할 일 7개 (프로젝트 1개)를 가져올까요?"_s);
    const NotionImport::ApplyResult applied = NotionImport::apply(read.plan, *copy, m_clock);
    ASSERT_TRUE(applied.applied) << applied.message.toStdString();

    EXPECT_EQ(described<Note>(*copy, describeNote), described<Note>(*original, describeNote));
    EXPECT_EQ(described<TaskItem>(*copy, describeTask), described<TaskItem>(*original, describeTask));

    // A drawing comes back as a background page showing its picture (its strokes are not in it).
    const auto drawn = copy->fetch<Note>([](const Note &n) { return n.title() == u"필기"_s; });
    ASSERT_EQ(drawn.size(), 1);
    const QList<NotePage> pages = NotePages::parse(drawn[0]->pagesData().value_or(QByteArray()));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].w, NotePages::pageWidth);
    const QImage picture = QImage::fromData(NotePages::imageBytes(pages[0]));
    ASSERT_FALSE(picture.isNull());
    EXPECT_NEAR(pages[0].h, picture.height() * NotePages::pageWidth / picture.width(), 0.01);

    // Twice adds nothing.
    const NotionImport::ReadResult again = NotionImport::plan(zip, *copy, m_clock);
    ASSERT_FALSE(again.error);
    EXPECT_TRUE(again.plan.isEmpty());
    EXPECT_TRUE(again.plan.newProjects.isEmpty());
    EXPECT_EQ(again.plan.skipped, 14);
    EXPECT_EQ(
        NotionImport::nothingToImportMessage(again.plan), u"가져올 페이지가 없습니다 (이미 있는 14개)"_s);

    // Into the store it was made from, nothing either.
    EXPECT_TRUE(NotionImport::plan(zip, *original, m_clock).plan.isEmpty());
}

TEST_F(BackupImportTest, TellsABackupFromAnExport)
{
    const auto files = [](std::initializer_list<const char16_t *> paths) {
        QList<ZipReader::Entry> entries;
        for (const char16_t *path : paths)
            entries.append({QString::fromUtf16(path), "x", {}});
        return entries;
    };
    const struct
    {
        const char *name;
        QList<ZipReader::Entry> files;
        bool backup;
    } cases[] = {
        {"the task list alone", files({u"Brindlewick-백업-20261102-0930/할 일.md"}), true},
        {"notes, dailies and pictures",
            files({u"B/노트/a.md", u"B/데일리/2026-10-16.md", u"B/손글씨/a.png", u"B/할 일.md"}), true},
        {"no task list", files({u"B/노트/a.md"}), false},
        {"two top folders", files({u"B/할 일.md", u"C/노트/a.md"}), false},
        {"no top folder", files({u"할 일.md", u"노트/a.md"}), false},
        {"a file the backup does not write", files({u"B/할 일.md", u"B/노트/a.csv"}), false},
        {"a deeper folder", files({u"B/할 일.md", u"B/노트/x/a.md"}), false},
        {"a Notion export", files({u"Export/Tasks 0123.csv", u"Export/할 일.md"}), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackupImport::isBackup(c.files), c.backup);
    }
}

TEST_F(BackupImportTest, ReadsTheTaskListLineByLine)
{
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
                            "- [ ] 셋째 주 (마감 2026-11-17, 매월 셋째 주 화요일)\n";
    ZipWriter zip;
    zip.add(u"B/할 일.md"_s, list);
    const std::unique_ptr<ModelContext> context = openStore(u"tasks.store"_s);
    const NotionImport::Plan plan = NotionImport::plan(zip.finish(), *context, m_clock).plan;
    ASSERT_EQ(plan.tasks.size(), 5);
    EXPECT_EQ(plan.newProjects, QStringList{u"집"_s});

    const NotionImport::PlannedTask &chore = plan.tasks[0];
    EXPECT_EQ(chore.title, u"청소"_s);
    EXPECT_EQ(chore.project, u"집"_s);
    EXPECT_EQ(chore.due, Dates::make(2026, 11, 3, 7, 5));
    EXPECT_TRUE(chore.hasTime);
    EXPECT_EQ(chore.priority, TaskPriority::medium);
    EXPECT_EQ(chore.repeat, RepeatType::daily);
    EXPECT_EQ(chore.repeatInterval, 3);
    EXPECT_EQ(plan.tasks[1].title, u"제목 (괄호) 그대로"_s);
    EXPECT_EQ(plan.tasks[1].status, TaskStatus::done);
    const NotionImport::PlannedTask &odd = plan.tasks[2];
    EXPECT_EQ(odd.title, u"마감 없는 괄호 (마감 내일)"_s);
    EXPECT_FALSE(odd.due.isValid());
    EXPECT_EQ(odd.subtasks, (QList<NotionImport::PlannedTask::Step>{{u"단계"_s, false}}));
    EXPECT_EQ(odd.note, u"메모\n\n끝"_s);
    EXPECT_EQ(plan.tasks[3].repeat, RepeatType::yearly);
    EXPECT_EQ(plan.tasks[3].project, QString());
    EXPECT_EQ(plan.tasks[4].repeat, RepeatType::monthlyWeekday);
    EXPECT_EQ(plan.tasks[4].repeatInterval, 3);
    EXPECT_FALSE(plan.tasks[4].hasTime);
}
