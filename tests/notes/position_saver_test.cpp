/*
 * Drives a saver with a clock moved by hand, so its delay can be checked to the millisecond: a
 * task waits 400 ms, a newer one takes its place, and flush runs at once what is held.
 */
#include "core/notes/position_saver.h"
#include "platform/api/manual_clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QDateTime start(QDate(2025, 3, 5), QTime(9, 0));

} // namespace

TEST(PositionSaver, OnlyTheLastOfABurstRuns)
{
    ManualClock clock(start);
    PositionSaver saver(clock);
    QList<int> ran;
    qint64 lastScheduled = 0;
    qint64 ranAt = -1;
    for (int i = 1; i <= 3; ++i) {
        lastScheduled = clock.steadyMsecs();
        saver.schedule([&, i] {
            ran.append(i);
            ranAt = clock.steadyMsecs();
        });
        clock.advance(100ms);
    }
    // The last task went in at 200 ms and the clock stands at 300, so this reaches 599, one short
    // of 200 + 400.
    clock.advance(299ms);
    EXPECT_TRUE(ran.isEmpty());
    clock.advance(1ms);
    clock.advance(500ms);
    EXPECT_EQ(ran, QList<int>{3});
    EXPECT_EQ(ranAt - lastScheduled, 400);
}

TEST(PositionSaver, FlushRunsThePendingTaskOnce)
{
    ManualClock clock(start);
    PositionSaver saver(clock);
    int runs = 0;
    saver.schedule([&] { ++runs; });
    saver.flush();
    EXPECT_EQ(runs, 1);
    clock.advance(600ms);
    EXPECT_EQ(runs, 1);
    saver.flush();
    EXPECT_EQ(runs, 1);
}

TEST(PositionSaver, TaskThatRanIsStillHeldForFlush)
{
    ManualClock clock(start);
    PositionSaver saver(clock);
    int runs = 0;
    saver.schedule([&] { ++runs; });
    clock.advance(400ms);
    EXPECT_EQ(runs, 1);
    // Firing on time doesn't let go of the task, as flush does, so a task must bear running twice.
    saver.flush();
    EXPECT_EQ(runs, 2);
}
