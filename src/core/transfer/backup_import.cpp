#include "core/transfer/backup_import.h"

#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/repeat_rules.h"
#include "core/store/task_item.h"
#include "core/transfer/notion_import_text.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace BackupImport {
namespace {

constexpr QChar keySeparator = QChar(0x0001);

QString nfc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// The one folder every path lies in, with its "/"; empty when the paths have none in common.
QString topFolder(const QList<ZipReader::Entry> &files)
{
    if (files.isEmpty())
        return {};
    const qsizetype slash = files.first().path.indexOf(u'/');
    if (slash <= 0)
        return {};
    const QString top = files.first().path.first(slash + 1);
    for (const ZipReader::Entry &file : files) {
        if (!file.path.startsWith(top))
            return {};
    }
    return top;
}

// A file directly inside `folder` (below the top folder) whose name ends in `suffix`.
bool isFileOf(QStringView path, QStringView folder, QStringView suffix)
{
    if (!path.startsWith(folder))
        return false;
    const QStringView name = path.sliced(folder.size());
    return name.size() > suffix.size() && !name.contains(u'/') && name.endsWith(suffix, Qt::CaseInsensitive);
}

// The text of a quoted front matter value, its escapes undone; an unquoted value as it stands.
QString unquoted(QStringView value)
{
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value.toString();
    QString text;
    const QStringView inner = value.sliced(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        text += inner[i];
    }
    return text;
}

// The day of a "yyyy-MM-dd" text at its start, local time; invalid for any other text.
QDateTime day(QStringView text)
{
    const QDate date = QDate::fromString(text.toString(), u"yyyy-MM-dd"_s);
    return date.isValid() ? Dates::make(date.year(), date.month(), date.day()) : QDateTime();
}

// A note file as the backup wrote it (NoteExport::markdownDocument), and the path of its picture.
struct NoteFile
{
    NotionImport::PlannedNote note;
    QString handwriting; // as the front matter names it; empty for none
};

NoteFile noteFile(const QString &text, const QString &fileName, const QDateTime &now)
{
    NoteFile file;
    NotionImport::PlannedNote &note = file.note;
    note.date = now;
    QStringView body(text);
    bool titled = false;
    const qsizetype close = text.indexOf(u"\n---\n"_s);
    if (text.startsWith(u"---\n"_s) && close > 0) {
        for (QStringView line : QStringView(text).sliced(4, close - 4).split(u'\n')) {
            if (line.startsWith(u"title: ")) {
                note.title = unquoted(line.sliced(7));
                titled = true;
            } else if (line.startsWith(u"date: ")) {
                if (const QDateTime date = day(line.sliced(6)); date.isValid())
                    note.date = date;
            } else if (line == u"pinned: true") {
                note.isPinned = true;
            } else if (line.startsWith(u"handwriting: ")) {
                file.handwriting = unquoted(line.sliced(13));
            }
        }
        body = body.sliced(close + 5);
        // The empty line after the front matter, the title heading and its empty line, and the
        // line feed that ends the file are the backup's own.
        if (body.startsWith(u'\n'))
            body = body.sliced(1);
        const QString heading = u"# "_s + note.title + u"\n"_s;
        if (!note.title.isEmpty() && body.startsWith(heading)) {
            body = body.sliced(heading.size());
            if (body.startsWith(u'\n'))
                body = body.sliced(1);
        }
        if (body.endsWith(u'\n'))
            body.chop(1);
    }
    if (!titled)
        note.title = fileName;
    note.content = body.toString();
    return file;
}

// A repeat rule from the label Repeat::describe() gives it; none for any other text.
std::optional<std::pair<RepeatType, int>> repeatRule(const QString &label)
{
    static const struct
    {
        RepeatType type;
        QString every; // the label of an interval of one
        QString unit; // the unit of "N<unit>마다"
    } plain[] = {
        {RepeatType::daily, u"매일"_s, u"일"_s},
        {RepeatType::weekly, u"매주"_s, u"주"_s},
        {RepeatType::monthly, u"매월"_s, u"개월"_s},
        {RepeatType::yearly, u"매년"_s, u"년"_s},
    };
    static const QRegularExpression counted(u"^([1-9][0-9]{0,3})(일|주|개월|년)마다$"_s);
    for (const auto &rule : plain) {
        if (label == rule.every)
            return std::pair(rule.type, 1);
    }
    if (const QRegularExpressionMatch m = counted.match(label); m.hasMatch()) {
        for (const auto &rule : plain) {
            if (m.captured(2) == rule.unit)
                return std::pair(rule.type, m.captured(1).toInt());
        }
    }
    if (label.startsWith(u"매월 마지막 주"_s))
        return std::pair(RepeatType::monthlyLastWeekday, 1);
    if (label == u"매월 N째 주"_s)
        return std::pair(RepeatType::monthlyWeekday, 1);
    for (int k = 1; k <= 5; ++k) {
        if (label.startsWith(u"매월 "_s + Repeat::ordinalName(k) + u" 주 "_s))
            return std::pair(RepeatType::monthlyWeekday, k);
    }
    return std::nullopt;
}

// The attributes " (마감 …, P1, 매주)" that end a task line, read into `task`; false, leaving the
// task as it was, when the parentheses hold anything else (they are then part of the title).
bool readAttributes(QStringView text, NotionImport::PlannedTask &task)
{
    NotionImport::PlannedTask read = task;
    for (QStringView part : text.split(u", "_s)) {
        if (part.startsWith(u"마감 ")) {
            const QStringView value = part.sliced(3);
            read.due = day(value.first(std::min<qsizetype>(value.size(), 10)));
            read.hasTime = value.size() > 10;
            if (read.hasTime) {
                const QTime time = QTime::fromString(value.sliced(10).toString(), u" HH:mm"_s);
                if (!read.due.isValid() || !time.isValid())
                    return false;
                read.due = Dates::at(read.due, time.hour(), time.minute());
            }
            if (!read.due.isValid())
                return false;
        } else if (part == u"P1") {
            read.priority = TaskPriority::high;
        } else if (part == u"P2") {
            read.priority = TaskPriority::medium;
        } else if (part == u"P3") {
            read.priority = TaskPriority::low;
        } else if (const auto rule = repeatRule(part.toString())) {
            read.repeat = rule->first;
            read.repeatInterval = rule->second;
        } else {
            return false;
        }
    }
    task = read;
    return true;
}

// A task line after its "- [ ] " or "- [x] ".
NotionImport::PlannedTask taskOf(QStringView line, bool done, const QString &project)
{
    NotionImport::PlannedTask task;
    task.status = done ? TaskStatus::done : TaskStatus::open;
    task.project = project;
    QStringView title = line;
    const qsizetype open = line.lastIndexOf(u" ("_s);
    if (open > 0 && line.endsWith(u')') && readAttributes(line.sliced(open + 2).chopped(1), task))
        title = line.first(open);
    task.title = title.toString();
    return task;
}

// The tasks of the task list (NoteExport::tasksMarkdown) in its order.
QList<NotionImport::PlannedTask> taskList(const QString &text)
{
    QList<NotionImport::PlannedTask> tasks;
    QStringList notes; // the note lines of the last task
    const auto endTask = [&] {
        if (!tasks.isEmpty() && !notes.isEmpty())
            tasks.last().note = notes.join(u'\n');
        notes.clear();
    };
    QString project;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.startsWith(u"## ")) {
            endTask();
            project = line.sliced(3).toString();
            if (project == u"수신함")
                project.clear();
        } else if (line.startsWith(u"- [ ] ") || line.startsWith(u"- [x] ")) {
            endTask();
            tasks.append(taskOf(line.sliced(6), line[3] == u'x', project));
        } else if (tasks.isEmpty()) {
            continue;
        } else if (line.startsWith(u"  - [ ] ") || line.startsWith(u"  - [x] ")) {
            tasks.last().subtasks.append({line.sliced(8).toString(), line[5] == u'x'});
        } else if (line.startsWith(u"    >")) {
            notes.append(line.sliced(line.startsWith(u"    > ") ? 6 : 5).toString());
        }
    }
    endTask();
    return tasks;
}

} // namespace

