#pragma once

#include "core/store/pending_reads.h"
#include "core/store/record_list_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ModelContext;
class Note;
class PersistentModel;
class TaskItem;

// What the command palette searches, kept ready between keystrokes: the texts of every task and
// note as PlainText::searchKey() gives them (all of them in the background once foldInBackground
// is called, the rest at once when first searched before that ends, a new record as it is
// inserted, a changed one again when next searched; a text already in that form is the record's
// own, not a copy), the notes in the palette's order, the tasks in the default task order and the
// projects in sort order, the lists following the store's announcements row by row. Main thread,
// over one store context.
class PaletteSearchIndex : public QObject
{
    Q_OBJECT

public:
    // The two searched fields of one record, as PlainText::searchKey() gives them. Folded once
    // here, a keystroke compares them unit for unit, which a scan of every note's body can afford.
    struct Texts
    {
        QString first; // a task's or note's title
        QString second; // a task's note, a note's content

        // Whether either holds `folded`, a line as PlainText::searchKey() gives it; the same as a
        // case-insensitive test of the texts in NFC, since the folding maps each character on its
        // own and keeps its length.
        bool contain(QStringView folded) const;
    };

    explicit PaletteSearchIndex(ModelContext *context, QObject *parent = nullptr);

    // Every live task but the projects, in the default task order (TaskQueries::ordered), so that a
    // search for the first few matches stops at them.
    const RecordList<TaskItem> &orderedTasks();
    // Title and note of a live task of the context, as Texts holds them.
    const Texts &texts(const TaskItem *task);
    // Title and content of a live note of the context, as Texts holds them.
    const Texts &texts(const Note *note);
    // Every note, newest date first, with the parts of one title kept together in part order.
    const RecordList<Note> &orderedNotes();
    // The projects, smaller sortOrder first.
    const RecordList<TaskItem> &projects();

    // Puts the lists in order, one a turn of the event loop, then takes in the records a slice per
    // turn, reading the note bodies from the store in passes. It costs about a plain scan of the store: the
    // window calls it once it is up, so that neither its first paint nor the first keystroke pays it.
    void foldInBackground();

private:
    void fold(PersistentModel *record);
    void forget(PersistentModel *record);
    void foldSlice(const QList<PersistentModel *> &slice);
    const Texts &folded(PersistentModel *record);
    enum List : unsigned { notesList = 1, tasksList = 2, projectsList = 4 };
    // Puts `list` in order when first asked for or once the window is up, so that making the index
    // costs the first paint nothing.
    void arrange(List list);
    // Sets the records to fold and starts taking them in.
    void beginFolding();

    QPointer<ModelContext> m_context;
    PendingReads m_pending;
    bool m_begun = false; // the records to fold are set
    QHash<const PersistentModel *, Texts> m_texts;
    unsigned m_arranged = 0; // the Lists in order
    RecordList<Note> m_notes;
    RecordList<TaskItem> m_tasks;
    RecordList<TaskItem> m_projects;
};
