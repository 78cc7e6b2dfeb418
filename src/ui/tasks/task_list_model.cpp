#include "ui/tasks/task_list_model.h"

#include "core/store/model_context.h"
#include "core/tasks/task_actions.h"
#include "core/tasks/task_drag.h"
#include "core/tasks/task_row_text.h"
#include "platform/api/clock.h"

#include <QMimeData>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Caption rows are keyed by their section id, so a caption that stays keeps its row.
quintptr captionKey(const QString &groupID)
{
    static const std::array ids{TaskGrouping::todayID, TaskGrouping::tomorrowID, TaskGrouping::weekID,
        TaskGrouping::overdueID, TaskGrouping::laterID, TaskGrouping::nodateID, TaskGrouping::doneID};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == groupID)
            return i + 1;
    }
    return ids.size() + 1;
}

quintptr taskKey(const TaskItem *task)
{
    return reinterpret_cast<quintptr>(task);
}

// Whether a key names a caption: captions are small numbers, tasks addresses.
bool isCaption(quintptr key)
{
    return key < 64;
}

} // namespace

TaskListModel::TaskListModel(RecordList<TaskItem> *source, ModelContext *context, TaskReminders &reminders,
    Clock &clock, QObject *parent)
    : DiffingListModel(parent)
    , m_source(source)
    , m_context(context)
    , m_reminders(reminders)
    , m_clock(clock)
{
    m_options.now = clock.now();
    const auto structural = [this] { regroup(); };
    connect(source, &QAbstractItemModel::rowsInserted, this, structural);
    connect(source, &QAbstractItemModel::rowsRemoved, this, structural);
    connect(source, &QAbstractItemModel::rowsMoved, this, structural);
    connect(source, &QAbstractItemModel::modelReset, this, structural);
    connect(source, &QAbstractItemModel::layoutChanged, this, structural);
    connect(source, &QAbstractItemModel::dataChanged, this, &TaskListModel::onSourceDataChanged);
    if (context)
        connect(context, &ModelContext::changed, this, &TaskListModel::onStoreChanged);
}

void TaskListModel::show(const TaskFilter &filter, TaskSort sort)
{
    m_options.filter = filter;
    m_options.sort = sort;
    m_options.now = m_clock.now();
    if (m_source)
        m_source->setQuery(TaskGrouping::sourceQuery(filter, sort, m_options.now));
    // The same query keeps the source's rows and announces nothing; the sections may differ all the
    // same (another filter with the same source, a new day).
    regroup();
}

void TaskListModel::setShowCompleted(bool show)
{
    if (m_options.showCompleted == show)
        return;
    m_options.showCompleted = show;
    regroup();
}

void TaskListModel::setSelectedID(const QUuid &uid)
{
    if (m_selected == uid)
        return;
    const QUuid old = std::exchange(m_selected, uid);
    for (const QUuid &id : {old, uid}) {
        for (int row = 0; row < m_keys.size(); ++row) {
            const TaskItem *task = taskAt(row);
            if (task && !id.isNull() && task->uid() == id)
                Q_EMIT dataChanged(index(row), index(row), {selectedRole});
        }
    }
}

void TaskListModel::setPhoneLayout(bool phone)
{
    if (m_phone == phone)
        return;
    m_phone = phone;
    if (!m_keys.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_keys.size()) - 1), {metaRole});
}

void TaskListModel::toggle(TaskItem &task)
{
    const bool wasDone = task.status() == TaskStatus::done;
    const QDateTime now = m_clock.now();
    // Marked before the tick, so the task never leaves its row while it changes.
    const QUuid uid = task.uid();
    const bool stay = !wasDone && !task.isRepeating();
    if (stay)
        m_options.recentlyCompleted.insert(uid);
    TaskActions::toggleComplete(task, m_reminders, now.toUTC());
    if (ModelContext *context = task.modelContext())
        context->save();
    if (stay && task.status() == TaskStatus::done)
        m_clock.singleShot(std::chrono::milliseconds(completedStayMs), this, [this, uid] { endStay(uid); });
    else if (stay)
        endStay(uid);
}

void TaskListModel::endStay(const QUuid &uid)
{
    if (m_options.recentlyCompleted.remove(uid))
        regroup();
}

TaskGrouping::Options TaskListModel::options() const
{
    TaskGrouping::Options o = m_options;
    o.now = m_clock.now();
    return o;
}

