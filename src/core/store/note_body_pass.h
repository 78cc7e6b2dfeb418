#pragma once

#include "core/store/pending_reads.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class ModelContext;
class Note;
class PersistentModel;

// The pass over the bodies of a store's notes that the indexes over every note share: each slice
// of notes has its bodies read from the store once, and every index that joined the pass takes
// them in from that one read, so that making several indexes costs one read of the store's
// bodies, not one for each. The pass takes the notes the store holds when it is made, in slices
// over turns of the event loop within the store's turn budget (see PendingReads). Main thread.
//
// What each index makes of a body is kept in the store as the note's digest (ModelContext::
// keepDigests), so that the next start gives the indexes the digests and reads no body: only the
// bodies written since, and those of notes the pass meets with unsaved changes, are read again.
class NoteBodyPass : public QObject
{
    Q_OBJECT

public:
    // An index that takes in the notes of the pass.
    struct Reader
    {
        // What its digests are, which names a new one whenever what it makes of a body changes:
        // digests of another kind are passed over.
        QString kind;
        // Takes in a note, its body at hand, and gives the digest of what it made of it.
        std::function<QByteArray(Note &note)> take;
        // Takes in a note from its digest instead.
        std::function<void(Note &note, QByteArrayView digest)> recall;
        // What it keeps of the whole store beside its notes' digests, which covers every note it
        // took in: kept with them, and given back through recallWhole before any note is recalled
        // (false: it cannot take that in, and every note is read from its body). None when null.
        std::function<QByteArray()> whole;
        std::function<bool(QByteArrayView digest)> recallWhole;
    };

    // Digests made of bodies are kept in the store this many at a time: enough that the whole
    // store's digests, written with a keep when they changed since the last, cost little beside
    // the notes'.
    static constexpr qsizetype digestsPerKeep = 1024;

    // The pass of `store`, made and started when it has none; it goes with the store.
    static NoteBodyPass *of(ModelContext *store);

    // `object` takes in, through `reader`, every note the pass reads from now on, for as long as
    // it lives. Gives the live notes of the store that the pass will not bring it: those it read
    // before, and those inserted since it was made, for the reader to take in itself.
    QList<Note *> join(QObject *object, Reader reader);
    // Reads every note left now.
    void finish();
    bool isDone() const { return m_pending.isDone(); }

    // Texts as one digest, and back; bytes that are not such a digest give what they hold up to
    // where they stop being one.
    static QByteArray packTexts(const QStringList &texts);
    static QStringList unpackTexts(QByteArrayView digest);

Q_SIGNALS:
    // The last note has been read.
    void done();

private:
    struct Joined
    {
        QPointer<QObject> object;
        Reader reader;
        QByteArray kind; // the reader's kind and the version of Unicode's tables, which it reads by
        bool recalls = false; // its digests kept in the store may stand for bodies
        QByteArray keptWhole; // what the store holds of its whole store, as far as the pass knows
    };

    explicit NoteBodyPass(ModelContext *store);
    void read(const QList<PersistentModel *> &slice);
    // Takes the slice's notes in from their digests where every reader has one; gives the rest.
    QList<Note *> recall(const QList<Note *> &notes, const std::vector<Joined> &readers);
    // Keeps the digests made since the last keep, now or on a later turn.
    void keep();
    void keepSoon();

    ModelContext *m_store;
    PendingReads m_pending;
    QList<Note *> m_notes; // every note the pass takes, in store order, until it is done
    qsizetype m_next = 0; // the first of m_notes not read yet
    QList<Note *> m_insertedSince;
    std::vector<Joined> m_readers;
    // The digests made of bodies the store holds, not kept yet, and the count of the writes of
    // bodies taken before the first of them was read.
    QList<std::pair<qint64, QByteArray>> m_made;
    std::optional<qint64> m_madeSince;
    bool m_keepAsked = false; // a keep is due on a turn of its own
    bool m_finishing = false; // in finish()
};
