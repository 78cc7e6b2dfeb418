#pragma once

#include "platform/api/clock.h"

#include <QList>

// A clock that moves only when told: tests set the wall time and advance the steady line, and
// every timer that comes due on the way fires in the order of its moment, with now() reading that
// moment while it runs. Timers never fire by themselves.
class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime &now);
    ~ManualClock() override;

    QDateTime now() const override;
    qint64 steadyMsecs() const override { return m_steady; }
    std::unique_ptr<ClockTimer> makeTimer(Qt::TimerType type = Qt::CoarseTimer) override;

    // Moves both lines forward by `step` (0 or more), firing the timers due within it, also those
    // a firing timer starts. A timer started with 0 fires at the next advance, even by 0.
    void advance(std::chrono::milliseconds step);
    // Sets the wall clock alone, as when the user changes it: the steady line and the timers stay.
    void setNow(const QDateTime &now);
    // How many timers are running.
    int activeTimers() const;

private:
    class Timer;
    friend class Timer;

    QDateTime m_wallAtBase;
    qint64 m_steadyAtBase = 0;
    qint64 m_steady = 0;
    quint64 m_nextOrder = 0;
    QList<Timer *> m_timers;
};
