#pragma once

#include "ui/design/placeholder_screen.h"
#include "ui/state/shell_environment.h"

// The focus tab: the pomodoro timer and its sessions.
class FocusScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit FocusScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
