#pragma once

#include "ui/design/sheet_frame.h"
#include "ui/settings/settings_section.h"
#include "ui/state/shell_environment.h"

#include <QMainWindow>

class Defaults;
class MonoRootView;
class PlannerCommands;

// The main window "Brindlewick": the root view under the window manager's own title bar, with the
// file and go menus. Closing it only hides it. It opens as it was last left (size, place,
// maximized), which the settings keep when it closes and when the program ends; the first time,
// and when the kept geometry no longer suits the screens, at its designed size within the
// screen's free area.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The smallest window, its frame included: the inside is smaller by the window manager's frame
    // once that is known.
    static constexpr QSize minimumWindowSize = SheetFrame::smallestWindow;
    static constexpr QSize defaultWindowSize{1280, 800};

    // The menus come from the environment's command registry; the file menu ends with its quit
    // command, and the window adds its own "설정…" to the registry.
    explicit MainWindow(const ShellEnvironment &environment, QWidget *parent = nullptr);
    ~MainWindow() override;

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
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Restores the kept geometry, or places the window for the first time.
    void place();
    // Once the window manager has framed the window: sets the least inside to the smallest window
    // less the frame, and the first time fits the frame of a first-placed window in the room as
    // well, unless the window was moved or resized in between.
    void fitFrame();
    void keepGeometry();

    MonoRootView *m_root;
    PlannerCommands *m_commands;
    Defaults *m_defaults;
    QRect m_firstPlace; // where the window first stood; null when a kept geometry was restored
    bool m_shownOnce = false;
    bool m_framed = false; // the frame was known once
};
