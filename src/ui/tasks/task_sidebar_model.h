#pragma once

#include "core/store/record_list_model.h"
#include "core/tasks/task_filter.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

class Clock;
class ModelContext;
class StoreTaskCounts;
class TaskItem;

// What the task sidebar and the narrow layout's chips list: the six smart lists with their counts,
// then the projects with a short progress or exam-date text. Recounted once per turn of the event
// loop after a change that can alter a count or a project row, never per keystroke in a title.
class TaskSidebarModel : public QObject
{
    Q_OBJECT

public:
    struct Item
    {
        TaskFilter filter;
        QString label;
        // The number shown; none for the completed list and for projects.
        std::optional<int> count;
        // The count is drawn in the danger colour (overdue tasks).
        bool countDanger = false;
        // A project's text in place of a count.
        QString trailing;
        // A project's stored colour text; none for the smart lists.
        std::optional<QString> colorHex;
        // Drawn muted while not selected (the completed list).
        bool dim = false;
        bool operator==(const Item &) const = default;
    };

    // `projects` lists the store's projects in their order and `counts` counts its tasks; all
    // three must outlive the model.
    TaskSidebarModel(ModelContext *context, RecordList<TaskItem> *projects, StoreTaskCounts *counts,
        Clock &clock, QObject *parent = nullptr);

    // The smart lists in the order the sidebar and the chips show them.
    static QList<TaskFilter> smartLists();
    // "오늘", "7일 이내", "수신함", "기한 지남", "전체", "완료됨"; empty for a project filter.
    static QString label(const TaskFilter &filter);
    // A project's text: "D-DAY" or "D-n" up to its exam date, else the study progress in percent,
    // else "done/total" once a task is done (or "0/0" without tasks), else the open count.
    static QString projectTrailing(const TaskItem &project, const QDateTime &now);

    // The smart lists, then the projects.
    QList<Item> items() const;
    const QList<Item> &smartItems() const { return m_smartItems; }
    // The same list, shared, until a project's row changes.
    const QList<Item> &projectItems() const { return m_projectItems; }
    // Counts now instead of at the next turn (tests, and the first showing).
    void refresh();

Q_SIGNALS:
    void itemsChanged();

private:
    void onChanged(PersistentModel *record, int property);
    void scheduleRefresh();
    // The days from the day of `now` (m_daysFrom, set by refresh) to the project's exam date, worked
    // out once per exam date and day: every refresh asks it of every project.
    std::optional<int> daysLeft(const TaskItem &project, const QDateTime &now);

    QPointer<RecordList<TaskItem>> m_projects;
    QPointer<StoreTaskCounts> m_counts;
    Clock &m_clock;
    QList<Item> m_smartItems;
    QList<Item> m_projectItems;
    // A change since the last refresh may have changed a project's row.
    bool m_projectsStale = true;
    QTimer m_later;
    // By exam date in milliseconds, the days left from m_daysFrom.
    QDateTime m_daysFrom;
    QHash<qint64, int> m_daysLeft;
};
