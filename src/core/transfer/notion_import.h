#pragma once

#include "core/store/task_codes.h"
#include "core/transfer/notion_import_text.h"
#include "core/transfer/zip_reader.h"
#include "platform/api/clock.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ModelContext;

// Bringing a "Markdown & CSV" export in, in two stages so the user can confirm in between: a plan
// says which notes, tasks and projects the export would add and how many of its items are already
// there; applying the plan writes them and saves, or takes them out again when saving fails.
// Database tables become tasks in a project named after the table (a row's own page becomes the
// task's note); every other page becomes a note. Importing the same export again adds nothing. The
// program's own backup comes in through the same plan (BackupImport).
namespace NotionImport {

struct PlannedNote
{
    QString title;
    QString content; // markdown
    QDateTime date;
    bool isPinned = false;
    bool isDaily = false;
    // A picture (PNG or JPEG) for the note's one background page; empty for none.
    QByteArray pageImage = {};
    bool operator==(const PlannedNote &) const = default;
};

struct PlannedTask
{
    struct Step
    {
        QString title;
        bool done = false;
        bool operator==(const Step &) const = default;
    };

    QString title;
    QString note;
    QDateTime due; // invalid: no due date
    bool hasTime = false;
    TaskStatus status = TaskStatus::open;
    QString project; // the title of the project the task goes into
    TaskPriority priority = TaskPriority::none;
    RepeatType repeat = RepeatType::none;
    int repeatInterval = 1;
    QList<Step> subtasks = {};
    bool operator==(const PlannedTask &) const = default;
};

struct Plan
{
    QList<PlannedNote> notes; // in the order of the pages in the archive
    QStringList newProjects; // in the order of the databases
    QList<PlannedTask> tasks; // database by database, row by row
    // Rows and pages already in the store, or earlier in the same plan; a backup's only those in
    // the store.
    int skipped = 0;
    int leftOut = 0; // files of a backup that are not the backup's (another version's, an archiver's)
    // The archive holds HTML pages and no markdown page or table: Notion's HTML export, which
    // this import does not read.
    bool htmlExport = false;

    // "노트 N개 · 할 일 M개", then " (프로젝트 P개)", " · 이미 있는 S개는 건너뜁니다" and
    // " · 백업이 아닌 파일 L개는 뺍니다" when above 0.
    QString summary() const;
    // Nothing to confirm: no note and no task (new project names alone count as nothing).
    bool isEmpty() const { return notes.isEmpty() && tasks.isEmpty(); }
    bool operator==(const Plan &) const = default;
};

// The keys under which items already there are recognised. Titles compare after NFC normalisation,
// so the same text in another Unicode form is the same item.
struct ExistingKeys
{
    QSet<QString> notes; // title U+0001 content
    QSet<QString> tasks; // project title (empty for none) U+0001 task title
    QSet<QString> projects; // project title
};
QString noteKey(const QString &title, const QString &content);
QString taskKey(const QString &project, const QString &title);
QString projectKey(const QString &title);

// The keys of every note, task and project of the store. Main thread.
ExistingKeys existingKeys(const ModelContext &context);

// The plan over the files of an export (archive entries in archive order). Entries under
// "__MACOSX" and hidden files are not part of an export and are left out. Pure: reads and writes no
// store, so it may run off the main thread on keys taken there. `now` dates pages without a time.
Plan plan(const QList<ZipReader::Entry> &files, ExistingKeys existing, const QDateTime &now);

// Reads the archive and plans it against the store; writes nothing. This program's own backup is
// planned as a backup (BackupImport), any other archive as an export. Main thread.
struct ReadResult
{
    Plan plan;
    std::optional<ZipReader::ZipError> error; // the archive could not be read; the plan is empty
};
ReadResult plan(QByteArrayView zip, const ModelContext &context, const Clock &clock);

// Called while a plan is applied, after each item inserted, with the items done and the total.
using Progress = std::function<void(qsizetype done, qsizetype total)>;

struct ApplyResult
{
    bool applied = false;
    QString message; // the result text, or the failure text (importFailure and the reason)
};

// Creates the plan's projects (unless a project of that title exists), its tasks (in order, each
// sort order 1 ms behind the one before) and its notes, a note's page image stored as a blob, and
// saves. When saving fails, everything
// this call inserted is taken out of the context again, and the message says why. Main thread.
ApplyResult apply(const Plan &plan, ModelContext &context, const Clock &clock, const Progress &progress = {});

// The texts of the import, for the row that runs it.
// The file picked is not a zip archive.
inline constexpr char16_t notZipMessage[]
    = u"zip 파일이 아닙니다. 노션에서 Markdown & CSV로 내보낸 zip을 고르세요.";
// Before the reason of an import that failed while writing (also the PDF import's).
inline constexpr char16_t importFailure[] = u"가져오지 못했습니다: ";
// "노션 파일을 읽지 못했습니다: " and the error's description.
QString readFailureMessage(const ZipReader::ZipError &error);
// "<summary>를 가져올까요?", or "<summary>. 가져올까요?" when the summary ends in what is skipped.
QString confirmationQuestion(const Plan &plan);
// "노트 N개 · 할 일 M개 (프로젝트 P개)를 가져왔습니다", then what was skipped or left out.
QString importedMessage(const Plan &plan);
// "가져올 페이지가 없습니다", and " (이미 있는 N개)" when the plan skipped any; for an HTML export,
// that the "Markdown & CSV" export is the one to pick.
QString nothingToImportMessage(const Plan &plan);

// The column roles of one database table.
struct TaskColumns
{
    int title = 0; // always the first column
    std::optional<int> date;
    std::optional<int> check; // a checkbox column
    std::optional<int> status;

    // From the trimmed header fields and the data rows: the first column of each role, or none
    // when the table has no date, checkbox or status column (then it is no task database).
    static std::optional<TaskColumns> detect(const QStringList &header, const QList<QStringList> &rows);
    // A ticked box, or else a done status.
    bool isDone(const QStringList &row) const;
    bool isInProgress(const QStringList &row) const;
    bool operator==(const TaskColumns &) const = default;
};

} // namespace NotionImport
