/*
 * Turns the task store into the sidebar's items, one per smart list with its count and one per
 * project with its colour and text. Signals from the context mark the project items stale if they
 * may be affected and start a timer; `refresh` then rebuilds the smart items, rebuilds the project
 * items if they are stale or their number differs, and emits `itemsChanged` if anything changed. A
 * finished count calls `refresh` directly. The last items, the stale mark and the cached days left
 * are kept between refreshes to compare against.
 */
#include "ui/tasks/task_sidebar_model.h"

#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/study/study.h"
#include "core/tasks/store_task_counts.h"
#include "platform/api/clock.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A project's text, `days` being the days left to its exam date (none without one).
QString trailing(const TaskItem &project, std::optional<int> days)
{
    if (days && *days >= 0)
        return Study::dDay(*days);
    // Cut off and not rounded, so a fraction of 0.996 shows as 99% and 100% waits for the whole.
    if (project.progressTotal() >= 1)
        return QString::number(int(std::trunc(Study::fraction(project) * 100))) + u'%';
    // 2 done of 5 gives "2/5", a project without tasks "0/0", and 5 tasks with none done just "5",
    // the number left.
    const TaskItem::Progress progress = project.projectProgress();
    if (progress.done > 0 || progress.total == 0)
        return QString::number(progress.done) + u'/' + QString::number(progress.total);
    return QString::number(progress.total - progress.done);
}

} // namespace

