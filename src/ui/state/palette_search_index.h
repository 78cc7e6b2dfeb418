#pragma once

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

// What the command palette searches, kept ready between keystrokes: the case-folded texts of every
// task and note (each folded when first searched, all of them by foldAll, a new record as it is
// inserted, a changed one again when next searched), the notes in the palette's order and the
// projects in sort order, both lists following the store's announcements row by row. Main thread,
// over one store context.
class PaletteSearchIndex : public QObject
{
    Q_OBJECT

public:
    // The two searched fields of one record, as PlainText::searchKey() gives them.
    struct Texts
    {
        QString first; // a task's or note's title
        QString second; // a task's note, a note's content
    };

    explicit PaletteSearchIndex(ModelContext *context, QObject *parent = nullptr);

    // Every live task, in the order the store holds them.
    QList<TaskItem *> tasks() const;
    // Folded title and note of a live task of the context.
    const Texts &texts(const TaskItem *task);
    // Folded title and content of a live note of the context.
    const Texts &texts(const Note *note);
    // Every note, newest date first, with the parts of one title kept together in part order.
    const RecordList<Note> &orderedNotes() const { return m_notes; }
    // The projects, smaller sortOrder first.
    const RecordList<TaskItem> &projects() const { return m_projects; }

    // Folds every record not folded yet. It costs several plain scans of the store: the window
    // calls it once it is up, so that neither its first paint nor the first keystroke pays it.
    void foldAll();

private:
    void fold(PersistentModel *record);
    void forget(PersistentModel *record);

    QPointer<ModelContext> m_context;
    QHash<const PersistentModel *, Texts> m_texts;
    RecordList<Note> m_notes;
    RecordList<TaskItem> m_projects;
};
