#include "app/app_delegate.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

TEST(AppDelegate, ClosingTheLastWindowKeepsTheProgramRunning)
{
    QApplication::setQuitOnLastWindowClosed(true);
    QWidget window;
    window.show();
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching(&window);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}
