#include "core/notes/position_saver.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

TEST(PositionSaver, OnlyTheLastOfABurstRuns)
{
    PositionSaver saver;
    QList<int> ran;
    QElapsedTimer clock;
    qint64 lastScheduled = 0;
    qint64 ranAt = -1;
    clock.start();
    for (int i = 1; i <= 3; ++i) {
        lastScheduled = clock.elapsed();
        saver.schedule([&, i] {
            ran.append(i);
            ranAt = clock.elapsed();
        });
        QTest::qWait(100);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, 5000));
    QTest::qWait(500);
    EXPECT_EQ(ran, QList<int>{3});
    EXPECT_GE(ranAt - lastScheduled, 400);
}

TEST(PositionSaver, FlushRunsThePendingTaskOnce)
{
    PositionSaver saver;
    int runs = 0;
    saver.schedule([&] { ++runs; });
    saver.flush();
    EXPECT_EQ(runs, 1);
    QTest::qWait(600);
    EXPECT_EQ(runs, 1);
    saver.flush();
    EXPECT_EQ(runs, 1);
}

TEST(PositionSaver, TaskThatRanIsStillHeldForFlush)
{
    PositionSaver saver;
    int runs = 0;
    saver.schedule([&] { ++runs; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));
    saver.flush();
    EXPECT_EQ(runs, 2);
}
