#pragma once

#include "core/store/record_list_model.h"
#include "ui/state/shell_environment.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;
class SectionLabel;

// The small window under the tray icon: today's date, the focus timer with its start/pause button,
// today's events (the first six), today's open and overdue tasks (the first eight) with check
// boxes, and the buttons that open the main window and quit. 300 wide. It follows the timer, the
// calendar and its list of today's tasks while it exists, redrawing only the part that changed.
class MenuBarView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 300;
    static constexpr int eventRowLimit = 6;
    static constexpr int taskRowLimit = 8;

    explicit MenuBarView(const ShellEnvironment &environment, QWidget *parent = nullptr);

    QAbstractButton *openButton() const { return m_open; }
    QAbstractButton *quitButton() const { return m_quit; }
    QAbstractButton *timerButton() const { return m_timerButton; }
    QString timerText() const;
    SectionLabel *eventsLabel() const { return m_eventsLabel; }
    SectionLabel *tasksLabel() const { return m_tasksLabel; }
    // The rows on show, in order.
    const QList<QWidget *> &eventRows() const { return m_eventRows; }
    const QList<QWidget *> &taskRows() const { return m_taskRows; }
    // The note in place of the event or task rows; null while there are rows.
    QLabel *eventsHint() const { return m_eventsHint; }
    QLabel *tasksHint() const { return m_tasksHint; }

Q_SIGNALS:
    void openMainWindowRequested();
    void quitRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum Part { events = 1, tasks = 2 };

    void render(int parts);
    void renderTimer();
    void renderEvents(int inner);
    void renderTasks(int inner);
    void scheduleRender(Part part);
    // Follows today: the list is built anew on the first drawing of another day.
    void followToday(const QDateTime &now);
    void onTasksChanged(int firstRow);

    ShellEnvironment m_env;
    QLabel *m_date;
    QLabel *m_timer;
    QAbstractButton *m_timerButton;
    SectionLabel *m_eventsLabel;
    QVBoxLayout *m_events;
    SectionLabel *m_tasksLabel;
    QVBoxLayout *m_tasks;
    QAbstractButton *m_open;
    QAbstractButton *m_quit;
    QList<QWidget *> m_eventRows;
    QList<QWidget *> m_taskRows;
    QLabel *m_eventsHint = nullptr;
    QLabel *m_tasksHint = nullptr;
    RecordList<TaskItem> m_dayTasks; // today's open and overdue tasks, in the task order
    QDateTime m_day; // the day m_dayTasks is of
    int m_staleParts = 0;
    QTimer m_renderLater; // folds a burst of changes into one redraw, on the next turn
};
