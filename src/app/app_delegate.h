#pragma once

#include <QObject>

class QWidget;

// Receives the application's launch: the program keeps running when its last window closes (the
// tray window and reminders keep working; quitting is an explicit command), and the main window
// comes to the front.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void applicationDidFinishLaunching(QWidget *mainWindow);
};
