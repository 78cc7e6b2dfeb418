#pragma once

#include "core/store/record_list_model.h"
#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QWidget>

class Hairline;
class MonoEmptyState;
class OverlayPanel;
class QScrollArea;
class TaskInspector;
class TaskListPane;
class TaskSidebar;
class TaskSidebarModel;

// The tasks tab: the sidebar of lists and projects (from the medium width up) beside the grouped
// task list of the filter AppState shows, and in the wide layout the inspector of the selected task
// as a third column; in the narrow layout the list alone, with its chips. Below the wide layout
// the inspector of a selected task stands in a panel over the screen, whose closing clears the
// selection.
class TasksScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TasksScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);

    LayoutClass layoutClass() const { return m_layout; }
    TaskSidebar *sidebar() const { return m_sidebar; }
    TaskListPane *listPane() const { return m_list; }
    RecordList<TaskItem> *projects() const { return m_projects; }
    TaskInspector *inspector() const { return m_inspector; }
    // The wide layout's third column, and what it shows without a task.
    QWidget *inspectorColumn() const { return m_column; }
    MonoEmptyState *noSelection() const { return m_noSelection; }
    // The panel of the narrower layouts; nullptr until first needed.
    OverlayPanel *inspectorPanel() const { return m_panel; }
    // The task AppState selects, if it is in the store.
    TaskItem *selectedTask() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLayout(LayoutClass layout);
    // Shows the selected task in the column or the panel, or the empty state.
    void showSelection();

    ShellEnvironment m_env;
    LayoutClass m_layout = LayoutClass::wide;
    RecordList<TaskItem> *m_projects;
    TaskSidebarModel *m_sidebarModel;
    TaskSidebar *m_sidebar;
    Hairline *m_sidebarRule;
    TaskListPane *m_list;
    Hairline *m_inspectorRule;
    QWidget *m_column;
    MonoEmptyState *m_noSelection;
    QScrollArea *m_scroll;
    TaskInspector *m_inspector;
    OverlayPanel *m_panel = nullptr;
    QWidget *m_panelContent = nullptr;
};
