#pragma once

#include "core/notes/slot_table.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVarLengthArray>
#include <optional>

class Note;
class TaskItem;

// Resolves wiki links between notes and tasks by title, ignoring letter case (PlainText::matchKey).
// Besides the titles it keeps which titles every note links to, so backlink queries are lookups,
// not a parse of every note. Built from lists, an entry's slot is its position and results come in
// list order. Kept live, each entry has a slot of the caller's choosing (a record's row id) and a
// rank, its place in the order the lists would have; results come in rank order, and an edit costs
// that one entry. A query may put a list of the index in order, so one thread uses an index.
class LinkIndex
{
public:
    // Lower ranks come first; equal ranks by slot.
    struct Rank
    {
        double primary = 0;
        qint64 secondary = 0;
        auto operator<=>(const Rank &) const = default;
    };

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

    // Makes room for `notes` notes and `tasks` tasks at once, so that taking in a whole store never
    // stops to grow the tables on the way.
    void reserve(qsizetype notes, qsizetype tasks);
    // Adds the note at `slot`, or replaces what the slot held.
    void setNote(qsizetype slot, const NoteEntry &note, Rank rank);
    // The same from the note's fields, its links read out of `content` (NoteText::links).
    void setNote(qsizetype slot, const QUuid &uid, const QString &title, QStringView content, Rank rank);
    // The same from the link keys that linkKeys() gave of the note's content.
    void setNote(qsizetype slot, const QUuid &uid, const QString &title, QStringList linkKeys, Rank rank);
    // The keys of the links of the note at `slot`, each once (none for a slot the index does not hold).
    QStringList linkKeys(qsizetype slot) const;
    // Gives the note at `slot` this uid, title and rank, its links as they are (none for a slot the
    // index does not hold).
    void updateNote(qsizetype slot, const QUuid &uid, const QString &title, Rank rank);
    void removeNote(qsizetype slot);
    void setTask(qsizetype slot, const TaskEntry &task, Rank rank);
    void removeTask(qsizetype slot);
    bool holdsNote(qsizetype slot) const { return m_notes.contains(slot); }
    bool holdsTask(qsizetype slot) const { return m_tasks.contains(slot); }

    // The note (task) that a link text names; the text is trimmed first, as links are read.
    std::optional<qsizetype> noteNamed(QStringView linkText) const;
    std::optional<qsizetype> taskNamed(QStringView linkText) const;

    // The notes that the note's links name, the note itself left out.
    QList<qsizetype> linkedNotes(const NoteEntry &note) const;
    // The same from links already read (NoteText::links) of the note `self`.
    QList<qsizetype> linkedNotes(const QStringList &links, const QUuid &self) const;
    // The tasks that the links of a note's content name, in link order.
    QList<qsizetype> linkedTasks(QStringView content) const;
    QList<qsizetype> linkedTasks(const QStringList &links) const;
    // The indexed notes, other than `note`, that link to its title; empty for an untitled note.
    QList<qsizetype> backlinks(const NoteEntry &note) const;
    QList<qsizetype> backlinks(const QString &title, const QUuid &self) const;
    // The indexed notes that the task's note links to or that link to the task's title.
    QList<qsizetype> notesLinkedTo(const TaskEntry &task) const;

private:
    struct NoteState
    {
        QUuid uid;
        QString titleKey; // empty for an untitled note, which no link names
        QStringList linkKeys; // each once, sharing the text of its key in m_linkers
        Rank rank;
    };
    struct TaskState
    {
        QString titleKey; // empty for an untitled task and for a project
        Rank rank;
    };
    // The records under one title or link key. A slot that comes after all the others is appended
    // in place; one that does not waits at the end until the list is next read, which puts every
    // waiting slot in place at once. So a store read oldest first costs what one read newest first
    // does, where inserting each slot in place would move the whole list at every note.
    struct Slots
    {
        // Most titles name one record: its slot is held in place, without a list of its own.
        mutable QVarLengthArray<qsizetype, 1> items;
        mutable qsizetype ordered = 0; // the first `ordered` items are in rank order (then slot order)
        quint64 seen = 0; // the last reading of a note's links that came to this key (m_readings)
    };

    // The rank the slot holds in `states`; the default rank for a slot it does not hold.
    template <class State> static Rank rankOf(qsizetype slot, const SlotTable<State> &states);
    template <class State>
    static void insertSlot(Slots &slots, qsizetype slot, const SlotTable<State> &states);
    // The slots in rank order (then slot order).
    template <class State>
    static const QVarLengthArray<qsizetype, 1> &ordered(const Slots &slots, const SlotTable<State> &states);
    static void removeSlot(QHash<QString, Slots> &byKey, const QString &key, qsizetype slot);
    template <class State> void sortByRank(QList<qsizetype> &slots, const SlotTable<State> &states) const;
    // Calls `take` with the list of each link key of `content` and the key's text, each key once.
    template <class Take> void forEachLinkKey(QStringView content, Take take);
    void setNoteKeys(qsizetype slot, NoteState state);
    // Takes the slot out of the lists of the state's title and links.
    void unlistNote(qsizetype slot, const NoteState &state);

    SlotTable<NoteState> m_notes;
    SlotTable<TaskState> m_tasks;
    QHash<QString, Slots> m_notesByTitle; // title key -> every note of that title
    QHash<QString, Slots> m_tasksByTitle; // title key -> every ordinary task of that title
    QHash<QString, Slots> m_linkers; // link key -> the notes whose content has it
    quint64 m_readings = 0; // notes' contents read for their links, which Slots::seen counts by
    // The last link text read, untrimmed, and its key (empty for a blank link): most notes of a
    // store link to the same few titles.
    QString m_lastLink;
    QString m_lastLinkKey;
};
