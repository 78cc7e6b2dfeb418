#include "app/main_window.h"

#include "ui/shell/mono_root_view.h"
#include "ui/shell/planner_commands.h"
#include "ui/state/command_registry.h"
#include "ui/state/shortcuts.h"

#include <QAction>
#include <QMenuBar>
#include <QShowEvent>

using namespace Qt::StringLiterals;

MainWindow::MainWindow(const ShellEnvironment &environment, QWidget *parent)
    : QMainWindow(parent)
    , m_root(new MonoRootView(environment, this))
    , m_commands(new PlannerCommands(environment.commands, this))
{
    setObjectName(u"main"_s);
    setWindowTitle(u"Brindlewick"_s);
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
    setCentralWidget(m_root);
    connect(m_root, &MonoRootView::settingsWindowRequested, this, &MainWindow::settingsSectionRequested);

    QMenu *file = menuBar()->addMenu(u"파일"_s);
    file->addActions(m_commands->creationActions());
    file->addSeparator();
    QAction *settings = file->addAction(u"설정…"_s);
    settings->setShortcut(Shortcuts::settings());
    settings->setMenuRole(QAction::PreferencesRole);
    connect(settings, &QAction::triggered, this, &MainWindow::settingsWindowRequested);
    environment.commands->add({u"cmd-settings-window"_s, settings, QString(), QString(), {}});
    file->addSeparator();
    QAction *quit = environment.commands->action(u"cmd-quit"_s);
    file->addAction(quit);
    addAction(quit);
    menuBar()->addMenu(m_commands->goMenu());
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        Q_EMIT shown();
}
