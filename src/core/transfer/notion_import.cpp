/*
 * Brings a zip of pages and tables into the store in two stages: plan reads the files and decides
 * what is new without changing the store, and apply inserts what the plan holds and saves once.
 * Tables with a recognisable checkbox, status or date column become projects with a task per row;
 * a page named like a row becomes that task's note, and the remaining pages become notes. What is
 * new is decided by comparing keys, and the same key functions serve the stored items and the
 * planned ones. A zip that is a backup is planned by BackupImport instead and goes through the
 * same apply.
 */
#include "core/transfer/notion_import.h"

#include "core/notes/note_pages.h"
#include "core/store/model_context.h"
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"
#include "core/transfer/backup_import.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QtConcurrentMap>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace NotionImport {

namespace {

// Keeps the halves of a key apart: without it the title "ab" with the content "c" and the title
// "a" with the content "bc" would share one key.
constexpr QChar keySeparator = QChar(0x0001);
constexpr char16_t untitledPage[] = u"노션 페이지";

// Trimmed and lowercased, as the word lists hold their words.
QString folded(QStringView field)
{
    return PlainText::trimmed(field).toString().toLower();
}

// The comparison is exact, so callers lowercase `value` first and the lists must hold lower-case
// words.
bool isIn(std::initializer_list<QStringView> words, const QString &value)
{
    return std::find(words.begin(), words.end(), value) != words.end();
}

// What a checkbox column may hold, and which of its values tick the box.
constexpr std::initializer_list<QStringView> checkboxWords = {u"yes", u"no", u"true", u"false"};
constexpr std::initializer_list<QStringView> checkedWords = {u"yes", u"true", u"예", u"✓", u"checked"};
constexpr std::initializer_list<QStringView> doneWords
    = {u"done", u"complete", u"completed", u"finished", u"완료", u"끝", u"완료됨", u"했음"};
constexpr std::initializer_list<QStringView> progressWords
    = {u"in progress", u"doing", u"진행 중", u"진행중", u"하는 중"};
constexpr std::initializer_list<QStringView> notStartedWords
    = {u"not started", u"to do", u"todo", u"시작 전"};

// Compiled on first use and then shared. It finds its words anywhere in a header, so "Task status"
// matches too.
const TextPattern &statusHeader()
{
    static const TextPattern pattern(u"(?i)status|state|상태|진행");
    return pattern;
}

const TextPattern &dateHeader()
{
    static const TextPattern pattern(u"(?i)date|due|deadline|when|날짜|마감|기한|일정|일자|예정");
    return pattern;
}

// Overrules dateHeader in TaskColumns::detect: "Last due date" is refused for its "last", even
// when its values read as dates.
const TextPattern &editHeader()
{
    static const TextPattern pattern(
        u"(?i)created|edited|생성|편집|수정|작성|업데이트|최종|updated|modified|last");
    return pattern;
}

// A page's name without ".md" and its id.
QString pageName(const QString &path)
{
    // Cuts three characters unseen, so it may be called only with paths that end in ".md", as the
    // entries gathered in `pages` do.
    return cleanName(lastComponent(path).chopped(3));
}

bool isExportFile(const ZipReader::Entry &entry)
{
    // Archives made on macOS can carry a __MACOSX folder and "._" companions that bear the
    // extension of the file they belong to; without this test "._Page.md" would count as a page.
    return !entry.path.startsWith(u"__MACOSX"_s) && !lastComponent(entry.path).startsWith(u'.');
}

// The folder a path lies in, with its "/"; empty at the top.
QString folderOf(const QString &path)
{
    // At the top there is no "/", lastIndexOf gives -1 and first(0) is empty.
    return path.first(path.lastIndexOf(u'/') + 1);
}

// The same Hangul or accented text can be stored composed or decomposed; it looks alike but
// compares unequal until it is brought to one form.
QString nfc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// A page as a note: its title, its body and the key a re-import knows it by.
struct PageNote
{
    QString title;
    QString content;
    QString key;
};

PageNote pageNote(const ZipReader::Entry &file)
{
    const QString body = text(file.data);
    // The first line that is not empty names the page when it is a "# " heading.
    PageNote note;
    for (QStringView line : QStringView(body).tokenize(u'\n')) {
        if (line.isEmpty())
            continue;
        const QStringView trimmedLine = PlainText::trimmed(line);
        if (trimmedLine.startsWith(u"# "))
            note.title = PlainText::trimmed(trimmedLine.sliced(2)).toString();
        // Ends the search at the first line that is not empty, whether or not it was a heading, so
        // a heading further down never names the page.
        break;
    }
    if (note.title.isEmpty())
        note.title = pageName(file.path);
    if (note.title.isEmpty())
        note.title = QString::fromUtf16(untitledPage);
    note.content = pageBody(body, false);
    // Made from the final title and body, the two texts the note is later stored with. A change to
    // how either is derived makes pages imported earlier look new.
    note.key = noteKey(note.title, note.content);
    return note;
}

// The picture as a background page the width of the pages this program makes; none when it has
// no size.
std::optional<NotePage> imagePage(const QByteArray &image)
{
    if (image.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(image);
    // Asks for the size without decoding the whole picture. Data that is no readable image gives
    // an invalid size, which counts as empty; the test also keeps a zero width out of the division
    // below.
    const QSize size = QImageReader(&buffer).size();
    if (size.isEmpty())
        return std::nullopt;
    // The height follows the picture's proportions: 800 × 400 becomes a page half as high as it is
    // wide.
    NotePage page{NotePages::pageWidth, size.height() * NotePages::pageWidth / size.width(), {}, {}};
    NotePages::storeImage(page, image);
    return page;
}

// "노트 N개 · 할 일 M개 (프로젝트 P개)": what the plan adds.
QString counts(const Plan &plan)
{
    QString text = u"노트 %1개 · 할 일 %2개"_s.arg(plan.notes.size()).arg(plan.tasks.size());
    if (!plan.newProjects.isEmpty())
        text += u" (프로젝트 %1개)"_s.arg(plan.newProjects.size());
    return text;
}

} // namespace

// Title and body both count, so a page whose text changed since the last import comes in as a
// further note; its date does not count.
QString noteKey(const QString &title, const QString &content)
{
    return nfc(title) + keySeparator + nfc(content);
}

// Only the project's and the task's titles count, so a row whose status or due date changed since
// the last import is still taken as already there.
QString taskKey(const QString &project, const QString &title)
{
    return nfc(project) + keySeparator + nfc(title);
}

QString projectKey(const QString &title)
{
    return nfc(title);
}

QString Plan::summary() const
{
    QString text = counts(*this);
    if (skipped > 0)
        text += u" · 이미 있는 %1개는 건너뜁니다"_s.arg(skipped);
    if (leftOut > 0)
        text += u" · 백업이 아닌 파일 %1개는 뺍니다"_s.arg(leftOut);
    return text;
}

// Picks at most one column of each kind, by index into the header. None at all means the table is
// no task list: plan then passes it over, and the pages of its rows come in as notes.
std::optional<TaskColumns> TaskColumns::detect(const QStringList &header, const QList<QStringList> &rows)
{
    if (header.isEmpty())
        return std::nullopt;
    // A column's values: its trimmed, non-empty fields in the rows long enough to have it.
    const auto values = [&](qsizetype column) {
        QStringList list;
        for (const QStringList &row : rows) {
            if (column < row.size()) {
                const QStringView value = PlainText::trimmed(row[column]);
                if (!value.isEmpty())
                    list.append(value.toString());
            }
        }
        return list;
    };
    std::vector<QStringList> columns;
    for (qsizetype c = 0; c < header.size(); ++c)
        columns.push_back(values(c));
    // The leftmost matching column wins when several qualify.
    const auto firstColumn = [&](auto matches) -> std::optional<int> {
        for (qsizetype c = 0; c < header.size(); ++c) {
            if (matches(header[c], columns[std::size_t(c)]))
                return int(c);
        }
        return std::nullopt;
    };
    const auto parses = [](const QString &value) { return parseDate(value).has_value(); };

    TaskColumns found;
    // Judged by the values alone, whatever the header says: "Yes", "No" and an empty field make a
    // checkbox column, while a single "maybe" rules it out. The emptiness test is needed because
    // all_of is true for an empty list.
    found.check = firstColumn([](const QString &, const QStringList &list) {
        return !list.isEmpty() && std::all_of(list.begin(), list.end(), [](const QString &v) {
            return isIn(checkboxWords, v.toLower());
        });
    });
    // Needs both a fitting header and at least one known word, so a "State" column that holds
    // regions is not taken for a status.
    found.status = firstColumn([](const QString &name, const QStringList &list) {
        return statusHeader().findFirst(name) && std::any_of(list.begin(), list.end(), [](const QString &v) {
            const QString word = v.toLower();
            return isIn(doneWords, word) || isIn(progressWords, word) || isIn(notStartedWords, word);
        });
    });
    // When a page was written or changed is no due date, whatever else its header says ("Updated"
    // holds "date").
    found.date = firstColumn([&](const QString &name, const QStringList &list) {
        return dateHeader().findFirst(name) && !editHeader().findFirst(name)
            && std::any_of(list.begin(), list.end(), parses);
    });
    // With no fitting header the values have to carry the decision alone, so here every one of
    // them must be a date instead of just one.
    if (!found.date) {
        found.date = firstColumn([&](const QString &name, const QStringList &list) {
            return !list.isEmpty() && std::all_of(list.begin(), list.end(), parses)
                && !editHeader().findFirst(name);
        });
    }
    if (!found.date && !found.check && !found.status)
        return std::nullopt;
    return found;
}

// Either column is enough: an unticked box still leaves the decision to the status. The size
// checks cover rows shorter than the header.
bool TaskColumns::isDone(const QStringList &row) const
{
    if (check && *check < row.size() && isIn(checkedWords, folded(row[*check])))
        return true;
    return status && *status < row.size() && isIn(doneWords, folded(row[*status]));
}

bool TaskColumns::isInProgress(const QStringList &row) const
{
    return status && *status < row.size() && isIn(progressWords, folded(row[*status]));
}

ExistingKeys existingKeys(const ModelContext &context)
{
    ExistingKeys keys;
    // The bodies are read in passes over the store and not kept.
    context.visitLoaded<Note>(context.fetch<Note>(), PersistentModel::mask(Note::Property::content),
        [&keys](const Note &note) { keys.notes.insert(noteKey(note.title(), note.content())); });
    // Projects are tasks with a flag, so one fetch fills both sets. A task without a project is
    // keyed with an empty project title.
    for (const TaskItem *task : context.fetch<TaskItem>()) {
        if (task->isProject())
            keys.projects.insert(projectKey(task->title()));
        else
            keys.tasks.insert(taskKey(task->project() ? task->project()->title() : QString(), task->title()));
    }
    return keys;
}

// `existing` is taken by value as a working copy: each accepted item adds its key, so a repeat
// inside the export is skipped and counted just like an item already in the store.
Plan plan(const QList<ZipReader::Entry> &files, ExistingKeys existing, const QDateTime &now)
{
    Plan result;
    // Both lists hold indices into `files`, as do the collections built from them below.
    QList<qsizetype> pages;
    QList<qsizetype> tables;
    QSet<QString> tablePaths; // lowercased
    bool htmlPages = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!isExportFile(files[i]))
            continue;
        const QString lower = files[i].path.toLower();
        if (lower.endsWith(u".md"_s))
            pages.append(i);
        else if (lower.endsWith(u".csv"_s)) {
            tables.append(i);
            tablePaths.insert(lower);
        } else if (lower.endsWith(u".html"_s))
            htmlPages = true;
    }
    // Set only when HTML is all there is to offer; nothingToImportMessage then explains which
    // format to choose.
    result.htmlExport = htmlPages && pages.isEmpty() && tables.isEmpty();
    QHash<QString, QList<qsizetype>> pagesByFolder;
    for (qsizetype page : std::as_const(pages))
        pagesByFolder[folderOf(files[page].path)].append(page);
    QSet<qsizetype> usedPages;
    QList<std::pair<qsizetype, qsizetype>> rowNotes; // a task's index and the page of its note

    for (qsizetype table : std::as_const(tables)) {
        // A table exported twice reads only its "_all" twin, which holds every row.
        const QString &path = files[table].path;
        const QString lower = path.toLower();
        // chopped(4) takes off ".csv": "tasks.csv" is passed over when "tasks_all.csv" is among
        // the paths.
        if (!lower.endsWith(u"_all.csv"_s) && tablePaths.contains(lower.chopped(4) + u"_all.csv"_s))
            continue;

        const QList<QStringList> rows = parseCSV(text(files[table].data));
        // A header alone, or an empty file, holds no tasks.
        if (rows.size() < 2)
            continue;
        QStringList header;
        for (const QString &field : rows.first())
            header.append(PlainText::trimmed(field).toString());
        QList<QStringList> dataRows;
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const QStringList &row = rows[r];
            if (std::any_of(row.begin(), row.end(),
                    [](const QString &f) { return !PlainText::trimmed(f).isEmpty(); }))
                dataRows.append(row);
        }
        const std::optional<TaskColumns> columns = TaskColumns::detect(header, dataRows);
        if (!columns)
            continue;

        // "Work/Tasks_all.csv" becomes "Work/Tasks". That is both the folder in which the pages of
        // the rows are looked for and, by its last part, the project's name.
        QString base = path.chopped(4);
        if (base.toLower().endsWith(u"_all"_s))
            base.chop(4);
        const QString project = cleanName(QStringView(base).sliced(base.lastIndexOf(u'/') + 1));
        QHash<QString, qsizetype> rowPages;
        // The pages directly in the table's folder, by cleaned name; of two with the same name the
        // later one stays.
        for (qsizetype page : pagesByFolder.value(base + u'/'))
            rowPages.insert(pageName(files[page].path), page);

        if (!existing.projects.contains(projectKey(project))) {
            existing.projects.insert(projectKey(project));
            result.newProjects.append(project);
        }
        for (const QStringList &row : std::as_const(dataRows)) {
            // The first column is taken as the task's title, whatever its header.
            const QString title = PlainText::trimmed(row.value(0)).toString();
            if (title.isEmpty())
                continue;
            // The title is cleaned the same way as the page names, or the two would not meet. The
            // page is marked as used before the duplicate test: otherwise the page of a row
            // imported earlier would come back as a note of its own.
            const auto rowPage = rowPages.constFind(cleanName(title));
            if (rowPage != rowPages.cend())
                usedPages.insert(*rowPage);
            const QString key = taskKey(project, title);
            if (existing.tasks.contains(key)) {
                ++result.skipped;
                continue;
            }
            existing.tasks.insert(key);

            PlannedTask task;
            task.title = title;
            task.project = project;
            if (columns->date && *columns->date < row.size()) {
                if (const std::optional<ParsedDate> due = parseDate(row[*columns->date])) {
                    task.due = due->date;
                    task.hasTime = due->hasTime;
                }
            }
            // Done wins over in progress, so a ticked row whose status says "doing" is done; a row
            // that matches neither is open.
            task.status = columns->isDone(row) ? TaskStatus::done
                : columns->isInProgress(row)   ? TaskStatus::inProgress
                                               : TaskStatus::open;
            // The size before the append is the index this task is about to get.
            if (rowPage != rowPages.cend())
                rowNotes.append({result.tasks.size(), *rowPage});
            result.tasks.append(task);
        }
    }

    // Each page's text is worked out on its own, so the pages are shared out over the pool; what
    // is new is then chosen in their order.
    const QList<QString> taskNotes = QtConcurrent::blockingMapped<QList<QString>>(
        rowNotes, [&files](const std::pair<qsizetype, qsizetype> &row) {
            // Runs on pool threads, so it only reads `files` and changes nothing shared.
            return pageBody(text(files[row.second].data), true);
        });
    // blockingMapped returns its results in the order of its input, so entry i belongs to
    // rowNotes[i].
    for (qsizetype i = 0; i < rowNotes.size(); ++i)
        result.tasks[rowNotes[i].first].note = taskNotes[i];

    // Gathered only after all tables are through, when usedPages is complete.
    QList<qsizetype> notePages;
    for (qsizetype page : std::as_const(pages)) {
        if (!usedPages.contains(page))
            notePages.append(page);
    }
    const QList<PageNote> pageNotes = QtConcurrent::blockingMapped<QList<PageNote>>(
        notePages, [&files](qsizetype page) { return pageNote(files[page]); });
    // Done in sequence because it changes `existing` and `result`; of two equal pages the earlier
    // in the export is kept, whichever thread finished first.
    for (qsizetype i = 0; i < notePages.size(); ++i) {
        const PageNote &note = pageNotes[i];
        if (existing.notes.contains(note.key)) {
            ++result.skipped;
            continue;
        }
        existing.notes.insert(note.key);
        const ZipReader::Entry &file = files[notePages[i]];
        result.notes.append({note.title, note.content, file.modified.isValid() ? file.modified : now});
    }
    return result;
}

