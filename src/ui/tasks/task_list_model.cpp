/*
 * Turns a flat source list of tasks into rows: a caption, where a section has one, then that
 * section's tasks. Rows change in two ways: regroup() rebuilds the sections and applies the
 * difference, while the source's row signals take out or place single rows and fall back to
 * regroup() when a section would appear or run empty. m_groups, m_keys and m_rows describe the
 * same rows as sections, as ordered keys and as facts per key, so they must agree again once a
 * change is finished. Grouping works on a copy of m_options set to the present time.
 */
#include "ui/tasks/task_list_model.h"

#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/tasks/task_actions.h"
#include "core/tasks/task_drag.h"
#include "core/tasks/task_row_text.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"

#include <QMimeData>
#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Caption rows are keyed by their section id, so a caption that stays keeps its row.
quintptr captionKey(const QString &groupID)
{
    // The key is the position here plus one: the first id gives 1, the last gives 7, and an id not
    // listed gives 8. At most one captioned section may therefore stand outside this list, since
    // keys must differ within the rows.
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
    // The address is the identity, so editing a task leaves its key and row alone. taskAt() casts
    // it back.
    return reinterpret_cast<quintptr>(task);
}

// Whether a key names a caption: captions are small numbers, tasks addresses.
bool isCaption(quintptr key)
{
    // captionKey() returns 1 to 8, well under this bound, so further sections can be added before
    // the two ranges come near each other.
    return key < 64;
}

} // namespace

TaskListModel::TaskListModel(RecordList<TaskItem> *source, ModelContext *context, TaskReminders &reminders,
    DayWatch &day, QObject *parent)
    : DiffingListModel(parent)
    , m_source(source)
    , m_context(context)
    , m_reminders(reminders)
    , m_clock(day.clock())
{
    m_options.now = m_clock.now();
    // The sections are dated from the day they were shown on: a new day dates them again, and
    // what was due earlier today turns overdue.
    connect(&day, &DayWatch::dayChanged, this, [this] {
        // Before the first show() there is no chosen filter to date again, so a new day is
        // ignored.
        if (m_shown)
            show(m_options.filter, m_options.sort);
    });
    const auto structural = [this] { regroup(); };
    connect(source, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { onSourceInserted(first, last); });
    // The tasks are noted while their row numbers still hold; once the rows are removed, the same
    // numbers name other tasks or none.
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) { onSourceAboutToRemove(first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, &TaskListModel::onSourceRemoved);
    connect(source, &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex &, int first, int, const QModelIndex &, int destination) {
            // Qt counts the destination before the row is lifted out. Moving row 2 to destination
            // 5 leaves it at row 4, while moving row 5 to destination 2 leaves it at row 2.
            onSourceMoved(destination > first ? destination - 1 : destination);
        });
    // After a reset or a new layout, earlier row numbers mean nothing, so the rows are grouped
    // again in full.
    connect(source, &QAbstractItemModel::modelReset, this, structural);
    connect(source, &QAbstractItemModel::layoutChanged, this, structural);
    connect(source, &QAbstractItemModel::dataChanged, this, &TaskListModel::onSourceDataChanged);
    if (context)
        connect(context, &ModelContext::changed, this, &TaskListModel::onStoreChanged);
}

void TaskListModel::show(const TaskFilter &filter, TaskSort sort)
{
    // The options must be set before setQuery(): the source may reset inside that call, and the
    // regroup() this sets off reads them.
    m_options.filter = filter;
    m_options.sort = sort;
    m_options.now = m_clock.now();
    m_shown = true;
    const quint64 regroups = m_regroups;
    if (m_source)
        m_source->setQuery(TaskGrouping::sourceQuery(filter, sort, m_options.now));
    // A new query resets the source, which regrouped the rows under these options already: a list
    // of every open task is grouped once. The same query keeps the source's rows and announces
    // nothing; the sections may differ all the same (another filter with the same source, a new day).
    if (m_regroups == regroups)
        regroup();
}

void TaskListModel::setShowCompleted(bool show)
{
    if (m_options.showCompleted == show)
        return;
    // The source's query is made without this option, so its rows stay as they are and only their
    // grouping is redone.
    m_options.showCompleted = show;
    regroup();
}

void TaskListModel::setSelectedID(const QUuid &uid)
{
    if (m_selected == uid)
        return;
    // The new id is stored before any row is announced, so a view that reads selectedRole in
    // answer gets false for the old row and true for the new one.
    const QUuid old = std::exchange(m_selected, uid);
    // A null id stands for no selection and is passed over: clearing the selection repaints just
    // the row that had it.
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
    // With no rows the last index would be row -1, hence the test. Captions fall inside the range
    // too, but have no meta text to change.
    if (!m_keys.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_keys.size()) - 1), {metaRole});
}