bool isBackup(const QList<ZipReader::Entry> &files)
{
    const QString top = topFolder(files);
    if (top.isEmpty())
        return false;
    bool hasTasks = false;
    for (const ZipReader::Entry &file : files) {
        const QStringView path = QStringView(file.path).sliced(top.size());
        if (path == QStringView(taskFile))
            hasTasks = true;
        else if (!isFileOf(path, notesFolder, u".md") && !isFileOf(path, dailyFolder, u".md")
            && !isFileOf(path, handwritingFolder, u".png"))
            return false;
    }
    return hasTasks;
}

QString noteKey(const QString &title, const QDateTime &date)
{
    return nfc(title) + keySeparator + Fmt::isoDate(date);
}

QString taskKey(const QString &title, const QDateTime &due, bool hasTime)
{
    const QString when = !due.isValid() ? QString() : hasTime ? Fmt::isoDateTime(due) : Fmt::isoDate(due);
    return nfc(title) + keySeparator + when;
}

ExistingKeys existingKeys(const ModelContext &context)
{
    ExistingKeys keys;
    for (const Note *note : context.fetch<Note>())
        keys.notes.insert(noteKey(note->title(), note->date()));
    for (const TaskItem *task : context.fetch<TaskItem>()) {
        if (task->isProject())
            keys.projects.insert(nfc(task->title()));
        else
            keys.tasks.insert(taskKey(task->title(), task->dueDate(), task->hasDueTime()));
    }
    return keys;
}

