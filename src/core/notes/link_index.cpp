#include "core/notes/link_index.h"

#include "core/notes/note_text.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/text/plain_text.h"

#include <QSet>
#include <algorithm>

namespace {

template <typename Entry, typename Model> QList<Entry> entriesOf(const QList<Model *> &models)
{
    QList<Entry> entries;
    entries.reserve(models.size());
    for (const Model *model : models)
        entries.append(LinkIndex::entry(*model));
    return entries;
}

} // namespace

LinkIndex::NoteEntry LinkIndex::entry(const Note &note)
{
    return {note.uid(), note.title(), note.content()};
}

LinkIndex::TaskEntry LinkIndex::entry(const TaskItem &task)
{
    return {task.title(), task.note(), task.isProject()};
}

LinkIndex::LinkIndex(const QList<Note *> &notes, const QList<TaskItem *> &tasks)
    : LinkIndex(entriesOf<NoteEntry>(notes), entriesOf<TaskEntry>(tasks))
{ }

LinkIndex::LinkIndex(const QList<NoteEntry> &notes, const QList<TaskEntry> &tasks)
{
    m_uids.reserve(notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const NoteEntry &note = notes[i];
        m_uids.append(note.uid);
        if (!note.title.isEmpty())
            m_notesByTitle[PlainText::matchKey(note.title)].append(i);
        // links() returns each lowercase form once, so a note is listed once per key.
        for (const QString &link : NoteText::links(note.content))
            m_linkers[PlainText::matchKey(link)].append(i);
    }
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const TaskEntry &task = tasks[i];
        // An untitled task would sit under the empty key, which no link can name.
        if (task.isProject || task.title.isEmpty())
            continue;
        const QString key = PlainText::matchKey(task.title);
        if (!m_tasksByTitle.contains(key))
            m_tasksByTitle.insert(key, i);
    }
}

std::optional<qsizetype> LinkIndex::noteNamed(QStringView linkText) const
{
    const auto found = m_notesByTitle.constFind(PlainText::matchKey(PlainText::trimmed(linkText)));
    if (found == m_notesByTitle.cend())
        return std::nullopt;
    return found->first();
}

std::optional<qsizetype> LinkIndex::taskNamed(QStringView linkText) const
{
    const QStringView title = PlainText::trimmed(linkText);
    if (title.isEmpty())
        return std::nullopt;
    const auto found = m_tasksByTitle.constFind(PlainText::matchKey(title));
    if (found == m_tasksByTitle.cend())
        return std::nullopt;
    return *found;
}

QList<qsizetype> LinkIndex::linkedNotes(const NoteEntry &note) const
{
    QList<qsizetype> result;
    for (const QString &link : NoteText::links(note.content)) {
        const std::optional<qsizetype> target = noteNamed(link);
        if (target && m_uids[*target] != note.uid && !result.contains(*target))
            result.append(*target);
    }
    return result;
}

QList<qsizetype> LinkIndex::linkedTasks(QStringView content) const
{
    QList<qsizetype> result;
    for (const QString &link : NoteText::links(content)) {
        const std::optional<qsizetype> target = taskNamed(link);
        if (target && !result.contains(*target))
            result.append(*target);
    }
    return result;
}

QList<qsizetype> LinkIndex::backlinks(const NoteEntry &note) const
{
    QList<qsizetype> result;
    if (note.title.isEmpty())
        return result;
    for (const qsizetype i : m_linkers.value(PlainText::matchKey(note.title))) {
        if (m_uids[i] != note.uid)
            result.append(i);
    }
    return result;
}

QList<qsizetype> LinkIndex::notesLinkedTo(const TaskEntry &task) const
{
    QList<qsizetype> result;
    for (const QString &link : NoteText::links(task.note))
        result += m_notesByTitle.value(PlainText::matchKey(link));
    if (!task.title.isEmpty())
        result += m_linkers.value(PlainText::matchKey(task.title));
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}
