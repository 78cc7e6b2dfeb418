#include "ui/state/palette_search_index.h"

#include "core/notes/note_order.h"
#include "core/store/model_context.h"
#include "core/tasks/task_queries.h"
#include "core/text/plain_text.h"

#include <QTimer>
#include <limits>

namespace {

// Records taken in per turn of the event loop.
constexpr qsizetype sliceSize = 256;

// `text` as PlainText::searchKey() gives it, the text itself, shared, when folding changes nothing.
QString searchable(const QString &text)
{
    return PlainText::caseFolded(PlainText::composed(text));
}

// Whether `text` holds `part`, unit for unit. It jumps from one place of the first unit to the
// next, which the processor finds many units at a time, so a body that holds no part of the line
// costs little more than a read of it.
bool holds(QStringView text, QStringView part)
{
    if (part.isEmpty())
        return true;
    const QChar first = part.front();
    const QStringView rest = part.sliced(1);
    const qsizetype last = text.size() - part.size();
    for (qsizetype at = text.indexOf(first); at >= 0 && at <= last; at = text.indexOf(first, at + 1)) {
        if (text.sliced(at + 1, rest.size()) == rest)
            return true;
    }
    return false;
}

} // namespace

bool PaletteSearchIndex::Texts::contain(QStringView folded) const
{
    return holds(first, folded) || holds(second, folded);
}

PaletteSearchIndex::PaletteSearchIndex(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_pending(
          context, [this](const QList<PersistentModel *> &slice) { foldSlice(slice); }, sliceSize)
    , m_notes(context)
    , m_tasks(context)
    , m_projects(context)
{
    if (m_context) {
        connect(m_context, &ModelContext::inserted, this, &PaletteSearchIndex::fold);
        connect(m_context, &ModelContext::changed, this, &PaletteSearchIndex::forget);
        connect(m_context, &ModelContext::removed, this, &PaletteSearchIndex::forget);
    }
}

void PaletteSearchIndex::fold(PersistentModel *record)
{
    if (m_texts.contains(record))
        return;
    if (const auto *task = dynamic_cast<const TaskItem *>(record))
        m_texts.insert(task, Texts{searchable(task->title()), searchable(task->note())});
    else if (const auto *note = dynamic_cast<const Note *>(record))
        m_texts.insert(note, Texts{searchable(note->title()), searchable(note->content())});
}

void PaletteSearchIndex::arrange(List list)
{
    if (m_arranged & list)
        return;
    m_arranged |= list;
    switch (list) {
    case notesList: {
        RecordList<Note>::Query notes;
        // The newest day first; notes without a day last.
        notes.sortKey = [](const Note &note) {
            return note.date().isValid() ? -double(note.date().toMSecsSinceEpoch())
                                         : std::numeric_limits<double>::infinity();
        };
        notes.arrange = &NoteOrder::grouped;
        notes.reads = PersistentModel::mask(Note::Property::date, Note::Property::title);
        m_notes.setQuery(std::move(notes));
        break;
    }
    case tasksList: {
        RecordList<TaskItem>::Query tasks;
        tasks.admits = [](const TaskItem &task) { return !task.isProject(); };
        tasks.less = [](const TaskItem &a, const TaskItem &b) { return TaskQueries::ordered(&a, &b); };
        tasks.sort
            = [](const QList<TaskItem *> &list) { return TaskQueries::sort(list, TaskSort::priority); };
        tasks.reads = PersistentModel::mask(TaskItem::Property::isProject, TaskItem::Property::statusRaw,
            TaskItem::Property::priorityRaw, TaskItem::Property::dueDate, TaskItem::Property::sortOrder);
        m_tasks.setQuery(std::move(tasks));
        break;
    }
    case projectsList: {
        RecordList<TaskItem>::Query projects;
        projects.admits = [](const TaskItem &task) { return task.isProject(); };
        projects.sortKey = &TaskItem::sortOrder;
        projects.reads = PersistentModel::mask(TaskItem::Property::isProject, TaskItem::Property::sortOrder);
        m_projects.setQuery(std::move(projects));
        break;
    }
    }
}

const RecordList<Note> &PaletteSearchIndex::orderedNotes()
{
    arrange(notesList);
    return m_notes;
}

const RecordList<TaskItem> &PaletteSearchIndex::projects()
{
    arrange(projectsList);
    return m_projects;
}

void PaletteSearchIndex::foldInBackground()
{
    if (std::exchange(m_begun, true) || !m_context)
        return;
    // A list a turn: on a large store, ordering the three in one turn held it far longer than any
    // turn of the folding.
    arrange(notesList);
    QTimer::singleShot(0, this, [this] {
        arrange(tasksList);
        QTimer::singleShot(0, this, [this] {
            arrange(projectsList);
            beginFolding();
        });
    });
}

void PaletteSearchIndex::beginFolding()
{
    if (!m_context)
        return;
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    const QList<Note *> notes = m_context->fetch<Note>();
    m_texts.reserve(tasks.size() + notes.size());
    QList<PersistentModel *> records(tasks.cbegin(), tasks.cend());
    records.append(QList<PersistentModel *>(notes.cbegin(), notes.cend()));
    m_pending.setRecords(std::move(records));
    m_pending.start();
}

void PaletteSearchIndex::foldSlice(const QList<PersistentModel *> &slice)
{
    QList<Note *> notes;
    for (PersistentModel *record : slice) {
        if (auto *note = dynamic_cast<Note *>(record))
            notes.append(note);
        else
            fold(record);
    }
    m_context->visitLoaded<Note>(
        notes, PersistentModel::mask(Note::Property::content), [this](Note &note) { fold(&note); });
}

const PaletteSearchIndex::Texts &PaletteSearchIndex::folded(PersistentModel *record)
{
    auto it = m_texts.constFind(record);
    if (it == m_texts.cend() && !m_pending.isDone()) {
        // A search before the background folding has ended does the rest in passes over the store.
        m_pending.finish();
        it = m_texts.constFind(record);
    }
    if (it == m_texts.cend()) {
        fold(record);
        it = m_texts.constFind(record);
    }
    return *it;
}

const RecordList<TaskItem> &PaletteSearchIndex::orderedTasks()
{
    arrange(tasksList);
    return m_tasks;
}

const PaletteSearchIndex::Texts &PaletteSearchIndex::texts(const TaskItem *task)
{
    return folded(const_cast<TaskItem *>(task));
}

const PaletteSearchIndex::Texts &PaletteSearchIndex::texts(const Note *note)
{
    return folded(const_cast<Note *>(note));
}

void PaletteSearchIndex::forget(PersistentModel *record)
{
    m_texts.remove(record);
}
