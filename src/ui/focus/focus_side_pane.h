#pragma once

#include "ui/state/shell_environment.h"

#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class FocusLogRow;
class FocusQueueRow;
class GhostButton;
class GoalBars;
class QLabel;
class QMenu;
class QMimeData;
class QVBoxLayout;

// The second column of the focus tab: today's figures against the daily goal, the queue (tasks
// dropped from the task lists join it), today's log, and the week's count and the day streak.
// It writes nothing but the queue, through the timer. It follows the timer's phase, state and
// queue, the store and the settings, never the remaining time; rows are reused.
class FocusSidePane : public QWidget
{
    Q_OBJECT

public:
    explicit FocusSidePane(const ShellEnvironment &environment, QWidget *parent = nullptr);

    // Enqueues the tasks a dropped text names; true when at least one was.
    bool dropText(const QString &text);
    // The import menu, filled as it opens.
    QMenu *importMenu() const { return m_importMenu; }
    QWidget *queueSection() const { return m_queueSection; }

    // What the pane shows, for tests.
    QStringList figures() const;
    QList<FocusQueueRow *> queueRows() const;
    QList<FocusLogRow *> logRows() const;
    QString queueHint() const;
    QString logHint() const;
    QString footer() const;
    GoalBars *goalBars() const { return m_bars; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    void fillImportMenu();

    ShellEnvironment m_env;
    QLabel *m_sessions;
    QLabel *m_focused;
    QLabel *m_goal;
    GoalBars *m_bars;
    QWidget *m_queueSection;
    QVBoxLayout *m_queueRows;
    QLabel *m_queueHint;
    GhostButton *m_import;
    QMenu *m_importMenu;
    QVBoxLayout *m_logRows;
    QLabel *m_logHint;
    QLabel *m_week;
    QLabel *m_streak;
    QList<FocusQueueRow *> m_queuePool;
    QList<FocusLogRow *> m_logPool;
    QTimer m_refreshLater;
};
