#pragma once

#include "platform/api/calendar_event.h"
#include "ui/state/shell_environment.h"

#include <QWidget>

class QAbstractButton;
class WrappedLabel;

// The details of one event in a popover: title, span, place, calendar, repeat rule and notes, and
// for an event that may be changed the buttons that edit it (in the editor sheet) and delete it
// (asking first which occurrences when it repeats). 300 pixels wide. What another program changes
// in the event while it is open shows at once. Emits closeRequested() when it is done; the
// presenter closes it.
class EventDetailView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int viewWidth = 300;

    EventDetailView(
        const ShellEnvironment &environment, const CalendarEvent &event, QWidget *parent = nullptr);

    const CalendarEvent &event() const { return m_event; }
    // "매일", "매주", "매월", "매년" by the first rule; "반복 안 함" for any other.
    static QString repeatText(const QList<RecurrenceRule> &rules);

    // Null for an event that takes no changes.
    QAbstractButton *editButton() const { return m_edit; }
    QAbstractButton *deleteButton() const { return m_delete; }
    // The last failed deletion's text; empty while there is none.
    QString errorText() const;

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Makes the contents anew from the event.
    void build();
    void followStored();
    void edit();
    void askDelete();
    void remove(CalendarSpan span);

    ShellEnvironment m_environment;
    CalendarEvent m_event;
    QWidget *m_content = nullptr;
    WrappedLabel *m_error = nullptr;
    QAbstractButton *m_edit = nullptr;
    QAbstractButton *m_delete = nullptr;
};
