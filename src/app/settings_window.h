#pragma once

#include "ui/state/shell_environment.h"

#include <QWidget>

class SettingsScreen;

// The settings window: the settings screen without a close button, at its fixed size.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindow(const ShellEnvironment &environment, QWidget *parent = nullptr);

    SettingsScreen *screen() const { return m_screen; }
    // Moves the window, before it is shown, to stand centred over `window` (the screen's middle
    // without one on screen), wholly on that screen.
    void placeOver(const QWidget *window);

private:
    SettingsScreen *m_screen;
};
