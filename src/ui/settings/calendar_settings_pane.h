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
// When the calendar folder cannot be opened (no file manager), its path stands under the account
// row with a button that copies it.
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
    // The "연결" button of the account row.
    QAbstractButton *connectButton() const { return m_connect; }
    // The "경로 복사" button of the folder's path; null until the folder failed to open.
    QAbstractButton *copyPathButton() const { return m_copyPath; }
    MonoStepper *dayStart() const { return m_dayStart; }
    MonoStepper *eventLength() const { return m_eventLength; }

private:
    void rebuild();
    // Opens the calendar folder in the file manager, or shows its path when that fails.
    void openFolder();
    QWidget *accountBlock(const QString &source, const QList<CalendarInfo> &calendars);

    ShellEnvironment m_environment;
    QVBoxLayout *m_accountRows;
    QSet<QString> m_expanded; // account titles whose calendars are listed; never stored
    QAbstractButton *m_access = nullptr;
    QAbstractButton *m_connect = nullptr;
    QAbstractButton *m_copyPath = nullptr;
    bool m_folderUnopened = false;
    QList<QAbstractButton *> m_headers;
    MonoStepper *m_dayStart;
    MonoStepper *m_eventLength;
};
