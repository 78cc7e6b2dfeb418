#pragma once

#include "core/store/record_list_model.h"
#include "core/tasks/task_grouping.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>

class Clock;
class DayWatch;
class TaskReminders;

// The rows of the task list: each section's caption (when it has one) followed by its tasks, as
// TaskGrouping makes them from a task list model of the store. It follows that list row by row,
// so a change moves, adds or removes only the rows it touches: a task that comes or goes within a
// section that stays takes or leaves just its row, without the list being grouped again, and an
// edit that leaves a task in its section only repaints its row. It keeps the one-second stay of a
// task completed from the list.
//
// `source` is the list it sets the query of; it must have been made before this model (so it has
// followed each store announcement by the time this model sees it) and outlive it.
class TaskListModel : public DiffingListModel
{
    Q_OBJECT

public:
    enum Role {
        // Whether the row is a caption (true) or a task.
        isCaptionRole = Qt::UserRole + 1,
        // The row's TaskItem *, null for a caption.
        taskRole,
        // The id of the row's section.
        groupIDRole,
        // A caption's text, and whether it is drawn in the danger colour.
        captionRole,
        dangerRole,
        // The task row's meta text, whether it is drawn in danger, and its trailing project colour
        // text (absent when no project dot is drawn).
        metaRole,
        metaDangerRole,
        projectColorRole,
        // The task is done, and it is the selected task.
        doneRole,
        selectedRole,
    };

    // A task completed from the list stays where it stood for this long.
    static constexpr int completedStayMs = 1000;

    // `context` holds the source's tasks and is saved after a tick; `day` (and its clock) dates the
    // sections and must outlive the model.
    TaskListModel(RecordList<TaskItem> *source, ModelContext *context, TaskReminders &reminders,
        DayWatch &day, QObject *parent = nullptr);

    // Lists `filter` in the order of `sort`. The rows are rebuilt only when the filter, the sort or
    // the day changed; once shown, the list is shown again at each new day.
    void show(const TaskFilter &filter, TaskSort sort);
    void setShowCompleted(bool show);
    void setSelectedID(const QUuid &uid);
    // The phone width class leaves the project's title out of the meta texts.
    void setPhoneLayout(bool phone);
    TaskFilter filter() const { return m_options.filter; }
    TaskSort sort() const { return m_options.sort; }
    // The moment the list was last shown from: its day is the one the sections are dated from.
    QDateTime shownAt() const { return m_options.now; }

    // The check box of a row: completes, reopens or advances the task and saves the store; a task
    // that became done stays in its place, drawn done, for completedStayMs.
    void toggle(TaskItem &task);

    // The sections shown now.
    const QList<TaskGroup> &groups() const { return m_groups; }
    bool isEmpty() const { return TaskGrouping::isEmpty(m_groups); }
    TaskItem *taskAt(int row) const;
    // The row of a shown task; -1 for any other.
    int rowOf(const TaskItem *task) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // The drag text of the task rows, one payload per line.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

Q_SIGNALS:
    // The sections changed (not merely a row's data): counts and the empty state follow this.
    void groupsChanged();

private:
    struct Row
    {
        QString groupID;
        // For a caption; empty for a task row.
        QString caption;
        bool danger = false;
        // For a task row: its meta text is drawn in danger. Decided with its section, from the
        // same moment, and again at each change of the task: a task overdue then is overdue later,
        // and a paint reads no clock.
        bool metaDanger = false;
    };
    // The row of `task` shown in the section `groupID`, on the day that starts at `dayStart`.
    static Row taskRow(const TaskItem &task, const QString &groupID, const QDateTime &dayStart);

    void regroup();
    void onSourceInserted(int first, int last);
    void onSourceAboutToRemove(int first, int last);
    void onSourceRemoved();
    // The source moved a row to `row`.
    void onSourceMoved(int row);
    // Moves a task of the source to the section and place it has now; regroups where that changes
    // the sections.
    void reseatOrRegroup(TaskItem *task);
    bool reseat(TaskItem *task, const TaskGrouping::Options &options);
    // Places one new source row in its section; false when the sections themselves change (a
    // section appears, or its order is not the source's), which only a regroup shows.
    bool placeRow(TaskItem *task, const TaskGrouping::Options &options);
    // Takes a task's row out of its section; false when its section would be left empty.
    bool takeRow(TaskItem *task);
    // The position in m_groups of the section `id`; -1 when no section has it.
    qsizetype groupIndex(const QString &id) const;
    // The row of the first row (caption or task) of the section at `group`.
    int groupStart(qsizetype group) const;
    void onSourceDataChanged(const QModelIndex &first, const QModelIndex &last);
    void onStoreChanged(PersistentModel *record, int property);
    void endStay(const QUuid &uid);
    TaskGrouping::Options options() const;

    QPointer<RecordList<TaskItem>> m_source;
    QPointer<ModelContext> m_context;
    TaskReminders &m_reminders;
    Clock &m_clock;
    TaskGrouping::Options m_options;
    bool m_shown = false;
    bool m_phone = false;
    QUuid m_selected;
    QList<TaskGroup> m_groups;
    // The shown rows: a task's address, or a caption's small number (never an address).
    QList<quintptr> m_keys;
    QHash<quintptr, Row> m_rows;
    // The source's rows about to be removed, between its two announcements.
    QList<TaskItem *> m_leaving;
    // Moves on with every regroup, so that show() can tell whether the source's reset did one.
    quint64 m_regroups = 0;
};