NotionImport::Plan plan(const QList<ZipReader::Entry> &files, ExistingKeys existing, const QDateTime &now)
{
    NotionImport::Plan result;
    const QString top = topFolder(files);
    QHash<QString, const ZipReader::Entry *> byPath;
    for (const ZipReader::Entry &file : files)
        byPath.insert(file.path, &file);

    for (const ZipReader::Entry &file : files) {
        const QString path = file.path.sliced(top.size());
        const bool daily = path.startsWith(dailyFolder);
        if (!daily && !path.startsWith(notesFolder))
            continue;
        const QString name = path.sliced(path.indexOf(u'/') + 1).chopped(3);
        NoteFile read = noteFile(NotionImport::text(file.data), daily ? QString() : name, now);
        read.note.isDaily = daily;
        const QString key = noteKey(read.note.title, read.note.date);
        if (existing.notes.contains(key)) {
            ++result.skipped;
            continue;
        }
        existing.notes.insert(key);
        // The front matter names the picture from the note's folder: "../손글씨/<name>.png".
        if (read.handwriting.startsWith(u"../"_s)) {
            if (const ZipReader::Entry *picture = byPath.value(top + read.handwriting.sliced(3)))
                read.note.pageImage = picture->data;
        }
        result.notes.append(read.note);
    }

    const ZipReader::Entry *list = byPath.value(top + QString::fromUtf16(taskFile));
    if (!list)
        return result;
    for (const NotionImport::PlannedTask &task : taskList(NotionImport::text(list->data))) {
        const QString key = taskKey(task.title, task.due, task.hasTime);
        if (existing.tasks.contains(key)) {
            ++result.skipped;
            continue;
        }
        existing.tasks.insert(key);
        if (!task.project.isEmpty() && !existing.projects.contains(nfc(task.project))) {
            existing.projects.insert(nfc(task.project));
            result.newProjects.append(task.project);
        }
        result.tasks.append(task);
    }
    return result;
}

} // namespace BackupImport
