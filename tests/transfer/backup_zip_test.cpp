/*
 * Writes backups with NoteExport::backupZip and reads them back through readWithPython, so that
 * the archive is judged by a reader other than the code that wrote it. Records owns the notes and
 * tasks and lends plain pointers to the export, and text() looks up an entry below the archive's
 * top folder. The tests cover an empty backup, a full one with its names, order and contents, and
 * the cases where writing must fail or replace an older file. The names they expect all follow
 * from `start`.
 */
#include "core/ink/ink_drawing.h"
#include "core/store/dates.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/transfer/note_export.h"
#include "python_zip_reader.h"
#include "qstring_printing.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

const QDateTime start = Dates::make(2026, 10, 16, 10, 5);
// Derived from `start`: 16 October 2026 at 10:05 becomes 20261016-1005. The two must change
// together, along with the zip names spelled out in the tests.
const QString top = u"Brindlewick-백업-20261016-1005/"_s;

// Gives empty bytes when the file can't be opened, so a missing file shows up in the caller's
// checks.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray someInk()
{
    // One short stroke is enough for a drawing that decodes; the image size expected further down
    // belongs to these points.
    InkStroke stroke;
    stroke.points = {{10, 10, 0, 3, 3}, {100, 40, 0.1f, 3, 3}};
    return InkDrawing{{stroke}}.encode();
}

// Owns the records a backup is given.
class Records
{
public:
    // The content repeats the title, which lets a test see whose text an entry holds. No drawing
    // and an empty drawing are different inputs here, hence the optional.
    Note *note(
        const QString &title, int day, bool daily = false, std::optional<QByteArray> drawing = std::nullopt)
    {
        m_notes.push_back(
            std::make_unique<Note>(title, u"본문 "_s + title, Dates::make(2026, 10, day), madeAt));
        Note *note = m_notes.back().get();
        note->setIsDaily(daily);
        note->setDrawingData(drawing);
        return note;
    }
    TaskItem *task(const QString &title, const QDateTime &due, double order, bool project = false)
    {
        m_tasks.push_back(std::make_unique<TaskItem>(title, due, TaskPriority::none, project, madeAt));
        TaskItem *task = m_tasks.back().get();
        task->setSortOrder(order);
        return task;
    }
    // Keeps the order in which the notes were made, on which the naming of the images depends.
    QList<Note *> notes() const
    {
        QList<Note *> list;
        for (const auto &n : m_notes)
            list.append(n.get());
        return list;
    }
    QList<TaskItem *> tasks(const std::function<bool(const TaskItem &)> &given = {}) const
    {
        QList<TaskItem *> list;
        for (const auto &t : m_tasks) {
            // An empty function converts to false, so without a condition the whole list is
            // returned. With one, a test can hold a task back from the export while it stays alive
            // here.
            if (!given || given(*t))
                list.append(t.get());
        }
        return list;
    }

private:
    // Held by pointer, so that the addresses already handed out stay valid when the vector grows.
    std::vector<std::unique_ptr<Note>> m_notes;
    std::vector<std::unique_ptr<TaskItem>> m_tasks;
};

QStringList names(const QList<ReadEntry> &entries)
{
    QStringList list;
    for (const ReadEntry &entry : entries)
        list.append(entry.name);
    return list;
}

QString text(const QList<ReadEntry> &entries, const QString &name)
{
    for (const ReadEntry &entry : entries) {
        if (entry.name == top + name)
            return QString::fromUtf8(entry.data);
    }
    // Records the failure and goes on, since the fatal assertions can't be used in a function that
    // returns a value.
    ADD_FAILURE() << "no entry " << name.toStdString();
    return {};
}

} // namespace

TEST(BackupZip, WithNothingItHoldsTheTaskListAlone)
{
    QString error;
    const QString path = NoteExport::backupZip({}, {}, &error, start);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), u"Brindlewick-백업-20261016-1005.zip"_s);
    // The mask covers the group and other bits of QFileDevice's permissions, so the file must be
    // open to its owner alone.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    const std::optional<QList<ReadEntry>> entries = readWithPython(readFile(path));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1);
    EXPECT_EQ(entries->first().name, top + u"할 일.md"_s);
    // The heading and the format line are written even when there are no tasks.
    EXPECT_EQ(entries->first().data, "# 할 일\n<!-- Brindlewick 백업 형식 2 -->\n"_ba);

    // Elsewhere when asked.
    QTemporaryDir elsewhere;
    EXPECT_EQ(NoteExport::backupZip({}, {}, &error, start, elsewhere.path()),
        elsewhere.filePath(u"Brindlewick-백업-20261016-1005.zip"_s));
}

