/*
 * Builds a shell with a fixed clock and two calendars, and gives tests short ways to fill it and
 * to work a widget with the pointer. SetUp hands the store its calendars and access status before
 * m_calendar reads the status. After that, events go into the store and m_calendar is reloaded,
 * while tasks go into m_context, from which range() fetches afresh on each call. The pointer
 * helpers send events straight to a widget in the order a real press, move and release would have.
 */
#pragma once

#include "core/calendar/range_data.h"
#include "core/store/dates.h"
#include "fixtures/notes_by_date.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <ostream>

// GoogleTest calls this overload when it prints a QDateTime in a failed check, so a mismatch reads
// as an ISO date and time, and an invalid one as "(none)".
inline void PrintTo(const QDateTime &date, std::ostream *os)
{
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("(none)"));
}

// The shell's objects with full calendar access to a writable calendar "개인" and a read-only
// "공휴일", and the clock at 14:05 on Wednesday 11 March 2026 (Seoul).
class CalendarViewFixture : public ShellFixture
{
protected:
    // Hour and minute default to midnight, so at(3, 11) to at(3, 12) spans the whole of 11 March.
    static QDateTime at(int month, int day, int hour = 0, int minute = 0)
    {
        return Dates::make(2026, month, day, hour, minute);
    }

    void SetUp() override
    {
        ShellFixture::SetUp();
        m_clock.setNow(at(3, 11, 14, 5));
        m_personal.calendarIdentifier = QStringLiteral("personal");
        m_personal.title = QStringLiteral("개인");
        m_personal.source = CalendarSource{QStringLiteral("내 캘린더")};
        m_holidays.calendarIdentifier = QStringLiteral("holidays");
        m_holidays.title = QStringLiteral("대한민국 공휴일");
        m_holidays.allowsContentModifications = false;
        m_calendarStore.setCalendars({m_personal, m_holidays});
        m_calendarStore.setStatus(CalendarStore::Status::fullAccess);
        // Has to follow setStatus, since this is where m_calendar takes up the store's status.
        m_calendar.refreshStatus();
        m_state->setSelectedDate(at(3, 11));
    }

    CalendarEvent addEvent(const QString &title, const QDateTime &start, const QDateTime &end,
        bool allDay = false, bool holiday = false)
    {
        CalendarEvent event;
        event.title = title;
        event.startDate = start;
        event.endDate = end;
        event.isAllDay = allDay;
        event.calendar = holiday ? m_holidays : m_personal;
        // The stored event is what the caller gets back, not the local one; the reload then lets
        // m_calendar show it.
        const CalendarEvent stored = m_calendarStore.addEvent(event);
        m_calendar.reload();
        return stored;
    }
    TaskItem *addTask(const QString &title, const QDateTime &due, bool hasTime = false, int blockMinutes = 0)
    {
        auto task = std::make_unique<TaskItem>(title, due, TaskPriority::none, false, m_clock.now());
        task->setHasDueTime(hasTime);
        task->setBlockMinutes(blockMinutes);
        // The context takes ownership, so the returned pointer is only borrowed.
        return m_context->insert(std::move(task));
    }
    RangeData range(const QDateTime &from, const QDateTime &to) const
    {
        return RangeData(m_calendar, from, to, m_context->fetch<TaskItem>(), notesByDate(*m_context),
            m_context->fetch<PomodoroSession>());
    }
    QList<QDateTime> week() const
    {
        // 8 March 2026 is a Sunday, so the list runs to Saturday the 14th.
        QList<QDateTime> days;
        for (int i = 0; i < 7; ++i)
            days << at(3, 8 + i);
        return days;
    }

    // Sends a mouse event with the buttons held as a real pointer has them.
    static void mouse(QWidget *widget, QEvent::Type type, const QPointF &point, Qt::MouseButtons buttons)
    {
        // A move changes no button, so it names none and reports the held ones in `buttons` alone.
        QMouseEvent event(type, point, widget->mapToGlobal(point),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    static void drag(QWidget *widget, const QPointF &from, const QPointF &to)
    {
        mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The halfway stop gives two moves: a drag from (0, 0) to (0, 40) passes (0, 20).
        mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
        mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    static void click(QWidget *widget, const QPointF &point)
    {
        mouse(widget, QEvent::MouseButtonPress, point, Qt::LeftButton);
        mouse(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
    }
    // Drops `text` at `point`; whether the widget took it.
    static bool drop(QWidget *widget, const QPointF &point, const QString &text)
    {
        QMimeData data;
        data.setText(text);
        // Qt delivers a drop to a widget that has accepted the drag's enter event, so this must
        // come first.
        QDragEnterEvent enter(point.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDropEvent dropped(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Cleared so that a true result comes from a handler accepting the drop.
        dropped.setAccepted(false);
        QApplication::sendEvent(widget, &dropped);
        return dropped.isAccepted();
    }

    CalendarInfo m_personal;
    CalendarInfo m_holidays;
};
