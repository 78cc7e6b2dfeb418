#pragma once

#include "core/tasks/task_filter.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class ModelContext;
class PersistentModel;
class TaskItem;

// The numbers the smart task lists show over a store's tasks, kept current from the context's
// announcements: a change costs a look at the one task it touched, so a sidebar shown anew or a
// task added walks no list. Each count holds for one day; the first ask on another day counts
// every task again. Main thread only; the context must outlive the counts' use.
class StoreTaskCounts : public QObject
{
    Q_OBJECT

public:
    explicit StoreTaskCounts(ModelContext *context, QObject *parent = nullptr);

    // The open tasks `filter` lists on the day of `now` (of the today list only those due that
    // day, not the overdue ones); none for the completed list and for projects.
    std::optional<int> count(const TaskFilter &filter, const QDateTime &now);
    // Tasks (not projects) done and completed on the day of `now`.
    int doneToday(const QDateTime &now);
    // How often every task was counted (for measurements).
    int recounts() const { return m_recounts; }

private:
    // One bit per count a task adds to.
    enum Tally { today, dueSoon, inbox, overdue, all, done, tallyCount };
    using Bits = quint8;

    // Takes the day of `now` and counts every task for it.
    void recount(const QDateTime &now);
    void dateTo(const QDateTime &now);
    Bits bitsOf(const TaskItem &task) const;
    void tally(const TaskItem *task, Bits bits);
    void untally(const TaskItem *task);
    void onInserted(PersistentModel *record);
    void onRemoved(PersistentModel *record);
    void onChanged(PersistentModel *record, int property);

    QPointer<ModelContext> m_context;
    // The start of the day the counts hold for; invalid before the first ask.
    QDateTime m_day;
    QDateTime m_now;
    // The lists' choices of tasks on that day, for the open counts.
    std::array<std::function<bool(const TaskItem &)>, all + 1> m_rules;
    QHash<const TaskItem *, Bits> m_bits;
    std::array<int, tallyCount> m_tallies{};
    int m_recounts = 0;
};
