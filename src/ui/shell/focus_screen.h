#pragma once

#include "ui/shell/placeholder_screen.h"

// The focus tab: the pomodoro timer and its sessions.
class FocusScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit FocusScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
