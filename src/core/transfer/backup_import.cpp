#include "core/transfer/backup_import.h"

#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/repeat_rules.h"
#include "core/store/task_item.h"
#include "core/transfer/backup_format.h"
#include "core/transfer/notion_import_text.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace BackupImport {
namespace {

constexpr QChar keySeparator = QChar(0x0001);

QString nfc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// Left by archivers of other systems, never by the backup (whose names never begin with "."):
// "__MACOSX/" and hidden files such as ".DS_Store" or "._name".
bool isArchiverFile(QStringView path)
{
    if (path.startsWith(u"__MACOSX/"))
        return true;
    const QList<QStringView> parts = path.split(u'/');
    return std::any_of(parts.begin(), parts.end(), [](QStringView part) { return part.startsWith(u'.'); });
}

// A file directly inside `folder` (below the top folder) whose name ends in `suffix`.
bool isFileOf(QStringView path, QStringView folder, QStringView suffix)
{
    if (!path.startsWith(folder))
        return false;
    const QStringView name = path.sliced(folder.size());
    return name.size() > suffix.size() && !name.contains(u'/') && name.endsWith(suffix, Qt::CaseInsensitive);
}

// What a file below the top folder is to the backup.
enum class Part { taskList, note, dailyNote, picture, other };

Part partOf(QStringView path)
{
    if (isArchiverFile(path))
        return Part::other;
    if (path == QStringView(BackupFormat::taskListFile))
        return Part::taskList;
    if (isFileOf(path, BackupFormat::notesFolder, u".md"))
        return Part::note;
    if (isFileOf(path, BackupFormat::dailyFolder, u".md"))
        return Part::dailyNote;
    if (isFileOf(path, BackupFormat::handwritingFolder, u".png"))
        return Part::picture;
    return Part::other;
}

// The task list's text has escaped texts: its second line is their mark.
bool hasEscapedTexts(QStringView text)
{
    const qsizetype first = text.indexOf(u'\n');
    if (first < 0)
        return false;
    const qsizetype second = text.indexOf(u'\n', first + 1);
    return text.sliced(first + 1, (second < 0 ? text.size() : second) - first - 1)
        == QStringView(BackupFormat::escapedTaskList);
}

// The archive's files with their names composed, as the backup wrote them (an archiver on another
// system may have decomposed them).
struct File
{
    QString path;
    const ZipReader::Entry *entry = nullptr;
};

QList<File> composed(const QList<ZipReader::Entry> &entries)
{
    QList<File> files;
    files.reserve(entries.size());
    for (const ZipReader::Entry &entry : entries)
        files.append({nfc(entry.path), &entry});
    return files;
}

// The top folder of the backup the files hold, with its "/"; empty when they hold none.
QString backupTop(const QList<File> &files)
{
    QString top;
    const File *taskList = nullptr;
    for (const File &file : files) {
        const qsizetype slash = file.path.indexOf(u'/');
        if (slash <= 0 || isArchiverFile(file.path)
            || QStringView(file.path).sliced(slash + 1) != QStringView(BackupFormat::taskListFile))
            continue;
        if (taskList)
            return {}; // two task lists: no one backup
        top = file.path.first(slash + 1);
        taskList = &file;
    }
    if (!taskList)
        return {};
    if (top.startsWith(QStringView(BackupFormat::namePrefix))
        || hasEscapedTexts(NotionImport::text(taskList->entry->data)))
        return top;
    for (const File &file : files) {
        if (isArchiverFile(file.path))
            continue;
        if (!file.path.startsWith(top) || partOf(QStringView(file.path).sliced(top.size())) == Part::other)
            return {};
    }
    return top;
}

// The day of a "yyyy-MM-dd" text at its start, local time; invalid for any other text.
QDateTime day(QStringView text)
{
    const QDate date = QDate::fromString(text.toString(), u"yyyy-MM-dd"_s);
    return date.isValid() ? Dates::make(date.year(), date.month(), date.day()) : QDateTime();
}

// A note file's text: UTF-8 without its byte-order mark, every line end as it stands (a title, and
// so its heading, may hold a carriage return of its own); a file another program rewrote with CR LF
// throughout is read with line feeds.
QString noteText(const QByteArray &data)
{
    QString text = QString::fromUtf8(data);
    if (text.startsWith(u"\uFEFF"))
        text.remove(0, 1);
    return text.startsWith(u"---\r\n") ? NotionImport::text(data) : text;
}

// A note file as the backup wrote it (NoteExport::backupDocument), and the path of its picture.
struct NoteFile
{
    NotionImport::PlannedNote note;
    QString handwriting; // as the front matter names it; empty for none
};

// The value after the key on line i. An older backup wrote a title's line breaks as they were, so
// a quoted value whose closing quote is missing runs on over the lines below, and i moves to the
// line that closes it.
QString frontMatterValue(const QList<QStringView> &lines, qsizetype &i, qsizetype keyLength)
{
    QString value = lines[i].sliced(keyLength).toString();
    std::optional<QString> text = BackupFormat::unquoted(value);
    for (qsizetype next = i + 1; !text && next < lines.size(); ++next) {
        value += u'\n';
        value += lines[next];
        if ((text = BackupFormat::unquoted(value)))
            i = next;
    }
    return text.value_or(lines[i].sliced(keyLength).toString());
}

NoteFile noteFile(const QString &text, const QString &fileName, const QDateTime &now)
{
    NoteFile file;
    NotionImport::PlannedNote &note = file.note;
    note.date = now;
    QStringView body(text);
    bool titled = false;
    const qsizetype close = text.indexOf(u"\n---\n"_s);
    if (text.startsWith(u"---\n"_s) && close > 0) {
        const QList<QStringView> lines = QStringView(text).sliced(4, close - 4).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringView line = lines[i];
            if (line.startsWith(u"title: ")) {
                note.title = frontMatterValue(lines, i, 7);
                titled = true;
            } else if (line.startsWith(u"date: ")) {
                if (const QDateTime date = day(line.sliced(6)); date.isValid())
                    note.date = date;
            } else if (line == u"pinned: true") {
                note.isPinned = true;
            } else if (line.startsWith(u"handwriting: ")) {
                file.handwriting = frontMatterValue(lines, i, 13);
            }
        }
        body = body.sliced(close + 5);
        // The empty line after the front matter, the title heading and its empty line, and the
        // one line feed after the content are the backup's own.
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
    static const QRegularExpression counted(u"^([1-9][0-9]{0,8})(일|주|개월|년)마다$"_s);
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

// A task line after its "- [ ] " or "- [x] ". With escaped texts the attributes are there only when
// the line ends in an unescaped ")"; an older list has them when they read as attributes.
NotionImport::PlannedTask taskOf(QStringView line, bool done, const QString &project, bool escaped)
{
    NotionImport::PlannedTask task;
    task.status = done ? TaskStatus::done : TaskStatus::open;
    task.project = project;
    QStringView title = line;
    const qsizetype open = line.lastIndexOf(u" ("_s);
    if (open > 0 && (escaped ? BackupFormat::endsInAttributes(line) : line.endsWith(u')'))
        && readAttributes(line.sliced(open + 2).chopped(1), task))
        title = line.first(open);
    task.title = escaped ? BackupFormat::unescaped(title, BackupFormat::untitledTask) : title.toString();
    return task;
}

// The tasks of the task list (NoteExport::tasksMarkdown) in its order.
QList<NotionImport::PlannedTask> taskList(const QString &text)
{
    const bool escaped = hasEscapedTexts(text);
    const auto textOf = [escaped](QStringView written) {
        return escaped ? BackupFormat::unescaped(written) : written.toString();
    };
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
            const QStringView title = line.sliced(3);
            project = title == QStringView(BackupFormat::inbox) ? QString() : textOf(title);
        } else if (line.startsWith(u"- [ ] ") || line.startsWith(u"- [x] ")) {
            endTask();
            tasks.append(taskOf(line.sliced(6), line[3] == u'x', project, escaped));
        } else if (tasks.isEmpty()) {
            continue;
        } else if (line.startsWith(u"  - [ ] ") || line.startsWith(u"  - [x] ")) {
            tasks.last().subtasks.append({textOf(line.sliced(8)), line[5] == u'x'});
        } else if (line.startsWith(u"    >")) {
            notes.append(textOf(line.sliced(line.startsWith(u"    > ") ? 6 : 5)));
        }
    }
    endTask();
    return tasks;
}

} // namespace

