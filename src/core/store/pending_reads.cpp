#include "core/store/pending_reads.h"

#include "core/store/persistent_model.h"

#include <algorithm>

PendingReads::PendingReads(const QObject *store, Reader reader, qsizetype sliceSize, QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , m_sliceSize(sliceSize)
{
    if (store)
        connect(store, &QObject::destroyed, this, [this] { setRecords({}); });
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        readSlice(m_sliceSize);
        if (!isDone())
            m_turn.start();
    });
}

void PendingReads::setRecords(QList<PersistentModel *> records)
{
    m_records = std::move(records);
    m_next = 0;
}

void PendingReads::start()
{
    if (!isDone())
        m_turn.start();
}

void PendingReads::finish()
{
    m_turn.stop();
    readSlice(m_records.size() - m_next);
}

void PendingReads::readSlice(qsizetype size)
{
    if (isDone())
        return;
    QList<PersistentModel *> slice;
    slice.reserve(std::min(size, m_records.size() - m_next));
    while (m_next < m_records.size() && slice.size() < size) {
        PersistentModel *record = m_records[m_next++];
        if (!record->isDeleted())
            slice.append(record);
    }
    m_reader(slice);
    // A reader that finished the rest itself has told already.
    if (isDone() && !m_records.isEmpty()) {
        m_records = {};
        m_next = 0;
        Q_EMIT done();
    }
}