ReadResult plan(QByteArrayView zip, const ModelContext &context, const Clock &clock)
{
    ZipReader::Result read = ZipReader::entries(zip);
    if (read.error)
        return {{}, read.error};
    // Asked first because a backup holds markdown files too, which the planner below would take
    // for exported pages.
    if (BackupImport::isBackup(read.entries))
        return {
            BackupImport::plan(read.entries, BackupImport::existingKeys(context), clock.now()), std::nullopt};
    return {plan(read.entries, existingKeys(context), clock.now()), std::nullopt};
}

// Projects go in first, since the tasks look them up by key to be attached to them. Nothing is
// saved until all items are inserted.
ApplyResult apply(const Plan &plan, ModelContext &context, const Clock &clock, const Progress &progress)
{
    QHash<QString, TaskItem *> projects;
    // Of several stored projects with the same title, the first one fetched receives the tasks.
    for (TaskItem *task : context.fetch<TaskItem>()) {
        if (task->isProject() && !projects.contains(projectKey(task->title())))
            projects.insert(projectKey(task->title()), task);
    }

    std::vector<PersistentModel *> inserted;
    const qsizetype total = plan.newProjects.size() + plan.tasks.size() + plan.notes.size();
    qsizetype done = 0;
    const auto step = [&] {
        ++done;
        if (progress)
            progress(done, total);
    };

    for (const QString &title : plan.newProjects) {
        // Looked up again, so that a project already stored or named twice in the plan is used and
        // not doubled.
        if (!projects.contains(projectKey(title))) {
            TaskItem *project = context.insert(
                std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, clock.now()));
            projects.insert(projectKey(title), project);
            inserted.push_back(project);
        }
        // Counted also when the project was already there, so that `done` reaches `total`.
        step();
    }
    for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
        const PlannedTask &planned = plan.tasks[i];
        const QDateTime now = clock.now();
        auto task = std::make_unique<TaskItem>(planned.title, planned.due, planned.priority, false, now);
        task->setNote(planned.note);
        task->setHasDueTime(planned.hasTime);
        task->setStatus(planned.status, now);
        if (planned.repeat != RepeatType::none) {
            task->setRepeatType(planned.repeat);
            task->setRepeatInterval(planned.repeatInterval);
        }
        if (!planned.subtasks.isEmpty()) {
            QList<Subtask> steps;
            for (const PlannedTask::Step &step : planned.subtasks)
                steps.append({QUuid::createUuid(), step.title, step.done});
            task->setSubtasks(steps);
        }
        // Seconds since the epoch plus a thousandth per position: tasks made in the same
        // millisecond still sort in the plan's order, the sixth 0.005 after the first.
        task->setSortOrder(double(now.toMSecsSinceEpoch()) / 1000.0 + double(i) * 0.001);
        // Ownership moves to the context, so from here on the task is reached through the returned
        // pointer.
        TaskItem *added = context.insert(std::move(task));
        // A title that is not among the projects gives null, which leaves the task without one.
        added->setProject(projects.value(projectKey(planned.project)));
        inserted.push_back(added);
        step();
    }
    for (const PlannedNote &planned : plan.notes) {
        auto note = std::make_unique<Note>(planned.title, planned.content, planned.date, clock.now());
        note->setIsPinned(planned.isPinned);
        note->setIsDaily(planned.isDaily);
        // A planned note without a picture, or with one whose size cannot be read, gets no
        // background page.
        if (const std::optional<NotePage> page = imagePage(planned.pageImage))
            note->setPagesData(NotePages::encode({*page}));
        inserted.push_back(context.insert(std::move(note)));
        step();
    }

    QString reason;
    // One save covers the whole import, and it comes after the last progress call, so a full count
    // does not yet mean success.
    if (!context.save(&reason)) {
        // Nothing of a failed import stays behind; tasks go before the projects that hold them.
        for (auto it = inserted.rbegin(); it != inserted.rend(); ++it)
            context.remove(*it);
        return {false, QString::fromUtf16(importFailure) + reason};
    }
    return {true, importedMessage(plan)};
}

