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
// as a task. What is already there (the same title on the same day, a task with the same title and
// due) is not planned again, so importing one backup twice adds nothing.
namespace BackupImport {

// The files a backup holds, below its one top folder.
inline constexpr char16_t taskFile[] = u"할 일.md";
inline constexpr char16_t notesFolder[] = u"노트/";
inline constexpr char16_t dailyFolder[] = u"데일리/";
inline constexpr char16_t handwritingFolder[] = u"손글씨/";

// True when every entry lies under one top folder that holds "할 일.md", and every other entry is a
// markdown file of "노트/" or "데일리/" or a picture of "손글씨/" there.
bool isBackup(const QList<ZipReader::Entry> &files);

// The keys under which notes and tasks already there are recognised: title U+0001 day
// ("yyyy-MM-dd") for notes; title U+0001 due as the task list writes it (empty for none) for tasks;
// titles for projects, compared after NFC normalisation.
struct ExistingKeys
{
    QSet<QString> notes;
    QSet<QString> tasks;
    QSet<QString> projects;
};
QString noteKey(const QString &title, const QDateTime &date);
QString taskKey(const QString &title, const QDateTime &due, bool hasTime);

// The keys of every note, task and project of the store. Main thread.
ExistingKeys existingKeys(const ModelContext &context);

// The plan of a backup (isBackup() holds): notes in the archive's order, then the task list's
// projects and tasks in its order. `now` dates a note whose file names no day. Pure.
NotionImport::Plan plan(const QList<ZipReader::Entry> &files, ExistingKeys existing, const QDateTime &now);

} // namespace BackupImport
