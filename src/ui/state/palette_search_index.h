#pragma once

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
// task and note (folded once per record and again only after the record changes), the notes in
// the palette's order and the projects in sort order. Main thread, over one store context.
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
    const QList<Note *> &orderedNotes();
    // The projects, smaller sortOrder first.
    const QList<TaskItem *> &projects();

private:
    void onModelChanged(PersistentModel *record);

    QPointer<ModelContext> m_context;
    QHash<const PersistentModel *, Texts> m_texts;
    // The store's note list that m_orderedNotes was made from; a different one (a note added or
    // deleted) orders again.
    QList<Note *> m_notesSeen;
    QList<Note *> m_orderedNotes;
    bool m_notesStale = true;
    QList<TaskItem *> m_tasksSeen;
    QList<TaskItem *> m_projects;
    bool m_projectsStale = true;
};
