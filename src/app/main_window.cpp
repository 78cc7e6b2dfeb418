#include "app/main_window.h"

#include "core/store/defaults.h"
#include "ui/design/window_placement.h"
#include "ui/shell/mono_root_view.h"
#include "ui/shell/planner_commands.h"
#include "ui/state/command_registry.h"
#include "ui/state/shortcuts.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>

using namespace Qt::StringLiterals;

MainWindow::MainWindow(const ShellEnvironment &environment, QWidget *parent)
    : QMainWindow(parent)
    , m_root(new MonoRootView(environment, this))
    , m_commands(new PlannerCommands(environment.commands, this))
    , m_defaults(environment.defaults)
{
    setObjectName(u"main"_s);
    setWindowTitle(u"Brindlewick"_s);
    setMinimumSize(minimumWindowSize);
    place();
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

MainWindow::~MainWindow()
{
    keepGeometry();
}

void MainWindow::place()
{
    const QByteArray kept
        = QByteArray::fromBase64(m_defaults->value(Settings::mainWindowGeometry).toLatin1());
    // Qt brings a kept place that no screen shows any more back onto the screen, and refuses a
    // geometry kept on a screen of another size.
    if (!kept.isEmpty() && restoreGeometry(kept))
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_firstPlace = screen
        ? WindowPlacement::firstPlace(defaultWindowSize, minimumWindowSize, {}, screen->availableGeometry())
        : QRect(QPoint(), defaultWindowSize);
    setGeometry(m_firstPlace);
}

void MainWindow::fitFrame()
{
    const QScreen *screen = this->screen();
    const QRect inside = geometry();
    if (!screen || isMaximized() || isFullScreen() || inside.size() != m_firstPlace.size())
        return;
    const QRect room = screen->availableGeometry();
    const QRect outer = frameGeometry();
    if (room.contains(outer))
        return;
    const QMargins frame(inside.left() - outer.left(), inside.top() - outer.top(),
        outer.right() - inside.right(), outer.bottom() - inside.bottom());
    setGeometry(WindowPlacement::firstPlace(defaultWindowSize, minimumWindowSize, frame, room));
}

void MainWindow::keepGeometry()
{
    if (m_shownOnce)
        m_defaults->set(Settings::mainWindowGeometry, QString::fromLatin1(saveGeometry().toBase64()));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce && !m_firstPlace.isNull())
        QMetaObject::invokeMethod(this, &MainWindow::fitFrame, Qt::QueuedConnection);
    m_shownOnce = true;
    if (!event->spontaneous())
        Q_EMIT shown();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    keepGeometry();
    QMainWindow::closeEvent(event);
}
