#include "app/app_delegate.h"

#include <QApplication>
#include <QWidget>

void AppDelegate::applicationDidFinishLaunching(QWidget *mainWindow)
{
    QApplication::setQuitOnLastWindowClosed(false);
    mainWindow->raise();
    mainWindow->activateWindow();
}
