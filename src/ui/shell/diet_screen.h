#pragma once

#include "ui/shell/placeholder_screen.h"

// The diet tab: the plan, meals and weight.
class DietScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit DietScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