TEST(BackupZip, NotesHandwritingAndTasksInTheirFolders)
{
    Records records;
    // Made out of date order on purpose. By day, the 18th becomes "회의", the 19th "회의 2" and the
    // 20th "회의 3".
    records.note(u"회의"_s, 20);
    records.note(u"회의"_s, 18);
    records.note(u"회의 "_s, 19); // trimmed to the same name
    // These differ in case alone and would meet on a file system that ignores case, so the later
    // one is numbered.
    records.note(u"Memo"_s, 17);
    records.note(u"memo"_s, 21);
    // An ordinary note titled like a day, and a daily of that same day. Their texts go to
    // different folders and both keep the bare name, but their images share one folder and need
    // two names.
    records.note(u"2026-10-16"_s, 16, false, someInk());
    records.note(u"아무 제목"_s, 16, true, someInk());
    // Three notes that must end up without an image: an empty drawing, bytes that are no drawing,
    // and pages without a drawing.
    records.note(u"빈 필기"_s, 15, false, QByteArray());
    records.note(u"못 읽는 필기"_s, 15, false, "PKDrawing bytes"_ba);
    records.note(u"페이지만"_s, 15)->setPagesData(R"([{"w":600,"h":800,"blob":"x"}])"_ba);

    // The sort orders put the second project first, against the order in which they are made.
    TaskItem *trip = records.task(u"가족 여행"_s, QDateTime(), 2, true);
    TaskItem *work = records.task(u"일"_s, QDateTime(), 1, true);
    // The order 0 would put this first, but undated tasks come after dated ones. Within the 18th,
    // order 3 precedes order 9.
    records.task(u"날짜 없음"_s, QDateTime(), 0)->setProject(trip);
    records.task(u"늦은 날"_s, Dates::make(2026, 10, 20), 5)->setProject(trip);
    records.task(u"같은 날 뒤"_s, Dates::make(2026, 10, 18), 9)->setProject(trip);
    records.task(u"같은 날 앞"_s, Dates::make(2026, 10, 18), 3)->setProject(trip);
    records.task(u"보고서"_s, Dates::make(2026, 10, 19), 0)->setProject(work);
    records.task(u"물"_s, QDateTime(), 0);
    // Left out of the export below although a task points to it. Its heading must still appear,
    // after the projects that were given and before the inbox.
    TaskItem *gone = records.task(u"주어지지 않은 프로젝트"_s, QDateTime(), 0, true);
    records.task(u"고아"_s, QDateTime(), 0)->setProject(gone);

    QString error;
    const QString path = NoteExport::backupZip(
        records.notes(), records.tasks([gone](const TaskItem &t) { return &t != gone; }), &error, start);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    const std::optional<QList<ReadEntry>> entries = readWithPython(readFile(path));
    ASSERT_TRUE(entries);

    // Folder by folder, each folder's files by code point (" 2" before ".md"); earlier days take
    // the bare names; no folder entries.
    QStringList expected = {u"노트/2026-10-16.md"_s, u"노트/Memo.md"_s, u"노트/memo 2.md"_s,
        u"노트/못 읽는 필기.md"_s, u"노트/빈 필기.md"_s, u"노트/페이지만.md"_s, u"노트/회의 2.md"_s,
        u"노트/회의 3.md"_s, u"노트/회의.md"_s, u"데일리/2026-10-16.md"_s, u"손글씨/2026-10-16 2.png"_s,
        u"손글씨/2026-10-16.png"_s, u"할 일.md"_s};
    for (QString &name : expected)
        name.prepend(top);
    EXPECT_EQ(names(*entries), expected);
    // Stored, named in UTF-8 and made on Unix as private files, so that every archiver shows the
    // Korean names and the files come out readable by their owner alone.
    for (const ReadEntry &entry : *entries) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_EQ(entry.method, 0);
        // Bit 11 marks the name as UTF-8 and must be the only flag set.
        EXPECT_EQ(entry.flags, 0x0800);
        EXPECT_EQ(entry.system, 3);
        // A regular file, 0100000, with read and write for the owner, 0600.
        EXPECT_EQ(entry.mode, 0100600);
    }
    EXPECT_TRUE(text(*entries, u"노트/회의.md"_s).contains(u"본문 회의"_s));
    // The file name is trimmed, but the title inside keeps its trailing space.
    EXPECT_TRUE(text(*entries, u"노트/회의 2.md"_s).contains(u"title: \"회의 \""_s));
    EXPECT_TRUE(text(*entries, u"노트/회의 3.md"_s).contains(u"date: 2026-10-20"_s));

    // Notes of the same day: the ordinary note was passed first, so its image has the bare name.
    EXPECT_TRUE(
        text(*entries, u"노트/2026-10-16.md"_s).contains(u"handwriting: \"../손글씨/2026-10-16.png\"\n"_s));
    EXPECT_TRUE(text(*entries, u"데일리/2026-10-16.md"_s)
                    .contains(u"handwriting: \"../손글씨/2026-10-16 2.png\"\n"_s));
    EXPECT_FALSE(text(*entries, u"노트/빈 필기.md"_s).contains(u"handwriting"_s));
    EXPECT_FALSE(text(*entries, u"노트/못 읽는 필기.md"_s).contains(u"handwriting"_s));
    EXPECT_FALSE(text(*entries, u"노트/페이지만.md"_s).contains(u"handwriting"_s));
    // Index 11 is the ordinary note's image in the expected list, so a change to that list moves
    // it.
    const QImage image = QImage::fromData(entries->at(11).data, "PNG");
    EXPECT_EQ(image.size(), QSize(720, 200));

    EXPECT_EQ(text(*entries, u"할 일.md"_s),
        u"# 할 일\n<!-- Brindlewick 백업 형식 2 -->\n\n## 일\n\n- [ ] 보고서 (마감 2026-10-19)\n\n## 가족 "
        u"여행\n\n- [ ] 같은 날 앞 (마감 "
        u"2026-10-18)\n"
        "- [ ] 같은 날 뒤 (마감 2026-10-18)\n- [ ] 늦은 날 (마감 2026-10-20)\n- [ ] 날짜 없음\n\n"
        "## 주어지지 않은 프로젝트\n\n- [ ] 고아\n\n## 수신함\n\n- [ ] 물\n"_s);
}

