#pragma once

#include "core/notes/note_text.h"
#include "core/notes/note_text_facts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ModelContext;
class Note;
class PersistentModel;
class StoreLinkIndex;
class TaskItem;

// What the side panel of the notes tab shows around one note: its outline, the tasks and notes its
// links name, the notes linking to it, and its tags. The note's own readings follow its text line
// by line (NoteTextFacts); the links come from the store's live link index, so a keystroke never
// reads every note again. Main thread only.
//
// A model made beside a view that has already read the note (the editor pane) takes those
// readings and reads only the lines that differ from the note's text now: opening a long note
// reads it once.
class NoteSidePanelModel : public QObject
{
    Q_OBJECT

public:
    // The note, the context and the index must outlive the model. `known` is a reading of some
    // text, ideally the note's own.
    NoteSidePanelModel(Note *note, ModelContext *context, StoreLinkIndex *links,
        const NoteTextFacts &known = NoteTextFacts(), QObject *parent = nullptr);

    Note *note() const { return m_note; }
    QList<NoteText::Heading> headings() const { return m_headings; }
    // In the order the links first appear in the text; the note itself is never linked.
    QList<TaskItem *> linkedTasks() const { return m_linkedTasks; }
    QList<Note *> linkedNotes() const { return m_linkedNotes; }
    // The newest day first.
    QList<Note *> backlinks() const { return m_backlinks; }
    // Lower case, each once, in the order first written.
    QStringList tags() const { return m_tags; }

    // The left indent of a heading line: 10 points per level below the first.
    static int headingIndent(int level);
    // "MM-dd 캘린더" of the note's day.
    QString calendarTitle() const;
    // "Backlinks " and their number.
    QString backlinksTitle() const;

    // How many times the note's text was read (for measurements).
    qsizetype textReads() const { return m_textReads; }
    // How many of its lines were read, over all those times (for measurements).
    qsizetype linesRead() const { return m_linesRead; }

Q_SIGNALS:
    // After an edit that changed something the panel shows.
    void changed();

private:
    void onChanged(PersistentModel *record, int property);
    // Reads the note's own text; true when a reading changed.
    bool readText();
    // Resolves the links; true when a list changed.
    bool resolveLinks();

    Note *m_note;
    QPointer<ModelContext> m_context;
    StoreLinkIndex *m_links;
    NoteTextFacts m_facts;
    QStringList m_linkTexts;
    QList<NoteText::Heading> m_headings;
    QList<TaskItem *> m_linkedTasks;
    QList<Note *> m_linkedNotes;
    QList<Note *> m_backlinks;
    QStringList m_tags;
    qsizetype m_textReads = 0;
    qsizetype m_linesRead = 0;
};
