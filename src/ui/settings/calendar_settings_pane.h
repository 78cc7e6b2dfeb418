#pragma once

#include "platform/api/calendar_event.h"
#include "ui/state/shell_environment.h"

#include <QSet>
#include <QString>
#include <QWidget>

class MonoStepper;
class QAbstractButton;
class QVBoxLayout;
class SettingGroup;

// Calendar access with its allow button, the desktop's calendars by account with a switch each,
// the calendar new events go to, where accounts are connected, and the two time-grid settings.
// It follows the calendar service: a change of access or of the calendars redraws the account rows.
class CalendarSettingsPane : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarSettingsPane(const ShellEnvironment &environment, QWidget *parent = nullptr);

    // The help text under "새 일정 캘린더" for the service's calendar for new events.
    static QString defaultCalendarText(const CalendarService &calendars);

    // The allow (or open) button of the access row; null while access is full.
    QAbstractButton *accessButton() const { return m_access; }
    // The header buttons of the account groups, in the service's order.
    QList<QAbstractButton *> accountHeaders() const { return m_headers; }
    MonoStepper *dayStart() const { return m_dayStart; }
    MonoStepper *eventLength() const { return m_eventLength; }

private:
    void rebuild();
    QWidget *accountBlock(const QString &source, const QList<CalendarInfo> &calendars);

    ShellEnvironment m_environment;
    QVBoxLayout *m_accountRows;
    QSet<QString> m_expanded; // account titles whose calendars are listed; never stored
    QAbstractButton *m_access = nullptr;
    QList<QAbstractButton *> m_headers;
    MonoStepper *m_dayStart;
    MonoStepper *m_eventLength;
};
