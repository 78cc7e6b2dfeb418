#include "core/transfer/note_export.h"

#include "core/notes/note_pages.h"
#include "core/notes/note_text.h"
#include "core/store/fmt.h"
#include "core/store/note.h"
#include "core/store/private_files.h"
#include "core/store/repeat_rules.h"
#include "core/store/task_item.h"
#include "core/transfer/backup_format.h"
#include "core/transfer/handwriting_images.h"
#include "core/transfer/note_pdf.h"
#include "core/transfer/zip_format.h"
#include "core/transfer/zip_writer.h"

#include <QFile>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace NoteExport {
namespace {

// The user-perceived characters of a text.
QStringList graphemes(const QString &text)
{
    QStringList list;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        list.append(text.mid(start, end - start));
        start = end;
    }
    return list;
}

// A character no file name may hold: a path separator, one of the characters other systems
// refuse, or any control character (a carriage return and line feed count as one character). A
// separator followed by a combining mark counts too, so no name can name a folder.
bool isRefused(const QString &character)
{
    for (const QChar c : character) {
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

bool isTrimmed(const QString &character)
{
    return character == u" "_s || character == u"."_s;
}

// The title is blank when nothing but white space and line breaks is left after trimming.
bool isBlankTitle(const QString &title)
{
    return title.trimmed().isEmpty();
}

void appendAttributes(QString &out, const TaskLine &line)
{
    QStringList attributes;
    if (line.due.isValid())
        attributes.append(u"마감 "_s + (line.hasTime ? Fmt::isoDateTime(line.due) : Fmt::isoDate(line.due)));
    if (line.priority >= 1 && line.priority <= 3)
        attributes.append(u'P' + QString::number(4 - line.priority));
    if (line.repeatLabel)
        attributes.append(*line.repeatLabel);
    if (!attributes.isEmpty())
        out += u" ("_s + attributes.join(u", "_s) + u')';
}

// One task with its steps and its note, every text escaped onto its line; the note is split into
// lines at its line feeds and kept whole otherwise.
void appendLine(QString &out, const TaskLine &line)
{
    out += line.done ? u"- [x] "_s : u"- [ ] "_s;
    out += BackupFormat::taskTitle(line.title);
    appendAttributes(out, line);
    out += u'\n';
    for (const TaskLine::Step &step : line.subtasks)
        out += (step.done ? u"  - [x] "_s : u"  - [ ] "_s) + BackupFormat::escaped(step.title) + u'\n';
    if (line.note.isEmpty())
        return;
    for (const QString &piece : line.note.split(u'\n'))
        out += u"    > "_s + BackupFormat::escaped(piece) + u'\n';
}

// The front matter, its empty line and the title heading with its empty line, as a note document
// begins.
QString documentHead(const QString &title, const QString &content, const QDateTime &date, bool pinned,
    const std::optional<QString> &handwritingPath)
{
    QStringList lines
        = {u"---"_s, u"title: "_s + BackupFormat::quoted(title), u"date: "_s + Fmt::isoDate(date)};
    if (pinned)
        lines.append(u"pinned: true"_s);
    QStringList tags = NoteText::tags(content);
    if (!tags.isEmpty()) {
        for (QString &tag : tags)
            tag = tag.toLower();
        lines.append(u"tags: ["_s + tags.join(u", "_s) + u']');
    }
    if (handwritingPath)
        lines.append(u"handwriting: "_s + BackupFormat::quoted(*handwritingPath));
    lines.append(u"---"_s);
    lines.append(QString());
    if (!title.isEmpty()) {
        lines.append(u"# "_s + title);
        lines.append(QString());
    }
    return lines.join(u'\n') + u'\n';
}

// Bytes with their CRC-32, made where the bytes were made.
struct Checked
{
    QByteArray bytes;
    quint32 crc = 0;
};

Checked checked(QByteArray bytes)
{
    const quint32 crc = ZipFormat::crc32(bytes);
    return {std::move(bytes), crc};
}

// One file of a backup: its path below the top folder and its contents.
struct BackupFile
{
    QString path;
    Checked contents;
};

// In order of their paths' code points, composed (UTF-16 order differs beyond the BMP).
void sortByPath(QList<BackupFile> &files)
{
    QList<std::pair<QList<uint>, qsizetype>> keys;
    for (qsizetype i = 0; i < files.size(); ++i)
        keys.append({files[i].path.normalized(QString::NormalizationForm_C).toUcs4(), i});
    std::stable_sort(
        keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<BackupFile> sorted;
    for (const auto &key : keys)
        sorted.append(std::move(files[key.second]));
    files = std::move(sorted);
}

QList<BackupFile> noteFiles(QList<Note *> notes)
{
    std::stable_sort(
        notes.begin(), notes.end(), [](const Note *a, const Note *b) { return a->date() < b->date(); });
    QList<QByteArray> drawings;
    for (const Note *note : std::as_const(notes)) {
        if (note->hasDrawing())
            drawings.append(*note->drawingData());
    }
    // Drawing the images takes most of a backup's time: they are made on the thread pool. The bytes
    // are the notes' own, read on this thread: a note reads its drawing from the store.
    const QList<QFuture<std::optional<HandwritingImages::Image>>> images = HandwritingImages::make(drawings);
    // The notes without a drawing are written while the drawings are made.
    QStringList bases;
    QList<Checked> documents;
    for (const Note *note : std::as_const(notes)) {
        bases.append(baseName(note->title(), note->date(), note->isDaily()));
        documents.append(note->hasDrawing()
                ? Checked()
                : checked(
                    backupDocument(note->title(), note->content(), note->date(), note->isPinned()).toUtf8()));
    }

    QSet<QString> usedNotes, usedDailies, usedImages;
    QList<BackupFile> files;
    int drawing = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const Note *note = notes[i];
        if (note->hasDrawing()) {
            std::optional<QString> handwriting;
            if (const std::optional<HandwritingImages::Image> image = images[drawing++].result()) {
                const QString name = unique(bases[i], usedImages);
                const QString picture
                    = QString::fromUtf16(BackupFormat::handwritingFolder) + name + u".png"_s;
                files.append({picture, {image->png, image->crc}});
                handwriting = u"../"_s + picture;
            }
            documents[i] = checked(
                backupDocument(note->title(), note->content(), note->date(), note->isPinned(), handwriting)
                    .toUtf8());
        }
        const QString folder
            = QString::fromUtf16(note->isDaily() ? BackupFormat::dailyFolder : BackupFormat::notesFolder);
        const QString name = unique(bases[i], note->isDaily() ? usedDailies : usedNotes);
        files.append({folder + name + u".md"_s, documents[i]});
    }
    return files;
}

// The files under the top folder as a stored archive on the open file, flushed.
bool writeArchive(QFile &file, const QString &top, const QList<BackupFile> &files, QString *error)
{
    ZipWriter writer(&file);
    for (const BackupFile &entry : files) {
        if (!writer.addStored(top + u'/' + entry.path, entry.contents.bytes, entry.contents.crc, error))
            return false;
    }
    if (!writer.end(error))
        return false;
    if (file.flush())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString taskList(const QList<TaskItem *> &tasks)
{
    QList<TaskItem *> projects, others;
    for (TaskItem *task : tasks)
        (task->isProject() ? projects : others).append(task);
    std::stable_sort(projects.begin(), projects.end(),
        [](const TaskItem *a, const TaskItem *b) { return a->sortOrder() < b->sortOrder(); });
    // Tasks without a due date count as due after every dated one.
    const auto due = [](const TaskItem *task) {
        return task->dueDate().isValid() ? task->dueDate().toMSecsSinceEpoch()
                                         : std::numeric_limits<qint64>::max();
    };
    std::stable_sort(others.begin(), others.end(), [&](const TaskItem *a, const TaskItem *b) {
        if (due(a) != due(b))
            return due(a) < due(b);
        return a->sortOrder() < b->sortOrder();
    });
    QStringList order;
    for (const TaskItem *project : projects)
        order.append(project->title());
    QList<TaskLine> lines;
    for (const TaskItem *task : others)
        lines.append(taskLine(*task));
    return tasksMarkdown(lines, order);
}

} // namespace

QString markdownDocument(const QString &title, const QString &content, const QDateTime &date, bool pinned,
    const std::optional<QString> &handwritingPath)
{
    QString document = documentHead(title, content, date, pinned, handwritingPath);
    document += content;
    if (!content.endsWith(u'\n'))
        document += u'\n';
    return document;
}

QString backupDocument(const QString &title, const QString &content, const QDateTime &date, bool pinned,
    const std::optional<QString> &handwritingPath)
{
    QString document = documentHead(title, content, date, pinned, handwritingPath);
    document += content;
    document += u'\n';
    return document;
}

QString baseName(const QString &title, const QDateTime &date, bool isDaily)
{
    const QString day = Fmt::isoDate(date);
    const QString fallback = u"노트 "_s + day;
    QStringList characters = graphemes(isDaily ? day : isBlankTitle(title) ? fallback : title);
    for (QString &character : characters) {
        if (isRefused(character))
            character = u"-"_s;
    }
    while (!characters.isEmpty() && isTrimmed(characters.first()))
        characters.removeFirst();
    while (!characters.isEmpty() && isTrimmed(characters.last()))
        characters.removeLast();
    QString name;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < characters.size() && i < maxBaseNameCharacters; ++i) {
        bytes += characters[i].toUtf8().size();
        if (bytes > maxBaseNameBytes)
            break;
        name += characters[i];
    }
    return name.isEmpty() ? fallback : name;
}

QString unique(const QString &name, QSet<QString> &used)
{
    QString chosen = name;
    for (int n = 2; used.contains(chosen.toLower()); ++n)
        chosen = name + u' ' + QString::number(n);
    used.insert(chosen.toLower());
    return chosen;
}

TaskLine taskLine(const TaskItem &task)
{
    TaskLine line;
    line.title = task.title();
    line.done = task.status() == TaskStatus::done;
    line.due = task.dueDate();
    line.hasTime = task.hasDueTime();
    line.priority = task.priorityRaw();
    if (task.isRepeating())
        line.repeatLabel = Repeat::describe(task.repeatType(), task.repeatInterval(), task.dueDate());
    line.note = task.note();
    for (const Subtask &subtask : task.subtasks())
        line.subtasks.append({subtask.title, subtask.done});
    if (const TaskItem *project = task.project())
        line.project = project->title();
    return line;
}

QString tasksMarkdown(const QList<TaskLine> &lines, const QStringList &projectOrder)
{
    // Sections in writing order: the named projects, then projects the order lacks (such as a task
    // filed under a task that is no project), then the inbox under the empty title.
    QStringList sections;
    for (const QString &title : projectOrder) {
        if (!title.isEmpty() && !sections.contains(title))
            sections.append(title);
    }
    for (const TaskLine &line : lines) {
        const QString title = line.project.value_or(QString());
        if (!title.isEmpty() && !sections.contains(title))
            sections.append(title);
    }
    sections.append(QString());

    QString out = u"# 할 일\n"_s + QString::fromUtf16(BackupFormat::escapedTaskList) + u'\n';
    for (const QString &section : sections) {
        QString body;
        for (const TaskLine &line : lines) {
            if (line.project.value_or(QString()) == section)
                appendLine(body, line);
        }
        if (body.isEmpty())
            continue;
        out += u"\n## "_s + BackupFormat::escaped(section, BackupFormat::inbox) + u"\n\n"_s + body;
    }
    return out;
}

QString exportDirectory(QString *error)
{
    const QString directory = PrivateFiles::scratchDirectory(u"exports"_s);
    if (directory.isEmpty() && error)
        *error = u"내보내기 폴더를 만들 수 없습니다"_s;
    return directory;
}

QString markdownFile(const Note &note, QString *error)
{
    const QString directory = exportDirectory(error);
    if (directory.isEmpty())
        return {};
    const QString path = directory + u'/' + baseName(note.title(), note.date(), note.isDaily()) + u".md"_s;
    const QString document = markdownDocument(note.title(), note.content(), note.date(), note.isPinned());
    if (!PrivateFiles::writeAtomically(path, document.toUtf8(), error))
        return {};
    return path;
}

QString pdfFile(const Note &note, bool includeText, const NoteFontSettings &fonts, QString *error)
{
    const std::optional<InkDrawing> drawing
        = note.hasDrawing() ? InkDrawing::decode(*note.drawingData()) : std::optional<InkDrawing>();
    QString name = baseName(note.title(), note.date(), note.isDaily());
    if (!includeText)
        name += u" 손글씨"_s;
    const QList<NotePage> pages = NotePages::cached(note.uid(), note.pagesData().value_or(QByteArray()));
    const QByteArray pdf = NotePDF::render(includeText ? note.title() : QString(), note.date(),
        includeText ? std::optional<QString>(note.content()) : std::nullopt, drawing, pages, fonts);
    if (pdf.isEmpty()) {
        if (error)
            *error = u"PDF를 만들지 못했습니다"_s;
        return {};
    }
    const QString directory = exportDirectory(error);
    if (directory.isEmpty())
        return {};
    const QString path = directory + u'/' + name + u".pdf"_s;
    if (!PrivateFiles::writeAtomically(path, pdf, error))
        return {};
    return path;
}

QString backupName(const QDateTime &start)
{
    return QString::fromUtf16(BackupFormat::namePrefix) + Fmt::stamp(start);
}

QString backupZip(const QList<Note *> &notes, const QList<TaskItem *> &tasks, QString *error,
    const QDateTime &start, const QString &directory)
{
    const QString name = backupName(start);
    QList<BackupFile> files = noteFiles(notes);
    files.append({QString::fromUtf16(BackupFormat::taskListFile), checked(taskList(tasks).toUtf8())});
    sortByPath(files);

    const QString folder = directory.isEmpty() ? exportDirectory(error) : directory;
    if (folder.isEmpty())
        return {};
    // Entries go to the file as they are added, so the archive is never held whole in memory.
    QFile file(folder + u'/' + name + u".zip"_s);
    if (!PrivateFiles::openInPlace(file, error))
        return {};
    if (!writeArchive(file, name, files, error)) {
        file.remove();
        return {};
    }
    return file.fileName();
}

} // namespace NoteExport
