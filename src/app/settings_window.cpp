#include "app/settings_window.h"

#include "ui/design/window_placement.h"
#include "ui/settings/settings_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsWindow::SettingsWindow(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_screen(new SettingsScreen(environment, false, this))
{
    setObjectName(u"settings"_s);
    setWindowTitle(u"설정"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screen);
    setFixedSize(SettingsScreen::screenSize);
}

void SettingsWindow::placeOver(const QWidget *window)
{
    const bool shown = window && window->isVisible();
    const QScreen *screen = shown ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    if (!shown) {
        move(WindowPlacement::centred(room, size(), room));
        return;
    }
    // The window manager's frame is not known before the first showing: the main window's, which
    // it has framed already, stands in for it.
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    move(WindowPlacement::centred(outer, size().grownBy(frame), room));
}
