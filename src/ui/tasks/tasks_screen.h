#pragma once

#include "core/store/record_list_model.h"
#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QWidget>

class Hairline;
class TaskListPane;
class TaskSidebar;
class TaskSidebarModel;

// The tasks tab: the sidebar of lists and projects (from the medium width up) beside the grouped
// task list of the filter AppState shows; in the narrow layout the list alone, with its chips.
class TasksScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TasksScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);

    // The store's projects in their order, as the sidebar, the chips and the quick-add line list them.
    static RecordList<TaskItem>::Query projectQuery();

    LayoutClass layoutClass() const { return m_layout; }
    TaskSidebar *sidebar() const { return m_sidebar; }
    TaskListPane *listPane() const { return m_list; }
    RecordList<TaskItem> *projects() const { return m_projects; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLayout(LayoutClass layout);

    ShellEnvironment m_env;
    LayoutClass m_layout = LayoutClass::wide;
    RecordList<TaskItem> *m_projects;
    TaskSidebarModel *m_sidebarModel;
    TaskSidebar *m_sidebar;
    Hairline *m_sidebarRule;
    TaskListPane *m_list;
};
