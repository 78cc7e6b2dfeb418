#pragma once

#include "core/tasks/task_edits.h"
#include "ui/state/shell_environment.h"

#include <QWidget>

class MonoButton;
class MonoToggle;
class QCalendarWidget;
class QTimeEdit;
class TaskItem;

// Picks a task's due day, whether it has a time, and the time, in a scratch copy: quick day
// buttons, a month calendar, the time switch and a time field. Nothing reaches the task until
// "적용" writes the choice or "마감 없음" clears it; both then emit finished(), which closes the
// popover holding it.
class DuePicker : public QWidget
{
    Q_OBJECT

public:
    DuePicker(TaskItem *task, const ShellEnvironment &environment, QWidget *parent = nullptr);

    TaskEdits::DueDraft draft() const { return m_draft; }
    QCalendarWidget *calendar() const { return m_calendar; }
    MonoToggle *timeSwitch() const { return m_timeSwitch; }
    QTimeEdit *timeField() const { return m_time; }
    // "오늘", "내일", "다음 주".
    QList<MonoButton *> quickDays() const { return m_quickDays; }
    MonoButton *clearButton() const { return m_clear; }
    MonoButton *applyButton() const { return m_apply; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setDraft(const TaskEdits::DueDraft &draft);
    void apply();
    void clear();

    TaskItem *m_task;
    ShellEnvironment m_env;
    TaskEdits::DueDraft m_draft;
    QList<MonoButton *> m_quickDays;
    QCalendarWidget *m_calendar;
    MonoToggle *m_timeSwitch;
    QTimeEdit *m_time;
    MonoButton *m_clear;
    MonoButton *m_apply;
    bool m_setting = false;
};
