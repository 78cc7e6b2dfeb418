#pragma once

#include "core/store/model_context.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <array>
#include <memory>

class Clock;
class ClockTimer;
class Defaults;
class NotificationService;
class SoundPlayer;

// The one focus timer of the program: focus phases and short and long breaks in a cycle of four
// focus phases, over a queue of tasks whose first entry is the task being worked on. The countdown
// is always worked out from the wall-clock moment the phase ends, so sleep and a busy main thread
// cannot make it drift. Every focus phase that ran to its end, or for a minute or more, is recorded
// as a PomodoroSession; one that ran out while the machine slept ends at its planned end, and the
// break after it begins on waking. The app object makes the single instance at start-up; the focus tab, the
// tray window and the command palette all read and drive it. Every change signal is emitted only
// when the value really changed. Main thread only.
class PomodoroTimer : public QObject
{
    Q_OBJECT

public:
    enum class Phase { focus, shortBreak, longBreak };
    Q_ENUM(Phase)
    static constexpr std::array phases{Phase::focus, Phase::shortBreak, Phase::longBreak};

    // Identifier of the pending notification for the end of the running phase.
    static constexpr const char *phaseEndID = "pomodoro-phase-end";
    // Focus phases in a cycle; the last one is followed by the long break.
    static constexpr int cycleLength = 4;
    // An interrupted focus phase shorter than this leaves no session.
    static constexpr int minRecordedSeconds = 60;
    static constexpr int tickMs = 250;
    // The title of a session and of a notification without a current task.
    static inline const QString focusTitle = QStringLiteral("집중");

    // `context` holds the tasks and receives the sessions; `defaults` has the lengths and the
    // queue; `notifications` schedules the phase-end notification (only the installed program
    // does); `sounds` plays the chime. All of them must outlive the timer.
    PomodoroTimer(ModelContext *context, Clock &clock, Defaults &defaults, NotificationService &notifications,
        SoundPlayer &sounds, QObject *parent = nullptr);
    ~PomodoroTimer() override;

    // "FOCUS", "SHORT" or "LONG".
    static QString label(Phase phase);
    // A phase's length in minutes from the settings, read each time: a stored value of 0 or less,
    // or none, gives 25, 5 or 15.
    static qint64 minutes(Phase phase, const Defaults &defaults);
    qint64 minutes(Phase phase) const { return minutes(phase, m_defaults); }

    ModelContext *context() const { return m_context; }
    Phase phase() const { return m_phase; }
    // A phase was started and has neither ended nor been reset: it runs or is paused.
    bool isActive() const { return m_active; }
    // The countdown is ticking.
    bool isRunning() const { return m_running; }
    // Seconds left in the phase, between 0 and total().
    double remaining() const { return m_remaining; }
    // Length of the phase in seconds.
    double total() const { return m_total; }
    // Focus phases completed in the current cycle of four.
    int completedInCycle() const { return m_completedInCycle; }
    // 0 for a fresh phase, 1 at its end.
    double progress() const { return m_total > 0 ? 1 - m_remaining / m_total : 0; }
    // When the current focus phase was begun, while a focus phase is active; invalid otherwise.
    QDateTime runningSince() const;
    // The number of the focus phase of the cycle that is under way or next: 1 to 4.
    int sessionNumber() const { return qMin(m_completedInCycle + 1, cycleLength); }

    // Pauses a running phase, resumes a paused one, or starts the phase shown.
    void toggle();
    // Stops a running countdown; a phase whose time is already up ends first.
    void pause();
    // Ends the started phase early (no chime, no count), or moves an idle timer to the next phase.
    void skip();
    // Abandons the started phase; the phase stays, idle at its full length. A focus phase of a
    // minute or more is kept as a session; one whose time is already up is completed first. The
    // program calls it when it quits.
    void reset();
    // Re-reads the length of the phase while nothing is started; does nothing otherwise.
    void resetDuration();
    // The phase picker: shows another phase at its full length while nothing is started.
    void selectPhase(Phase phase);

    // The focus queue, first entry the current task. Stale and repeated ids may stay in it until
    // the operations below touch them; every change is saved at once.
    QList<QUuid> queue() const { return m_queue; }
    // Puts the task at the front or the end, removing its earlier entries.
    void enqueue(const TaskItem &task, bool front);
    void dequeue(const QUuid &id);
    // Moves a queued id to the front; an id that is not queued changes nothing.
    void makeCurrent(const QUuid &id);
    // Keeps only the ids in the set, in order.
    void prune(const QSet<QUuid> &validIDs);
    // The task of the first queued id among `tasks`; nullptr when the queue is empty or that task
    // is not among them (later entries are never consulted).
    TaskItem *currentTask(const QList<TaskItem *> &tasks) const;

    // Runs one tick of the countdown, as the ticker does every 0.25 s while running.
    void tick();

Q_SIGNALS:
    void phaseChanged(PomodoroTimer::Phase phase);
    void activeChanged(bool active);
    void runningChanged(bool running);
    void remainingChanged(double seconds);
    void totalChanged(double seconds);
    void completedInCycleChanged(int count);
    void queueChanged(const QList<QUuid> &queue);
    // A focus phase was recorded as a session (already inserted into the context).
    void sessionRecorded(PomodoroSession *session);

private:
    Phase nextPhase() const;
    void begin(Phase phase);
    void resume();
    void refreshRemaining();
    // Brings the countdown up to the clock; a running phase whose time is up ends as completed.
    void catchUp();
    void finishPhase(bool completed);
    void stopTicker();
    void cancelNotification();
    QString currentTitle() const;
    void recordFocus(bool completed);
    void saveQueue();
    void loadQueue();

    void setPhase(Phase phase);
    void setActive(bool active);
    void setRunning(bool running);
    void setRemaining(double seconds);
    void setTotal(double seconds);
    void setCompletedInCycle(int count);
    void setQueue(const QList<QUuid> &queue);

    QPointer<ModelContext> m_context; // observed; the app object owns the store
    Clock &m_clock;
    Defaults &m_defaults;
    NotificationService &m_notifications;
    SoundPlayer &m_sounds;
    Phase m_phase = Phase::focus;
    bool m_active = false;
    bool m_running = false;
    double m_remaining = 0;
    double m_total = 0;
    int m_completedInCycle = 0;
    QList<QUuid> m_queue;
    QDateTime m_endDate; // while running
    QDateTime m_focusStart; // from the start of a focus phase until it is recorded
    std::unique_ptr<ClockTimer> m_ticker; // runs only while the countdown does
};