void TaskListModel::toggle(TaskItem &task)
{
    const bool wasDone = task.status() == TaskStatus::done;
    const QDateTime now = m_clock.now();
    // Marked before the tick, so the task never leaves its row while it changes.
    const QUuid uid = task.uid();
    // Reopening a task or ticking a repeating one gives no stay; those rows go at once to wherever
    // their new state puts them.
    const bool stay = !wasDone && !task.isRepeating();
    if (stay)
        m_options.recentlyCompleted.insert(uid);
    TaskActions::toggleComplete(task, m_reminders, now.toUTC());
    if (ModelContext *context = task.modelContext())
        context->save();
    // The timer carries the id and not the task, which may be deleted before the time is up. If
    // the tick did not end in done, the mark is withdrawn at once, or the task would go on
    // counting as recently completed.
    if (stay && task.status() == TaskStatus::done)
        m_clock.singleShot(std::chrono::milliseconds(completedStayMs), this, [this, uid] { endStay(uid); });
    else if (stay)
        endStay(uid);
}

void TaskListModel::endStay(const QUuid &uid)
{
    // The set holds an id once, so a second timer for the same task finds it gone and does
    // nothing.
    if (!m_options.recentlyCompleted.remove(uid))
        return;
    for (int row = 0; row < m_keys.size(); ++row) {
        // With the mark removed, the task's section is worked out afresh. A task that has no row
        // by now needs nothing more.
        if (TaskItem *task = taskAt(row); task && task->uid() == uid) {
            reseatOrRegroup(task);
            return;
        }
    }
}

TaskGrouping::Options TaskListModel::options() const
{
    // m_options.now keeps the moment of the last show(), which shownAt() reports, so the present
    // time goes into a copy.
    TaskGrouping::Options o = m_options;
    o.now = m_clock.now();
    return o;
}

void TaskListModel::regroup()
{
    // Counted even when nothing turns out to differ: show() asks whether a regroup ran, not
    // whether it changed a row.
    ++m_regroups;
    QList<TaskItem *> rows;
    if (m_source) {
        // The completed list shows only its first rows.
        const int count = m_options.filter.kind == TaskFilter::Kind::completed
            ? int(std::min(m_source->size(), TaskGrouping::completedLimit))
            : int(m_source->size());
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.append(m_source->at(i));
    }
    const TaskGrouping::Options o = options();
    const QList<TaskGroup> groups = TaskGrouping::groupRows(rows, o);
    // Taken from the same moment as the grouping, so a task's section and its danger flag cannot
    // fall on two sides of midnight.
    const QDateTime dayStart = Dates::startOfDay(o.now);
    QList<quintptr> keys;
    QHash<quintptr, Row> info;
    // Made whole at once: grown a row at a time, the table of a long list is rehashed many times.
    qsizetype count = groups.size();
    // One slot is counted for each section's caption, used or not: three sections with 2, 4 and 1
    // tasks reserve 3 + 7 = 10.
    for (const TaskGroup &group : groups)
        count += group.tasks.size();
    keys.reserve(count);
    info.reserve(count);
    for (const TaskGroup &group : groups) {
        // A section without a label gets no caption row. groupStart() and placeRow() make the same
        // test, and row numbers come out right only while all three agree.
        if (!group.label.isEmpty()) {
            keys.append(captionKey(group.id));
            info.insert(keys.last(), {group.id, group.label, group.isDanger});
        }
        for (const TaskItem *task : group.tasks) {
            keys.append(taskKey(task));
            info.insert(keys.last(), taskRow(*task, group.id, dayStart));
        }
    }
    // Compared before m_groups is overwritten; the answer is used at the end, when listeners can
    // read rows and sections that match.
    const bool sectionsChanged = groups != m_groups;
    m_groups = groups;
    if (keys != m_keys)
        applyRows(m_keys, keys);
    // Rows that stayed in place but changed section or caption repaint.
    const QHash<quintptr, Row> old = std::exchange(m_rows, info);
    // On a first fill there are no old rows to compare, and a row that was not there before is
    // skipped, as its insertion already makes views draw it.
    for (int row = 0; !old.isEmpty() && row < m_keys.size(); ++row) {
        const auto was = old.constFind(m_keys.at(row));
        if (was == old.cend())
            continue;
        // The result is used without a test for a miss: this relies on m_keys now holding exactly
        // the keys entered in the new m_rows.
        const Row &now = *m_rows.constFind(m_keys.at(row));
        if (was->groupID != now.groupID || was->caption != now.caption || was->danger != now.danger
            || was->metaDanger != now.metaDanger)
            Q_EMIT dataChanged(index(row), index(row));
    }
    if (sectionsChanged)
        Q_EMIT groupsChanged();
}

