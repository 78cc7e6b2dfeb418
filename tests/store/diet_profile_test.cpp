/*
 * Checks the values a new profile starts with, and that its setters store what they are given
 * without correcting it or touching the time of the last update.
 */
#include "core/store/diet_profile.h"

#include <QTimeZone>
#include <gtest/gtest.h>

TEST(DietProfile, NewProfileHasThePlanDefaults)
{
    // A moment in another zone than UTC: the dates are the same instant, kept in UTC.
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 30), QTimeZone(9 * 3600));
    const DietProfile profile(now);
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
    for (const QDateTime &date :
        {profile.startDate(), profile.endDate(), profile.createdAt(), profile.updatedAt()}) {
        // Date equality compares instants, so it would also hold for a date still kept at nine
        // hours from UTC. The check of the time spec is what shows the conversion.
        EXPECT_EQ(date, now);
        EXPECT_EQ(date.timeSpec(), Qt::UTC);
    }
    EXPECT_NE(profile.uid(), DietProfile(now).uid());
}

TEST(DietProfile, WritesKeepValuesAsGivenAndLeaveUpdatedAt)
{
    DietProfile profile(QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    const QDateTime updated = profile.updatedAt();
    EXPECT_TRUE(profile.setGoalWeight(60.5));
    EXPECT_TRUE(profile.setActivityRaw(9));
    // Unsorted and repeated days come back unchanged, and so does the activity code 9: no setter
    // used here sorts, removes duplicates or clamps.
    EXPECT_TRUE(profile.setWorkoutDays({7, 2, 2}));
    EXPECT_EQ(profile.activityRaw(), 9);
    EXPECT_EQ(profile.workoutDays(), (QList<int>{7, 2, 2}));
    EXPECT_EQ(profile.updatedAt(), updated);
}
