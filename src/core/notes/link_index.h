#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class Note;
class TaskItem;

// Resolves wiki links between notes and tasks by title, ignoring letter case (PlainText::matchKey).
// Built once from the current notes and tasks, then only read: besides the titles it keeps which
// titles every note links to, so backlink queries are lookups, not a parse of every note. Results are
// positions in the lists given to the constructor, in the order of those lists.
class LinkIndex
{
public:
    struct NoteEntry
    {
        QUuid uid;
        QString title;
        QString content;
    };
    struct TaskEntry
    {
        QString title;
        QString note; // the task's own note text, which may hold links
        bool isProject = false;
    };

    static NoteEntry entry(const Note &note);
    static TaskEntry entry(const TaskItem &task);

    LinkIndex() = default;
    // Notes with an empty title and projects are never link targets; of several notes (or tasks)
    // with the same title the first one is.
    LinkIndex(const QList<NoteEntry> &notes, const QList<TaskEntry> &tasks);
    // Over live records; results are positions in these lists.
    LinkIndex(const QList<Note *> &notes, const QList<TaskItem *> &tasks);

    // The note (task) that a link text names; the text is trimmed first, as links are read.
    std::optional<qsizetype> noteNamed(QStringView linkText) const;
    std::optional<qsizetype> taskNamed(QStringView linkText) const;

    // The notes that the note's links name, the note itself left out.
    QList<qsizetype> linkedNotes(const NoteEntry &note) const;
    // The tasks that the links of a note's content name, in link order.
    QList<qsizetype> linkedTasks(QStringView content) const;
    // The indexed notes, other than `note`, that link to its title; empty for an untitled note.
    QList<qsizetype> backlinks(const NoteEntry &note) const;
    // The indexed notes that the task's note links to or that link to the task's title.
    QList<qsizetype> notesLinkedTo(const TaskEntry &task) const;

private:
    QList<QUuid> m_uids;
    QHash<QString, QList<qsizetype>> m_notesByTitle; // title key -> every note of that title
    QHash<QString, qsizetype> m_tasksByTitle; // title key -> first ordinary task
    QHash<QString, QList<qsizetype>> m_linkers; // link key -> the notes whose content has it
};