bool isBackup(const QList<ZipReader::Entry> &files)
{
    return !backupTop(composed(files)).isEmpty();
}

QString noteKey(const QString &title, const QDateTime &date)
{
    return nfc(title) + keySeparator + Fmt::isoDate(date);
}

QString taskKey(const QString &title, const QDateTime &due, bool hasTime, const QString &project)
{
    const QString when = !due.isValid() ? QString() : hasTime ? Fmt::isoDateTime(due) : Fmt::isoDate(due);
    return nfc(title) + keySeparator + when + keySeparator + nfc(project);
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
            keys.tasks.insert(taskKey(task->title(), task->dueDate(), task->hasDueTime(),
                task->project() ? task->project()->title() : QString()));
    }
    return keys;
}

NotionImport::Plan plan(
    const QList<ZipReader::Entry> &entries, const ExistingKeys &existing, const QDateTime &now)
{
    NotionImport::Plan result;
    const QList<File> files = composed(entries);
    const QString top = backupTop(files);
    QHash<QString, const ZipReader::Entry *> byPath;
    for (const File &file : files)
        byPath.insert(file.path, file.entry);

    // Only the store's own records count as there already: every file of the backup is a note
    // of its own, however many share a title and a day.
    for (const File &file : files) {
        const Part part = top.isEmpty() || !file.path.startsWith(top)
            ? Part::other
            : partOf(QStringView(file.path).sliced(top.size()));
        if (part == Part::other)
            ++result.leftOut;
        if (part != Part::note && part != Part::dailyNote)
            continue;
        const bool daily = part == Part::dailyNote;
        const QString name = file.path.sliced(file.path.lastIndexOf(u'/') + 1).chopped(3);
        NoteFile read = noteFile(noteText(file.entry->data), daily ? QString() : name, now);
        read.note.isDaily = daily;
        if (existing.notes.contains(noteKey(read.note.title, read.note.date))) {
            ++result.skipped;
            continue;
        }
        // The front matter names the picture from the note's folder: "../손글씨/<name>.png".
        if (read.handwriting.startsWith(u"../"_s)) {
            if (const ZipReader::Entry *picture = byPath.value(top + nfc(read.handwriting.sliced(3))))
                read.note.pageImage = picture->data;
        }
        result.notes.append(read.note);
    }

    const ZipReader::Entry *list = byPath.value(top + QString::fromUtf16(BackupFormat::taskListFile));
    if (top.isEmpty() || !list)
        return result;
    QSet<QString> projects = existing.projects;
    for (const NotionImport::PlannedTask &task : taskList(NotionImport::text(list->data))) {
        if (existing.tasks.contains(taskKey(task.title, task.due, task.hasTime, task.project))) {
            ++result.skipped;
            continue;
        }
        if (!task.project.isEmpty() && !projects.contains(nfc(task.project))) {
            projects.insert(nfc(task.project));
            result.newProjects.append(task.project);
        }
        result.tasks.append(task);
    }
    return result;
}

} // namespace BackupImport
