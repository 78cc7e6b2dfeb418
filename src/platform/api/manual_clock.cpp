/*
 * Runs time by hand: a steady count of milliseconds moves only in advance(), and the wall time is
 * derived from it and a base that setNow() replaces. A timer enters itself in its clock's list
 * when made and leaves it when destroyed, and advance() searches that list for the next one due.
 */
#include "platform/api/manual_clock.h"

#include <algorithm>

class ManualClock::Timer : public ClockTimer
{
public:
    explicit Timer(ManualClock &clock)
        : m_clock(&clock)
    {
        m_clock->m_timers.append(this);
    }
    ~Timer() override
    {
        if (m_clock)
            m_clock->m_timers.removeOne(this);
    }

    void start(std::chrono::milliseconds interval) override
    {
        // A timer whose clock is gone never fires.
        if (!m_clock)
            return;
        m_active = true;
        m_due = m_clock->m_steady + std::max<qint64>(0, interval.count());
        // Timers due at the same moment fire in the order they were started.
        m_order = m_clock->m_nextOrder++;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    void fire()
    {
        // Cleared before the signal, so a slot that starts the timer again is not undone.
        m_active = false;
        Q_EMIT timeout();
    }

    ManualClock *m_clock; // null once the clock is destroyed
    bool m_active = false;
    qint64 m_due = 0;
    quint64 m_order = 0;
};

ManualClock::ManualClock(const QDateTime &now)
    : m_wallAtBase(now)
{ }

ManualClock::~ManualClock()
{
    // Timers owned elsewhere (by a QObject parent) may outlive the clock.
    for (Timer *timer : std::as_const(m_timers)) {
        // Without this the timer's destructor would reach into a clock that is gone.
        timer->m_clock = nullptr;
        timer->m_active = false;
    }
}

QDateTime ManualClock::now() const
{
    // Set to 12:00:00 with the steady line at 5000, the clock reads 12:00:02 at 7000.
    return m_wallAtBase.addMSecs(m_steady - m_steadyAtBase);
}

std::unique_ptr<ClockTimer> ManualClock::makeTimer(Qt::TimerType)
{
    return std::make_unique<Timer>(*this);
}

void ManualClock::advance(std::chrono::milliseconds step)
{
    const qint64 target = m_steady + std::max<qint64>(0, step.count());
    // The list is searched afresh after each firing, since a slot may start, stop or destroy
    // timers. In a step of 100, a timer of 40 that restarts itself fires at 40 and 80.
    for (;;) {
        Timer *next = nullptr;
        for (Timer *timer : std::as_const(m_timers)) {
            if (timer->m_active && timer->m_due <= target
                && (!next || timer->m_due < next->m_due
                    || (timer->m_due == next->m_due && timer->m_order < next->m_order)))
                next = timer;
        }
        if (!next)
            break;
        // The steady line stands at the timer's moment before it fires, so a restart in the slot
        // counts from there.
        m_steady = std::max(m_steady, next->m_due);
        next->fire();
    }
    m_steady = target;
}

void ManualClock::setNow(const QDateTime &now)
{
    m_wallAtBase = now;
    m_steadyAtBase = m_steady;
}

int ManualClock::activeTimers() const
{
    return static_cast<int>(std::count_if(
        m_timers.cbegin(), m_timers.cend(), [](const Timer *timer) { return timer->m_active; }));
}
