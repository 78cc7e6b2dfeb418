#pragma once

#include "platform/api/clock.h"

#include <QElapsedTimer>

// The machine's own clock: QDateTime for the wall, a monotonic QElapsedTimer for the steady line,
// QTimer for the timers.
class SystemClock : public Clock
{
public:
    SystemClock();

    QDateTime now() const override;
    qint64 steadyMsecs() const override;
    std::unique_ptr<ClockTimer> makeTimer(Qt::TimerType type = Qt::CoarseTimer) override;

private:
    QElapsedTimer m_steady;
};
