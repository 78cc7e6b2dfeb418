#pragma once

#include "core/store/pending_reads.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class ModelContext;
class Note;
class PersistentModel;

// The pass over the bodies of a store's notes that the indexes over every note share: each slice
// of notes has its bodies read from the store once, and every index that joined the pass takes
// them in from that one read, so that making several indexes costs one read of the store's
// bodies, not one for each. The pass takes the notes the store holds when it is made, in slices
// over turns of the event loop within the store's turn budget (see PendingReads). Main thread.
class NoteBodyPass : public QObject
{
    Q_OBJECT

public:
    // Takes in a note, its body at hand.
    using Visit = std::function<void(Note &note)>;

    // The pass of `store`, made and started when it has none; it goes with the store.
    static NoteBodyPass *of(ModelContext *store);

    // `reader` takes in, through `visit`, every note the pass reads from now on, for as long as it
    // lives. Gives the live notes of the store that the pass will not bring it: those it read
    // before, and those inserted since it was made, for the reader to take in itself.
    QList<Note *> join(QObject *reader, Visit visit);
    // Reads every note left now.
    void finish();
    bool isDone() const { return m_pending.isDone(); }

Q_SIGNALS:
    // The last note has been read.
    void done();

private:
    struct Reader
    {
        QPointer<QObject> object;
        Visit visit;
    };

    explicit NoteBodyPass(ModelContext *store);
    void read(const QList<PersistentModel *> &slice);

    ModelContext *m_store;
    PendingReads m_pending;
    QList<Note *> m_notes; // every note the pass takes, in store order, until it is done
    qsizetype m_next = 0; // the first of m_notes not read yet
    QList<Note *> m_insertedSince;
    std::vector<Reader> m_readers;
};
