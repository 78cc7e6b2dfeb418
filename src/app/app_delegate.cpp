/*
 * Turns an opened notification into speech: launch connects the notification centre's signal to a
 * slot, which lets only briefing identifiers through and has the speaker read text composed for
 * the current day.
 */
#include "app/app_delegate.h"

#include "core/store/dates.h"
#include "core/voice/briefing_scheduler.h"
#include "core/voice/speaker.h"
#include "platform/api/clock.h"
#include "platform/api/installed_app.h"
#include "platform/api/notification_center.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

AppDelegate::AppDelegate(BriefingScheduler &briefing, Speaker &speaker, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_briefing(briefing)
    , m_speaker(speaker)
    , m_clock(clock)
{ }

void AppDelegate::applicationDidFinishLaunching(QWidget *mainWindow, NotificationCenter &center)
{
    QApplication::setQuitOnLastWindowClosed(false);
    mainWindow->raise();
    mainWindow->activateWindow();
    // Each call adds another connection, so launch must be reported once or one answer would speak
    // twice.
    if (Platform::isInstalledApp())
        connect(&center, &NotificationCenter::answered, this, &AppDelegate::notificationAnswered);
}

void AppDelegate::notificationAnswered(const QString &identifier)
{
    if (!identifier.startsWith(BriefingScheduler::identifierPrefix))
        return;
    // The zero delay lets the signal's sender finish first; with `this` as context, the call is
    // dropped if the delegate is destroyed before then.
    QTimer::singleShot(0, this, [this] {
        // Fetched when the timer fires, so no store pointer is carried over from the earlier turn.
        const ModelContext *context = m_briefing.context();
        if (!context)
            return;
        // Today's briefing, whichever day's notification was opened.
        const QDateTime today = Dates::startOfDay(m_clock.now());
        m_speaker.speak(m_briefing.text(today, *context, false));
    });
}
