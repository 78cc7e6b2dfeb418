#pragma once

#include "ui/design/placeholder_screen.h"
#include "ui/state/shell_environment.h"

// The diet tab: the plan, meals and weight.
class DietScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit DietScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
