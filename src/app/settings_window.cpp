#include "app/settings_window.h"

#include "ui/settings/settings_screen.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsWindow::SettingsWindow(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"settings"_s);
    setWindowTitle(u"설정"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsScreen(environment, false, this));
    setFixedSize(SettingsScreen::screenSize);
}
