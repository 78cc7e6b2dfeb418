#pragma once

#include "core/notes/indexed_bodies.h"
#include "core/notes/link_index.h"
#include "core/notes/slot_table.h"
#include "core/store/pending_reads.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ModelContext;
class Note;
class NoteBodyPass;
class PersistentModel;
class TaskItem;

// The link index of a store, kept current from the context's announcements: notes ranked as the
// notes list of the store holds them (the newest day first), tasks by their sort order, each under
// its row id. A keystroke that adds or removes no link costs a look at the lines it changed; only
// titles, links, days, sort orders and records coming or going touch the index. It reads the store
// only when first asked, or in slices over turns of the event loop once buildInBackground() is called,
// and keeps no note bodies. Main thread only.
class StoreLinkIndex : public QObject
{
    Q_OBJECT

public:
    // Reads nothing yet; the context must outlive the index's use.
    explicit StoreLinkIndex(ModelContext *context, QObject *parent = nullptr);

    // Reads the notes and tasks in slices from the next turn of the event loop on, so that the
    // first query finds the index made.
    void buildInBackground();

    // Every query first reads what the index has not read yet.
    const LinkIndex &index() const;
    // The records of slots the index gives; nullptr for a slot it does not hold.
    Note *note(qsizetype slot) const;
    TaskItem *task(qsizetype slot) const;
    QList<Note *> notes(const QList<qsizetype> &slots) const;
    QList<TaskItem *> tasks(const QList<qsizetype> &slots) const;

    Note *noteNamed(QStringView linkText) const;
    TaskItem *taskNamed(QStringView linkText) const;
    // The notes that link to the note's title, the newest day first.
    QList<Note *> backlinks(const Note &note) const;

    // How many notes' link sets were read again since the index was made (for measurements).
    qsizetype linkReads() const;

Q_SIGNALS:
    // After an edit that may change an answer of the index.
    void changed();

private:
    static LinkIndex::Rank rank(const Note &note);
    static LinkIndex::Rank rank(const TaskItem &task);
    // The index is what the store holds: answering a query first completes it.
    void complete() const;
    bool isComplete() const;
    void begin();
    void read(const QList<PersistentModel *> &slice);
    // Both take in a record the index does not hold yet, and nothing else.
    void addNote(Note *note);
    void addTask(TaskItem *task);
    // The same from the note's digest kept in the store (NoteBodyPass), without its body.
    void recallNote(Note *note, QByteArrayView digest);
    // Holds the note in its slot; false when it held it already.
    bool hold(Note *note);
    void onInserted(PersistentModel *record);
    void onRemoved(PersistentModel *record);
    void onChanged(PersistentModel *record, int property);
    // Indexes the note again; its links are read anew only when `content` changed them.
    void noteChanged(Note *note, bool contentChanged);

    QPointer<ModelContext> m_context;
    PendingReads m_pending; // the tasks, and the notes the pass does not bring
    QPointer<NoteBodyPass> m_pass; // which reads the rest of the notes
    bool m_begun = false; // the records to read are set
    LinkIndex m_index;
    SlotTable<Note *> m_notes;
    SlotTable<TaskItem *> m_tasks;
    IndexedBodies m_bodies; // each note's content as last indexed
    qsizetype m_linkReads = 0;
};
