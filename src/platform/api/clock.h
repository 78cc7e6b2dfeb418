#pragma once

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class ClockTimer;

// Time as the program reads it: the wall clock, a steady time line that never jumps, and
// single-shot timers on that line. The program runs on SystemClock; tests hand the same objects a
// ManualClock and move time themselves. Main thread only.
class Clock
{
public:
    virtual ~Clock() = default;
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;

    // The wall-clock time in the local zone.
    virtual QDateTime now() const = 0;
    // Milliseconds on the steady line: never goes back and ignores changes of the wall clock.
    virtual qint64 steadyMsecs() const = 0;
    // A stopped single-shot timer on this clock, which must outlive it. `type` is the accuracy a
    // real timer keeps (Qt::PreciseTimer for what the user watches tick).
    virtual std::unique_ptr<ClockTimer> makeTimer(Qt::TimerType type = Qt::CoarseTimer) = 0;

    // Calls `callback` once, `delay` from now, unless `context` is destroyed first. The timer
    // belongs to `context`.
    void singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback);

protected:
    Clock() = default;
};

// A single-shot timer made by a Clock.
class ClockTimer : public QObject
{
    Q_OBJECT

public:
    // Starts the timer, or starts it again: timeout() comes once, `interval` from now, unless the
    // timer is stopped or started again first.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();

protected:
    ClockTimer() = default;
};
