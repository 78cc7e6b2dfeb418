#include "core/focus/pomodoro_timer.h"

#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/uuid_text.h"
#include "core/tasks/notification_service.h"
#include "platform/api/clock.h"
#include "platform/api/installed_app.h"
#include "platform/api/notification_center.h"
#include "platform/api/sound_player.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Lengths beyond this many minutes are taken as this: their milliseconds would not fit a 64-bit
// date offset.
constexpr qint64 maxMinutes = qint64(1) << 40;

double seconds(qint64 minutes)
{
    return double(minutes) * 60;
}

} // namespace

PomodoroTimer::PomodoroTimer(ModelContext *context, Clock &clock, Defaults &defaults,
    NotificationService &notifications, SoundPlayer &sounds, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_clock(clock)
    , m_defaults(defaults)
    , m_notifications(notifications)
    , m_sounds(sounds)
    , m_ticker(clock.makeTimer(Qt::PreciseTimer))
{
    connect(m_ticker.get(), &ClockTimer::timeout, this, [this] {
        // Started again before the tick, so a tick that ends the phase stops it for good.
        m_ticker->start(std::chrono::milliseconds(tickMs));
        tick();
    });
    m_total = m_remaining = seconds(minutes(Phase::focus));
    // The timer starts idle, and an idle timer has nothing pending: a phase-end reminder left by a
    // run that ended without stopping its phase would pop up for a phase that no longer runs.
    cancelNotification();
    loadQueue();
    // The cycle resumes where today's completed focus phases left it.
    if (m_context) {
        const QDateTime today = Dates::startOfDay(m_clock.now());
        const auto done = m_context->fetch<PomodoroSession>(
            [&today](const PomodoroSession &s) { return s.completed() && s.startDate() >= today; });
        m_completedInCycle = int(done.size() % cycleLength);
    }
}

PomodoroTimer::~PomodoroTimer() = default;

QString PomodoroTimer::label(Phase phase)
{
    switch (phase) {
    case Phase::focus:
        return u"FOCUS"_s;
    case Phase::shortBreak:
        return u"SHORT"_s;
    case Phase::longBreak:
        return u"LONG"_s;
    }
    return {};
}

qint64 PomodoroTimer::minutes(Phase phase, const Defaults &defaults)
{
    const Setting<qint64> *setting = &Settings::focusMinutes;
    switch (phase) {
    case Phase::focus:
        break;
    case Phase::shortBreak:
        setting = &Settings::breakMinutes;
        break;
    case Phase::longBreak:
        setting = &Settings::longBreakMinutes;
        break;
    }
    // A length of 0 or less counts as the default.
    const qint64 stored = defaults.value(*setting);
    return stored > 0 ? std::min(stored, maxMinutes) : setting->fallback;
}

QDateTime PomodoroTimer::runningSince() const
{
    return m_phase == Phase::focus && m_active ? m_focusStart : QDateTime();
}

PomodoroTimer::Phase PomodoroTimer::nextPhase() const
{
    if (m_phase != Phase::focus)
        return Phase::focus;
    return m_completedInCycle + 1 >= cycleLength ? Phase::longBreak : Phase::shortBreak;
}

void PomodoroTimer::toggle()
{
    if (m_running)
        pause();
    else if (m_active)
        resume();
    else
        begin(m_phase);
}

void PomodoroTimer::begin(Phase phase)
{
    setPhase(phase);
    const double length = seconds(minutes(phase));
    setTotal(length);
    setRemaining(length);
    setActive(true);
    if (phase == Phase::focus)
        m_focusStart = m_clock.now();
    resume();
}

void PomodoroTimer::resume()
{
    const QDateTime now = m_clock.now();
    m_endDate = now.addMSecs(qint64(std::ceil(m_remaining * 1000)));
    setRunning(true);
    m_ticker->start(std::chrono::milliseconds(tickMs));

    // The title is taken now: a later change of the queue does not change the pending notification.
    const bool focus = m_phase == Phase::focus;
    const QString title = focus ? u"집중 완료"_s : u"휴식 끝"_s;
    const QString body = focus ? currentTitle() + u" — 잠시 쉬어 가세요."_s : u"다시 집중할 시간입니다."_s;
    if (Platform::isInstalledApp() && m_endDate > now)
        m_notifications.center().add({QString::fromLatin1(phaseEndID), title, body, QString(),
            NotificationService::triggerTime(m_endDate)});
}

void PomodoroTimer::refreshRemaining()
{
    if (!m_running || !m_endDate.isValid())
        return;
    // Clamped both ways: a clock set back must not give more than the whole phase.
    const double left = m_clock.now().msecsTo(m_endDate) / 1000.0;
    setRemaining(std::clamp(left, 0.0, m_total));
}

void PomodoroTimer::tick()
{
    catchUp();
}

void PomodoroTimer::catchUp()
{
    if (!m_running)
        return;
    refreshRemaining();
    if (m_remaining <= 0)
        finishPhase(true);
}

void PomodoroTimer::pause()
{
    if (!m_running)
        return;
    // Time ran out before the tick noticed: the phase ends first, and the break it starts is the
    // one that is paused.
    catchUp();
    stopTicker();
    setRunning(false);
    cancelNotification();
}

void PomodoroTimer::finishPhase(bool completed)
{
    stopTicker();
    setRunning(false);
    if (completed)
        m_sounds.play(QString::fromLatin1(SoundPlayer::phaseEndSound));
    const Phase next = nextPhase();
    if (m_phase != Phase::focus) {
        if (m_phase == Phase::longBreak)
            setCompletedInCycle(0);
        setActive(false);
        m_endDate = QDateTime();
        setPhase(next);
        resetDuration();
        return;
    }
    recordFocus(completed);
    if (completed)
        setCompletedInCycle(m_completedInCycle + 1);
    begin(next);
}

void PomodoroTimer::skip()
{
    if (m_active) {
        refreshRemaining();
        cancelNotification();
        finishPhase(false);
        return;
    }
    setPhase(nextPhase());
    resetDuration();
}

void PomodoroTimer::reset()
{
    // A phase whose time is up has ended, also when the reset comes before the tick (a quit on
    // waking): it is kept as completed, and the break it starts is the one reset.
    catchUp();
    stopTicker();
    cancelNotification();
    if (m_phase == Phase::focus && m_active)
        recordFocus(false);
    setRunning(false);
    setActive(false);
    m_endDate = QDateTime();
    resetDuration();
}

void PomodoroTimer::resetDuration()
{
    if (m_active)
        return;
    const double length = seconds(minutes(m_phase));
    setTotal(length);
    setRemaining(length);
}

void PomodoroTimer::selectPhase(Phase phase)
{
    if (m_active)
        return;
    setPhase(phase);
    resetDuration();
}

void PomodoroTimer::stopTicker()
{
    m_ticker->stop();
}

void PomodoroTimer::cancelNotification()
{
    m_notifications.cancel(QString::fromLatin1(phaseEndID));
}

TaskItem *PomodoroTimer::currentTask(const QList<TaskItem *> &tasks) const
{
    if (m_queue.isEmpty())
        return nullptr;
    const QUuid &first = m_queue.first();
    const auto found = std::find_if(
        tasks.cbegin(), tasks.cend(), [&first](const TaskItem *t) { return t->uid() == first; });
    return found == tasks.cend() ? nullptr : *found;
}

QString PomodoroTimer::currentTitle() const
{
    const TaskItem *task = m_context ? currentTask(m_context->fetch<TaskItem>()) : nullptr;
    return task ? task->title() : focusTitle;
}

void PomodoroTimer::recordFocus(bool completed)
{
    if (!m_focusStart.isValid())
        return;
    const QDateTime start = m_focusStart;
    m_focusStart = QDateTime();
    const int ran = int(std::trunc(m_total - m_remaining));
    if (ran < minRecordedSeconds && !completed)
        return;
    if (!m_context)
        return;
    const QString title = currentTitle();
    const QDateTime now = m_clock.now();
    // A phase that ran out ended at its planned end, however late the tick that saw it: the
    // machine may have slept through it.
    const QDateTime end = completed && m_endDate.isValid() && m_endDate < now ? m_endDate : now;
    const QString taskID = m_queue.isEmpty() ? QString() : UuidText::format(m_queue.first());
    PomodoroSession *session = m_context->insert(
        std::make_unique<PomodoroSession>(title, start, end, ran, completed, taskID, now));
    // A failed save leaves the row in the context for the next save; the timer runs on.
    m_context->save();
    Q_EMIT sessionRecorded(session);
}

void PomodoroTimer::enqueue(const TaskItem &task, bool front)
{
    QList<QUuid> queue = m_queue;
    queue.removeAll(task.uid());
    if (front)
        queue.prepend(task.uid());
    else
        queue.append(task.uid());
    setQueue(queue);
    saveQueue();
}

void PomodoroTimer::dequeue(const QUuid &id)
{
    QList<QUuid> queue = m_queue;
    queue.removeAll(id);
    setQueue(queue);
    saveQueue();
}

void PomodoroTimer::makeCurrent(const QUuid &id)
{
    if (!m_queue.contains(id))
        return;
    QList<QUuid> queue = m_queue;
    queue.removeAll(id);
    queue.prepend(id);
    setQueue(queue);
    saveQueue();
}

void PomodoroTimer::prune(const QSet<QUuid> &validIDs)
{
    QList<QUuid> queue;
    for (const QUuid &id : std::as_const(m_queue)) {
        if (validIDs.contains(id))
            queue.append(id);
    }
    if (queue == m_queue)
        return;
    setQueue(queue);
    saveQueue();
}

void PomodoroTimer::loadQueue()
{
    // Absent, or not a list of texts only: an empty queue. Texts that are no uid are dropped.
    QList<QUuid> queue;
    for (const QString &text : m_defaults.value(Settings::focusQueue)) {
        if (const std::optional<QUuid> id = UuidText::parse(text))
            queue.append(*id);
    }
    m_queue = queue;
}

void PomodoroTimer::saveQueue()
{
    QStringList texts;
    texts.reserve(m_queue.size());
    for (const QUuid &id : std::as_const(m_queue))
        texts.append(UuidText::format(id));
    m_defaults.set(Settings::focusQueue, texts);
}

void PomodoroTimer::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
}

void PomodoroTimer::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged(active);
}

void PomodoroTimer::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged(running);
}

void PomodoroTimer::setRemaining(double seconds)
{
    if (m_remaining == seconds)
        return;
    m_remaining = seconds;
    Q_EMIT remainingChanged(seconds);
}

void PomodoroTimer::setTotal(double seconds)
{
    if (m_total == seconds)
        return;
    m_total = seconds;
    Q_EMIT totalChanged(seconds);
}

void PomodoroTimer::setCompletedInCycle(int count)
{
    if (m_completedInCycle == count)
        return;
    m_completedInCycle = count;
    Q_EMIT completedInCycleChanged(count);
}

void PomodoroTimer::setQueue(const QList<QUuid> &queue)
{
    if (m_queue == queue)
        return;
    m_queue = queue;
    Q_EMIT queueChanged(queue);
}
