#pragma once

#include "platform/api/notification_center.h"

#include <QDateTime>
#include <QHash>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class Clock;
class ClockTimer;
class DayWatch;
class OrgFreedesktopNotificationsInterface;
class SoundPlayer;

// The desktop's notifications on Linux. Pending requests live in "notifications.json" in the
// program's data folder, so they outlive the process; a timer shows each one through
// org.freedesktop.Notifications on the session bus when its moment comes. A request's own sound, a
// file of the sounds folder, is played by the program itself, the server's own sound suppressed.
// Clicking a shown notification answers it.
class LinuxNotificationCenter : public NotificationCenter
{
    Q_OBJECT

public:
    static constexpr const char *fileName = "notifications.json";
    // Far more than any real list of reminders; only this much of a larger file is read.
    static constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
    // A request shown this late or later (the program was not running, or the machine slept) is
    // dropped instead.
    static constexpr qint64 maxLatenessSecs = 12 * 60 * 60;
    // The timer never sleeps longer than this: a monotonic timer stands still while the machine
    // is suspended, and the wall clock may jump.
    static constexpr int recheckMsecs = 60 * 1000;

    // Reads the pending requests of `folder` (created 0700 on the first write). A file that does not
    // read whole (damaged, or larger than any real list) is set aside as "notifications.json.damaged",
    // the requests that still read are kept, and standard error says so. Request sounds are
    // files of `soundsFolder`, played through `sounds`. Nothing is shown before start(); after it,
    // a request that came due while the wall clock jumped (the machine slept) is shown as `day`
    // sees the jump. `day` (and its clock) and `sounds` must outlive the centre.
    LinuxNotificationCenter(DayWatch &day, SoundPlayer &sounds, const QString &folder,
        const QString &soundsFolder, QObject *parent = nullptr);
    // Writes what is still unwritten.
    ~LinuxNotificationCenter() override;

    // Shows, once, every request that came due while the program was not running and is less
    // than 12 hours late, drops the older ones, and arms the timer for the next. Only the
    // installed program does; elsewhere nothing is ever shown.
    void start();

    void add(const NotificationRequest &request) override;
    void removePending(const QStringList &identifiers) override;
    // In the order they come due (equal moments by identifier).
    QList<NotificationRequest> pendingRequests() const override;
    int authorizationStatus() const override;
    // The notifications shown, newest first, with the moment each was shown; the file keeps the
    // latest `deliveredKept`.
    QList<std::pair<QDateTime, QString>> delivered() const { return m_delivered; }
    static constexpr qsizetype deliveredKept = 50;

    QString filePath() const;

private:
    void load();
    void insert(NotificationRequest request);
    bool take(const QString &identifier);
    void changed();
    void save();
    void arm();
    void fireDue();
    void deliver(const NotificationRequest &request);
    void notify(const NotificationRequest &request, bool bodyMarkup);
    QString soundPath(const QString &sound) const;

    Clock &m_clock;
    SoundPlayer &m_sounds;
    QString m_folder;
    QString m_soundsFolder;
    // The pending requests by the moment they come due (in milliseconds since 1970, equal moments
    // by identifier), and each one's moment by identifier, so a change or a look for the next one
    // never walks the whole list. The requests themselves stand in schedule order, as they are read
    // and written.
    std::map<std::pair<qint64, QString>, NotificationRequest> m_schedule;
    QHash<QString, qint64> m_pending;
    QList<std::pair<QDateTime, QString>> m_delivered;
    bool m_started = false;
    std::unique_ptr<ClockTimer> m_timer;
    std::unique_ptr<OrgFreedesktopNotificationsInterface> m_server;
    // Server id -> request identifier of the notifications on screen, for their answers.
    QHash<uint, QString> m_shown;
    // Coalesces the writes of one burst of changes (a resync of many tasks) into one.
    QTimer m_saveDelay;
    // Whether the server renders markup in bodies; asked once.
    std::optional<bool> m_bodyMarkup;
};
