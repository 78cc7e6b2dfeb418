#pragma once

#include "platform/api/notification_center.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// The desktop's notifications on Linux. Pending requests live in "notifications.json" in the
// program's data folder, so they outlive the process; a timer shows each one through
// org.freedesktop.Notifications on the session bus when its moment comes. A request's own sound
// (rendered by SpokenAudio) is played by the program itself, the server's own sound suppressed.
class LinuxNotificationCenter : public NotificationCenter
{
    Q_OBJECT

public:
    static constexpr const char *fileName = "notifications.json";
    // A request shown this late or later (the program was not running, or the machine slept) is
    // dropped instead.
    static constexpr qint64 maxLatenessSecs = 12 * 60 * 60;
    // The timer never sleeps longer than this: a monotonic timer stands still while the machine
    // is suspended, and the wall clock may jump.
    static constexpr int recheckMsecs = 60 * 1000;

    // Reads the pending requests of `folder` (created 0700 on the first write). Nothing is shown
    // before start(). `clock` must outlive the centre.
    LinuxNotificationCenter(Clock &clock, const QString &folder, QObject *parent = nullptr);
    // Writes what is still unwritten.
    ~LinuxNotificationCenter() override;

    // Shows, once, every request that came due while the program was not running and is less
    // than 12 hours late, drops the older ones, and arms the timer for the next. Only the
    // installed program does; elsewhere nothing is ever shown.
    void start();

    void add(const NotificationRequest &request) override;
    void removePending(const QStringList &identifiers) override;
    QList<NotificationRequest> pendingRequests() const override { return m_pending; }

    QString filePath() const;

private:
    void load();
    void changed();
    void save();
    void arm();
    void fireDue();
    void deliver(const NotificationRequest &request);
    void notify(const NotificationRequest &request, bool bodyMarkup);
    QString soundPath(const QString &sound) const;

    Clock &m_clock;
    QString m_folder;
    QList<NotificationRequest> m_pending;
    bool m_started = false;
    std::unique_ptr<ClockTimer> m_timer;
    // Coalesces the writes of one burst of changes (a resync of many tasks) into one.
    QTimer m_saveDelay;
    // Whether the server renders markup in bodies; asked once.
    std::optional<bool> m_bodyMarkup;
    QAudioOutput m_audioOutput;
    QMediaPlayer m_player;
};
