#pragma once

#include "ui/design/placeholder_screen.h"
#include "ui/state/shell_environment.h"

// The calendar tab: the day, week and month views.
class CalendarScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit CalendarScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
