#pragma once

#include <QHash>
#include <QString>

class ModelContext;
class Note;

// The body of each note as an index of a store last read it, without a copy of every body: a body
// that the store file held when it was read is read back from there when asked for, and only the
// bodies read with unsaved changes are kept, until a save writes them. Main thread.
class IndexedBodies
{
public:
    // `context` is the notes' context and must outlive this.
    explicit IndexedBodies(ModelContext *context);

    // The index has read `text`, the note's body at this moment.
    void read(const Note &note, const QString &text);
    // What the index read last of the note's body (the note must have been read).
    QString last(const Note &note) const;
    void forget(const Note *note) { m_unsaved.remove(note); }
    // After a save: the kept bodies that are now stored are read back from the file from now on.
    void saved();

private:
    ModelContext *m_context;
    QHash<const Note *, QString> m_unsaved;
};
