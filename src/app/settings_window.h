#pragma once

#include "ui/state/shell_environment.h"

#include <QWidget>

// The settings window: the settings screen without a close button, at its fixed size.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindow(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
