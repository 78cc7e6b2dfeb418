#pragma once

#include <QObject>

// The one access to the desktop's calendars, shared by every screen. The app object makes the
// single instance at start-up.
class CalendarService : public QObject
{
    Q_OBJECT

public:
    // The authorisation codes; only fullAccess lets the screens read events.
    enum class Status { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };
    Q_ENUM(Status)

    explicit CalendarService(QObject *parent = nullptr);

    Status status() const { return m_status; }

    // Called when the main window first shows. Access is granted only by the user's own choice in
    // the calendar screen, so nothing is asked here; the status is read again.
    void requestAccess();
    // Re-reads the authorisation whenever the program comes to the front.
    void refreshStatus();

Q_SIGNALS:
    void statusChanged(CalendarService::Status status);

private:
    Status m_status = Status::notDetermined;
};