TEST(BackupZip, ABackupThatCannotBeWrittenSaysWhy)
{
    // A file where the private cache folder should be: no export folder can be made.
    const QString cache = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"));
    // The folder is set aside and put back at the end, so that later tests find it as it was.
    const QString moved = cache + u".moved"_s;
    // The rename also fails when there is no cache folder yet, which is fine: the path just has to
    // be free for the blocking file.
    ASSERT_TRUE(QDir().rename(cache, moved) || !QFileInfo::exists(cache));
    QFile blocker(cache);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString error;
    EXPECT_TRUE(NoteExport::backupZip({}, {}, &error, start).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    // The blocking file has to go first, since the rename does not replace an existing file.
    QFile::remove(cache);
    QDir().rename(moved, cache);
}

TEST(BackupZip, ASecondBackupOfTheMinuteReplacesTheFirstWholeAndALinkIsRefused)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Brindlewick-백업-20261016-1005.zip"_s);
    // A longer, readable file of that name: what is left must be the new archive alone, private.
    QFile older(path);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    // 65536 bytes, far more than the new archive, so that a file overwritten without being cut
    // short would keep a tail.
    older.write(QByteArray(1 << 16, 'x'));
    older.close();
    // Opened to others so that the permission check below fails if the old file's mode is carried
    // over.
    ASSERT_TRUE(older.setPermissions(older.permissions() | QFileDevice::ReadOther));
    QString error;
    ASSERT_EQ(NoteExport::backupZip({}, {}, &error, start, folder.path()), path) << error.toStdString();
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    const std::optional<QList<ReadEntry>> entries = readWithPython(readFile(path));
    ASSERT_TRUE(entries) << "nothing of the older file is left after the archive";
    EXPECT_EQ(names(*entries), QStringList{top + u"할 일.md"_s});

    // A link in its place is left as it is, and so is the file it points to.
    const QString target = folder.filePath(u"elsewhere"_s);
    QFile aside(target);
    ASSERT_TRUE(aside.open(QIODevice::WriteOnly));
    aside.write("mine");
    aside.close();
    // Creating a link fails while the name is taken, so the archive is removed first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_TRUE(NoteExport::backupZip({}, {}, &error, start, folder.path()).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    // Writing through the link would have replaced these bytes.
    EXPECT_EQ(readFile(target), "mine"_ba);
}
