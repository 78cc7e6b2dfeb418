#pragma once

#include "ui/state/shell_environment.h"

#include <QWidget>

class MonoSegmented;
class MonoToggle;

// The priority of quick-added tasks, completed tasks inside projects, and the quick-add grammar.
class TaskSettingsPane : public QWidget
{
    Q_OBJECT

public:
    explicit TaskSettingsPane(const ShellEnvironment &environment, QWidget *parent = nullptr);

    MonoSegmented *priority() const { return m_priority; }
    MonoToggle *showCompleted() const { return m_showCompleted; }

private:
    MonoSegmented *m_priority;
    MonoToggle *m_showCompleted;
};
