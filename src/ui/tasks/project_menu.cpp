/*
 * Builds the menu that recolours or deletes one project, and creates new projects through a static
 * helper. The actions run later than the constructor, so each checks the project's state again
 * when triggered. Deleting and adding also move the app's task filter.
 */
#include "ui/tasks/project_menu.h"

#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/tasks/task_actions.h"
#include "core/text/plain_text.h"
#include "platform/api/clock.h"
#include "ui/design/project_color.h"
#include "ui/state/app_state.h"

using namespace Qt::StringLiterals;

ProjectMenu::ProjectMenu(TaskItem *project, const ShellEnvironment &environment, QWidget *parent)
    : QMenu(parent)
    , m_project(project)
    , m_env(environment)
    , m_colors(addMenu(u"색"_s))
    , m_delete(nullptr)
{
    // Each action captures its colour by value, as the loop variable is gone when the action
    // triggers.
    for (const ProjectColor color : ProjectColors::all) {
        QAction *choice = m_colors->addAction(ProjectColors::label(color));
        connect(choice, &QAction::triggered, this, [this, color] {
            if (!m_project->isDeleted())
                Touchable::edit(*m_project, &TaskItem::setColorHex, ProjectColors::rawValue(color),
                    m_env.clock->now().toUTC());
        });
    }
    m_delete = addAction(u"프로젝트 삭제"_s);
    connect(m_delete, &QAction::triggered, this, [this] {
        if (m_project->isDeleted() || !m_project->modelContext())
            return;
        // The filter is compared and moved while the project still exists, so the list never shows
        // a deleted project.
        if (m_env.appState->taskFilter() == TaskFilter::project(m_project->uid()))
            m_env.appState->setTaskFilter(TaskFilter::today());
        TaskActions::deleteTask(*m_project, *m_project->modelContext(), *m_env.reminders);
    });
}

TaskItem *ProjectMenu::addProject(const QString &name, const ShellEnvironment &environment)
{
    const QString title = PlainText::trimmed(name).toString();
    // A name of blanks alone trims to nothing and leaves the store and the filter untouched.
    if (title.isEmpty())
        return nullptr;
    TaskItem *project = environment.context->insert(std::make_unique<TaskItem>(
        title, QDateTime(), TaskPriority::none, true, environment.clock->now().toUTC()));
    // Saved before the filter changes, so what reacts to the new filter finds the project stored.
    environment.context->save();
    environment.appState->setTaskFilter(TaskFilter::project(project->uid()));
    return project;
}
