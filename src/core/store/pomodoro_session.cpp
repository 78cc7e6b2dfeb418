/*
 * Builds a new session with a fresh random uid; updatedAt is turned into UTC, while startDate and
 * endDate stay as given.
 */
#include "core/store/pomodoro_session.h"

PomodoroSession::PomodoroSession(const QString &title, const QDateTime &startDate, const QDateTime &endDate,
    int focusSeconds, bool completed, const QString &taskID, const QDateTime &now)
    : m_uid(QUuid::createUuid())
    , m_title(title)
    , m_startDate(startDate)
    , m_endDate(endDate)
    , m_focusSeconds(focusSeconds)
    , m_completed(completed)
    , m_taskID(taskID)
    , m_updatedAt(now.toUTC())
{ }
