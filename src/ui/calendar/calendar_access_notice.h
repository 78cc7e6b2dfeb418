#pragma once

#include "platform/api/calendar_store.h"

#include <QWidget>

class CalendarService;
class QAbstractButton;
class WrappedLabel;

// The banner that says why no calendar events are shown while calendar access is not full, with
// the one button that helps: "허용" while access was never asked for, "설정 열기" after. It shows
// itself only while the access is not full.
class CalendarAccessNotice : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarAccessNotice(CalendarService &calendar, QWidget *parent = nullptr);

    static QString message(CalendarStore::Status status);
    static QString buttonTitle(CalendarStore::Status status);

    QString messageText() const;
    QAbstractButton *button() const { return m_button; }

Q_SIGNALS:
    // The button asks for the calendar settings.
    void settingsRequested();

private:
    void follow(CalendarStore::Status status);
    void press();

    CalendarService &m_calendar;
    WrappedLabel *m_message;
    QAbstractButton *m_button;
};
