#pragma once

#include "core/calendar/range_data.h"
#include "ui/state/shell_environment.h"

#include <QPoint>
#include <QWidget>
#include <functional>

class MonoCheckbox;
class QLineEdit;
class TaskItem;
class WrappedLabel;

// A row of a day panel that acts as a plain button: a click anywhere on it (its check box aside)
// emits clicked(); with a drag text, dragging it carries that text.
class DayRow : public QWidget
{
    Q_OBJECT

public:
    explicit DayRow(QWidget *parent = nullptr);

    void setDragText(const QString &text) { m_dragText = text; }
    QString dragText() const { return m_dragText; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_dragText;
    QPoint m_pressedAt;
    bool m_pressed = false;
};

// The rows of the day panels, each showing one item of a DayData.
namespace DayRows {

// The time ("ALL" for an all-day event), the title on up to two lines and the length, place and
// account; a click opens the event's details beside the row.
DayRow *event(const ShellEnvironment &environment, const CalendarEvent &event, QWidget *parent);
// The length of the event, its place and its account, joined by " · ".
QString eventSubtitle(const CalendarEvent &event);
// The block's start, the project's colour, its title and the block's length with the progress;
// a click opens the project.
DayRow *study(const ShellEnvironment &environment, const DayData::StudyBlock &block, QWidget *parent);
// The check box, the title (struck through and muted when done) and its details; a click opens
// the task, the check box ticks it (and saves), dragging it carries the task to a calendar day.
DayRow *task(const ShellEnvironment &environment, TaskItem &task, QWidget *parent);
// The plain "+ 할 일 (Enter)" field under a panel's tasks: Enter adds its line as a task of the
// shown `day` and empties it. The new task shows once the view hands the panel its new data.
QLineEdit *taskField(const ShellEnvironment &environment, std::function<QDateTime()> day, QWidget *parent);

} // namespace DayRows
