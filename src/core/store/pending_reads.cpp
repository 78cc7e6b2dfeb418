#include "core/store/pending_reads.h"

#include "core/store/model_context.h"
#include "core/store/persistent_model.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <vector>

// The readers of one store waiting for slices, in the order they came, and the turn they share. A
// child of the store (of the reader itself, without a store), so that it goes with it.
class PendingReads::Queue : public QObject
{
public:
    // The queue of `store`, made when it has none; `reader` stands for a missing store.
    static Queue *of(const ModelContext *store, PendingReads *reader)
    {
        // Bookkeeping of the readers of a store, not a change of what it holds.
        QObject *owner = store ? const_cast<ModelContext *>(store) : static_cast<QObject *>(reader);
        Queue *&queue = queues()[owner];
        if (!queue)
            queue = new Queue(store, owner);
        return queue;
    }

    ~Queue() override { queues().remove(m_owner); }

    void join(PendingReads *reader)
    {
        if (std::find(m_readers.cbegin(), m_readers.cend(), reader) == m_readers.cend())
            m_readers.push_back(reader);
        if (!m_turn.isActive())
            m_turn.start();
    }

    void leave(PendingReads *reader)
    {
        const auto at = std::find(m_readers.cbegin(), m_readers.cend(), reader);
        if (at == m_readers.cend())
            return;
        // The reader whose slice comes next keeps its turn.
        if (std::size_t(at - m_readers.cbegin()) < m_next)
            --m_next;
        m_readers.erase(at);
        if (m_readers.empty())
            m_turn.stop();
    }

private:
    Queue(const ModelContext *store, QObject *owner)
        : QObject(owner)
        , m_store(store)
        , m_owner(owner)
    {
        m_turn.setSingleShot(true);
        m_turn.setInterval(0);
        connect(&m_turn, &QTimer::timeout, this, &Queue::takeTurn);
    }

    // Never destroyed: a store held in a static of its own outlives every static made after it,
    // and its queue still leaves the table as it goes at exit.
    static QHash<const QObject *, Queue *> &queues()
    {
        static auto *all = new QHash<const QObject *, Queue *>;
        return *all;
    }

    void takeTurn()
    {
        const QPointer<Queue> self(this);
        const QDeadlineTimer turn(m_store ? m_store->turnBudget() : std::chrono::milliseconds(0));
        do {
            if (m_next >= m_readers.size())
                m_next = 0;
            // A reader may end itself, another reader or the store with its slice.
            const QPointer<PendingReads> reader(m_readers[m_next]);
            reader->readSlice(reader->m_sliceSize);
            if (!self)
                return;
            const bool stays = reader && !reader->isDone();
            if (reader && !stays)
                leave(reader);
            else if (stays && m_next < m_readers.size() && m_readers[m_next] == reader)
                ++m_next;
        } while (!m_readers.empty() && !turn.hasExpired());
        if (!m_readers.empty())
            m_turn.start();
    }

    const ModelContext *m_store;
    const QObject *m_owner;
    std::vector<PendingReads *> m_readers;
    std::size_t m_next = 0; // the reader whose slice comes next
    QTimer m_turn;
};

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
            leaveQueue();
        });
    }
}

PendingReads::~PendingReads()
{
    leaveQueue();
}

void PendingReads::setRecords(QList<PersistentModel *> records)
{
    m_records = std::move(records);
    m_next = 0;
}

void PendingReads::start()
{
    if (isDone())
        return;
    if (!m_queue)
        m_queue = Queue::of(m_store, this);
    m_queue->join(this);
}

void PendingReads::finish()
{
    leaveQueue();
    readSlice(m_records.size() - m_next);
}

void PendingReads::leaveQueue()
{
    if (m_queue)
        m_queue->leave(this);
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
