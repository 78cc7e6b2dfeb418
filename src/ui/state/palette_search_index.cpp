#include "ui/state/palette_search_index.h"

#include "core/notes/note_order.h"
#include "core/store/model_context.h"
#include "core/text/plain_text.h"

#include <algorithm>

PaletteSearchIndex::PaletteSearchIndex(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    if (m_context)
        connect(m_context, &ModelContext::modelChanged, this, &PaletteSearchIndex::onModelChanged);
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

const QList<Note *> &PaletteSearchIndex::orderedNotes()
{
    const QList<Note *> notes = m_context ? m_context->fetch<Note>() : QList<Note *>();
    if (m_notesStale || notes != m_notesSeen) {
        QList<Note *> byDate = notes;
        std::stable_sort(
            byDate.begin(), byDate.end(), [](const Note *a, const Note *b) { return a->date() > b->date(); });
        m_orderedNotes = NoteOrder::grouped(byDate);
        m_notesSeen = notes;
        m_notesStale = false;
    }
    return m_orderedNotes;
}

const QList<TaskItem *> &PaletteSearchIndex::projects()
{
    const QList<TaskItem *> all = tasks();
    if (m_projectsStale || all != m_tasksSeen) {
        m_projects.clear();
        for (TaskItem *task : all) {
            if (task->isProject())
                m_projects.append(task);
        }
        std::stable_sort(m_projects.begin(), m_projects.end(),
            [](const TaskItem *a, const TaskItem *b) { return a->sortOrder() < b->sortOrder(); });
        m_tasksSeen = all;
        m_projectsStale = false;
    }
    return m_projects;
}

void PaletteSearchIndex::onModelChanged(PersistentModel *record)
{
    m_texts.remove(record);
    if (dynamic_cast<Note *>(record))
        m_notesStale = true;
    else if (dynamic_cast<TaskItem *>(record))
        m_projectsStale = true;
}
