#pragma once

#include "core/tasks/task_filter.h"
#include "ui/state/shell_environment.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class GhostButton;
class TaskItem;

// The line at the top of a task list in which a Korean sentence becomes a task. While the user
// types it shows what the quick-add grammar understood (due date and time, project, priority,
// repeat rule, reminder); Return creates the task in the list's filter, schedules its reminder and
// empties the line, which keeps the focus. Under the line a result strip with an undo control can
// stand (spoken tasks set it through showResult). Focus requests of AppState focus the line.
class QuickAddRow : public QWidget
{
    Q_OBJECT

public:
    // `projects` gives the existing projects in their list order.
    QuickAddRow(const ShellEnvironment &environment, std::function<QList<TaskItem *>()> projects,
        QWidget *parent = nullptr);

    static const QString placeholder;

    void setFilter(const TaskFilter &filter) { m_filter = filter; }
    TaskFilter filter() const { return m_filter; }

    QLineEdit *field() const { return m_field; }
    QString previewText() const;
    // Submits the line, as Return does; the task made, or nothing.
    TaskItem *add();

    // The result strip: `text`, with an undo control while `task` is set. An empty text hides it.
    void showResult(const QString &text, TaskItem *task);
    QString resultText() const;
    TaskItem *lastAdded() const { return m_lastAdded; }
    // Deletes the task of the result strip (cancelling its reminders), says so aloud when
    // "voiceConfirm" is on, and hides the strip.
    void undoLastAdded();

Q_SIGNALS:
    void taskAdded(TaskItem *task);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePreview();
    QStringList projectTitles() const;

    ShellEnvironment m_env;
    std::function<QList<TaskItem *>()> m_projects;
    TaskFilter m_filter;
    QWidget *m_line;
    QLineEdit *m_field;
    QLabel *m_preview;
    QWidget *m_strip;
    QLabel *m_result;
    GhostButton *m_undo;
    TaskItem *m_lastAdded = nullptr;
};
