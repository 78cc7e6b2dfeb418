#pragma once

#include "ui/shell/placeholder_screen.h"

// The tasks tab: filters, projects, the task list and its inspector.
class TasksScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit TasksScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