void TaskListModel::onSourceInserted(int first, int last)
{
    const TaskGrouping::Options o = options();
    bool placed = true;
    // Stops at the first row that cannot be placed. If that is the third of five, the two already
    // placed stay, and regroup() starts from the keys as they then are.
    for (int i = first; placed && i <= last && m_source && i < m_source->size(); ++i)
        placed = placeRow(m_source->at(i), o);
    if (!placed)
        regroup();
    else
        Q_EMIT groupsChanged();
}

bool TaskListModel::placeRow(TaskItem *task, const TaskGrouping::Options &options)
{
    // The completed list shows the first of its rows only, and its one section has no caption.
    if (options.filter.kind == TaskFilter::Kind::completed)
        return false;
    const QString section = TaskGrouping::sectionOf(*task, options);
    // An empty section id means this filter does not show the task. There is nothing to place,
    // which counts as success.
    if (section.isEmpty())
        return true;
    const qsizetype group = groupIndex(section);
    // A section that appears may bring its caption, or take it from the one section shown so far;
    // the DONE section of a project keeps an order of its own.
    if (group < 0 || m_groups[group].tasks.isEmpty() || section == TaskGrouping::doneID)
        return false;
    QList<TaskItem *> &tasks = m_groups[group].tasks;
    // The binary search needs the section to be in the source's order already. reseat() takes a
    // moved task out first, so its old place cannot upset the search.
    const qsizetype at
        = std::lower_bound(tasks.cbegin(), tasks.cend(), task,
              [this](const TaskItem *a, const TaskItem *b) { return m_source->precedes(a, b); })
        - tasks.cbegin();
    // For example, after a section with a caption and two tasks, a captioned section starts at row
    // 3; a task placed second in it gets row 3 + 1 + 1 = 5.
    const int row = groupStart(group) + (m_groups[group].label.isEmpty() ? 0 : 1) + int(at);
    // All three containers change between the begin and end calls, so a view answering the
    // insertion finds the key, the section and the row's facts together.
    beginInsertRows(QModelIndex(), row, row);
    tasks.insert(at, task);
    m_keys.insert(row, taskKey(task));
    m_rows.insert(taskKey(task), taskRow(*task, section, Dates::startOfDay(options.now)));
    endInsertRows();
    return true;
}

void TaskListModel::onSourceMoved(int row)
{
    if (m_source && row >= 0 && row < m_source->size())
        reseatOrRegroup(m_source->at(row));
}

void TaskListModel::reseatOrRegroup(TaskItem *task)
{
    const TaskGrouping::Options o = options();
    // The completed list is cut off at a limit, so moving one row can bring another in or push one
    // out. When reseat() fails after taking the row out, regroup() puts the task back.
    if (o.filter.kind != TaskFilter::Kind::completed && reseat(task, o))
        Q_EMIT groupsChanged();
    else
        regroup();
}

bool TaskListModel::reseat(TaskItem *task, const TaskGrouping::Options &options)
{
    // A task alone in its section that stays there keeps its row.
    if (const int row = rowOf(task); row >= 0) {
        // The section comes from the stored row, where the task is shown now, and not from its
        // present state. Without this case takeRow() would refuse to empty the section and force a
        // regroup for a task that is going nowhere.
        const QString shown = m_rows.value(taskKey(task)).groupID;
        const qsizetype group = groupIndex(shown);
        if (group >= 0 && m_groups[group].tasks.size() == 1
            && TaskGrouping::sectionOf(*task, options) == shown)
            return true;
    }
    // A task without a row counts as taken, and one without a section counts as placed, so this
    // also covers tasks that enter or leave the filter.
    return takeRow(task) && placeRow(task, options);
}

void TaskListModel::onSourceAboutToRemove(int first, int last)
{
    m_leaving.clear();
    for (int i = first; i <= last && m_source && i < m_source->size(); ++i)
        m_leaving.append(m_source->at(i));
}

void TaskListModel::onSourceRemoved()
{
    const QList<TaskItem *> leaving = std::exchange(m_leaving, {});
    // Removing a row from the completed list lets one from beyond the limit move up, which only a
    // regroup brings in.
    bool taken = m_options.filter.kind != TaskFilter::Kind::completed;
    // The tasks have left the source by now. takeRow() uses them as addresses to look up and does
    // not read them.
    for (qsizetype i = 0; taken && i < leaving.size(); ++i)
        taken = takeRow(leaving[i]);
    if (!taken)
        regroup();
    else
        Q_EMIT groupsChanged();
}

