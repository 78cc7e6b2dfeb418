#include "core/focus/pomodoro_timer.h"

PomodoroTimer::PomodoroTimer(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    m_ticker.setInterval(tickMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &PomodoroTimer::tick);
}

double PomodoroTimer::remaining() const
{
    if (!m_running)
        return m_left;
    return qMax<qint64>(0, m_end.remainingTime()) / 1000.0;
}

void PomodoroTimer::toggle()
{
    if (m_running) {
        m_left = remaining();
        m_running = false;
        m_ticker.stop();
    } else {
        m_end = QDeadlineTimer(qint64(m_left * 1000), Qt::PreciseTimer);
        m_running = true;
        m_ticker.start();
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
        m_ticker.stop();
        Q_EMIT runningChanged(false);
    }
    Q_EMIT remainingChanged(remaining());
}
