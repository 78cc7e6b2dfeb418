#pragma once

#include "ui/state/shell_environment.h"

#include <QWidget>

class SettingsScreen;

// The settings window, a dialog to the desktop: the settings screen without a close button, at its
// fixed size (smaller on a screen without room for it). Esc and Ctrl+W close it.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindow(const ShellEnvironment &environment, QWidget *parent = nullptr);

    SettingsScreen *screen() const { return m_screen; }
    // Sizes and moves the window, before it is shown, to stand centred over `window` (the screen's
    // middle without one on screen), wholly on that screen.
    void placeOver(const QWidget *window);
    // Ties the window to `window` (none: to no window), so that the desktop keeps it in front of
    // that one and moves and minimises it along.
    void setTransientFor(QWidget *window);
    // Puts the keyboard on the sidebar's current section, so that the arrow keys go through the
    // sections from the first press.
    void focusSidebar();

private:
    SettingsScreen *m_screen;
};
