#pragma once

#include "ui/state/shell_environment.h"

#include <QWidget>

class ClockTimer;
class MonoButton;
class MonoToggle;
class QTimeEdit;
class SettingRow;

// Whether the desktop shows the program's notifications, where task and focus notifications come
// from, and the voice: spoken reminders, the spoken answer to a task said aloud, and the daily
// briefing with its time and a preview. A voice change reschedules what depends on it at once.
class NotificationSettingsPane : public QWidget
{
    Q_OBJECT

public:
    // Seconds the status waits for after "허용", and the quiet time a new briefing time waits for.
    static constexpr int statusRecheckMsecs = 1000;
    static constexpr int briefingDelayMsecs = 1000;

    explicit NotificationSettingsPane(const ShellEnvironment &environment, QWidget *parent = nullptr);
    ~NotificationSettingsPane() override;

    // "꺼져 있음", "허용됨" or "아직 묻지 않음" for a notification status code.
    static QString statusText(int status);
    int status() const { return m_status; }
    // Reads the status again (only the installed program asks the desktop).
    void refresh();
    // Schedules again the reminders of tasks whose alert lies ahead.
    void resyncReminders();

    SettingRow *statusRow() const { return m_statusRow; }
    MonoButton *permissionButton() const { return m_permission; }
    MonoToggle *spoken() const { return m_spoken; }
    MonoToggle *voiceConfirm() const { return m_voiceConfirm; }
    MonoToggle *briefing() const { return m_briefing; }
    QTimeEdit *briefingTime() const { return m_time; }
    // The "브리핑 시각" row, shown while the briefing is on.
    QWidget *briefingTimeRow() const { return m_timeRow; }
    MonoButton *playButton() const { return m_play; }
    MonoButton *stopButton() const { return m_stop; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showStatus();
    void refreshBriefing();

    ShellEnvironment m_environment;
    int m_status = 0; // not asked yet until read
    SettingRow *m_statusRow = nullptr;
    MonoButton *m_permission;
    MonoToggle *m_spoken;
    MonoToggle *m_voiceConfirm;
    MonoToggle *m_briefing;
    QTimeEdit *m_time;
    QWidget *m_timeRow = nullptr;
    MonoButton *m_play;
    MonoButton *m_stop;
    std::unique_ptr<ClockTimer> m_recheck;
};
