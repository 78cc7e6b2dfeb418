#pragma once

#include "ui/design/placeholder_screen.h"
#include "ui/state/shell_environment.h"

// The tasks tab: filters, projects, the task list and its inspector.
class TasksScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit TasksScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