TaskSidebarModel::TaskSidebarModel(ModelContext *context, RecordList<TaskItem> *projects,
    StoreTaskCounts *counts, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_projects(projects)
    , m_counts(counts)
    , m_clock(clock)
{
    m_later.setSingleShot(true);
    // Fires once control is back in the event loop. Starting it again restarts it, so a burst of
    // record changes ends in one refresh.
    m_later.setInterval(0);
    connect(&m_later, &QTimer::timeout, this, &TaskSidebarModel::refresh);
    if (context) {
        connect(context, &ModelContext::inserted, this, [this](PersistentModel *record) {
            const auto *task = dynamic_cast<const TaskItem *>(record);
            // A task outside any project cannot alter a project's row, so it leaves the stale mark
            // alone and causes a recount of the smart lists.
            if (task && (task->isProject() || task->project()))
                m_projectsStale = true;
            scheduleRefresh();
        });
        // A task gone may have left its project.
        connect(context, &ModelContext::removed, this, [this](PersistentModel *record) {
            if (dynamic_cast<const TaskItem *>(record))
                m_projectsStale = true;
            scheduleRefresh();
        });
        connect(context, &ModelContext::changed, this, &TaskSidebarModel::onChanged);
    }
    if (counts)
        connect(counts, &StoreTaskCounts::counted, this, &TaskSidebarModel::refresh);
    refresh();
}

QList<TaskFilter> TaskSidebarModel::smartLists()
{
    return {TaskFilter::today(), TaskFilter::dueSoon(), TaskFilter::inbox(), TaskFilter::overdue(),
        TaskFilter::all(), TaskFilter::completed()};
}

QString TaskSidebarModel::label(const TaskFilter &filter)
{
    switch (filter.kind) {
    case TaskFilter::Kind::today:
        return u"오늘"_s;
    case TaskFilter::Kind::dueSoon:
        return u"7일 이내"_s;
    case TaskFilter::Kind::inbox:
        return u"수신함"_s;
    case TaskFilter::Kind::overdue:
        return u"기한 지남"_s;
    case TaskFilter::Kind::all:
        return u"전체"_s;
    case TaskFilter::Kind::completed:
        return u"완료됨"_s;
    case TaskFilter::Kind::project:
        // A project is named by its own title, which `refresh` fills in.
        return {};
    }
    return {};
}

QString TaskSidebarModel::projectTrailing(const TaskItem &project, const QDateTime &now)
{
    return trailing(project, Study::daysLeft(project, now));
}

std::optional<int> TaskSidebarModel::daysLeft(const TaskItem &project, const QDateTime &now)
{
    const QDateTime due = project.dueDate();
    if (!due.isValid() || !now.isValid())
        return std::nullopt;
    // Keyed by the due moment, so projects due at the same time share one calculation. The values
    // hold for the day in `m_daysFrom`; `refresh` empties the cache when that changes.
    auto found = m_daysLeft.constFind(due.toMSecsSinceEpoch());
    if (found == m_daysLeft.cend())
        found = m_daysLeft.insert(due.toMSecsSinceEpoch(), Study::daysLeft(project, now).value_or(0));
    return *found;
}

void TaskSidebarModel::onChanged(PersistentModel *record, int property)
{
    using P = TaskItem::Property;
    const auto *task = dynamic_cast<const TaskItem *>(record);
    if (!task)
        return;
    // The counts follow every task; the projects' rows only a project and the tasks in one.
    switch (P(property)) {
    case P::isProject:
    case P::project:
        // Set without looking at the task, which may have no project left to ask about after being
        // taken out of one.
        m_projectsStale = true;
        scheduleRefresh();
        break;
    case P::dueDate:
    case P::statusRaw:
        // Raises the mark but does not lower it, as an earlier change may still be waiting for its
        // refresh.
        m_projectsStale = m_projectsStale || task->isProject() || task->project();
        scheduleRefresh();
        break;
    case P::title:
    case P::colorHex:
    case P::progressDone:
    case P::progressTotal:
    case P::sortOrder:
        if (task->isProject()) {
            m_projectsStale = true;
            scheduleRefresh();
        }
        break;
    default:
        break;
    }
}

void TaskSidebarModel::scheduleRefresh()
{
    m_later.start();
}

QList<TaskSidebarModel::Item> TaskSidebarModel::items() const
{
    return m_smartItems + m_projectItems;
}

void TaskSidebarModel::refresh()
{
    // This run covers what a pending timer was started for, so that one is dropped.
    m_later.stop();
    const QDateTime now = m_clock.now();
    QList<Item> items;
    for (const TaskFilter &filter : smartLists()) {
        Item item;
        item.filter = filter;
        item.label = label(filter);
        // While the counts are still being made the badges stay empty rather than wrong.
        item.count = m_counts && !m_counts->isCounting() ? m_counts->count(filter, now) : std::nullopt;
        item.countDanger = filter.kind == TaskFilter::Kind::overdue && item.count.value_or(0) > 0;
        item.dim = filter.kind == TaskFilter::Kind::completed;
        items.append(item);
    }
    // The day is worked out once per refresh, not per project: each look costs a calendar's.
    if (const QDateTime from = Dates::startOfDay(now); from != m_daysFrom) {
        // A project that had 3 days left yesterday has 2 today although no record changed, so both
        // the cache and the project items must go.
        m_daysFrom = from;
        m_daysLeft.clear();
        m_projectsStale = true;
    }
    const qsizetype projectCount = m_projects ? m_projects->size() : 0;
    // A recount of the smart lists alone keeps the projects' rows as they were: a store may hold
    // thousands of projects, and every task added or ticked off recounts.
    bool changed = items != m_smartItems;
    // The size check also catches a list that grew or shrank without the stale mark being set.
    if (m_projectsStale || projectCount != m_projectItems.size()) {
        m_projectsStale = false;
        QList<Item> projects;
        projects.reserve(projectCount);
        for (int row = 0; row < projectCount; ++row) {
            const TaskItem *project = m_projects->at(row);
            Item item;
            item.filter = TaskFilter::project(project->uid());
            item.label = project->title();
            item.trailing = trailing(*project, daysLeft(*project, now));
            item.colorHex = project->colorHex();
            projects.append(item);
        }
        // Assigned on a real difference alone. Otherwise the old list stays, still sharing its
        // data with the sidebar's copy, and the sidebar can tell by that sharing that no row needs
        // work.
        if (projects != m_projectItems) {
            m_projectItems = projects;
            changed = true;
        }
    }
    if (!changed)
        return;
    // Stored before the signal, because the sidebar reads the items back from here while handling
    // it.
    m_smartItems = items;
    Q_EMIT itemsChanged();
}
