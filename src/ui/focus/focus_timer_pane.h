#pragma once

#include "ui/state/shell_environment.h"

#include <QHash>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

class MonoButton;
class MonoSegmented;
class ProgressRing;
class QLabel;

// The timer of the focus tab: the phase picker, the ring with the remaining time, the task being
// worked on and the start/pause, skip and reset buttons (Space toggles). It keeps no timer state:
// a tick repaints the ring alone, and everything else is redrawn when the timer's phase, state or
// queue, the store or the settings change.
class FocusTimerPane : public QWidget
{
    Q_OBJECT

public:
    FocusTimerPane(const ShellEnvironment &environment, int ringSize, QWidget *parent = nullptr);

    void setRingSize(int side);
    ProgressRing *ring() const { return m_ring; }
    MonoSegmented *picker() const { return m_picker; }
    MonoButton *startButton() const { return m_start; }
    MonoButton *skipButton() const { return m_skip; }
    MonoButton *resetButton() const { return m_reset; }
    QString workingOnTitle() const;
    // Empty while the detail line is hidden.
    QString workingOnDetail() const;

private:
    void scheduleRefresh();
    void refresh();
    void renderRemaining();
    // Completed sessions of all time per task id, kept until the store changes.
    int completedSessions(const QString &taskID);

    ShellEnvironment m_env;
    MonoSegmented *m_picker;
    ProgressRing *m_ring;
    QLabel *m_title;
    QLabel *m_detail;
    MonoButton *m_start;
    MonoButton *m_skip;
    MonoButton *m_reset;
    QTimer m_refreshLater;
    std::optional<QHash<QString, int>> m_completedByTask;
};
