#pragma once

#include "core/notes/note_font_settings.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class Note;
class TaskItem;

// Notes and tasks as files for other programs: a note as markdown with a front matter block, the
// task list as one markdown document, the file names they get, and the private folder the exported
// files are written to. Text is UTF-8 with line feeds and no byte-order mark.
namespace NoteExport {

// One task row of the task list.
struct TaskLine
{
    struct Step
    {
        QString title;
        bool done = false;
        bool operator==(const Step &) const = default;
    };

    QString title;
    bool done = false;
    QDateTime due; // invalid: no due date
    bool hasTime = false; // the due date carries a time of day
    int priority = 0; // the stored code: 3 high, 2 medium, 1 low; other values write nothing
    std::optional<QString> repeatLabel; // the Korean description of a repeat rule
    QString note;
    QList<Step> subtasks;
    std::optional<QString> project; // the title of the task's project
    bool operator==(const TaskLine &) const = default;
};

// Longest base name: 80 user-perceived characters, and at most 240 UTF-8 bytes so that a suffix
// and an extension still fit the file system's 255-byte names.
inline constexpr qsizetype maxBaseNameCharacters = 80;
inline constexpr qsizetype maxBaseNameBytes = 240;

// The markdown file of a note: the front matter ("---", the quoted title (BackupFormat::quoted),
// "date: yyyy-MM-dd", then "pinned: true", the content's tags in lower case and the quoted
// handwriting path, each only when there is one, "---"), an empty line, "# title" and an empty line
// when the title is not empty, then the content, ending in a line feed.
QString markdownDocument(const QString &title, const QString &content, const QDateTime &date, bool pinned,
    const std::optional<QString> &handwritingPath = std::nullopt);
// The same document as the backup holds it, read back by BackupImport: the content is followed by
// one line feed of the backup's own, also when it ends in one, so that its end comes back as it was.
QString backupDocument(const QString &title, const QString &content, const QDateTime &date, bool pinned,
    const std::optional<QString> &handwritingPath = std::nullopt);

// The file name of a note without extension: a daily note's day, else its title, or "노트 " and the
// day for a blank title; characters that file systems refuse and control characters become "-",
// spaces and full stops are trimmed from both ends, and the name is cut to the limits above.
QString baseName(const QString &title, const QDateTime &date, bool isDaily);
// The name, or the name with " 2", " 3", … when its lower-case form is taken in `used`; the chosen
// name's lower-case form is added to `used`.
QString unique(const QString &name, QSet<QString> &used);

// The row of a task (not a project) in the task list.
TaskLine taskLine(const TaskItem &task);
// The task list: "# 할 일" and the mark of its escaped texts (BackupFormat), then one section per
// project, in `projectOrder` first, then projects that list does not name in order of first
// appearance, each written once, and "## 수신함" for the tasks without a project last. Lines keep
// their order within a section; each task's title, steps, note and project are escaped onto their
// lines (BackupFormat::escaped, BackupFormat::taskTitle), so the list reads back whole.
QString tasksMarkdown(const QList<TaskLine> &lines, const QStringList &projectOrder);

// The private folder exports are written to (mode 0700), made when missing; empty with `error` set
// when it cannot be made.
QString exportDirectory(QString *error = nullptr);
// Writes the note's markdown (without handwriting) as "<base name>.md" in the export folder,
// replacing an earlier export of that name once the new file is complete. The file's path, or
// empty with `error` set.
QString markdownFile(const Note &note, QString *error = nullptr);
// Writes the note's PDF (NotePDF::render) as "<base name>.pdf" in the export folder: with its title
// and text when `includeText`, else only its page backgrounds and ink as "<base name> 손글씨.pdf".
// Handwriting this program cannot read is left out. The file's path, or empty with `error` set.
QString pdfFile(const Note &note, bool includeText, const NoteFontSettings &fonts, QString *error = nullptr);

// "Brindlewick-백업-yyyyMMdd-HHmm" of the backup's start: the archive's top folder and file name.
QString backupName(const QDateTime &start);
// Packs the notes and tasks into "<backup name>.zip" in the export folder, replacing a backup of the
// same minute once the new archive is complete. Under the top folder: "노트/<name>.md" for every
// note and "데일리/<name>.md" for daily ones (earlier days take the bare names), "손글씨/<name>.png"
// for every drawing this program can read, named in the note's front matter, and "할 일.md" with
// every task that is not a project, the projects ordered by their sort order. `directory` puts the
// archive elsewhere (the self-check keeps it in its scratch folder). The archive's path, or empty
// with `error` set.
QString backupZip(const QList<Note *> &notes, const QList<TaskItem *> &tasks, QString *error,
    const QDateTime &start, const QString &directory = QString());

} // namespace NoteExport
