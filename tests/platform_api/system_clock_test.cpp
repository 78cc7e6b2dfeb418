#include "platform/api/system_clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The real clock is checked once, lightly: its timer fires once, and stopping it keeps it quiet.
TEST(SystemClock, ReadsTheMachineAndItsTimersFireOnce)
{
    SystemClock clock;
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_LE(before.msecsTo(clock.now()), 5000);
    EXPECT_GE(before.msecsTo(clock.now()), 0);
    const qint64 steady = clock.steadyMsecs();

    auto timer = clock.makeTimer(Qt::PreciseTimer);
    auto stopped = clock.makeTimer();
    int fired = 0;
    int stoppedFired = 0;
    QObject::connect(timer.get(), &ClockTimer::timeout, timer.get(), [&] { ++fired; });
    QObject::connect(stopped.get(), &ClockTimer::timeout, stopped.get(), [&] { ++stoppedFired; });
    timer->start(0ms);
    stopped->start(0ms);
    stopped->stop();
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(stopped->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(stoppedFired, 0);
    EXPECT_FALSE(timer->isActive());
    EXPECT_GE(clock.steadyMsecs(), steady);
}

// A clock pinned to a moment reads that moment at the start, in the local zone, and then runs on
// with the machine, whatever the machine's own date.
TEST(SystemClock, PinnedToAMomentRunsOnFromIt)
{
    const QDateTime start = QDateTime::fromString(QStringLiteral("2028-02-29T23:58:00+09:00"), Qt::ISODate);
    SystemClock clock(start);
    const QDateTime first = clock.now();
    EXPECT_EQ(first.timeSpec(), Qt::LocalTime);
    EXPECT_GE(start.msecsTo(first), 0);
    EXPECT_LE(start.msecsTo(first), 5000);
    QTest::qWait(50);
    EXPECT_GE(first.msecsTo(clock.now()), 45);
    EXPECT_LE(start.msecsTo(clock.now()), 10000);
}
