#pragma once

#include "core/store/pending_reads.h"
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
// every task again. A start that has to show its window first takes the day with countLater()
// and counts in slices once countInBackground() is called; meanwhile isCounting() is true, and
// an ask that must have a figure counts the rest at once. Main thread only; the context must
// outlive the counts' use.
class StoreTaskCounts : public QObject
{
    Q_OBJECT

public:
    explicit StoreTaskCounts(ModelContext *context, QObject *parent = nullptr);

    // Takes the day of `now` and leaves every task to count, by countInBackground() or by the
    // first ask that needs a figure. Nothing is counted when the counts already hold for a day.
    void countLater(const QDateTime &now);
    // Counts the tasks left in slices over turns of the event loop (see PendingReads), from the next turn on.
    void countInBackground();
    // Whether tasks are left to count since countLater(): a figure asked for now costs counting
    // the rest. Shown counts wait for counted() meanwhile rather than show a wrong figure.
    bool isCounting() const { return !m_pending.isDone(); }

    // The open tasks `filter` lists on the day of `now` (of the today list only those due that
    // day, not the overdue ones); none for the completed list and for projects.
    std::optional<int> count(const TaskFilter &filter, const QDateTime &now);
    // Tasks (not projects) done and completed on the day of `now`.
    int doneToday(const QDateTime &now);
    // How often a count of every task was begun (for measurements).
    int recounts() const { return m_recounts; }

Q_SIGNALS:
    // Every task left to count has been counted: the figures now answer without counting.
    void counted();

private:
    // One bit per count a task adds to.
    enum Tally { today, dueSoon, inbox, overdue, all, done, tallyCount };
    using Bits = quint8;

    // Takes the day of `now` and counts every task for it.
    void recount(const QDateTime &now);
    // Takes the day of `now` and leaves every task to count.
    void begin(const QDateTime &now);
    void read(const QList<PersistentModel *> &slice);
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
    PendingReads m_pending;
    std::array<int, tallyCount> m_tallies{};
    int m_recounts = 0;
};