void TaskListModel::regroup()
{
    QList<TaskItem *> rows;
    if (m_source) {
        rows.reserve(m_source->size());
        for (int i = 0; i < m_source->size(); ++i)
            rows.append(m_source->at(i));
    }
    const QList<TaskGroup> groups = TaskGrouping::groupRows(rows, options());
    QList<quintptr> keys;
    QHash<quintptr, Row> info;
    for (const TaskGroup &group : groups) {
        if (!group.label.isEmpty()) {
            keys.append(captionKey(group.id));
            info.insert(keys.last(), {group.id, group.label, group.isDanger});
        }
        for (const TaskItem *task : group.tasks) {
            keys.append(taskKey(task));
            info.insert(keys.last(), {group.id, {}, false});
        }
    }
    const bool sectionsChanged = groups != m_groups;
    m_groups = groups;
    if (keys != m_keys)
        applyRows(m_keys, keys);
    // Rows that stayed in place but changed section or caption repaint.
    const QHash<quintptr, Row> old = std::exchange(m_rows, info);
    for (int row = 0; row < m_keys.size(); ++row) {
        const auto was = old.constFind(m_keys.at(row));
        const Row &now = m_rows[m_keys.at(row)];
        if (was != old.cend()
            && (was->groupID != now.groupID || was->caption != now.caption || was->danger != now.danger))
            Q_EMIT dataChanged(index(row), index(row));
    }
    if (sectionsChanged)
        Q_EMIT groupsChanged();
}

void TaskListModel::onSourceDataChanged(const QModelIndex &first, const QModelIndex &last)
{
    // A change that leaves a task in its section (a title, a note, its subtasks) only repaints it;
    // anything else may move it between sections. The source announces moves itself.
    const TaskGrouping::Options o = options();
    QList<int> repaint;
    for (int i = first.row(); i <= last.row() && m_source && i < m_source->size(); ++i) {
        const TaskItem *task = m_source->at(i);
        const int row = rowOf(task);
        const QString section = TaskGrouping::sectionOf(*task, o);
        const bool stays = row >= 0 ? m_rows.value(taskKey(task)).groupID == section : section.isEmpty();
        // The DONE section of a project list keeps the default order, which a data change can alter.
        if (!stays || (section == TaskGrouping::doneID && o.filter.kind == TaskFilter::Kind::project)) {
            regroup();
            return;
        }
        if (row >= 0)
            repaint.append(row);
    }
    for (const int row : std::as_const(repaint))
        Q_EMIT dataChanged(index(row), index(row));
}

void TaskListModel::onStoreChanged(PersistentModel *record, int property)
{
    // A project's title and colour show in its tasks' rows.
    const auto *task = dynamic_cast<const TaskItem *>(record);
    if (!task || !task->isProject() || m_keys.isEmpty())
        return;
    if (property == int(TaskItem::Property::title) || property == int(TaskItem::Property::colorHex))
        Q_EMIT dataChanged(index(0), index(int(m_keys.size()) - 1), {metaRole, projectColorRole});
}

TaskItem *TaskListModel::taskAt(int row) const
{
    if (row < 0 || row >= m_keys.size() || isCaption(m_keys.at(row)))
        return nullptr;
    return reinterpret_cast<TaskItem *>(m_keys.at(row));
}

int TaskListModel::rowOf(const TaskItem *task) const
{
    return task ? int(m_keys.indexOf(taskKey(task))) : -1;
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_keys.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const quintptr key = m_keys.at(index.row());
    const Row row = m_rows.value(key);
    TaskItem *task = taskAt(index.row());
    switch (role) {
    case isCaptionRole:
        return task == nullptr;
    case groupIDRole:
        return row.groupID;
    case captionRole:
        return row.caption;
    case dangerRole:
        return row.danger;
    default:
        break;
    }
    // A deleted task may still stand in a row until the list drops it; it shows nothing.
    if (!task || task->isDeleted())
        return {};
    const bool showProject = m_options.filter.kind != TaskFilter::Kind::project;
    switch (role) {
    case Qt::DisplayRole:
        return TaskRowText::title(*task);
    case taskRole:
        return QVariant::fromValue(task);
    case metaRole:
        return TaskRowText::meta(*task, {row.groupID, showProject, false, m_phone});
    case metaDangerRole:
        return TaskRowText::metaIsDanger(*task, row.groupID, m_clock.now());
    case projectColorRole:
        if (task->priority() == TaskPriority::none && showProject && task->project())
            return task->project()->colorHex();
        return {};
    case doneRole:
        return task->status() == TaskStatus::done;
    case selectedRole:
        return !m_selected.isNull() && task->uid() == m_selected;
    default:
        return {};
    }
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    const TaskItem *task = taskAt(index.row());
    if (!task || task->isDeleted())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TaskListModel::mimeTypes() const
{
    return {u"text/plain"_s};
}

QMimeData *TaskListModel::mimeData(const QModelIndexList &indexes) const
{
    QStringList payloads;
    for (const QModelIndex &index : indexes) {
        if (const TaskItem *task = taskAt(index.row()); task && !task->isDeleted())
            payloads.append(TaskDrag::payload(*task));
    }
    if (payloads.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setText(payloads.join(u'\n'));
    return mime;
}
