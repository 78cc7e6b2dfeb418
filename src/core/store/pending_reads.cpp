#include "core/store/pending_reads.h"

#include "core/store/model_context.h"
#include "core/store/persistent_model.h"

#include <QDeadlineTimer>
#include <algorithm>

PendingReads::PendingReads(const ModelContext *store, Reader reader, qsizetype sliceSize, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_reader(std::move(reader))
    , m_sliceSize(sliceSize)
{
    if (store) {
        connect(store, &QObject::destroyed, this, [this] {
            m_store = nullptr;
            setRecords({});
        });
    }
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        const QDeadlineTimer turn(m_store ? m_store->turnBudget() : std::chrono::milliseconds(0));
        do
            readSlice(m_sliceSize);
        while (!isDone() && !turn.hasExpired());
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
