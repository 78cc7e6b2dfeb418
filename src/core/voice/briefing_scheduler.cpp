/*
 * Store saves, calendar changes and a new day all restart one timer, and its timeout calls
 * refresh(). That compares a signature of the coming briefings with the last one and, if it
 * differs, removes the pending briefings and lets scheduleDays() add them again day by day. With
 * spoken reminders on, each day waits for its sound, and the continuation resumes the loop at the
 * next day. Every run that gets through the loop, or finds briefings turned off, ends in finish(),
 * which prunes sound files and completes the future.
 */
#include "core/voice/briefing_scheduler.h"

#include "core/calendar/calendar_service.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/tasks/notification_service.h"
#include "core/tasks/task_reminders.h"
#include "core/voice/spoken_audio.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "platform/api/installed_app.h"
#include "platform/api/notification_center.h"

#include <QPromise>
#include <QSet>

using namespace Qt::StringLiterals;

// One scheduling run, kept alive by the steps still waiting for a sound.
struct BriefingScheduler::Run
{
    QPromise<void> promise;
    // Fixed at the start of the run, so midnight passing while a sound is made does not shift the
    // days counted from it.
    QDateTime today;
    bool spoken = true;
};

BriefingScheduler::BriefingScheduler(NotificationCenter &center, TaskReminders &reminders, SpokenAudio &audio,
    DayWatch &day, Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_reminders(reminders)
    , m_audio(audio)
    , m_clock(day.clock())
    , m_defaults(defaults)
    , m_pending(m_clock.makeTimer())
{
    connect(m_pending.get(), &ClockTimer::timeout, this, [this] { refresh(false); });
    connect(&day, &DayWatch::dayChanged, this, [this] { scheduleRefresh(changeDelay); });
}

// Defined here because the header only declares ClockTimer, and destroying the unique_ptr needs
// the complete type.
BriefingScheduler::~BriefingScheduler() = default;

int BriefingScheduler::hour() const
{
    return int(m_defaults.value(Settings::briefingHour));
}

int BriefingScheduler::minute() const
{
    return int(m_defaults.value(Settings::briefingMinute));
}

QString BriefingScheduler::identifier(const QDateTime &day)
{
    return identifierPrefix + Fmt::isoDate(day);
}

void BriefingScheduler::start(ModelContext *context, CalendarService *calendar)
{
    m_context = context;
    m_calendar = calendar;
    // Filled m_observers mark an earlier full start; without this test each signal would be
    // connected twice.
    if (!m_observers.isEmpty() || !Platform::isInstalledApp())
        return;
    const auto changed = [this] { scheduleRefresh(changeDelay); };
    if (context)
        m_observers.append(connect(context, &ModelContext::didSave, this, changed));
    if (calendar)
        m_observers.append(connect(calendar, &CalendarService::revisionChanged, this, changed));
    // With neither object given nothing is connected, so a later call can still do the full start.
    if (m_observers.isEmpty())
        return;
    scheduleRefresh(startDelay);
    if (!context)
        return;

    // Reminders live in the desktop's pending list, which another run of the program may have
    // changed; the store is what counts.
    const QDateTime now = m_clock.now();
    for (TaskItem *task : context->fetch<TaskItem>()) {
        const QDateTime alert = task->alertDate();
        if (task->statusRaw() == 2 || !alert.isValid())
            continue;
        if (alert > now || task->isRepeating())
            m_reminders.sync(*task);
    }
}

void BriefingScheduler::scheduleRefresh(std::chrono::milliseconds delay)
{
    m_pending->start(delay);
}

QString BriefingScheduler::signature(const QDateTime &today) const
{
    // One fixed value while briefings are off, so changing the time or the voice setting then
    // causes no rescheduling.
    if (!m_defaults.value(Settings::briefingEnabled))
        return u"off"_s;
    const bool spoken = m_defaults.value(Settings::spokenReminders);
    QStringList parts{
        QString::number(hour()) + u':' + QString::number(minute()), spoken ? u"true"_s : u"false"_s};
    // The bodies count too, so a renamed fourth event or a moved time shows in the notification.
    for (int n = 0; n < scheduledDays; ++n) {
        const QDateTime day = Dates::addingDays(today, n);
        parts << text(day, *m_context, true) << summary(day, *m_context);
    }
    return parts.join(u'|');
}

QFuture<void> BriefingScheduler::refresh(bool force)
{
    if (!Platform::isInstalledApp() || !m_context)
        return QtFuture::makeReadyFuture();
    auto run = std::make_shared<Run>();
    run->promise.start();
    QFuture<void> done = run->promise.future();
    run->today = Dates::startOfDay(m_clock.now());
    run->spoken = m_defaults.value(Settings::spokenReminders);

    const QString signature = this->signature(run->today);
    if (!force && signature == m_lastSignature) {
        run->promise.finish();
        return done;
    }
    // Kept before any waiting, so a second run with the same outcome stops at once.
    m_lastSignature = signature;

    QStringList briefings;
    // Found by prefix in the pending list rather than from memory, so requests left by an earlier
    // run of the program go too, and task reminders stay.
    for (const NotificationRequest &request : m_center.pendingRequests()) {
        if (request.identifier.startsWith(identifierPrefix))
            briefings.append(request.identifier);
    }
    if (!briefings.isEmpty())
        m_center.removePending(briefings);

    if (m_defaults.value(Settings::briefingEnabled))
        scheduleDays(run, 0);
    else
        finish(run);
    return done;
}

void BriefingScheduler::scheduleDays(const std::shared_ptr<Run> &run, int from)
{
    // Starts at `from` because the continuation below re-enters here after each sound.
    for (int n = from; n < scheduledDays; ++n) {
        // The context may have been deleted while a sound was being made; the run then ends with
        // the days it has.
        if (!m_context)
            break;
        const QDateTime day = Dates::addingDays(run->today, n);
        // Without that minute on the day (an hour or minute out of range), the start of the day.
        const QDateTime fire = Dates::at(day, hour(), minute());
        // At 09:00 with a 07:30 briefing, today is skipped and six requests remain.
        if (fire <= m_clock.now())
            continue;
        NotificationRequest request{identifier(day), notificationTitle, summary(day, *m_context), {}, fire};
        if (!run->spoken) {
            m_center.add(request);
            continue;
        }
        // Passing `this` as context runs the continuation on the scheduler's thread. The captured
        // `run` keeps the promise alive meanwhile.
        m_audio.makeSound(request.identifier, text(day, *m_context, true))
            .then(this, [this, run, n, request](const std::optional<QString> &sound) mutable {
                // Without a sound the request is still added, so the briefing appears as text.
                if (sound)
                    request.sound = *sound;
                m_center.add(request);
                scheduleDays(run, n + 1);
            });
        // The run is not over: the continuation carries it on, and finish() must wait for the last
        // day.
        return;
    }
    finish(run);
}

void BriefingScheduler::finish(const std::shared_ptr<Run> &run)
{
    // Every pending briefing and task reminder keeps its sound file, whichever sound it plays now.
    QSet<QString> keep;
    // Read after the new requests are added, so their sounds are among those kept.
    for (const NotificationRequest &request : m_center.pendingRequests()) {
        if (request.identifier.startsWith(identifierPrefix) || request.identifier.startsWith(u"task-"_s))
            keep.insert(SpokenAudio::fileName(request.identifier));
    }
    m_audio.prune(keep, m_clock.now());
    run->promise.finish();
}
