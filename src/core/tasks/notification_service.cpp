/*
 * Turns the state of a task into pending desktop notifications. sync() first withdraws what an
 * earlier call left behind, then works out the alerts and hands those still ahead to schedule().
 * That adds a plain request at once and, with spoken reminders on, starts a rendering whose result
 * comes back later through attachSpokenSound(). The token map ties these steps together:
 * scheduling stores a token, while a new sync() or a cancel() removes it, so a late sound finds
 * nothing to attach to.
 */
#include "core/tasks/notification_service.h"

#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/store/task_item.h"
#include "core/text/spoken_text.h"
#include "platform/api/clock.h"
#include "platform/api/installed_app.h"
#include "platform/api/notification_center.h"

#include <QThread>
#include <algorithm>

using namespace Qt::StringLiterals;

NotificationService::NotificationService(
    NotificationCenter &center, Clock &clock, Defaults *defaults, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_clock(clock)
    , m_defaults(defaults)
{ }

NotificationService::~NotificationService() = default;

QDateTime NotificationService::triggerTime(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    // Rebuilding the time from hour, minute and second drops the milliseconds: 09:00:30.750
    // becomes 09:00:30.
    return QDateTime(local.date(), QTime(local.time().hour(), local.time().minute(), local.time().second()));
}

QStringList NotificationService::ids(const QString &baseID)
{
    // Must cover each identifier sync() can build, since removal works from this list alone.
    // Raising maxOccurrences without adding suffixes here would leave requests that nothing
    // withdraws.
    return {baseID, baseID + u"-r1"_s, baseID + u"-r2"_s, baseID + u"-r3"_s};
}

QString NotificationService::reminderBody(const QDateTime &due, bool hasDueTime, const QDateTime &alert)
{
    // A task can have an alert without a due date, so there is a neutral text for it.
    if (!due.isValid())
        return u"할 일 알림"_s;
    if (hasDueTime)
        return SpokenText::day(due, alert) + u' ' + Fmt::time(due);
    return u"마감: "_s + Fmt::monthDay(due);
}

bool NotificationService::spokenEnabled() const
{
    return m_defaults ? m_defaults->value(Settings::spokenReminders) : Settings::spokenReminders.fallback;
}

void NotificationService::setSoundRenderer(SoundRenderer renderer)
{
    m_renderSound = std::move(renderer);
}

void NotificationService::sync(const TaskItem &task)
{
    const QString base = task.notificationID();
    const QStringList identifiers = ids(base);
    // Comes before the early return below, so that a task just marked done or stripped of its
    // alert still loses its old requests.
    if (Platform::isInstalledApp())
        m_center.removePending(identifiers);
    for (const QString &identifier : identifiers)
        m_spokenTokens.remove(identifier);

    const QDateTime alert = task.alertDate();
    if (task.status() == TaskStatus::done || !alert.isValid())
        return;

    struct Entry
    {
        QString identifier;
        QDateTime alert;
        QDateTime due;
    };
    // The task's own alert is listed even when it has passed, as the last loop filters by time. A
    // repeating task whose current alert is over can thus still get its following ones.
    QList<Entry> entries{{base, alert, task.dueDate()}};
    const QDateTime current = m_clock.now();
    const QDateTime due = task.dueDate();
    // Later occurrences keep the distance between alert and due time. An alert at 08:50 for a task
    // due at 09:00 gives a lead of 600000 ms, so a later occurrence due at 09:00 alerts at 08:50
    // that day.
    if (due.isValid() && task.isRepeating()) {
        // Positive when the alert comes first; zero or negative leads keep their offset too.
        const qint64 lead = alert.msecsTo(due);
        // The first bound keeps out occurrences whose alert already passed, the second the
        // current occurrence itself.
        const QDateTime from = std::max(current.addMSecs(lead), due.addSecs(1));
        const QDateTime to = Dates::addingDays(from, occurrenceWindowDays);
        const QList<QDateTime> occurrences = task.repeatDates(from, to, maxOccurrences);
        for (qsizetype n = 0; n < occurrences.size(); ++n)
            entries.append(
                {base + u"-r"_s + QString::number(n + 1), occurrences[n].addMSecs(-lead), occurrences[n]});
    }
    for (const Entry &entry : entries) {
        if (entry.alert > current)
            schedule(task, entry.identifier, entry.alert, entry.due);
    }
}

void NotificationService::schedule(
    const TaskItem &task, const QString &identifier, const QDateTime &alert, const QDateTime &due)
{
    // The request starts without a sound and is added right away, so the reminder does not depend
    // on the rendering finishing or succeeding.
    const NotificationRequest request{
        identifier, task.title(), reminderBody(due, task.hasDueTime(), alert), {}, triggerTime(alert)};
    const bool installed = Platform::isInstalledApp();
    if (installed && alert > m_clock.now())
        m_center.add(request);
    if (!installed || !spokenEnabled())
        return;
    const QString spoken = SpokenText::reminder(task.title(), due, task.hasDueTime(), alert);
    const QUuid token = QUuid::createUuid();
    // Overwrites the token of an earlier rendering for this identifier, whose late result then no
    // longer matches.
    m_spokenTokens.insert(identifier, token);
    if (!m_renderSound)
        return;
    // With `this` as context, the continuation runs on the service's thread and is dropped if the
    // service is destroyed first. The captures are copies because the arguments are gone by then.
    m_renderSound(identifier, spoken).then(this, [this, request, alert, token](std::optional<QString> sound) {
        attachSpokenSound(request, alert, token, sound);
    });
}

void NotificationService::attachSpokenSound(const NotificationRequest &request, const QDateTime &alert,
    const QUuid &token, const std::optional<QString> &sound)
{
    if (!sound)
        return;
    // A later sync or cancel removed the token, or a newer scheduling replaced it.
    const auto found = m_spokenTokens.constFind(request.identifier);
    if (found == m_spokenTokens.cend() || *found != token)
        return;
    m_spokenTokens.erase(found);
    // Rendering takes time, so the alert may have passed since schedule() checked it.
    if (!Platform::isInstalledApp() || alert <= m_clock.now())
        return;
    NotificationRequest spoken = request;
    spoken.sound = *sound;
    m_center.add(spoken);
}

void NotificationService::cancel(const QString &baseID)
{
    if (QThread::currentThread() != thread()) {
        // The lambda owns a copy of the identifier, and on its second run the thread check passes,
        // so the removal and the token map are handled on the service's thread.
        QMetaObject::invokeMethod(
            this, [this, baseID] { cancel(baseID); }, Qt::QueuedConnection);
        return;
    }
    if (!Platform::isInstalledApp())
        return;
    const QStringList identifiers = ids(baseID);
    m_center.removePending(identifiers);
    for (const QString &identifier : identifiers)
        m_spokenTokens.remove(identifier);
}
