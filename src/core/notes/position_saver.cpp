/*
 * Keeps one task at a time: schedule() replaces it and starts the wait again, and the timeout or
 * flush() runs it.
 */
#include "core/notes/position_saver.h"

#include "platform/api/clock.h"

#include <chrono>

using namespace std::chrono_literals;

PositionSaver::PositionSaver(Clock &clock)
    : m_timer(clock.makeTimer(Qt::PreciseTimer))
{
    QObject::connect(m_timer.get(), &ClockTimer::timeout, m_timer.get(), [this] {
        if (m_work)
            m_work();
    });
}

PositionSaver::~PositionSaver() = default;

void PositionSaver::schedule(std::function<void()> task)
{
    m_work = std::move(task);
    m_timer->start(400ms);
}

void PositionSaver::flush()
{
    if (!m_work)
        return;
    m_timer->stop();
    // Emptied before the call, so a task scheduled from inside `work` stays held.
    const std::function<void()> work = std::exchange(m_work, nullptr);
    work();
}