bool TaskListModel::takeRow(TaskItem *task)
{
    const int row = rowOf(task);
    if (row < 0)
        return true;
    // The section is found through m_rows, so this has to come before the row's entry is removed.
    const qsizetype group = groupIndex(m_rows.value(taskKey(task)).groupID);
    // Taking the last task would leave a caption over nothing, so the section's end is left to
    // regroup().
    if (group < 0 || m_groups[group].tasks.size() < 2)
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_groups[group].tasks.removeOne(task);
    m_keys.removeAt(row);
    m_rows.remove(taskKey(task));
    endRemoveRows();
    return true;
}

qsizetype TaskListModel::groupIndex(const QString &id) const
{
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        if (m_groups[g].id == id)
            return g;
    }
    return -1;
}

int TaskListModel::groupStart(qsizetype group) const
{
    // Sums the rows of the sections before this one: with a captioned section of 2 tasks and an
    // uncaptioned one of 3, section 2 starts at 3 + 3 = 6, and section 0 at 0.
    int row = 0;
    for (qsizetype g = 0; g < group; ++g)
        row += (m_groups[g].label.isEmpty() ? 0 : 1) + int(m_groups[g].tasks.size());
    return row;
}

void TaskListModel::onSourceDataChanged(const QModelIndex &first, const QModelIndex &last)
{
    // A change that leaves a task in its section (a title, a note, its subtasks) only repaints it;
    // anything else may move it between sections. The source announces moves itself.
    const TaskGrouping::Options o = options();
    const QDateTime dayStart = Dates::startOfDay(o.now);
    QList<int> repaint;
    for (int i = first.row(); i <= last.row() && m_source && i < m_source->size(); ++i) {
        const TaskItem *task = m_source->at(i);
        const int row = rowOf(task);
        const QString section = TaskGrouping::sectionOf(*task, o);
        // A shown task stays if its section is the one on its row; a task without a row stays if
        // it still belongs to no section.
        const bool stays = row >= 0 ? m_rows.value(taskKey(task)).groupID == section : section.isEmpty();
        // The DONE section of a project list keeps the default order, which a data change can alter.
        if (section == TaskGrouping::doneID && o.filter.kind == TaskFilter::Kind::project) {
            regroup();
            return;
        }
        if (!stays) {
            reseatOrRegroup(m_source->at(i));
            return;
        }
        if (row >= 0) {
            // Insertion replaces the old entry, so the danger flag is decided again even when the
            // section is the same.
            m_rows.insert(taskKey(task), taskRow(*task, section, dayStart));
            repaint.append(row);
        }
    }
    for (const int row : std::as_const(repaint))
        Q_EMIT dataChanged(index(row), index(row));
}

void TaskListModel::onStoreChanged(PersistentModel *record, int property)
{
    // A project's title and colour show in its tasks' rows.
    const auto *task = dynamic_cast<const TaskItem *>(record);
    // Task rows read these values from the project, and a change to the project is not a change to
    // its tasks. The rows are repainted as one range instead of searching for those that belong to
    // it.
    if (!task || !task->isProject() || m_keys.isEmpty())
        return;
    if (property == int(TaskItem::Property::title) || property == int(TaskItem::Property::colorHex))
        Q_EMIT dataChanged(index(0), index(int(m_keys.size()) - 1), {metaRole, projectColorRole});
}

TaskListModel::Row TaskListModel::taskRow(
    const TaskItem &task, const QString &groupID, const QDateTime &dayStart)
{
    return {groupID, {}, false, TaskRowText::metaIsDanger(task, groupID, dayStart)};
}

TaskItem *TaskListModel::taskAt(int row) const
{
    // Null stands for a row out of range as well as a caption, so callers can pass a row number
    // unchecked.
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
    // These roles read nothing through the task pointer, so they answer for captions and also for
    // a row whose task has been deleted.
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
    // In a project's own list the project would be the same on each row, so its name and colour
    // are left out there.
    const bool showProject = m_options.filter.kind != TaskFilter::Kind::project;
    switch (role) {
    case Qt::DisplayRole:
        return TaskRowText::title(*task);
    case taskRole:
        return QVariant::fromValue(task);
    case metaRole:
        return TaskRowText::meta(*task, {row.groupID, showProject, false, m_phone});
    case metaDangerRole:
        return row.metaDanger;
    case projectColorRole:
        if (task->priority() == TaskPriority::none && showProject && task->project())
            return task->project()->colorHex();
        return {};
    case doneRole:
        return task->status() == TaskStatus::done;
    case selectedRole:
        // The null test keeps a task from matching when nothing is selected.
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
    // No flags at all: a caption, or a task already deleted, can be neither selected nor dragged.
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
    // With null, Qt's item views start no drag, so a selection holding only captions drags
    // nothing.
    if (payloads.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setText(payloads.join(u'\n'));
    return mime;
}
