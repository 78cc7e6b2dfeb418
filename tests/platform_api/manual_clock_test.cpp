/*
 * Checks the rules of ManualClock that tests with timers build on. The clock keeps a wall time and
 * a steady count of milliseconds; advance moves both and fires the timers that fall due on the
 * way, while setNow moves only the wall time. Log notes both readings inside each timeout, so a
 * test can tell a timer fired at its own moment from one fired at the end of the step.
 */
#include "platform/api/manual_clock.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Fixed and in UTC, so the results do not depend on the day or the zone of the machine.
const QDateTime start(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC);

// Records the wall time and the steady time at which each named timer fired.
struct Log
{
    QStringList fired;
    QList<QDateTime> walls;
    QList<qint64> steady;

    void connect(ManualClock &clock, ClockTimer &timer, const QString &name)
    {
        // The timer is also the context object, so the connection ends with it. The log is
        // captured by address and must outlive the timers, which is why tests declare it first.
        QObject::connect(&timer, &ClockTimer::timeout, &timer, [this, &clock, name] {
            fired.append(name);
            walls.append(clock.now());
            steady.append(clock.steadyMsecs());
        });
    }
};

} // namespace

TEST(ManualClock, TimeMovesOnlyWhenAdvanced)
{
    ManualClock clock(start);
    EXPECT_EQ(clock.now(), start);
    EXPECT_EQ(clock.steadyMsecs(), 0);
    clock.advance(1500ms);
    EXPECT_EQ(clock.now(), start.addMSecs(1500));
    EXPECT_EQ(clock.steadyMsecs(), 1500);
    // A negative step is ignored, as the steady time must not run backwards.
    clock.advance(-5s);
    EXPECT_EQ(clock.steadyMsecs(), 1500);
}

TEST(ManualClock, DueTimersFireInTheOrderOfTheirMomentReadingThatMoment)
{
    ManualClock clock(start);
    Log log;
    // Made and started before the early timer, so the order of firing can only come from the due
    // times.
    auto late = clock.makeTimer();
    auto early = clock.makeTimer();
    auto sameAsEarly = clock.makeTimer();
    auto beyond = clock.makeTimer();
    log.connect(clock, *late, u"late"_s);
    log.connect(clock, *early, u"early"_s);
    log.connect(clock, *sameAsEarly, u"same"_s);
    log.connect(clock, *beyond, u"beyond"_s);
    late->start(900ms);
    early->start(300ms);
    // Due at the same moment as the early timer and started after it, so it must fire second.
    sameAsEarly->start(300ms);
    // One millisecond past the step of 1000, so it has to stay active.
    beyond->start(1001ms);

    clock.advance(1s);
    EXPECT_EQ(log.fired, (QStringList{u"early"_s, u"same"_s, u"late"_s}));
    EXPECT_EQ(log.steady, (QList<qint64>{300, 300, 900}));
    EXPECT_EQ(log.walls, (QList<QDateTime>{start.addMSecs(300), start.addMSecs(300), start.addMSecs(900)}));
    // A timer fires once and is then inactive unless it is started again.
    EXPECT_FALSE(early->isActive());
    EXPECT_TRUE(beyond->isActive());
    EXPECT_EQ(clock.activeTimers(), 1);
    EXPECT_EQ(clock.now(), start.addSecs(1));

    clock.advance(1ms);
    EXPECT_EQ(log.fired.last(), u"beyond"_s);
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST(ManualClock, RestartStopAndRestartFromInsideATimeout)
{
    ManualClock clock(start);
    Log log;
    auto restarted = clock.makeTimer();
    auto stopped = clock.makeTimer();
    auto ticking = clock.makeTimer();
    log.connect(clock, *restarted, u"restarted"_s);
    log.connect(clock, *stopped, u"stopped"_s);
    log.connect(clock, *ticking, u"tick"_s);
    // A timer that starts itself again from its timeout ticks within one advance.
    int ticks = 0;
    // Connected after the log, and Qt calls slots in the order of connection, so each tick is
    // noted before the timer restarts. The third tick does not restart it: 250, 500, 750.
    QObject::connect(ticking.get(), &ClockTimer::timeout, ticking.get(), [&] {
        if (++ticks < 3)
            ticking->start(250ms);
    });
    restarted->start(400ms);
    stopped->start(500ms);
    ticking->start(250ms);
    clock.advance(300ms);
    restarted->start(400ms); // now due at 700
    // Stopped at 300, before its moment at 500, so it never appears in the log.
    stopped->stop();
    // Runs from 300 to 1300, and the restart at 500 sets a tick for 750 that still falls within
    // this step.
    clock.advance(1s);

    EXPECT_EQ(log.fired, (QStringList{u"tick"_s, u"tick"_s, u"restarted"_s, u"tick"_s}));
    EXPECT_EQ(log.steady, (QList<qint64>{250, 500, 700, 750}));
}

TEST(ManualClock, ZeroIntervalFiresAtTheNextAdvanceAndADeletedTimerNever)
{
    ManualClock clock(start);
    Log log;
    auto zero = clock.makeTimer();
    auto deleted = clock.makeTimer();
    log.connect(clock, *zero, u"zero"_s);
    log.connect(clock, *deleted, u"deleted"_s);
    zero->start(0ms);
    deleted->start(0ms);
    // Starting with zero does not fire inside start; the timer waits for the clock to be advanced.
    EXPECT_TRUE(log.fired.isEmpty());
    // Deleted while active and due, so the clock must forget it before the next step.
    deleted.reset();
    clock.advance(0ms);
    EXPECT_EQ(log.fired, QStringList{u"zero"_s});
}

TEST(ManualClock, SettingTheWallClockLeavesTheSteadyLineAndTimers)
{
    ManualClock clock(start);
    Log log;
    auto timer = clock.makeTimer();
    log.connect(clock, *timer, u"t"_s);
    timer->start(1s);
    clock.advance(400ms);
    const QDateTime jumped = start.addDays(-1);
    clock.setNow(jumped);
    EXPECT_EQ(clock.now(), jumped);
    EXPECT_EQ(clock.steadyMsecs(), 400);
    // 400 and 600 make the full second on the steady line, so the timer fires now although the
    // wall clock went back a day.
    clock.advance(600ms);
    EXPECT_EQ(log.walls, QList<QDateTime>{jumped.addMSecs(600)});
}
