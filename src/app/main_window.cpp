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
#include <QMoveEvent>
#include <QScreen>
#include <QShowEvent>
#include <utility>

using namespace Qt::StringLiterals;

MainWindow::MainWindow(const ShellEnvironment &environment, QWidget *parent)
    : QMainWindow(parent)
    , m_root(new MonoRootView(environment, this))
    , m_commands(new PlannerCommands(environment.commands, this))
    , m_defaults(environment.defaults)
{
    setObjectName(u"main"_s);
    setWindowTitle(u"Brindlewick"_s);
    // The height waits for the frame (fitFrame); the contents, whose least width grows with the
    // width class, must not keep a wide window from being made narrower.
    setMinimumWidth(minimumWindowSize.width());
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
    // The frame is known once the window manager has framed the window, which the window learns
    // only as it is moved or activated; until then it is none.
    const QMargins frame = WindowPlacement::frameOf(this);
    if (frame.isNull())
        return;
    // The smallest window is its size with the frame. Until the frame is known only the contents
    // bound the height: the whole height as the inside would hold a window that opens maximized on
    // a screen of that size taller than the screen by its title bar.
    setMinimumSize(minimumWindowSize.shrunkBy(frame));
    // A first-placed window not moved or resized since is fitted in the room, frame and all.
    const QScreen *screen = this->screen();
    if (std::exchange(m_framed, true) || !screen || isMaximized() || isFullScreen()
        || size() != m_firstPlace.size())
        return;
    const QRect room = screen->availableGeometry();
    if (!room.contains(frameGeometry()))
        setGeometry(
            WindowPlacement::firstPlace(defaultWindowSize, minimumWindowSize.shrunkBy(frame), frame, room));
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    fitFrame();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The frame changes as the window is maximized or not.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        fitFrame();
}

void MainWindow::keepGeometry()
{
    if (m_shownOnce)
        m_defaults->set(Settings::mainWindowGeometry, QString::fromLatin1(saveGeometry().toBase64()));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce)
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
