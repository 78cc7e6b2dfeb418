#pragma once

#include "core/store/persistent_model.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

// The record of one focus phase. Not Touchable: whoever changes a session sets updatedAt.
class PomodoroSession : public PersistentModel
{
public:
    // The stored properties in schema order.
    enum class Property { uid, title, startDate, endDate, focusSeconds, completed, taskID, updatedAt };

    // A new record, not yet in any context, with a random uid and updatedAt `now` (the program's
    // clock). `taskID` is the focused task's uid text, empty for none.
    PomodoroSession(const QString &title, const QDateTime &startDate, const QDateTime &endDate,
        int focusSeconds, bool completed, const QString &taskID, const QDateTime &now);
    explicit PomodoroSession(Restore) { }

    QUuid uid() const { return m_uid; }
    bool setUid(const QUuid &uid) { return assign(m_uid, uid, Property::uid); }
    QString title() const { return m_title; }
    bool setTitle(const QString &title) { return assign(m_title, title, Property::title); }
    QDateTime startDate() const { return m_startDate; }
    bool setStartDate(const QDateTime &date) { return assign(m_startDate, date, Property::startDate); }
    QDateTime endDate() const { return m_endDate; }
    bool setEndDate(const QDateTime &date) { return assign(m_endDate, date, Property::endDate); }
    int focusSeconds() const { return m_focusSeconds; }
    bool setFocusSeconds(int seconds) { return assign(m_focusSeconds, seconds, Property::focusSeconds); }
    // The phase ran its full length.
    bool completed() const { return m_completed; }
    bool setCompleted(bool completed) { return assign(m_completed, completed, Property::completed); }
    QString taskID() const { return m_taskID; }
    bool setTaskID(const QString &id) { return assign(m_taskID, id, Property::taskID); }
    QDateTime updatedAt() const { return m_updatedAt; }
    bool setUpdatedAt(const QDateTime &date) { return assign(m_updatedAt, date, Property::updatedAt); }

private:
    QUuid m_uid;
    QString m_title;
    QDateTime m_startDate;
    QDateTime m_endDate;
    int m_focusSeconds = 0;
    bool m_completed = false;
    QString m_taskID;
    QDateTime m_updatedAt;
};
