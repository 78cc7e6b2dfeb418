#include "ui/tasks/tasks_screen.h"

#include "core/store/task_item.h"
#include "ui/design/hairline.h"
#include "ui/design/theme_scope.h"
#include "ui/tasks/task_list_model.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/task_sidebar.h"
#include "ui/tasks/task_sidebar_model.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

TasksScreen::TasksScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_projects(new RecordList<TaskItem>(environment.context, this))
    , m_sidebarModel(nullptr)
    , m_sidebar(nullptr)
    , m_sidebarRule(new Hairline(Qt::Vertical, this))
    , m_list(nullptr)
{
    m_projects->setQuery(projectQuery());
    m_sidebarModel = new TaskSidebarModel(environment.context, m_projects, *environment.clock, this);
    m_sidebar = new TaskSidebar(environment, m_sidebarModel, this);
    m_list = new TaskListPane(environment, m_sidebarModel, m_projects, this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_sidebarRule);
    row->addWidget(m_list, 1);
    applyLayout(LayoutClass::wide);
}

RecordList<TaskItem>::Query TasksScreen::projectQuery()
{
    RecordList<TaskItem>::Query query;
    query.admits = [](const TaskItem &task) { return task.isProject(); };
    query.less = [](const TaskItem &a, const TaskItem &b) { return a.sortOrder() < b.sortOrder(); };
    query.reads = PersistentModel::mask(TaskItem::Property::isProject, TaskItem::Property::sortOrder);
    query.key = u"projects"_s;
    return query;
}

void TasksScreen::applyLayout(LayoutClass layout)
{
    m_layout = layout;
    const bool sidebar = layout >= LayoutClass::medium;
    m_sidebar->setVisible(sidebar);
    m_sidebarRule->setVisible(sidebar);
    m_list->setShowFilterChips(!sidebar);
    m_list->model()->setPhoneLayout(layout == LayoutClass::phone);
}

void TasksScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The screen spans the whole window, so its own width gives the window's class.
    const LayoutClass layout = LayoutClasses::forWidth(event->size().width());
    if (layout != m_layout)
        applyLayout(layout);
}

void TasksScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeScope::of(this).bg);
}
