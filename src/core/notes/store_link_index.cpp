#include "core/notes/store_link_index.h"

#include "core/notes/note_lines.h"
#include "core/notes/note_text.h"
#include "core/store/model_context.h"
#include "core/text/plain_text.h"

#include <algorithm>

namespace {

// The link keys of a piece of text, sorted, repeats kept: two pieces with the same keys leave the
// links of the whole text as they were.
QStringList linkKeys(QStringView text)
{
    QStringList keys;
    for (const QStringView line : NoteLines::split(text)) {
        for (const QString &link : NoteText::lineLinks(line))
            keys.append(PlainText::matchKey(link));
    }
    keys.sort();
    return keys;
}

} // namespace

StoreLinkIndex::StoreLinkIndex(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    if (!context)
        return;
    for (Note *note : context->fetch<Note>())
        addNote(note);
    for (TaskItem *task : context->fetch<TaskItem>())
        addTask(task);
    connect(context, &ModelContext::inserted, this, &StoreLinkIndex::onInserted);
    connect(context, &ModelContext::removed, this, &StoreLinkIndex::onRemoved);
    connect(context, &ModelContext::changed, this, &StoreLinkIndex::onChanged);
}

LinkIndex::Rank StoreLinkIndex::rank(const Note &note)
{
    // The newest day first, then store order.
    return {note.date().isValid() ? -double(note.date().toMSecsSinceEpoch()) : 0.0, note.persistentID()};
}

LinkIndex::Rank StoreLinkIndex::rank(const TaskItem &task)
{
    return {task.sortOrder(), task.persistentID()};
}

QList<Note *> StoreLinkIndex::notes(const QList<qsizetype> &slots) const
{
    QList<Note *> result;
    result.reserve(slots.size());
    for (const qsizetype slot : slots) {
        if (Note *record = note(slot))
            result.append(record);
    }
    return result;
}

QList<TaskItem *> StoreLinkIndex::tasks(const QList<qsizetype> &slots) const
{
    QList<TaskItem *> result;
    result.reserve(slots.size());
    for (const qsizetype slot : slots) {
        if (TaskItem *record = task(slot))
            result.append(record);
    }
    return result;
}

Note *StoreLinkIndex::noteNamed(QStringView linkText) const
{
    const std::optional<qsizetype> slot = m_index.noteNamed(linkText);
    return slot ? note(*slot) : nullptr;
}

TaskItem *StoreLinkIndex::taskNamed(QStringView linkText) const
{
    const std::optional<qsizetype> slot = m_index.taskNamed(linkText);
    return slot ? task(*slot) : nullptr;
}

QList<Note *> StoreLinkIndex::backlinks(const Note &note) const
{
    return notes(m_index.backlinks(note.title(), note.uid()));
}

void StoreLinkIndex::addNote(Note *note)
{
    const qsizetype slot = note->persistentID();
    const QString content = note->content();
    const QStringList links = NoteText::links(content);
    ++m_linkReads;
    m_notes.insert(slot, note);
    m_contents.insert(slot, content);
    m_links.insert(slot, links);
    m_index.setNote(slot, note->uid(), note->title(), links, rank(*note));
}

void StoreLinkIndex::addTask(TaskItem *task)
{
    const qsizetype slot = task->persistentID();
    m_tasks.insert(slot, task);
    m_index.setTask(slot, LinkIndex::entry(*task), rank(*task));
}

void StoreLinkIndex::onInserted(PersistentModel *record)
{
    if (auto *note = dynamic_cast<Note *>(record))
        addNote(note);
    else if (auto *task = dynamic_cast<TaskItem *>(record))
        addTask(task);
    else
        return;
    Q_EMIT changed();
}

void StoreLinkIndex::onRemoved(PersistentModel *record)
{
    const qsizetype slot = record->persistentID();
    if (dynamic_cast<Note *>(record) && m_notes.value(slot) == record) {
        m_notes.remove(slot);
        m_contents.remove(slot);
        m_links.remove(slot);
        m_index.removeNote(slot);
    } else if (dynamic_cast<TaskItem *>(record) && m_tasks.value(slot) == record) {
        m_tasks.remove(slot);
        m_index.removeTask(slot);
    } else {
        return;
    }
    Q_EMIT changed();
}

void StoreLinkIndex::onChanged(PersistentModel *record, int property)
{
    if (auto *note = dynamic_cast<Note *>(record)) {
        using P = Note::Property;
        const auto p = P(property);
        if (m_notes.value(note->persistentID()) == note
            && (p == P::title || p == P::content || p == P::date || p == P::uid))
            noteChanged(note, p == P::content);
    } else if (auto *task = dynamic_cast<TaskItem *>(record)) {
        using P = TaskItem::Property;
        const auto p = P(property);
        if (m_tasks.value(task->persistentID()) == task
            && (p == P::title || p == P::isProject || p == P::sortOrder)) {
            m_index.setTask(task->persistentID(), LinkIndex::entry(*task), rank(*task));
            Q_EMIT changed();
        }
    }
}

void StoreLinkIndex::noteChanged(Note *note, bool contentChanged)
{
    const qsizetype slot = note->persistentID();
    if (contentChanged) {
        const QString before = m_contents.value(slot);
        const QString after = note->content();
        m_contents.insert(slot, after);
        const NoteLines::Change change = NoteLines::changedLines(before, after);
        const QStringView was = QStringView(before).sliced(change.start, change.beforeEnd - change.start);
        const QStringView now = QStringView(after).sliced(change.start, change.afterEnd - change.start);
        // Typing that adds or drops no link leaves everything as it is.
        if (linkKeys(was) == linkKeys(now))
            return;
        ++m_linkReads;
        m_links.insert(slot, NoteText::links(after));
    }
    m_index.setNote(slot, note->uid(), note->title(), m_links.value(slot), rank(*note));
    Q_EMIT changed();
}
