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
