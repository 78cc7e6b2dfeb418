#pragma once

#include <functional>
#include <memory>

class Clock;
class ClockTimer;

// Holds back the position saves that scrolling produces until it pauses: of a burst of schedules less
// than 0.4 s apart only the last task runs, 0.4 s after the burst. Main thread only; each owner (an
// editor, a handwriting canvas) has its own saver.
class PositionSaver
{
public:
    // `clock` must outlive the saver.
    explicit PositionSaver(Clock &clock);
    ~PositionSaver();
    PositionSaver(const PositionSaver &) = delete;
    PositionSaver &operator=(const PositionSaver &) = delete;

    // Replaces any pending task by `task`, to run 0.4 s from now.
    void schedule(std::function<void()> task);
    // Runs the held task now, if any, so it does not run again at its time; used when the owner
    // goes away or switches notes. A task that already ran at its time is still held and runs
    // once more (saving the same position again writes nothing).
    void flush();

private:
    std::unique_ptr<ClockTimer> m_timer;
    std::function<void()> m_work;
};
