#pragma once

#include <QDateTime>
#include <QList>

class Defaults;
class PomodoroSession;

// The figures of the focus tab's side pane, worked out from the session records. `now` is the
// moment today is taken from; days and weeks are those of the user's calendar. Pure.
namespace FocusStats {

// How a bar of the daily goal is drawn.
enum class Bar { done, underWay, open };

// The completed focus sessions per day the user aims for ("dailyFocusGoal").
int goal(const Defaults &defaults);
// The stored first weekday clamped to 1 ... 7 (unset reads as Sunday).
int firstWeekday(const Defaults &defaults);

// The sessions ordered newest start first (stable).
QList<PomodoroSession *> newestFirst(const QList<PomodoroSession *> &sessions);
// The sessions begun on the day of `now`, in the given order.
QList<PomodoroSession *> today(const QList<PomodoroSession *> &sessions, const QDateTime &now);
// Completed sessions among them.
int done(const QList<PomodoroSession *> &sessions);
// Their focused seconds, completed or not, in whole minutes.
int focusedMinutes(const QList<PomodoroSession *> &sessions);
// Completed sessions begun since the start of the week of `now`.
int weekCount(const QList<PomodoroSession *> &sessions, const QDateTime &now, int firstWeekday);
// Days in a row with a completed session, ending today, or yesterday while today has none yet.
int streak(const QList<PomodoroSession *> &sessions, const QDateTime &now);
// More bars than this are never drawn: a day holds fewer focus phases.
inline constexpr int maxBars = 100;

// One bar per goal session (at least one, at most maxBars): done ones, then the one under way
// while a focus phase is active, then open ones.
QList<Bar> goalBars(int goal, int done, bool focusActive);

} // namespace FocusStats
