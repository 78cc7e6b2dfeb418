#pragma once

#include "core/calendar/calendar_service.h"
#include "core/store/model_context.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class DayWatch;
class Defaults;
class NotificationCenter;
class SpokenAudio;
class TaskReminders;

// The spoken daily briefing: one notification for each of the next seven days at the chosen time
// of day, whose body lists the day's events and tasks and whose sound, while spoken reminders are
// on, is the short briefing sentence. It follows store saves and calendar changes after a quiet
// moment and reschedules only when what a briefing would say or show has changed. Only the
// installed program (Platform::isInstalledApp()) schedules anything. The app object owns the one
// instance for the whole run. Main thread only.
class BriefingScheduler : public QObject
{
    Q_OBJECT

public:
    // Requests are "briefing-yyyy-MM-dd".
    static inline const QString identifierPrefix = QStringLiteral("briefing-");
    static inline const QString notificationTitle = QStringLiteral("오늘의 브리핑");
    static constexpr int scheduledDays = 7;
    static constexpr std::chrono::milliseconds startDelay{1000};
    static constexpr std::chrono::milliseconds changeDelay{3000};

    // All must outlive the scheduler. At each new day of `day` the week moves on: yesterday's
    // briefing goes and a seventh day comes, after changeDelay.
    BriefingScheduler(NotificationCenter &center, TaskReminders &reminders, SpokenAudio &audio, DayWatch &day,
        Defaults &defaults, QObject *parent = nullptr);
    ~BriefingScheduler() override;

    // Keeps the store and the calendar (observed, not owned; the calendar may be null) on every
    // call. The first call in the installed program also follows their changes, queues the first
    // refresh in a second and schedules the reminders of open tasks again: those whose alert lies
    // ahead, and every repeating one with an alert.
    void start(ModelContext *context, CalendarService *calendar);
    // Refreshes (unforced) after `delay`, unless another call comes first and moves it on.
    void scheduleRefresh(std::chrono::milliseconds delay);
    // Reschedules the briefing requests when what they would say or show has changed, or always
    // when `force`d, then removes the sound files that no pending briefing or task reminder plays.
    // The future ends when the run is done (spoken sounds are rendered on the voice's thread).
    QFuture<void> refresh(bool force);

    ModelContext *context() const { return m_context; }
    CalendarService *calendar() const { return m_calendar; }
    int hour() const;
    int minute() const;

    // What the briefing of `day`'s day says: the short form for the notification sound lists at
    // most three events and three tasks; the long one, spoken when the notification is opened,
    // lists all and ends with a good wish.
    QString text(const QDateTime &day, const ModelContext &context, bool shortForm) const;
    // The notification body of `day`'s day: at most four events, then counts.
    QString summary(const QDateTime &day, const ModelContext &context) const;
    static QString identifier(const QDateTime &day);

private:
    struct Item
    {
        // Invalid for an all-day event.
        QDateTime time;
        QString title;
    };
    struct DayItems
    {
        // Sorted by time, all-day events first.
        QList<Item> timed;
        QStringList untimed;
        int overdue = 0;
    };
    struct Run;

    DayItems items(const QDateTime &day, const ModelContext &context) const;
    QString signature(const QDateTime &today) const;
    void scheduleDays(const std::shared_ptr<Run> &run, int from);
    void finish(const std::shared_ptr<Run> &run);

    NotificationCenter &m_center;
    TaskReminders &m_reminders;
    SpokenAudio &m_audio;
    Clock &m_clock;
    Defaults &m_defaults;
    QPointer<ModelContext> m_context;
    QPointer<CalendarService> m_calendar;
    QList<QMetaObject::Connection> m_observers;
    std::unique_ptr<ClockTimer> m_pending;
    QString m_lastSignature;
};
