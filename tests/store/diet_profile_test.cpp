#include "core/store/diet_profile.h"

#include <gtest/gtest.h>

TEST(DietProfile, NewProfileHasThePlanDefaults)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const DietProfile profile;
    EXPECT_EQ(profile.sexRaw(), 0);
    EXPECT_EQ(profile.birthYear(), 1990);
    EXPECT_DOUBLE_EQ(profile.heightCm(), 170);
    EXPECT_DOUBLE_EQ(profile.startWeight(), 70);
    EXPECT_DOUBLE_EQ(profile.goalWeight(), 65);
    EXPECT_EQ(profile.activityRaw(), 1);
    EXPECT_EQ(profile.workoutDays(), (QList<int>{2, 4, 6, 7}));
    EXPECT_EQ(profile.workoutStart(), 1140);
    EXPECT_EQ(profile.workoutRaw(), 0);
    EXPECT_EQ(profile.intensityRaw(), 1);
    EXPECT_TRUE(profile.dayWorkoutsJSON().isEmpty());
    EXPECT_TRUE(profile.makesTasks());
    EXPECT_GE(profile.startDate(), before);
    EXPECT_GE(profile.endDate(), profile.startDate());
    EXPECT_GE(profile.createdAt(), profile.endDate());
    EXPECT_GE(profile.updatedAt(), profile.createdAt());
    EXPECT_NE(profile.uid(), DietProfile().uid());
}

TEST(DietProfile, WritesKeepValuesAsGivenAndLeaveUpdatedAt)
{
    DietProfile profile;
    const QDateTime updated = profile.updatedAt();
    EXPECT_TRUE(profile.setGoalWeight(60.5));
    EXPECT_TRUE(profile.setActivityRaw(9));
    EXPECT_TRUE(profile.setWorkoutDays({7, 2, 2}));
    EXPECT_EQ(profile.activityRaw(), 9);
    EXPECT_EQ(profile.workoutDays(), (QList<int>{7, 2, 2}));
    EXPECT_EQ(profile.updatedAt(), updated);
}