QString readFailureMessage(const ZipReader::ZipError &error)
{
    return u"노션 파일을 읽지 못했습니다: "_s + error.description();
}

QString confirmationQuestion(const Plan &plan)
{
    // The wording depends on how the summary ends: with only counts it ends in a noun and takes
    // "를", while the clauses about skipped or left-out files end in a verb and need a full stop.
    const bool sentence = plan.skipped > 0 || plan.leftOut > 0;
    return plan.summary() + (sentence ? u". 가져올까요?"_s : u"를 가져올까요?"_s);
}

QString importedMessage(const Plan &plan)
{
    // The numbers come from the plan and not from the store, so the message is right only after a
    // successful save.
    QString text = counts(plan) + u"를 가져왔습니다"_s;
    if (plan.skipped > 0)
        text += u" · 이미 있는 %1개는 건너뛰었습니다"_s.arg(plan.skipped);
    if (plan.leftOut > 0)
        text += u" · 백업이 아닌 파일 %1개는 뺐습니다"_s.arg(plan.leftOut);
    return text;
}

QString nothingToImportMessage(const Plan &plan)
{
    if (plan.htmlExport)
        return u"노션의 HTML 내보내기는 가져올 수 없습니다. 노션에서 형식을 \"Markdown & CSV\"로 골라 다시 "
               u"내보낸 zip을 가져와 주세요"_s;
    QString text = u"가져올 페이지가 없습니다"_s;
    // Tells an export that was imported before from one that held nothing usable.
    if (plan.skipped > 0)
        text += u" (이미 있는 %1개)"_s.arg(plan.skipped);
    return text;
}

} // namespace NotionImport
