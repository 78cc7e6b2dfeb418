#pragma once

#include "platform/api/clock.h"

#include <QElapsedTimer>

// The machine's own clock: QDateTime for the wall, a monotonic QElapsedTimer for the steady line,
// QTimer for the timers.
class SystemClock : public Clock
{
public:
    SystemClock();
    // A wall clock that reads `start` now and runs on from there at the machine's pace, for a run
    // pinned to a chosen moment (a picture at 23:58 or on a holiday); the steady line and the
    // timers are the machine's as ever. An invalid `start` is the machine's wall clock.
    explicit SystemClock(const QDateTime &start);

    QDateTime now() const override;
    qint64 steadyMsecs() const override;
    std::unique_ptr<ClockTimer> makeTimer(Qt::TimerType type = Qt::CoarseTimer) override;

private:
    QElapsedTimer m_steady;
    QDateTime m_start;
};
