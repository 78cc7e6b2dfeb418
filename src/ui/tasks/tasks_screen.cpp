/*
 * Builds the tasks tab as one row and keeps its single inspector in the place the current width
 * calls for. The selected id lives in AppState, and nothing here caches the task: showSelection
 * looks it up afresh when the id changes, when the inspector reports its task gone or when a
 * matching record is inserted. A resize goes through resizeEvent to applyLayout, which sets what
 * is visible and then also ends in showSelection. That method moves the scroll area with the
 * inspector between the third column and a panel created on demand.
 */
#include "ui/tasks/tasks_screen.h"

#include "core/store/model_context.h"
#include "core/store/store_lists.h"
#include "core/store/task_item.h"
#include "ui/design/hairline.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/mono_style.h"
#include "ui/design/overlay_panel.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"
#include "ui/tasks/task_inspector.h"
#include "ui/tasks/task_list_model.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/task_list_view.h"
#include "ui/tasks/task_sidebar.h"
#include "ui/tasks/task_sidebar_model.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// The inspector's own width; its column and panel add the scroll bar's, so the bar never narrows it.
constexpr int inspectorWidth = 360;
// The fixed column and the panel both use this width, so the scroll area keeps its size when it
// moves between them.
constexpr int inspectorColumnWidth = inspectorWidth + MonoStyle::scrollBarExtent;

} // namespace

// The empty state and the scroll area are created as children of m_column, so m_column must stay
// declared before them in the class: members are initialised in declaration order. The widgets
// that start as nullptr are built in the body, where their order can be chosen freely.
TasksScreen::TasksScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_projects(&environment.lists->projects)
    , m_sidebarModel(nullptr)
    , m_sidebar(nullptr)
    , m_sidebarRule(new Hairline(Qt::Vertical, this))
    , m_list(nullptr)
    , m_inspectorRule(new Hairline(Qt::Vertical, this))
    , m_column(new QWidget(this))
    , m_noSelection(
          new MonoEmptyState(u"NO SELECTION"_s, u"할 일을 선택하면 여기에서 편집합니다."_s, m_column))
    , m_scroll(new QScrollArea(m_column))
    , m_inspector(nullptr)
{
    // Comes first because the sidebar and the list pane both take this model, and so show the same
    // lists and counts.
    m_sidebarModel = new TaskSidebarModel(
        environment.context, m_projects, environment.taskCounts, *environment.clock, this);
    m_sidebar = new TaskSidebar(environment, m_sidebarModel, this);
    m_list = new TaskListPane(environment, m_sidebarModel, m_projects, this);
    // Coming to the tab puts the keyboard on the list.
    setFocusProxy(m_list->view());
    m_inspector = new TaskInspector(environment, m_projects);
    // The inspector was created without a parent; the scroll area takes ownership here and carries
    // it along whenever it is reparented.
    m_scroll->setWidget(m_inspector);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_column->setFixedWidth(inspectorColumnWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_noSelection);
    column->addWidget(m_scroll);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_sidebarRule);
    row->addWidget(m_list, 1);
    row->addWidget(m_inspectorRule);
    row->addWidget(m_column);

    connect(environment.appState, &AppState::selectedTaskIDChanged, this, &TasksScreen::showSelection);
    connect(m_inspector, &TaskInspector::taskGone, this, &TasksScreen::showSelection);
    // A task that arrives under the selected id (sync, undo) is shown.
    connect(environment.context, &ModelContext::inserted, this, [this](PersistentModel *record) {
        // The cast gives nullptr for records of other types, which are ignored.
        if (auto *task = dynamic_cast<TaskItem *>(record);
            task && task->uid() == m_env.appState->selectedTaskID())
            showSelection();
    });
    // m_layout already starts as wide and resizeEvent acts on a change only, so a window that
    // opens wide would never get its visibility set without this call.
    applyLayout(LayoutClass::wide);
}

// Returns nullptr both when nothing is selected and when the id has no task in the store. In the
// second case the id stays selected, which lets a task inserted later under it appear.
TaskItem *TasksScreen::selectedTask() const
{
    const QUuid id = m_env.appState->selectedTaskID();
    if (id.isNull())
        return nullptr;
    const QList<TaskItem *> found
        = m_env.context->fetch<TaskItem>([&id](const TaskItem &t) { return t.uid() == id; });
    return found.isEmpty() ? nullptr : found.first();
}

void TasksScreen::showSelection()
{
    TaskItem *task = selectedTask();
    // Done before the layouts part ways, so the inspector also lets go of the old task when the
    // new one is nullptr.
    m_inspector->setTask(task);
    if (m_layout == LayoutClass::wide) {
        if (m_panel)
            m_panel->hide();
        // Adding the scroll area to this layout reparents it out of the panel. The check avoids
        // adding it again when it is already here.
        if (m_scroll->parentWidget() != m_column)
            m_column->layout()->addWidget(m_scroll);
        m_noSelection->setVisible(!task);
        m_scroll->setVisible(task != nullptr);
        return;
    }
    // Without a task the scroll area stays where it is; a panel that was never created or is
    // already hidden needs nothing.
    if (!task) {
        if (m_panel && m_panel->isVisible())
            m_panel->slideOut();
        return;
    }
    if (!m_panel) {
        m_panelContent = new QWidget;
        auto *holder = new QVBoxLayout(m_panelContent);
        holder->setContentsMargins(0, 0, 0, 0);
        m_panel = new OverlayPanel(m_panelContent, inspectorColumnWidth, this);
        m_panel->hide();
        // A close request just clears the selection. The panel slides out when the id change comes
        // back through showSelection, so both ways of deselecting share one path.
        connect(
            m_panel, &OverlayPanel::closeRequested, this, [this] { m_env.appState->setSelectedTaskID({}); });
    }
    if (m_scroll->parentWidget() != m_panelContent)
        m_panelContent->layout()->addWidget(m_scroll);
    // The wide layout hides the scroll area while nothing is selected, and that explicit hide
    // would outlast the move into the panel.
    m_scroll->show();
    // Choosing another task while the panel is open swaps its content without sliding it in again.
    if (!m_panel->isVisible()) {
        m_panel->raise();
        m_panel->slideIn();
    }
}

void TasksScreen::applyLayout(LayoutClass layout)
{
    // Stored before anything else because showSelection, called below, reads it to choose between
    // column and panel.
    m_layout = layout;
    // Relies on LayoutClass being ordered from narrow to wide. The filter chips are shown exactly
    // when the sidebar is not.
    const bool sidebar = layout >= LayoutClass::medium;
    m_sidebar->setVisible(sidebar);
    m_sidebarRule->setVisible(sidebar);
    m_list->setShowFilterChips(!sidebar);
    m_list->model()->setPhoneLayout(layout == LayoutClass::phone);
    const bool column = layout == LayoutClass::wide;
    m_inspectorRule->setVisible(column);
    m_column->setVisible(column);
    showSelection();
    // The window may shrink below the wide layout's columns at once, not only after the next turn.
    QWidget::layout()->activate();
}

void TasksScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The screen spans the whole window, so its own width gives the window's class.
    const LayoutClass layout = LayoutClasses::forWidth(event->size().width());
    // Resizing within one class leaves the widgets and the selection untouched.
    if (layout != m_layout)
        applyLayout(layout);
}

void TasksScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeScope::of(this).bg);
}
