#include "core/focus/pomodoro_timer.h"

#include "platform/api/clock.h"

#include <chrono>

PomodoroTimer::PomodoroTimer(ModelContext *context, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_clock(clock)
    , m_ticker(clock.makeTimer(Qt::PreciseTimer))
{
    connect(m_ticker.get(), &ClockTimer::timeout, this, &PomodoroTimer::tick);
}

PomodoroTimer::~PomodoroTimer() = default;

double PomodoroTimer::remaining() const
{
    if (!m_running)
        return m_left;
    return qMax<qint64>(0, m_end - m_clock.steadyMsecs()) / 1000.0;
}

void PomodoroTimer::toggle()
{
    if (m_running) {
        m_left = remaining();
        m_running = false;
        m_ticker->stop();
    } else {
        m_end = m_clock.steadyMsecs() + qint64(m_left * 1000);
        m_running = true;
        m_ticker->start(std::chrono::milliseconds(tickMs));
    }
    Q_EMIT runningChanged(m_running);
    Q_EMIT remainingChanged(remaining());
}

void PomodoroTimer::tick()
{
    const double left = remaining();
    if (left <= 0) {
        // The phase is over: the timer is idle again with a whole phase ahead.
        m_left = focusSeconds;
        m_running = false;
        Q_EMIT runningChanged(false);
    } else {
        m_ticker->start(std::chrono::milliseconds(tickMs));
    }
    Q_EMIT remainingChanged(remaining());
}
