/*
 * Computes the focus figures, such as today's sessions, minutes, week count and streak, from a
 * list of sessions and a given `now`. Days and weeks are cut by the Dates helpers, so sessions
 * count by when they started. Nothing is cached: each call goes through the list it is given.
 */
#include "core/focus/focus_stats.h"

#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/pomodoro_session.h"

#include <QSet>
#include <algorithm>

namespace FocusStats {

int goal(const Defaults &defaults)
{
    const qint64 stored = defaults.value(Settings::dailyFocusGoal);
    // Clamped while still 64 bits wide; a plain cast could turn a huge stored number into an
    // unrelated one.
    return int(std::clamp<qint64>(stored, INT_MIN, INT_MAX));
}

int firstWeekday(const Defaults &defaults)
{
    return int(std::clamp<qint64>(defaults.value(Settings::firstWeekday), 1, 7));
}

QList<PomodoroSession *> newestFirst(const QList<PomodoroSession *> &sessions)
{
    QList<PomodoroSession *> sorted = sessions;
    // Stable, so sessions with the same start keep their given order. Only the copied list of
    // pointers is reordered.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const PomodoroSession *a, const PomodoroSession *b) { return a->startDate() > b->startDate(); });
    return sorted;
}

QList<PomodoroSession *> today(const QList<PomodoroSession *> &sessions, const QDateTime &now)
{
    const QDateTime start = Dates::startOfDay(now);
    // The next day's start is excluded, so a session at midnight belongs to one day only. The
    // input order is kept, so a newest-first list stays newest first for the log.
    const QDateTime end = Dates::addingDays(start, 1);
    QList<PomodoroSession *> out;
    for (PomodoroSession *session : sessions) {
        if (session->startDate() >= start && session->startDate() < end)
            out.append(session);
    }
    return out;
}

int done(const QList<PomodoroSession *> &sessions)
{
    return int(std::count_if(
        sessions.cbegin(), sessions.cend(), [](const PomodoroSession *s) { return s->completed(); }));
}

int focusedMinutes(const QList<PomodoroSession *> &sessions)
{
    qint64 seconds = 0;
    for (const PomodoroSession *session : sessions)
        seconds += session->focusSeconds();
    // Seconds are summed before dividing: two sessions of 90 seconds make 3 minutes, not 2.
    // Sessions that were broken off count as well.
    return int(std::clamp<qint64>(seconds / 60, INT_MIN, INT_MAX));
}

int weekCount(const QList<PomodoroSession *> &sessions, const QDateTime &now, int firstWeekday)
{
    const QDateTime start = Dates::startOfWeek(now, firstWeekday);
    return int(std::count_if(sessions.cbegin(), sessions.cend(),
        [&start](const PomodoroSession *s) { return s->completed() && s->startDate() >= start; }));
}

int streak(const QList<PomodoroSession *> &sessions, const QDateTime &now)
{
    QSet<QDateTime> days;
    for (const PomodoroSession *session : sessions) {
        if (session->completed())
            days.insert(Dates::startOfDay(session->startDate()));
    }
    QDateTime day = Dates::startOfDay(now);
    // A day still without a completed session does not end the streak; counting then starts from
    // yesterday. Completed sessions on the three days before today give 3, and one today makes it
    // 4.
    if (!days.contains(day))
        day = Dates::addingDays(day, -1);
    int count = 0;
    while (days.contains(day)) {
        ++count;
        day = Dates::addingDays(day, -1);
    }
    return count;
}

// A goal of 4 with 1 done and a focus running gives done, underWay, open, open. A goal of 0 or
// less still gives one bar, and once `done` reaches the number of bars none is shown as under way.
QList<Bar> goalBars(int goal, int done, bool focusActive)
{
    QList<Bar> bars;
    const int count = std::clamp(goal, 1, maxBars);
    bars.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i < done)
            bars.append(Bar::done);
        else if (i == done && focusActive)
            bars.append(Bar::underWay);
        else
            bars.append(Bar::open);
    }
    return bars;
}

} // namespace FocusStats
