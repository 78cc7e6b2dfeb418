#pragma once

#include "ui/shell/placeholder_screen.h"

// The calendar tab: the day, week and month views.
class CalendarScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit CalendarScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
