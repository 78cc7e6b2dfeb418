/*
 * Gives the calendar tests a ready scene: a store opened on a file in a temporary directory, a
 * calendar service with full access, and a clock the tests move by hand. SetUp opens the store
 * before each test, and the add helpers insert records into it, stamped with the clock's present
 * time. The event helper differs: it only builds a value, which the test has to put into the
 * calendar itself.
 */
#pragma once

#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"
#include "fixtures/recording_reminders.h"
#include "fixtures/test_calendar.h"
#include "platform/api/manual_clock.h"
#include "transfer/qstring_printing.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Failing expectations show moments as local date and time.
inline void PrintTo(const QDateTime &date, std::ostream *os)
{
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("(none)"));
}

// A store, a calendar service over one calendar in memory with full access, the reminders and a
// clock standing at 10:00 on Wednesday 11 March 2026 (tests run in Seoul unless their TZ says).
class CalendarFixture : public ::testing::Test
{
protected:
    static QDateTime at(int month, int day, int hour = 0, int minute = 0, int year = 2026)
    {
        return Dates::make(year, month, day, hour, minute);
    }

    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(QStringLiteral("Brindlewick.store")), &error);
        // A failed open leaves m_context null. The fatal assertion makes GoogleTest skip the test
        // body, so no helper dereferences it.
        ASSERT_TRUE(m_context) << error.toStdString();
        m_calendar.setStatus(CalendarService::Status::fullAccess);
    }

    // The store takes ownership and the caller gets a plain pointer. hasTime is separate from due:
    // a due moment of 14:00 passed without it does not mark the task as having a due time.
    TaskItem *addTask(const QString &title, const QDateTime &due, bool hasTime = false, int blockMinutes = 0,
        RepeatType repeat = RepeatType::none)
    {
        auto task = std::make_unique<TaskItem>(title, due, TaskPriority::none, false, m_clock.now());
        task->setHasDueTime(hasTime);
        task->setBlockMinutes(blockMinutes);
        task->setRepeatType(repeat);
        return m_context->insert(std::move(task));
    }
    TaskItem *addProject(const QString &title)
    {
        return m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, true, m_clock.now()));
    }
    Note *addNote(const QString &title, const QDateTime &date, bool daily = false)
    {
        Note *note = m_context->insert(std::make_unique<Note>(title, QString(), date, m_clock.now()));
        note->setIsDaily(daily);
        return note;
    }
    // The end is derived from the start: 25 minutes from 10:00 end at 10:25, with a length of 1500
    // seconds.
    PomodoroSession *addSession(
        const QString &title, const QDateTime &start, int minutes, bool completed = true)
    {
        return m_context->insert(std::make_unique<PomodoroSession>(title, start,
            start.addSecs(qint64(minutes) * 60), minutes * 60, completed, QString(), m_clock.now()));
    }
    CalendarEvent timedEvent(const QString &title, const QDateTime &start, const QDateTime &end) const
    {
        CalendarEvent event;
        event.title = title;
        event.startDate = start;
        event.endDate = end;
        return event;
    }

    // Declared before m_context because members are destroyed in reverse order: the store closes
    // before its directory is removed.
    QTemporaryDir m_dir;
    ManualClock m_clock{at(3, 11, 10)};
    TestCalendar m_calendar;
    RecordingReminders m_reminders;
    std::unique_ptr<ModelContext> m_context;
};
