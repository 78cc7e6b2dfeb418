/*
 * Builds a task's context menu and carries out its actions. Each action fetches the task through
 * liveTask() when it is triggered and does nothing if that gives null. Changes go through
 * TaskActions or the pomodoro timer, and some also move the app's tab or selection.
 */
#include "ui/tasks/task_context_menu.h"

#include "core/focus/pomodoro_timer.h"
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/tasks/task_actions.h"
#include "platform/api/clock.h"
#include "ui/state/app_state.h"

using namespace Qt::StringLiterals;

TaskContextMenu::TaskContextMenu(TaskItem *task, const ShellEnvironment &environment, QWidget *parent)
    : QMenu(parent)
    , m_task(task)
    , m_env(environment)
    , m_queue(addAction(u"집중 대기열에 추가"_s))
    , m_focusNow(addAction(u"지금 집중"_s))
    , m_today(nullptr)
    , m_tomorrow(nullptr)
    , m_noDue(nullptr)
    , m_delete(nullptr)
{
    // The first two items were added in the initialiser list; items appear in the order they are
    // added, so the rest follow from here.
    addSeparator();
    m_today = addAction(u"오늘로"_s);
    m_tomorrow = addAction(u"내일로"_s);
    m_noDue = addAction(u"마감 없음"_s);
    addSeparator();
    m_delete = addAction(u"삭제"_s);

    connect(m_queue, &QAction::triggered, this, [this] {
        if (TaskItem *t = liveTask())
            m_env.pomodoro->enqueue(*t, false);
    });
    connect(m_focusNow, &QAction::triggered, this, [this] {
        if (TaskItem *t = liveTask()) {
            m_env.pomodoro->enqueue(*t, true);
            m_env.appState->setTab(MainTab::focus);
        }
    });
    connect(m_today, &QAction::triggered, this, [this] { moveTo(0); });
    connect(m_tomorrow, &QAction::triggered, this, [this] { moveTo(1); });
    connect(m_noDue, &QAction::triggered, this, [this] {
        if (TaskItem *t = liveTask())
            TaskActions::clearDue(*t, m_env.clock->now().toUTC());
    });
    connect(m_delete, &QAction::triggered, this, [this] {
        TaskItem *t = liveTask();
        if (!t)
            return;
        // The selection is cleared while the uid can still be read, so it does not outlast the
        // task.
        if (m_env.appState->selectedTaskID() == t->uid())
            m_env.appState->setSelectedTaskID({});
        TaskActions::deleteTask(*t, *t->modelContext(), *m_env.reminders);
    });
}

// A task returned from here has a model context, so callers dereference modelContext() without a
// test of their own.
TaskItem *TaskContextMenu::liveTask() const
{
    return m_task && !m_task->isDeleted() && m_task->modelContext() ? m_task : nullptr;
}

void TaskContextMenu::moveTo(int daysFromToday)
{
    TaskItem *t = liveTask();
    if (!t)
        return;
    // Counted from the start of today: at 23:30 on 4 May, a value of 1 gives 5 May 00:00, not
    // 23:30.
    const QDateTime now = m_env.clock->now();
    TaskActions::moveDue(
        *t, Dates::addingDays(Dates::startOfDay(now), daysFromToday), *m_env.reminders, now.toUTC());
    t->modelContext()->save();
}
