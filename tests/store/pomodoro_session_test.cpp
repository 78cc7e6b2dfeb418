/*
 * Checks that a PomodoroSession keeps the values it is made with, takes its update time from the
 * last argument, and gets a uid of its own even when another session has the same task.
 */
#include "core/store/pomodoro_session.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PomodoroSession, NewRecordIsStampedWhenMade)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC);
    const QString taskID = u"0F3A9C1E-7B2D-4E5F-A1B2-C3D4E5F60718"_s;
    const QDateTime madeAt = start.addSecs(1500);
    const PomodoroSession first(u"집중"_s, start, start.addSecs(1500), 1500, true, taskID, madeAt);
    const PomodoroSession second(u"집중"_s, start, start.addSecs(600), 600, false, taskID, madeAt);

    EXPECT_EQ(first.updatedAt(), madeAt);
    EXPECT_EQ(first.startDate(), start);
    EXPECT_EQ(first.focusSeconds(), 1500);
    EXPECT_TRUE(first.completed());
    EXPECT_EQ(first.taskID(), second.taskID());
    EXPECT_NE(first.uid(), second.uid());
}
