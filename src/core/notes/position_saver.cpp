#include "core/notes/position_saver.h"

#include <chrono>

using namespace std::chrono_literals;

PositionSaver::PositionSaver()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(400ms);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        if (m_work)
            m_work();
    });
}

void PositionSaver::schedule(std::function<void()> task)
{
    m_work = std::move(task);
    m_timer.start();
}

void PositionSaver::flush()
{
    if (!m_work)
        return;
    m_timer.stop();
    const std::function<void()> work = std::exchange(m_work, nullptr);
    work();
}
