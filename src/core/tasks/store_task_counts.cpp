#include "core/tasks/store_task_counts.h"

#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/tasks/task_grouping.h"
#include "core/tasks/task_queries.h"

namespace {

// The list of each open count, in the order of the tallies.
const std::array<TaskFilter, 5> countedLists{TaskFilter::today(), TaskFilter::dueSoon(), TaskFilter::inbox(),
    TaskFilter::overdue(), TaskFilter::all()};

// Tasks counted per slice while the counts are made in the background: few, so that a turn of
// the event loop ends soon after its budget is spent.
constexpr qsizetype sliceSize = 512;

} // namespace

StoreTaskCounts::StoreTaskCounts(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_pending(
          context, [this](const QList<PersistentModel *> &slice) { read(slice); }, sliceSize)
{
    connect(&m_pending, &PendingReads::done, this, &StoreTaskCounts::counted);
    if (!context)
        return;
    connect(context, &ModelContext::inserted, this, &StoreTaskCounts::onInserted);
    connect(context, &ModelContext::removed, this, &StoreTaskCounts::onRemoved);
    connect(context, &ModelContext::changed, this, &StoreTaskCounts::onChanged);
    // The records go with their context.
    connect(context, &QObject::destroyed, this, [this] {
        m_bits.clear();
        m_tallies.fill(0);
    });
}

std::optional<int> StoreTaskCounts::count(const TaskFilter &filter, const QDateTime &now)
{
    dateTo(now);
    switch (filter.kind) {
    case TaskFilter::Kind::today:
        return m_tallies[today];
    case TaskFilter::Kind::dueSoon:
        return m_tallies[dueSoon];
    case TaskFilter::Kind::inbox:
        return m_tallies[inbox];
    case TaskFilter::Kind::overdue:
        return m_tallies[overdue];
    case TaskFilter::Kind::all:
        return m_tallies[all];
    case TaskFilter::Kind::completed:
    case TaskFilter::Kind::project:
        break;
    }
    return std::nullopt;
}

int StoreTaskCounts::doneToday(const QDateTime &now)
{
    dateTo(now);
    return m_tallies[done];
}

void StoreTaskCounts::countLater(const QDateTime &now)
{
    if (!m_day.isValid())
        begin(now);
}

void StoreTaskCounts::countInBackground()
{
    m_pending.start();
}

void StoreTaskCounts::dateTo(const QDateTime &now)
{
    if (!m_day.isValid() || Dates::startOfDay(now) != m_day)
        recount(now);
    else
        m_pending.finish();
}

void StoreTaskCounts::recount(const QDateTime &now)
{
    begin(now);
    m_pending.finish();
}

void StoreTaskCounts::begin(const QDateTime &now)
{
    ++m_recounts;
    // The same moment in UTC, as the tasks' dates are read: a local time is taken to UTC through
    // the C library, which looks at the zone's file again, at every date of every task compared
    // with it.
    m_now = now.toUTC();
    m_day = Dates::startOfDay(now);
    for (std::size_t i = 0; i < countedLists.size(); ++i)
        m_rules[i] = TaskQueries::filterQuery(countedLists[i], false, QString(), m_now).admits;
    m_bits.clear();
    m_tallies.fill(0);
    if (!m_context)
        return;
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    m_bits.reserve(tasks.size());
    m_pending.setRecords(QList<PersistentModel *>(tasks.cbegin(), tasks.cend()));
}

void StoreTaskCounts::read(const QList<PersistentModel *> &slice)
{
    // A task changed before its turn came has been counted already: it is counted anew.
    for (PersistentModel *record : slice) {
        const auto *task = static_cast<const TaskItem *>(record);
        untally(task);
        tally(task, bitsOf(*task));
    }
}

StoreTaskCounts::Bits StoreTaskCounts::bitsOf(const TaskItem &task) const
{
    Bits bits = 0;
    for (std::size_t i = 0; i < countedLists.size(); ++i) {
        if (m_rules[i](task))
            bits |= Bits(1) << i;
    }
    // The today list holds the overdue tasks too, but counts only those due today.
    if ((bits & (Bits(1) << today)) && task.dueDate() < m_day)
        bits &= ~(Bits(1) << today);
    if (TaskGrouping::isDoneToday(task, m_now))
        bits |= Bits(1) << done;
    return bits;
}

void StoreTaskCounts::tally(const TaskItem *task, Bits bits)
{
    if (bits == 0)
        return;
    m_bits.insert(task, bits);
    for (int i = 0; i < tallyCount; ++i)
        m_tallies[i] += (bits >> i) & 1;
}

void StoreTaskCounts::untally(const TaskItem *task)
{
    const Bits bits = m_bits.take(task);
    for (int i = 0; i < tallyCount; ++i)
        m_tallies[i] -= (bits >> i) & 1;
}

void StoreTaskCounts::onInserted(PersistentModel *record)
{
    if (!m_day.isValid())
        return;
    if (const auto *task = dynamic_cast<const TaskItem *>(record))
        tally(task, bitsOf(*task));
}

void StoreTaskCounts::onRemoved(PersistentModel *record)
{
    if (const auto *task = dynamic_cast<const TaskItem *>(record); task && m_day.isValid())
        untally(task);
}

void StoreTaskCounts::onChanged(PersistentModel *record, int property)
{
    using P = TaskItem::Property;
    switch (P(property)) {
    case P::isProject:
    case P::dueDate:
    case P::statusRaw:
    case P::completedAt:
    case P::project:
        break;
    default:
        return;
    }
    const auto *task = dynamic_cast<const TaskItem *>(record);
    if (!m_day.isValid() || !task)
        return;
    untally(task);
    tally(task, bitsOf(*task));
}
