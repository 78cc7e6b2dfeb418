#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class ModelContext;
class PersistentModel;

// The records of a store that an index has yet to read for the first time, worked through in
// slices: once started, slices per turn of the event loop for as long as the store's turn budget
// allows, so that reading every note leaves the window responsive however fast or slow a slice is;
// finish() reads the rest at once. Records deleted meanwhile are passed over.
//
// The readers of one store share its budget: on each turn they take slices one after the other,
// starting where the last turn stopped, until it is spent (at least one slice a turn among them),
// so that a turn holds the window no longer while several indexes are built than while one is.
// Main thread.
class PendingReads : public QObject
{
    Q_OBJECT

public:
    // Reads a slice: live records, in the order they were given.
    using Reader = std::function<void(const QList<PersistentModel *> &slice)>;

    // `store` is the context the records belong to: they go with it, and nothing is read after.
    PendingReads(const ModelContext *store, Reader reader, qsizetype sliceSize, QObject *parent = nullptr);
    ~PendingReads() override;

    // What is left to read from now on.
    void setRecords(QList<PersistentModel *> records);
    // Reads slices on turns of the event loop until none is left.
    void start();
    // Reads what is left now.
    void finish();
    bool isDone() const { return m_next >= m_records.size(); }

Q_SIGNALS:
    // The last record has been read.
    void done();

private:
    class Queue;

    void readSlice(qsizetype size);
    // Leaves the queue of readers waiting for a turn.
    void leaveQueue();

    const ModelContext *m_store; // null once it is gone
    Reader m_reader;
    qsizetype m_sliceSize;
    QList<PersistentModel *> m_records;
    qsizetype m_next = 0;
    QPointer<Queue> m_queue; // while waiting for slices
};
