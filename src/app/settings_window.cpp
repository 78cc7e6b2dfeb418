#include "app/settings_window.h"

#include "ui/design/sheet_frame.h"
#include "ui/design/window_placement.h"
#include "ui/settings/settings_screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

SettingsWindow::SettingsWindow(const ShellEnvironment &environment, QWidget *parent)
    // A dialog to the desktop: X11 window managers keep only dialogs (WM_TRANSIENT_FOR) above the
    // window they are tied to.
    : QWidget(parent, Qt::Dialog)
    , m_screen(new SettingsScreen(environment, false, this))
{
    setObjectName(u"settings"_s);
    setWindowTitle(u"설정"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screen);
    setFixedSize(SettingsScreen::screenSize);
    auto *close = new QAction(this);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

void SettingsWindow::setTransientFor(QWidget *window)
{
    // The native window is made now, before the first showing, so that the tie holds from it.
    winId();
    windowHandle()->setTransientParent(window ? window->windowHandle() : nullptr);
}

void SettingsWindow::focusSidebar()
{
    const int current = static_cast<int>(m_screen->section());
    m_screen->sidebarItems().at(current)->setFocus(Qt::OtherFocusReason);
}

void SettingsWindow::placeOver(const QWidget *window)
{
    const bool shown = window && window->isVisible();
    const QScreen *screen = shown ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // On a small screen the window is smaller than the settings ask, and the pane scrolls.
    setFixedSize(SheetFrame::fitted(SettingsScreen::screenSize, room.size()));
    if (!shown) {
        move(WindowPlacement::centred(room, size(), room));
        return;
    }
    // The window manager's frame is not known before the first showing: the main window's, which
    // it has framed already, stands in for it.
    move(WindowPlacement::centred(
        window->frameGeometry(), size().grownBy(WindowPlacement::frameOf(window)), room));
}
