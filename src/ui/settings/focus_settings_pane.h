#pragma once

#include "ui/state/shell_environment.h"

#include <QWidget>

class MonoStepper;

// The three phase lengths of the focus timer and the daily goal. A new length reaches the timer
// at once only while it is idle; a started phase keeps its length.
class FocusSettingsPane : public QWidget
{
    Q_OBJECT

public:
    explicit FocusSettingsPane(const ShellEnvironment &environment, QWidget *parent = nullptr);

    MonoStepper *focusLength() const { return m_focus; }
    MonoStepper *shortBreak() const { return m_short; }
    MonoStepper *longBreak() const { return m_long; }
    MonoStepper *goal() const { return m_goal; }

private:
    MonoStepper *m_focus;
    MonoStepper *m_short;
    MonoStepper *m_long;
    MonoStepper *m_goal;
};
