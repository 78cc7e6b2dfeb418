#pragma once

#include "core/tasks/task_reminders.h"
#include "platform/api/notification_request.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class Clock;
class Defaults;
class NotificationCenter;
class TaskItem;

// The reminders of tasks, kept as pending requests of the desktop's notification centre. A task
// keeps at most four pending requests: its own alert under `TaskItem::notificationID()` and, for a
// repeating task, the next three occurrences under that identifier with "-r1", "-r2" and "-r3".
// Only the installed program (Platform::isInstalledApp()) adds or removes requests or renders
// spoken sounds. Lives on the main thread.
class NotificationService : public QObject, public TaskReminders
{
    Q_OBJECT

public:
    // Renders a sentence as speech into the sound file of `key`; the future gives the file name in
    // the program's "sounds" folder, or nothing when rendering failed. Must not block.
    using SoundRenderer
        = std::function<QFuture<std::optional<QString>>(const QString &key, const QString &text)>;

    // How far ahead the occurrences of a repeating task are looked for.
    static constexpr int occurrenceWindowDays = 800;
    static constexpr int maxOccurrences = 3;

    // `center` and `clock` must outlive the service. `defaults` is read for "spokenReminders" and
    // may be null (then spoken sounds are on).
    NotificationService(
        NotificationCenter &center, Clock &clock, Defaults *defaults, QObject *parent = nullptr);
    ~NotificationService() override;

    NotificationCenter &center() const { return m_center; }

    // Removes the task's four requests (and forgets their sound renderings in flight), then adds
    // those its state calls for: none for a done task or one without alert; else its alert and the
    // next three occurrences of a repeating task, each with the same lead time, whose alert is
    // still ahead.
    void sync(const TaskItem &task) override;
    // Removes the requests of `ids(baseID)`. Works for any base identifier. Safe to call from any
    // thread: off the main thread the removal is queued to it.
    void cancel(const QString &baseID) override;
    // A calendar trigger matches a moment's local wall-clock time to the second.
    static QDateTime triggerTime(const QDateTime &moment);
    // The base identifier, then the same with "-r1", "-r2" and "-r3".
    static QStringList ids(const QString &baseID);
    // The body of a reminder firing at `alert` for a task due at `due`.
    static QString reminderBody(const QDateTime &due, bool hasDueTime, const QDateTime &alert);

    bool spokenEnabled() const;
    // Without a renderer no spoken sound is made.
    void setSoundRenderer(SoundRenderer renderer);

private:
    void schedule(
        const TaskItem &task, const QString &identifier, const QDateTime &alert, const QDateTime &due);
    void attachSpokenSound(const NotificationRequest &request, const QDateTime &alert, const QUuid &token,
        const std::optional<QString> &sound);

    NotificationCenter &m_center;
    Clock &m_clock;
    Defaults *m_defaults;
    SoundRenderer m_renderSound;
    // Request identifier -> token of the spoken sound being rendered for it. Only the newest
    // rendering of an identifier, and only if no removal came after it, may attach its sound.
    QHash<QString, QUuid> m_spokenTokens;
};
