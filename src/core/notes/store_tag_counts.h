#pragma once

#include "core/notes/indexed_bodies.h"
#include "core/notes/tag_counts.h"
#include "core/store/pending_reads.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ModelContext;
class Note;
class NoteBodyPass;
class PersistentModel;

// The tag counts of a store's notes, kept current from the context's announcements, for the
// notes list's top tags. A keystroke that adds or drops no tag costs a look at the lines it
// changed. The app keeps one for the life of the store, so showing the notes tab reads no text.
// The notes are read when the counts are first asked for, or in slices over turns of the event loop
// once countInBackground() is called; no note body is kept. Main thread only.
class StoreTagCounts : public QObject
{
    Q_OBJECT

public:
    // Reads nothing yet; the context must outlive the counts' use.
    explicit StoreTagCounts(ModelContext *context, QObject *parent = nullptr);

    // Reads the notes in slices from the next turn of the event loop on; countsChanged() follows
    // once every note is counted.
    void countInBackground();
    // Whether every note has been read, so that the counts answer without reading.
    bool isCounted() const;

    // Both first read the notes not read yet.
    const TagCounts &counts() const;
    QStringList top(qsizetype limit) const { return counts().top(limit); }
    // How many notes had their tags read (for measurements).
    qsizetype tagReads() const;

Q_SIGNALS:
    // A note's set of tags changed, or a note with tags came or went, or the counting in the
    // background has ended.
    void countsChanged();

private:
    void complete() const;
    void begin();
    // Tells once every note is counted.
    void maybeCounted();
    void read(Note &note);
    void onInserted(PersistentModel *record);
    void onRemoved(PersistentModel *record);
    void onChanged(PersistentModel *record, int property);

    QPointer<ModelContext> m_context;
    PendingReads m_pending; // the notes the pass does not bring
    QPointer<NoteBodyPass> m_pass; // which reads the rest
    bool m_begun = false; // the notes to read are set
    TagCounts m_counts;
    IndexedBodies m_bodies; // each note's content as its tags were last read
    qsizetype m_tagReads = 0;
};
