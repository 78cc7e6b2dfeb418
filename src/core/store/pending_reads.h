#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

class ModelContext;
class PersistentModel;

// The records of a store that an index has yet to read for the first time, worked through in
// slices: once started, slices per turn of the event loop for as long as the store's turn budget
// allows (at least one), so that reading every note leaves the window responsive however fast or
// slow a slice is; finish() reads the rest at once. Records deleted meanwhile are passed over.
// Main thread.
class PendingReads : public QObject
{
    Q_OBJECT

public:
    // Reads a slice: live records, in the order they were given.
    using Reader = std::function<void(const QList<PersistentModel *> &slice)>;

    // `store` is the context the records belong to: they go with it, and nothing is read after.
    PendingReads(const ModelContext *store, Reader reader, qsizetype sliceSize, QObject *parent = nullptr);

    // What is left to read from now on.
    void setRecords(QList<PersistentModel *> records);
    // Reads slices on each turn of the event loop until none is left.
    void start();
    // Reads what is left now.
    void finish();
    bool isDone() const { return m_next >= m_records.size(); }

Q_SIGNALS:
    // The last record has been read.
    void done();

private:
    void readSlice(qsizetype size);

    const ModelContext *m_store; // null once it is gone
    Reader m_reader;
    qsizetype m_sliceSize;
    QList<PersistentModel *> m_records;
    qsizetype m_next = 0;
    QTimer m_turn;
};
