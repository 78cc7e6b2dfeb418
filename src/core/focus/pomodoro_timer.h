#pragma once

#include "core/store/model_context.h"

#include <QObject>
#include <QPointer>
#include <memory>

class Clock;
class ClockTimer;

// The shared focus timer. The app object makes the single instance at start-up with the store's
// main context, where finished sessions are recorded. It starts idle in the focus phase with the
// whole focus length left.
class PomodoroTimer : public QObject
{
    Q_OBJECT

public:
    enum class Phase { focus, shortBreak, longBreak };
    Q_ENUM(Phase)

    static constexpr int focusSeconds = 25 * 60;
    static constexpr int tickMs = 250;

    // Time runs on the steady line of `clock`, which must outlive the timer.
    PomodoroTimer(ModelContext *context, Clock &clock, QObject *parent = nullptr);
    ~PomodoroTimer() override;

    ModelContext *context() const { return m_context; }

    Phase phase() const { return m_phase; }
    bool isRunning() const { return m_running; }
    // Seconds left in the current phase.
    double remaining() const;
    // Pauses a running timer, resumes a paused one, or starts the current phase when idle.
    void toggle();

Q_SIGNALS:
    void runningChanged(bool running);
    // Emitted at every tick while running and on every start and pause.
    void remainingChanged(double seconds);

private:
    void tick();

    QPointer<ModelContext> m_context; // observed; the app object owns the store
    Clock &m_clock;
    Phase m_phase = Phase::focus;
    bool m_running = false;
    double m_left = focusSeconds; // while paused or idle
    qint64 m_end = 0; // while running: the steady time the phase ends
    std::unique_ptr<ClockTimer> m_ticker;
};
