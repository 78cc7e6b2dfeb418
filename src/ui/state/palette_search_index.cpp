#include "ui/state/palette_search_index.h"

#include "core/notes/note_order.h"
#include "core/store/model_context.h"
#include "core/text/plain_text.h"

PaletteSearchIndex::PaletteSearchIndex(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_notes(context)
    , m_projects(context)
{
    RecordList<Note>::Query notes;
    notes.less = [](const Note &a, const Note &b) { return a.date() > b.date(); };
    notes.arrange = &NoteOrder::grouped;
    notes.reads = PersistentModel::mask(Note::Property::date, Note::Property::title);
    m_notes.setQuery(std::move(notes));

    RecordList<TaskItem>::Query projects;
    projects.admits = [](const TaskItem &task) { return task.isProject(); };
    projects.less = [](const TaskItem &a, const TaskItem &b) { return a.sortOrder() < b.sortOrder(); };
    projects.reads = PersistentModel::mask(TaskItem::Property::isProject, TaskItem::Property::sortOrder);
    m_projects.setQuery(std::move(projects));

    if (m_context) {
        connect(m_context, &ModelContext::inserted, this, &PaletteSearchIndex::fold);
        connect(m_context, &ModelContext::changed, this, &PaletteSearchIndex::forget);
        connect(m_context, &ModelContext::removed, this, &PaletteSearchIndex::forget);
    }
}

void PaletteSearchIndex::fold(PersistentModel *record)
{
    if (const auto *task = dynamic_cast<const TaskItem *>(record))
        texts(task);
    else if (const auto *note = dynamic_cast<const Note *>(record))
        texts(note);
}

void PaletteSearchIndex::foldAll()
{
    if (!m_context)
        return;
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    const QList<Note *> notes = m_context->fetch<Note>();
    m_texts.reserve(tasks.size() + notes.size());
    for (const TaskItem *task : tasks)
        texts(task);
    for (const Note *note : notes)
        texts(note);
}

QList<TaskItem *> PaletteSearchIndex::tasks() const
{
    return m_context ? m_context->fetch<TaskItem>() : QList<TaskItem *>();
}

const PaletteSearchIndex::Texts &PaletteSearchIndex::texts(const TaskItem *task)
{
    auto it = m_texts.find(task);
    if (it == m_texts.end())
        it = m_texts.insert(
            task, Texts{PlainText::searchKey(task->title()), PlainText::searchKey(task->note())});
    return *it;
}

const PaletteSearchIndex::Texts &PaletteSearchIndex::texts(const Note *note)
{
    auto it = m_texts.find(note);
    if (it == m_texts.end())
        it = m_texts.insert(
            note, Texts{PlainText::searchKey(note->title()), PlainText::searchKey(note->content())});
    return *it;
}

void PaletteSearchIndex::forget(PersistentModel *record)
{
    m_texts.remove(record);
}
