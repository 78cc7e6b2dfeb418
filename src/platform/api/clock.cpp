/*
 * Makes one-shot callbacks from timers that their context owns.
 */
#include "platform/api/clock.h"

void Clock::singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> callback)
{
    ClockTimer *timer = makeTimer().release();
    timer->setParent(context);
    QObject::connect(timer, &ClockTimer::timeout, context, [timer, callback = std::move(callback)] {
        // Deferred, since the timer is still emitting timeout() here.
        timer->deleteLater();
        callback();
    });
    timer->start(delay);
}
