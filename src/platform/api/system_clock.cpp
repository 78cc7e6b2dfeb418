/*
 * Supplies wall time, steady time and single-shot timers. With a valid start, now() adds the
 * elapsed steady time to it, so both lines advance together and later changes to the machine's
 * clock do not show; otherwise it asks the system on each call.
 */
#include "platform/api/system_clock.h"

#include <QTimer>

namespace {

class SystemTimer : public ClockTimer
{
public:
    explicit SystemTimer(Qt::TimerType type)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(type);
        connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
    }

    void start(std::chrono::milliseconds interval) override { m_timer.start(interval); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

SystemClock::SystemClock()
    : SystemClock(QDateTime())
{ }

SystemClock::SystemClock(const QDateTime &start)
    : m_start(start.toLocalTime())
{
    m_steady.start();
}

QDateTime SystemClock::now() const
{
    // Pinned to 23:58, it reads 00:01 of the next day after 180000 ms.
    if (m_start.isValid())
        return m_start.addMSecs(m_steady.elapsed());
    return QDateTime::currentDateTime();
}

qint64 SystemClock::steadyMsecs() const
{
    return m_steady.elapsed();
}

std::unique_ptr<ClockTimer> SystemClock::makeTimer(Qt::TimerType type)
{
    return std::make_unique<SystemTimer>(type);
}
