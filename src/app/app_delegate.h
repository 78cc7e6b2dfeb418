#pragma once

#include <QObject>

class BriefingScheduler;
class Clock;
class NotificationCenter;
class QWidget;
class Speaker;

// Receives the application's launch: the program keeps running when its last window closes (the
// tray window and reminders keep working; quitting is an explicit command), and the main window
// comes to the front. In the installed program it also answers opened notifications: a briefing
// notification, of whichever day, speaks today's full briefing.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // All three must outlive the delegate.
    AppDelegate(BriefingScheduler &briefing, Speaker &speaker, Clock &clock, QObject *parent = nullptr);

    void applicationDidFinishLaunching(QWidget *mainWindow, NotificationCenter &center);
    // Speaks today's full briefing, just after returning, when `identifier` is a briefing
    // request's and the briefing has a store; other notifications are not answered here.
    void notificationAnswered(const QString &identifier);

private:
    BriefingScheduler &m_briefing;
    Speaker &m_speaker;
    Clock &m_clock;
};
