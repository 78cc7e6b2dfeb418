#pragma once

#include "ui/state/shell_environment.h"

#include <QMenu>

class TaskItem;

// The menu of a project row and of a project chip: the colour choices under "색", and
// "프로젝트 삭제", which deletes the project with its tasks at once (leaving its list first when
// it is shown).
class ProjectMenu : public QMenu
{
    Q_OBJECT

public:
    ProjectMenu(TaskItem *project, const ShellEnvironment &environment, QWidget *parent = nullptr);

    QMenu *colorMenu() const { return m_colors; }
    QAction *deleteAction() const { return m_delete; }

    // Creates a project of `name` trimmed of blanks, saves, and shows its list; nothing for a blank
    // name.
    static TaskItem *addProject(const QString &name, const ShellEnvironment &environment);

private:
    TaskItem *m_project;
    ShellEnvironment m_env;
    QMenu *m_colors;
    QAction *m_delete;
};
