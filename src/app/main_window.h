#pragma once

#include "ui/settings/settings_section.h"
#include "ui/state/shell_environment.h"

#include <QMainWindow>

class MonoRootView;
class PlannerCommands;

// The main window "Brindlewick": the root view under the window manager's own title bar, with the
// file and go menus. Closing it only hides it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize minimumWindowSize{720, 540};
    static constexpr QSize defaultWindowSize{1280, 800};

    // The menus come from the environment's command registry; the file menu ends with its quit
    // command, and the window adds its own "설정…" to the registry.
    explicit MainWindow(const ShellEnvironment &environment, QWidget *parent = nullptr);

    MonoRootView *rootView() const { return m_root; }
    PlannerCommands *commands() const { return m_commands; }

Q_SIGNALS:
    // The window came on screen (again).
    void shown();
    // "설정…" asks for the settings window as it was left; the root view asks for one section.
    void settingsWindowRequested();
    void settingsSectionRequested(SettingsSection section);

protected:
    void showEvent(QShowEvent *event) override;

private:
    MonoRootView *m_root;
    PlannerCommands *m_commands;
};
