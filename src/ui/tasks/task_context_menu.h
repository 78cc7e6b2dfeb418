#pragma once

#include "ui/state/shell_environment.h"

#include <QMenu>
#include <QPointer>

class QAction;
class TaskItem;

// The right-click menu of a task row, the same six items for every task: queue it for focus (at
// the end, or first and show the focus tab), move its due day to today or tomorrow, clear its due
// date, or delete it at once.
class TaskContextMenu : public QMenu
{
    Q_OBJECT

public:
    TaskContextMenu(TaskItem *task, const ShellEnvironment &environment, QWidget *parent = nullptr);

    QAction *queueAction() const { return m_queue; }
    QAction *focusNowAction() const { return m_focusNow; }
    QAction *todayAction() const { return m_today; }
    QAction *tomorrowAction() const { return m_tomorrow; }
    QAction *noDueAction() const { return m_noDue; }
    QAction *deleteAction() const { return m_delete; }

private:
    // The task may be deleted elsewhere while the menu is open: then every item does nothing.
    TaskItem *liveTask() const;
    void moveTo(int daysFromToday);

    TaskItem *m_task;
    ShellEnvironment m_env;
    QAction *m_queue;
    QAction *m_focusNow;
    QAction *m_today;
    QAction *m_tomorrow;
    QAction *m_noDue;
    QAction *m_delete;
};
