#pragma once

#include "core/transfer/notion_import.h"
#include "core/transfer/zip_reader.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

class ModelContext;

// Bringing this program's own backup (NoteExport::backupZip) back in, through the same plan and
// confirmation as a Notion export: each note with its title, day, pinned mark and text from its
// markdown file (front matter and the title heading the backup added taken off), daily notes as
// daily notes, a note's handwriting picture as its background page, and every line of "할 일.md"
// as a task. Every file and every task line is a record of its own; what the store already holds
// (the same title on the same day, a task with the same title, due and project) is not planned
// again, so importing one backup twice adds nothing. Texts are read as BackupFormat writes them.
namespace BackupImport {

// True when the files hold a backup: one top folder with "할 일.md" in it (names compared
// composed, NFC). A backup whose task list carries the mark of escaped texts, or whose folder has
// a backup's name, may hold files of other kinds besides (a later version's, an archiver's);
// others may hold only the backup's own files and what archivers leave ("__MACOSX/", hidden files
// such as ".DS_Store").
bool isBackup(const QList<ZipReader::Entry> &files);

// The keys under which notes and tasks already there are recognised: title U+0001 day
// ("yyyy-MM-dd") for notes; title U+0001 due as the task list writes it (empty for none) U+0001
// project title (empty for none) for tasks; titles for projects; all compared after NFC
// normalisation.
struct ExistingKeys
{
    QSet<QString> notes;
    QSet<QString> tasks;
    QSet<QString> projects;
};
QString noteKey(const QString &title, const QDateTime &date);
QString taskKey(const QString &title, const QDateTime &due, bool hasTime, const QString &project);

// The keys of every note, task and project of the store. Main thread.
ExistingKeys existingKeys(const ModelContext &context);

// The plan of a backup (isBackup() holds): notes in the archive's order, then the task list's
// projects and tasks in its order; the files that are not the backup's are counted as left out.
// `now` dates a note whose file names no day. Pure.
NotionImport::Plan plan(
    const QList<ZipReader::Entry> &files, const ExistingKeys &existing, const QDateTime &now);

} // namespace BackupImport
